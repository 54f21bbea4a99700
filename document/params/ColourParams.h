// Colour parameters: a COLORREF, a colour with a transparency, and a colour given as hue,
// saturation and brightness.
#pragma once

#include "document/params/TypedParameter.h"
#include "document/params/ScaledParams.h"

#include <array>

// A COLORREF: red in the low byte, then green, then blue; white by default.
class SmartCOLORREF : public MediaParamT<COLORREF>
{
public:
    static constexpr COLORREF kWhite = 0xFFFFFF;

    explicit SmartCOLORREF(COLORREF colour = kWhite) : MediaParamT<COLORREF>(colour) {}
};

// The 0xAARRGGBB vertex colour of a COLORREF (0x00BBGGRR: red and blue swap) with the given
// alpha byte.
uint32_t ArgbFromColorRef(COLORREF colour, uint8_t alpha);

// The colour's red, green and blue as fractions of 255, as the effects take a colour.
std::array<float, 3> ColourFractions(COLORREF colour);

// A colour and its transparency, a percentage from 0 (opaque) to 100 (invisible) whose result is
// the alpha byte.
class SmartColorAlpha
{
public:
    SmartColorAlpha();

    unsigned char Alpha() const { return transparency.Result(); }

    SmartCOLORREF colour;
    UINTSclaleTo<unsigned char> transparency;
};

// A colour derived from hue (degrees), saturation and brightness (percent); it listens to its own
// three parameters and recomputes on every change.
class SmartColorHSB : public MediaControl
{
public:
    SmartColorHSB();
    // Fresh parameters; the colour is recomputed from the copied values, not copied.
    SmartColorHSB(const SmartColorHSB& other);
    ~SmartColorHSB() override;

    // Stores the three values without notifying anyone but their undo controls, then
    // recomputes the colour.
    void SetHSB(unsigned int hueDegrees, unsigned int saturationPercent,
                unsigned int brightnessPercent);

    void OnChanged(MediaControl* source) override;

    // Red, green, blue and an alpha of 1.
    const D3DXCOLOR& Colour() const { return m_colour; }
    // A record stores the colour beside the three values, and the reader takes it as stored.
    void SetStoredColour(const D3DXCOLOR& colour) { m_colour = colour; }

    MediaParamT<unsigned int> hue;
    MediaParamT<unsigned int> saturation;
    MediaParamT<unsigned int> brightness;

private:
    void ListenToOwnParams();

    D3DXCOLOR m_colour;
};
