// The drawable items of the layer's draw operations that no batch class of the picture
// pipeline describes: the mesh instances of the 3D objects, a sprite effect's batch with its
// textures and blend mode, and the textured indexed quad of the lake layer. Their owners fill
// them; the layer reads only these fields.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"
#include "document/objects/Frame.h"
#include "document/device/TextureRecord.h"
#include "show/quads/SpriteArray.h"

#include <cstdint>
#include <vector>

// A lit-format mesh (XYZ | NORMAL | TEX1, 32 bytes a vertex) drawn once per item frame; an
// item frame's flag selects the culling order. The frames belong to the runtime objects whose
// controllers move them: the item only points at them.
struct MeshInstancesItem
{
    DX_ComPtr<IDirect3DVertexBuffer9> vertexBuffer;
    uint32_t vertexCount = 0;
    int32_t primitiveType = D3DPT_TRIANGLELIST;
    DX_ComPtr<IDirect3DIndexBuffer9> indexBuffer;
    uint32_t triangleCount = 0;
    TexturePtr texture;
    bool alpha = false;
    std::vector<QN_Frame*> items;
};

// A sprite effect's batch as DrawSpriteArray draws it.
struct SpriteArrayItem
{
    const QN_SpriteArrayT* batch = nullptr;
    // The matrix of the object's sprite geometry.
    D3DXMATRIX geometry;
    // The texture of the current animation frame, and the optional extra texture drawn over.
    TexturePtr frameTexture;
    TexturePtr extraTexture;
    // 0 normal alpha blending, 1 screen / additive.
    int blendMode = 0;
    // The sprite control's sprite count: two triangles each.
    int spriteCount = 0;
};

// A textured indexed quad (XYZ | TEX1) whose owner prepares its texture transform first.
class IndexedQuadItem
{
public:
    virtual ~IndexedQuadItem() = default;
    virtual void Setup(int value) = 0;

    QN_IndexedMesh quad;
    TexturePtr texture;
};
