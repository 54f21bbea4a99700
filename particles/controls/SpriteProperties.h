// What a sprite array needs of its scene object: how many sprites, how big, how transparent,
// how tinted and blended, which picture (one image, a multi-frame image or a horizontal strip
// of frames) and how it is mirrored, a second clock, and the per-sprite operations through
// which each sprite effect places and moves its sprites. QN_ParticleSystemCtrl turns it into a
// scene object drawn by a sprite array object.
#pragma once

#include "document/archive/Blobs.h"
#include "document/objects/FileLink.h"
#include "document/params/ColourParams.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/controls/ViewObject.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SpriteParticle;

class QN_BaseSpriteProp : public QN_ViewObjCtrl
{
public:
    // The second clock runs at raw value x 0.01: 100 is real time.
    static constexpr unsigned int kDefaultSpriteSpeed = 100;
    static constexpr float kSpriteSpeedUnit = 0.01f;
    // The base rule of the frame export: a segment holds at most 11 frames.
    static constexpr int kExportSegmentFrames = 10;
    // Version 1 carries its pictures inline and the view speed; 2 links the pictures; 3 has no
    // view speed; 4 adds the texture mode, 5 the mirrors, 6 the static flag, 7 the sprite speed.
    static constexpr int kVersion = 7;

    QN_BaseSpriteProp();
    // Every field with fresh listeners and histories; the alpha byte is derived again and the
    // second clock keeps its state.
    QN_BaseSpriteProp(const QN_BaseSpriteProp& other) = default;

    // Whether the frame export starts a new segment after a frame, given how many frames the
    // current segment holds: more than 10.
    virtual bool IsExportSegmentFull(int framesInSegment) const;
    // Places a sprite just made; the base leaves it as the array made it.
    virtual void InitParticle(SpriteParticle& sprite);
    // Moves and animates one sprite for the current frame; the base leaves it.
    virtual void UpdateParticle(SpriteParticle& sprite);
    // The strip frame after the index. A strip of no frames is taken as one frame.
    virtual uint32_t NextFrame(uint32_t index) const;
    // The number of sprites drawn: the count.
    virtual int32_t GetCount() const;
    // The colour with its alpha byte scaled by the current time line's intensity (the low byte
    // of the truncated product); red, green and blue unchanged.
    virtual uint32_t ApplyTimeLineAlpha(uint32_t argb) const;

    // The record: its header, then the view object's whole record, then the sprite fields.
    void Write(OutArchive& archive) const override;
    // The record body after its class name and version. Fields a version does not carry keep
    // their values, except that below version 4, 6 and 7 the texture mode, static flag and
    // sprite speed take their defaults.
    bool Read(InArchive& archive, int version);
    // The main image, the texture mode, no flag, and the width of one strip frame as a share of
    // the picture.
    ImageInfo GetImageInfo(int) override;
    // The main image with the tint.
    void CollectImageLinks(std::vector<ImageLinkUse>& links) const override;
    // The inline pictures of a version-1 record registered with the current document, when the
    // main image names nothing yet: the frames with their durations become the main image and
    // a second picture that names a resource the second image; the inline frames and durations
    // are then dropped. Without a current document nothing changes.
    void LoadTextures();

    // The alpha byte every colour uses: 255 at 0 % transparency, 0 at 100 %.
    uint8_t Alpha() const { return transparency.Result(); }
    // Frames in the strip, a strip of none taken as one.
    uint32_t StripFrames() const { return frameCount == 0 ? 1 : frameCount; }

    // The number of sprites; the sprite array keeps exactly this many.
    MediaParamT<unsigned int> count{1};
    // Pixels: the longer side of a sprite of scale 1.
    MediaParamT<unsigned int> size{0};
    // Percent; its result is the alpha byte.
    UINTSclaleTo<unsigned char> transparency;
    // 0 normal alpha blending, 1 additive (screen blending for the glowing sprites).
    MediaParamT<int> blendMode{0};
    // The tint, a COLORREF.
    SmartCOLORREF colour;
    // Per second; every sprite takes it with a random sign (as its spin).
    float alphaRate = 0.0f;
    // The bounds of a sprite's alpha factor for the effects that let it swing.
    float alphaMinimum = 0.0f;
    float alphaMaximum = 1.0f;
    // The range of the random per-sprite scale.
    float scaleMinimum = 1.0f;
    float scaleMaximum = 1.0f;
    QN_ImageFileLink mainImage;
    // A further picture: a second texture pass over the sprites, or the glow picture.
    QN_ImageFileLink secondImage;
    // Stored and copied only.
    uint32_t reservedCount = 1;
    float reservedRate = 0.0f;
    // A horizontal strip of frameCount frames, played at frameRate frames a second when
    // stripAnimation is set.
    uint32_t frameCount = 1;
    float frameRate = 0.0f;
    bool stripAnimation = false;
    // How the runtime object loads the main image: 1 a module's multi-frame image, 2 the
    // working texture tables (the sprites then show the texture's used area), else a document
    // image.
    int32_t textureMode = 0;
    MediaParamT<int> mirrorHorizontally{0};
    MediaParamT<int> mirrorVertically{0};
    // Non-zero: the quads are rewritten only when the multi-frame image changes frame.
    MediaParamT<int> isStatic{0};
    // The inline pictures of a version-1 record until LoadTextures registers them: the frames
    // of the main image with their durations, and the second picture.
    std::vector<float> legacyFrameDurations;
    std::vector<ResourceBlob> legacyFrames;
    ResourceBlob legacySecondPicture;
    // The factor of the second clock, whose time-step state is that clock.
    MediaSpeedParam spriteSpeed{kDefaultSpriteSpeed};
    // Set by an effect during a frame when a sprite bounced, turned or was made again; cleared
    // by the runtime object at the start of each frame.
    bool eventFlag = false;

private:
    // The fields after the strip animation and the inline durations, by version.
    bool ReadLaterFields(InArchive& archive, int version);
};

class QN_ParticleSystemCtrl : public QN_BaseSpriteProp
{
public:
    // A sprite array object over a clone.
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;
    // A new copy of the concrete effect, of its own class.
    virtual std::unique_ptr<QN_ParticleSystemCtrl> Clone() const = 0;

protected:
    // The clone as the class that asks for it: Clone keeps the object's own class.
    template <class T>
    std::unique_ptr<T> CloneAs() const
    {
        return std::unique_ptr<T>(static_cast<T*>(Clone().release()));
    }
};
