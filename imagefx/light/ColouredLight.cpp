/*
 * Blends a colour over the picture with a technique picked by blend mode. ApplyEffect looks the
 * technique up, computes the colour and its alpha from the running time, sends them and draws.
 * Read also upgrades old records, so the rest of the code handles just the current meaning of the
 * modes.
 */
#include "imagefx/light/ColouredLight.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "imagefx/base/EffectParameters.h"
#include "imagefx/light/LightShapes.h"

#include <iterator>

namespace
{
const qvi_string kClassName = u"QN_LightFX_II";

const bool g_registered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_LightFX_II>>(ClassRegistry::Instance(), kClassName);

// The position in this table is the stored blend mode, so reordering the entries would change how
// saved records look.
const char* const kBlendTechniques[] = {"Blend_Normal", "Blend_Screen", "Blend_ColorDodge",
                                        "Linear_Dodge", "Blend_Sum"};

constexpr float kChannelScale = 1.0f / 255.0f;

float Channel(COLORREF colour, int shift)
{
    // A COLORREF holds red in its lowest byte, then green and blue, hence shifts 0, 8 and 16; a
    // byte of 255 becomes 1.0.
    return static_cast<float>((colour >> shift) & 0xFFu) * kChannelScale;
}
} // namespace

const char* BlendTechnique(int blendMode)
{
    if (blendMode < 0 || blendMode >= static_cast<int>(std::size(kBlendTechniques)))
        return nullptr;
    return kBlendTechniques[blendMode];
}

QN_LightFX_II::QN_LightFX_II()
{
    strength.SetMapping(kStrengthStep, 0.0f);
}

void QN_LightFX_II::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, strength);
    WriteParam(archive, flickerMode);
    WriteParam(archive, blendMode);
    WriteParam(archive, colour);
    QN_FX_Constructor::Write(archive);
}

bool QN_LightFX_II::Read(InArchive& archive, int version)
{
    int baseVersion = 0;
    if (!ReadParam(archive, strength, ParamRead::Notifying) ||
        !ReadParam(archive, flickerMode, ParamRead::Raw) ||
        !ReadParam(archive, blendMode, ParamRead::Raw) ||
        !ReadParam(archive, colour, ParamRead::Raw) || !archive.ReadRecordHeader(baseVersion) ||
        !QN_FX_Constructor::Read(archive, baseVersion))
        return false;
    // The upgrade must follow the base read, or the effect link loaded there could replace the
    // built-in one chosen here.
    if (version < kVersion)
    {
        UseBuiltInEffect(kLegacyEffectId);
        if (blendMode.value == kBlendLinearDodge)
            blendMode.SetValue(kBlendSum);
    }
    return true;
}

bool QN_LightFX_II::IsPostProcess() const
{
    // The second test keeps a mode such as 7, which ApplyEffect won't draw, from counting as a
    // post-process.
    return blendMode.value > kBlendNormal && BlendTechnique(blendMode.value) != nullptr;
}

D3DXVECTOR4 QN_LightFX_II::BlendColour(float intensity) const
{
    const float t = speed.Total();
    float shape = 1.0f;
    if (flickerMode.value == kPulse)
        shape = LightPulse(t);
    else if (flickerMode.value == kBlink)
        shape = LightBlink(t);
    else if (flickerMode.value == kFlicker)
        shape = LightFlicker(t);
    const COLORREF c = colour.value;
    // Strength raw 50 gives 0.5; at intensity 0.5 with a steady shape of 1 the alpha is 0.25.
    return D3DXVECTOR4(Channel(c, 0), Channel(c, 8), Channel(c, 16),
                       strength.Result() * (intensity * shape));
}

void QN_LightFX_II::ApplyEffect(QN_2D_Light& layer)
{
    const char* technique = BlendTechnique(blendMode.value);
    if (!technique)
        return;
    const D3DXVECTOR4 blend = BlendColour(Intensity());
    const float values[4] = {blend.x, blend.y, blend.z, blend.w};
    SetEffectFloats(CompiledEffect(), "BlendColor", values, 4);
    DrawWithTechnique(layer, technique);
}

std::unique_ptr<QN_FX_Constructor> QN_LightFX_II::Clone() const
{
    return std::make_unique<QN_LightFX_II>(*this);
}
