// Text scene objects on the single static sprite: the authoring tool stored a picture of the
// text as the first image (and a backdrop as the second); the player never renders text. The
// static text draws the backdrop, an optional drop shadow and the text through the built-in
// text effect; the scrolling text slides its picture through the rectangle once per cycle of
// its time line; the link shows the hand cursor while the pointer is over it.
#pragma once

#include "document/params/ColourParams.h"
#include "document/params/DirectionParam.h"
#include "document/params/TypedParameter.h"
#include "particles/systems/SingleSprites.h"

#include <array>
#include <memory>

// The text settings the authoring tool keeps with the object: read, copied and written again,
// never used by the player. Values in record order.
struct TextParameterBlock
{
    MediaParamT<qvi_string> text;
    MediaParamT<qvi_string> secondString;
    MediaParamT<unsigned int> value1{0};
    MediaParamT<int> value2{0};
    MediaParamT<int> value3{0};
    SmartCOLORREF colour4{0};
    MediaParamT<int> value5{0};
    MediaParamT<int> value6{0};
    MediaParamT<int> value7{0};
    SmartCOLORREF colour8{0};
    MediaParamT<unsigned int> value9{0};
    MediaParamT<unsigned int> value10{0};
    MediaParamT<int> value11{0};
    SmartCOLORREF colour12{0};
    MediaParamT<unsigned int> value13{0};
};

// One draw of the sprite through the text effect: the picture ("Texture"), the technique, the
// "Shift" of the texture coordinates and, for the shadow, the "Color".
struct TextPass
{
    size_t image;
    const char* technique;
    D3DXVECTOR2 shift;
    bool withColour;
};

// The draws of a frame, at most the backdrop, the shadow and the text: held in place, as every
// frame asks for them again.
class TextPasses
{
public:
    static constexpr size_t kMaxPasses = 3;

    void Add(const TextPass& pass) { m_passes[m_count++] = pass; }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const TextPass& operator[](size_t index) const { return m_passes[index]; }
    const TextPass* begin() const { return m_passes.data(); }
    const TextPass* end() const { return m_passes.data() + m_count; }

private:
    std::array<TextPass, kMaxPasses> m_passes{};
    size_t m_count = 0;
};

class QN_StaticText : public QVI_StaticObject
{
public:
    static constexpr int kVersion = 1;
    // The built-in text effect of "common_res.dll".
    static constexpr int kEffectId = 198;

    QN_StaticText() = default;
    // Every value with fresh listeners; the shadow direction's axes recomputed.
    QN_StaticText(const QN_StaticText& other) = default;

    // "QN_StaticText", 1, the fields, then the static object's record.
    void Write(OutArchive& archive) const override;
    // The fields (transparencies through their parameters, so that the alpha bytes follow),
    // then the static object's header and body; the own version is not examined.
    bool Read(InArchive& archive, int version);

    // The text effect as the render block's effect, then the single sprite's attach.
    void Attach(QVI_ParticleSystemMech& mech) override;
    // The backdrop, then the shadow and the text.
    void Draw(QN_2D_Light& renderer) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // The pictures resolved again from the current document.
    virtual void ReloadTextures() { renderBlock.Reset(); }

    // The draws of a frame: the backdrop (second image, "Main", no shift) when asked for and
    // there is a second image, then the shadow ("Shadow", shifted by the shadow's offset) when
    // it is on, then the text ("Main", shifted by s). None without a first picture whose
    // texture has a size: the shadow's offset is measured in its texture's pixels.
    TextPasses Passes(bool backdrop, D3DXVECTOR2 s) const;
    // s moved by the shadow's distance along its direction, in texture coordinates of the
    // first picture's texture (y grows down the picture, the direction turns up it).
    D3DXVECTOR2 ShadowShift(D3DXVECTOR2 s, const ImageTextureInfo& texture) const;

    TextParameterBlock block;
    MediaParamT<int> shadowOn{0};
    SmartColorAlpha shadowColour;
    // Texture pixels.
    MediaParamT<unsigned int> shadowDistance{0};
    MediaDirection shadowDirection;
    SmartColorAlpha firstColour;
    SmartColorAlpha secondColour;
    MediaParamT<unsigned int> firstValue{0};
    MediaParamT<unsigned int> secondValue{0};

protected:
    // Runs the passes with the render block's effect; nothing without it.
    void DrawPasses(const TextPasses& passes);
    // The render block's effect link set to the text effect.
    void UseTextEffect();
};

class QN_ScrollingTex : public QN_StaticText
{
public:
    static constexpr int kVersion = 1;

    // "QN_ScrollingTex", 1, the direction, then the static text's record.
    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The text effect, the base's attach, one counted sprite, then this sprite writer.
    void Attach(QVI_ParticleSystemMech& mech) override;
    // The corners of the rectangle and a window of the picture the rectangle's size in its
    // pixels: along the scroll axis the extent times the rectangle's share of the picture, which
    // is the travel. Nothing without a first picture that has a size.
    void UpdateSprite() override;
    // The base's restart, then the offset at the start of a cycle: the travel for directions 0
    // and 2, minus the v extent for 1, minus the u extent for 3.
    void Reset() override;
    // The clocks and the list (no vertex build: the sprite is written once), the colour at full
    // opacity, then the offset moved by the step at the cycle's velocity; a restart when the
    // time line has no cycle or is hidden.
    void Update(float time) override;
    // The shadow and the text only, shifted by the offset along the scroll axis.
    void Draw(QN_2D_Light& renderer) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;

    // Whether the text moves along v (directions 0 and 1) rather than u.
    bool ScrollsVertically() const { return direction.value == 0 || direction.value == 1; }
    // The first picture's extent along the scroll axis; 0 without a picture.
    float Extent() const;

    // 0 and 1 vertical, 2 and 3 horizontal; the odd ones run the other way.
    MediaParamT<int> direction{0};
    float offset = 0.0f;
    float velocity = 0.0f;
    float travel = 0.0f;
};

class QN_TextLink : public QN_StaticText
{
public:
    static constexpr int kVersion = 1;

    // "QN_TextLink", 1, the link value, then the static text's record.
    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;

    // The hand cursor, and true, while the time line is not hidden and the point hits.
    bool OnMouseMove(int x, int y) override;
    // A click on the link changes nothing.
    void OnClick(int, int) override {}
    // The render-target point mapped through the current view's screen matrices lies between
    // corners 0 and 3, the edges included.
    bool HitTest(int x, int y) const;

    MediaParamT<unsigned int> linkValue{0};
};
