// The pattern brush (QN_PatternBrush): a pattern picture, one frame or a sequence of frames,
// tiled over the layer's picture, turned, sized, mirrored and offset, and mixed in with a colour
// whose alpha follows the object's time line. QN_PatternBrushC is the same effect under a second
// class name and record.
#pragma once

#include "document/objects/FrameSequence.h"
#include "document/params/ScaledParams.h"
#include "imagefx/base/ImageEffect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The frames of a pattern picture as the effect keeps them.
struct PatternFrames
{
    std::vector<TextureHolder> textures;
    // Frame i is shown for durations[i] seconds; none: the pattern does not animate.
    std::vector<float> durations;
    uint32_t width = 0;
    uint32_t height = 0;
};

// What QN_PatternBrush sends to its compiled effect over a picture it can draw on.
struct PatternParameters
{
    float scale[2];     // "scale" = (pattern width / pattern height, 1)
    float offset[2];    // "offset"
    float transform[4]; // "coord_transf": the 2 x 2 of scaling, mirrors and turn
};

class QN_PatternBrush : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kBuiltInEffectId = 78;
    static constexpr unsigned int kDefaultSpeedRaw = 50;
    static constexpr float kSpeedStep = 0.02f;
    static constexpr unsigned int kDefaultSizeRaw = 100;
    static constexpr float kSizeStep = 0.01f;
    static constexpr float kOffsetXStep = -0.01f;
    static constexpr float kOffsetYStep = 0.01f;
    // The timing mode in which the mix colour's alpha follows the time line's intensity.
    static constexpr int kOpacityTimingMode = 1;

    // The built-in effect 78, speed 1.0, size 1.0, no pattern; the time line drives opacity.
    QN_PatternBrush();
    // Copies the base, the link, the parameters with their mappings, the pattern's frames (one
    // more reference each), durations, size and frame clock.
    QN_PatternBrush(const QN_PatternBrush& other) = default;
    QN_PatternBrush& operator=(const QN_PatternBrush&) = delete;

    void Write(OutArchive& archive) const override;
    // The fields, then the base header and body. No field depends on the version.
    bool Read(InArchive& archive, int version);

    // The compiled effect and the mask, then the pattern's frames.
    void Attach(TextureHolder& mask) override;
    // The frame step, then the pattern's frame clock on the running time.
    void AdvanceTime(float t) override;
    // "mix_color" always; the pattern and its placement only when there is one to draw.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;
    // Also needs a pattern of some size and a size that is not 0: without them nothing is
    // drawn and the picture drawn so far is not asked for.
    bool CanDraw(int64_t pictureWidth, int64_t pictureHeight) const override;

    // The pattern picture from the current document: a ".dll" link as a module's picture.
    void LoadPattern();
    // Takes the frames as the pattern at frame 0; the durations are made as many as the frames.
    void TakePattern(PatternFrames frames);

    // (1, 1, 1, 1), its alpha the time line's intensity when the time line drives opacity.
    std::array<float, 4> MixColour() const;
    // What ApplyEffect sends over a picture of width x height pixels; none when the pattern or
    // the picture has no size or the size is 0.
    std::optional<PatternParameters> Parameters(int64_t pictureWidth, int64_t pictureHeight) const;

    const PatternFrames& Pattern() const { return m_pattern; }
    uint32_t FrameIndex() const { return m_clock.index; }

    QN_ImageFileLink patternLink;
    MediaParamT<int> mirrorVertically{0};
    MediaParamT<int> mirrorHorizontally{0};
    // The pattern's turn in degrees.
    MediaParamT<unsigned int> angle{0};
    // A tile's size relative to the pattern picture's own pixel size.
    UINTSclaleTo<float> size{kDefaultSizeRaw};
    UINTSclaleTo<float> offsetX{0};
    UINTSclaleTo<float> offsetY{0};

private:
    PatternFrames m_pattern;
    FrameClock m_clock;
};

// The same effect under a second class name: its record wraps the whole QN_PatternBrush
// record, and its runtime clone is a plain QN_PatternBrush.
class QN_PatternBrushC : public QN_PatternBrush
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
};
