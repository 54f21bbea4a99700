/*
 * Converts COLORREF and hue, saturation and brightness values into float and packed ARGB colours.
 * SmartColorHSB listens to its own three parameters, so a notified change runs through OnChanged
 * to ColourFromHSB and refreshes the cached colour. A value assigned directly skips that path, and
 * the cache stays stale until OnChanged runs.
 */
#include "document/params/ColourParams.h"

#include <cmath>

namespace
{
// Hue in degrees; saturation and value as fractions.
D3DXCOLOR ColourFromHSB(unsigned int hueDegrees, float s, float v)
{
    if (s == 0.0f)
        return D3DXCOLOR(v, v, v, 1.0f);
    // Each sector spans 60 degrees and f is the position inside it. Hue 90 with s and v at 1 gives
    // h 1.5, sector 1, f 0.5 and q 0.5, so the result is (0.5, 1, 0).
    const float h = static_cast<float>(hueDegrees) / 60.0f;
    const int sector = static_cast<int>(std::floor(h));
    const float f = h - static_cast<float>(sector);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    switch (sector)
    {
    case 0:
        return D3DXCOLOR(v, t, p, 1.0f);
    case 1:
        return D3DXCOLOR(q, v, p, 1.0f);
    case 2:
        return D3DXCOLOR(p, v, t, 1.0f);
    case 3:
        return D3DXCOLOR(p, q, v, 1.0f);
    case 4:
        return D3DXCOLOR(t, p, v, 1.0f);
    default: // 5, and 6 for a hue of 360
        return D3DXCOLOR(v, p, q, 1.0f);
    }
}
} // namespace

std::array<float, 3> ColourFractions(COLORREF colour)
{
    const auto channel = [colour](int shift) {
        return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
    };
    return {channel(0), channel(8), channel(16)};
}

SmartColorAlpha::SmartColorAlpha()
{
    // Transparency 0 gives alpha 255 and 100 gives 0.
    transparency.SetMapping(-2.55f, 255.0f);
}

SmartColorHSB::SmartColorHSB() : m_colour(0.0f, 0.0f, 0.0f, 1.0f)
{
    ListenToOwnParams();
}

SmartColorHSB::SmartColorHSB(const SmartColorHSB& other)
    : MediaControl(), m_colour(0.0f, 0.0f, 0.0f, 1.0f)
{
    // The parameters start at their defaults with only this object listening; SetHSB then brings
    // in the other's values.
    ListenToOwnParams();
    SetHSB(other.hue.value, other.saturation.value, other.brightness.value);
}

SmartColorHSB::~SmartColorHSB()
{
    // Leaves the lists while the parameters still exist, so their destructors do not call
    // ParamGone on this half-destroyed object.
    hue.RemoveListener(this);
    saturation.RemoveListener(this);
    brightness.RemoveListener(this);
}

void SmartColorHSB::SetHSB(unsigned int hueDegrees, unsigned int saturationPercent,
                           unsigned int brightnessPercent)
{
    hue.value = hueDegrees;
    saturation.value = saturationPercent;
    brightness.value = brightnessPercent;
    hue.UndoControl().OnChanged(nullptr);
    saturation.UndoControl().OnChanged(nullptr);
    brightness.UndoControl().OnChanged(nullptr);
    // One recomputation after all three values are in place, so no colour is built from a mix of
    // old and new.
    OnChanged(nullptr);
}

void SmartColorHSB::OnChanged(MediaControl*)
{
    m_colour = ColourFromHSB(hue.value, static_cast<float>(saturation.value) * 0.01f,
                             static_cast<float>(brightness.value) * 0.01f);
}

void SmartColorHSB::ListenToOwnParams()
{
    hue.AppendListener(this);
    saturation.AppendListener(this);
    brightness.AppendListener(this);
}

uint32_t ArgbFromColorRef(COLORREF colour, uint8_t alpha)
{
    // Widening to uint32_t before the shift keeps an alpha of 0x80 or more out of the sign bit of
    // an int. Colour 0x0000FF (red) with alpha 0x80 gives 0x80FF0000.
    return uint32_t{alpha} << 24 | uint32_t{GetRValue(colour)} << 16 |
           uint32_t{GetGValue(colour)} << 8 | uint32_t{GetBValue(colour)};
}
