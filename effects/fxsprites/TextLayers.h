// Text layers: a text at a fixed place, a scrolling one and a link that answers the pointer. Each
// draws one sprite of the text's width and height centred on its position, textured with the
// picture of the text that the authoring tool stored in the document under the object's key
// (the player never lays out text). The text and its font travel with the object only so that
// the tool can draw the picture again.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/params/TypedParameter.h"
#include "document/resources/ResourceKeys.h"
#include "particles/controls/FXSpriteControls.h"

#include <cstdint>

// The font of a text, stored and copied only.
struct FontData
{
    int32_t size = 32;
    uint32_t weight = 700;
    // Stored and copied only.
    int32_t thirdValue = 0;
    qvi_string faceName = u"Arial";

    bool operator==(const FontData& other) const
    {
        return size == other.size && weight == other.weight && thirdValue == other.thirdValue &&
               faceName == other.faceName;
    }
};

using FontMediaParam = MediaParamT<FontData>;

class QN_StaticTextConstructor : public QN_StatBaseFXCtrl
{
public:
    // Version 1 carries four legacy times in milliseconds; version 3 adds the key.
    static constexpr int kVersion = 3;

    // A red tint, fading by the time line's opacity (timing mode 1, flag bit 0), class tag 2 and
    // a key of a new GUID.
    QN_StaticTextConstructor();
    // Every value with fresh listeners and histories, the picture shared, the key copied.
    QN_StaticTextConstructor(const QN_StaticTextConstructor& other) = default;

    // The fields, the key, then the fixed-place record. The picture itself is not written: the
    // document's store keeps it under the key.
    void Write(OutArchive& archive) const override;
    // The fields by version, each stored as read; a version-1 record with a shown time (t3) not
    // 0 gets a random time line from its times after the base records; below version 3 the key
    // stays the constructor's.
    bool Read(InArchive& archive, int version);

    // At the position, the width and height halved, the tint with the sprite's alpha factor.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;
    // An object not yet placed gets a key of a new GUID first; then the compiled effect and the
    // centring, then the picture the current document keeps under the key (none when it keeps
    // none).
    void AcquireResources() override;
    // Draws the sprite itself through "CommonVretexColor" with the picture as "Texture1"; false,
    // so the runtime object draws nothing more. Without a compiled effect nothing is drawn.
    bool SetupEffect(QN_2D_Light& layer, ParticleGeomArray& geometry) override;

    // Stored and copied only.
    MediaParamT<int> firstTextSetting{0};
    MediaParamT<int> secondTextSetting{0};
    MediaParamT<qvi_string> text;
    FontMediaParam font;
    TexturePtr textPicture;
    RenderTextureKey key;

protected:
    // The sprite through the technique with the picture and, when given, the scroll, by the
    // layer.
    void DrawText(QN_2D_Light& layer, ParticleGeomArray& geometry, const char* technique,
                  const D3DXVECTOR2* scroll = nullptr);

private:
    // The device's texture stage and blend states the static text draws under.
    void SetTextStates();
};

class QN_ScrollingTextConstructor : public QN_StaticTextConstructor
{
public:
    // Version 1 has no texture sizes.
    static constexpr int kVersion = 2;

    QN_ScrollingTextConstructor() = default;
    QN_ScrollingTextConstructor(const QN_ScrollingTextConstructor& other) = default;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The static text's sprite, showing u up to width / texture width and v up to height /
    // texture height (0 to 1 for a texture size of 0); then the scroll moves on by the frame's
    // view-clock step over the period.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;
    // Draws the sprite itself through "ScrollText", the picture as "Texture1" and the scroll pair
    // as "Scroll"; false. Without a compiled effect nothing is drawn.
    bool SetupEffect(QN_2D_Light& layer, ParticleGeomArray& geometry) override;

    // Hidden, both accumulators start again at 0; otherwise direction 0 adds the step over the
    // period to the second accumulator, 1 takes it off, 2 adds it to the first and 3 takes it off
    // (a period of 0 moves nothing). The pair then runs from -1 to 2 along u (directions 2, 3)
    // or v (0, 1) with the accumulator's fraction.
    void AdvanceScroll();

    // View-clock seconds over which the scroll runs once.
    MediaParamT<unsigned int> scrollPeriod{0};
    MediaParamT<int> direction{0};
    // Pixels that v = 1 and u = 1 stand for.
    float textureHeight = 0.0f;
    float textureWidth = 0.0f;
    D3DXVECTOR2 scrollPair{0.0f, 0.0f};
    float firstAccumulator = 1.0f / 3.0f;
    float secondAccumulator = 0.0f;
};

class QN_TextLinkConstructor : public QN_StaticTextConstructor
{
public:
    static constexpr int kVersion = 1;

    QN_TextLinkConstructor() = default;
    QN_TextLinkConstructor(const QN_TextLinkConstructor& other) = default;

    void Write(OutArchive& archive) const override;
    // The link value, then the static text's header and body; the own version is not examined.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    // The hand cursor, and true, while the time line is not hidden and the point hits the text.
    bool OnMouseMove(int x, int y) override;
    // A click on the link changes nothing.
    void OnClick(int, int) override {}
    // Whether the point of the view, scaled by the current layer frame's scales and mapped to the
    // picture through the current screen view, lies within half the width and half the height
    // (each halved as a whole number) of the position, edges included. False without a current
    // screen view.
    bool HitTest(float x, float y) override;

    // Stored and copied only.
    MediaParamT<unsigned int> linkValue{0};
};
