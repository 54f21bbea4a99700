// The background copy (QN_BackgroundCopy): the picture drawn again over itself, shifted by a
// number of pixels, each axis optionally moved on by a whole picture.
#pragma once

#include "document/params/RectangleParam.h"
#include "imagefx/base/ImageEffect.h"

#include <array>
#include <cstdint>
#include <optional>

class QN_BackgroundCopy : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kBuiltInEffectId = 75;

    // The built-in effect 75, no shift, both flags clear.
    QN_BackgroundCopy();
    QN_BackgroundCopy(const QN_BackgroundCopy& other) = default;
    QN_BackgroundCopy& operator=(const QN_BackgroundCopy&) = delete;

    void Write(OutArchive& archive) const override;
    // The rectangle, the two flags, then the base header and body; all stored without
    // notification. No field depends on the version.
    bool Read(InArchive& archive, int version);

    // "offset", then the shared draw.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // "offset" over a picture of width x height pixels: the shift in picture fractions, plus
    // 1 on each axis whose flag is set. None over a picture without size.
    std::optional<std::array<float, 2>> Offset(int64_t pictureWidth, int64_t pictureHeight) const;

    // Its two extra values are the shift x and y in picture pixels; the four sides are carried
    // in records and copies and not drawn with.
    MediaRectangle rectangle;
    MediaParamT<int> verticalFlag{0};
    MediaParamT<int> horizontalFlag{0};
};
