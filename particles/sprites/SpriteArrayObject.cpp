/*
 * Runs an array of sprites as one batch: each update moves the sprites, steps the picture's frame
 * and, unless the array is held, writes the quads that Draw passes to the layer. The control
 * supplies the settings and the count, while the geometry holds the sprites and the vertices.
 * Texture coordinates may be written twice, first by FillQuads and then over the used part of the
 * texture. Rectangles are worked out from the sprites themselves, not from those vertices.
 */
#include "particles/sprites/SpriteArrayObject.h"

#include "particles/controls/SpriteProperties.h"
#include "particles/generators/SpriteQuads.h"
#include "particles/render/QuadVertices.h"
#include "document/resources/DocumentSlot.h"
#include "show/layer/Layer.h"
#include "show/layer/LayerItems.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int kTextureModeUsedArea = 2;
} // namespace

QN_SpriteArrayObj::QN_SpriteArrayObj(std::unique_ptr<QN_BaseSpriteProp> control)
    : QN_ABObj(std::move(control))
{
    TakeTextureInfo();
    QN_BaseSpriteProp& owner = Control();
    geometry.Bind(owner);
    if (!owner.secondImage.Path().empty())
        m_extraTexture = CurrentFrameTexture(owner.secondImage);
}

QN_SpriteArrayObj::~QN_SpriteArrayObj() = default;

QN_BaseSpriteProp& QN_SpriteArrayObj::Control() const
{
    // The downcast holds because the constructor accepts nothing but a QN_BaseSpriteProp.
    return static_cast<QN_BaseSpriteProp&>(*Owned());
}

int QN_SpriteArrayObj::DrawnSprites() const
{
    // The count is the control's, the batch's capacity the buffers': a batch the count could
    // not be made for draws nothing rather than reading past its buffers.
    const int32_t counted = Control().GetCount();
    // Two triangles make a sprite: a capacity of 20 holds 10, so a count of 12 draws 10 and a
    // negative count draws none.
    const auto held = static_cast<int32_t>(geometry.triangleCapacity / 2);
    return std::clamp(counted, 0, held);
}

void QN_SpriteArrayObj::Draw(QN_2D_Light& layer)
{
    SpriteArrayItem item;
    item.batch = &geometry;
    item.geometry = geometry.world;
    item.frameTexture = FrameTexture();
    item.extraTexture = GetTexture();
    item.blendMode = Control().blendMode.value;
    item.spriteCount = DrawnSprites();
    layer.DrawSpriteArray(item);
}

void QN_SpriteArrayObj::Restart()
{
    QN_ABObj::Restart();
    for (const auto& sprite : geometry.Sprites())
        sprite->ClearEdgeState();
}

void QN_SpriteArrayObj::Update(float localTime)
{
    QN_BaseSpriteProp& control = Control();
    control.eventFlag = false;
    geometry.Update(localTime);
    // The sprites and the frame are advanced before the early return below, so a held array still
    // moves on inside and shows it at its next frame change.
    const bool advanced = AdvanceFrame(control.spriteSpeed.Total());
    // A held array keeps its quads until its frame advances. A still picture never advances:
    // its new buffers are filled once, or its sprites would never show.
    const bool stillAndEmpty = textureInfo.frames.durations.empty() && !geometry.QuadsWritten();
    if (control.isStatic.value != 0 && !advanced && !stillAndEmpty)
        return;
    geometry.FillQuads(control);
    if (control.textureMode != kTextureModeUsedArea)
        return;
    // This must follow FillQuads, which would otherwise overwrite the coordinates. If the lock
    // fails, the quads keep those FillQuads gave them.
    DX_V::PCT* vertices = geometry.LockVertices();
    if (!vertices)
        return;
    RewriteUsedArea(vertices, geometry.vertexCount);
    geometry.UnlockVertices();
}

void QN_SpriteArrayObj::RewriteUsedArea(DX_V::PCT* vertices, uint32_t vertexCount) const
{
    const QN_BaseSpriteProp& control = Control();
    // With a width ratio of 0.75, u runs from 0 to 0.75, and mirrored from 0.75 to 0; swapping the
    // ends flips the picture without leaving the used area.
    float ua = 0.0f, ub = textureInfo.widthRatio;
    float va = 0.0f, vb = textureInfo.heightRatio;
    if (control.mirrorHorizontally.value != 0)
        std::swap(ua, ub);
    if (control.mirrorVertically.value != 0)
        std::swap(va, vb);
    // The count may ask for more quads than the vertices hold.
    const uint32_t quads = std::min(control.count.value, vertexCount / 4);
    // Quad k owns vertices 4k to 4k + 3.
    for (uint32_t k = 0; k < quads; ++k)
        WriteQuadTexCoords(vertices + 4 * k, TexCoordsSpanning(ua, ub, va, vb));
}

void QN_SpriteArrayObj::UpdatePixelRect()
{
    Control().UpdatePixelRect();
}

bool QN_SpriteArrayObj::HitTest(int x, int y)
{
    return Control().HitTest(static_cast<float>(x), static_cast<float>(y));
}

void QN_SpriteArrayObj::CollectRects(std::vector<ViewRect>& rects, const ViewRect&) const
{
    for (const auto& sprite : geometry.Sprites())
    {
        SpriteQuad quad{};
        WriteSpriteCorners(*sprite, quad.vertices);
        rects.push_back(QuadBounds(quad));
    }
}

void QN_SpriteArrayObj::ExportStep(SpriteExportState& state, bool final)
{
    geometry.ExportFrame(state, final);
}
