// The floating items' mesh and texture from their stored records, through the texture cache.
#include "effects/objects3d/FloatingItems.h"

#include "document/device/MeshResource.h"
#include "document/device/TextureCache.h"

void QN_3D_in_2D_array::LoadGeometry()
{
    TextureCache* cache = GetCurrentTextureCache();
    if (!cache)
        return;
    m_geometry.texture = cache->GetTexture(m_object->texture).texture;
    m_geometry.AssignMesh(cache->GetMesh(m_object->mesh, 0, kMeshVertexBytes));
}
