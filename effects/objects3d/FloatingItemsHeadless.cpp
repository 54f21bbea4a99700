// Without a device nothing is decoded: the geometry keeps no buffers and no bounding sphere.
#include "effects/objects3d/FloatingItems.h"

void QN_3D_in_2D_array::LoadGeometry() {}
