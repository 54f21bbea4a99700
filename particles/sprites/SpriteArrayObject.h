// The runtime object of the plain sprite effects: it draws its control's sprites through the
// layer's sprite-array draw, with the frame of an animated main picture (AnimatedTexture) and
// an optional second picture drawn over them.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/objects/RenderObject.h"
#include "particles/sprites/SpriteGeometry.h"

#include <cstdint>
#include <memory>

class QN_BaseSpriteProp;

// A sprite geometry with an animated picture: the layer binds the frame texture at the frame
// index when it draws the sprites.
template <class G>
class AnimatedTexture
{
public:
    // Every field of the info, its own frame index and clock included.
    void SetInfo(const ImageTextureInfo& info) { textureInfo = info; }
    // The picture's frames with its size as image and texture size, ratios 1.
    void SetInfoFromImage(const ImageTextures& image) { textureInfo = ImageTextureInfo(image); }

    // With frame durations, moves to the next frame (wrapping) once the clock total is the
    // current frame's duration past the last change, and answers whether it moved. A single
    // frame moves onto itself.
    bool AdvanceFrame(float clockTotal)
    {
        const std::vector<float>& durations = textureInfo.frames.durations;
        if (durations.empty())
            return false;
        if (frameIndex >= durations.size())
            frameIndex = 0; // the info changed under the index
        if (clockTotal - frameTime < durations[frameIndex])
            return false;
        frameTime = clockTotal;
        frameIndex = static_cast<uint32_t>((frameIndex + 1) % durations.size());
        return true;
    }

    // The current frame's texture; none when the info has no texture there.
    TexturePtr FrameTexture() const
    {
        const std::vector<TexturePtr>& textures = textureInfo.frames.textures;
        return frameIndex < textures.size() ? textures[frameIndex] : TexturePtr();
    }

    G geometry;
    ImageTextureInfo textureInfo;
    uint32_t frameIndex = 0;
    // The control's second-clock total at the last frame change.
    float frameTime = 0.0f;
};

class QN_SpriteArrayObj : public QN_ABObj, public AnimatedTexture<ParticleGeomArray>
{
public:
    // Takes over the control clone: the main picture by the control's texture mode, the
    // sprites bound to its count, and the second picture's current frame when it has one.
    explicit QN_SpriteArrayObj(std::unique_ptr<QN_BaseSpriteProp> control);
    ~QN_SpriteArrayObj() override;

    // The layer's sprite-array draw, of as many sprites as the control counts and the batch
    // holds.
    void Draw(QN_2D_Light& layer) override;
    // The time line and the control start again; every sprite's edge state is cleared.
    void Restart() override;
    // Clocks and sprites move, the picture's frame advances, and the quads are rewritten
    // unless the control holds them still and the frame did not change.
    void Update(float localTime) override;
    void UpdatePixelRect() override;
    bool HitTest(int x, int y) override;
    // The bounding rectangle of every sprite, counted or not.
    void CollectRects(std::vector<ViewRect>& rects, const ViewRect& view) const override;
    void ExportStep(SpriteExportState& state, bool final) override;

    // The second picture's texture (one more reference), or none.
    TexturePtr GetTexture() const { return m_extraTexture; }
    // How many sprites a draw covers: the control's count, at most what the batch holds.
    int DrawnSprites() const;
    // The texture-mode-2 rewrite on vertices already locked: the quads show the picture's
    // share of its padded texture, u from 0 to the width ratio and v from 0 to the height
    // ratio, each range swapped by the control's mirror flag; as many quads as the control
    // counts and the vertices hold.
    void RewriteUsedArea(DX_V::PCT* vertices, uint32_t vertexCount) const;

    // Set by one sprite effect after construction; nothing here reads it.
    int32_t marker = 0;

private:
    QN_BaseSpriteProp& Control() const;
    // The texture info of the control's main picture, by its texture mode, from the current
    // document.
    void TakeTextureInfo();

    TexturePtr m_extraTexture;
};
