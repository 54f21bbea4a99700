// Without a device no mesh is loaded: the records keep no buffers and draw nothing.
#include "effects/objects3d/MeshObjects.h"

void MeshInstance::SetMeshFromLink(const QN_MeshFile&) {}
