// The meshes of the 3D objects from the current document's resource manager.
#include "effects/objects3d/MeshObjects.h"

#include "document/device/DocResManager.h"
#include "document/device/MeshResource.h"

void MeshInstance::SetMeshFromLink(const QN_MeshFile& meshLink)
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    // Without a current manager the record keeps the buffers and counts it already had.
    if (!manager)
        return;
    AssignMesh(manager->GetMesh(meshLink, 0, kMeshVertexBytes));
}

void MeshInstance::AssignMesh(const MeshResource& loaded)
{
    vertexBuffer = loaded.vertexBuffer;
    indexBuffer = loaded.indexBuffer;
    vertexCount = loaded.vertexCount;
    triangleCount = loaded.faceCount;
    // Three indices make one triangle, which is why the face count serves as the primitive count.
    primitiveType = D3DPT_TRIANGLELIST;
    // The sphere goes into the frame's spare words, replacing the previous mesh's.
    StoreBoundingSphere(node, loaded.radius, loaded.centre);
}
