/*
 * Draws a procedural fire over the effect's quad from a pattern picture, a noise picture and two
 * colours. Attach fetches both textures and builds the grid; at each draw ApplyEffect gathers the
 * matrices, the noise scroll and the colour values and draws the grid with them. The scroll
 * follows the running total of speed, while the intensity controls brightness and density. Read
 * handles several record layouts, and Write produces the one without the image effect's quad and
 * integer in between.
 */
#include "imagefx/fire/FireEffect.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "imagefx/base/EffectParameters.h"
#include "imagefx/base/EmbeddedEffect.h"
#include "show/view/ScreenView.h"

namespace
{
const qvi_string kClassName = u"QN_FireFX";
// Version 2 carries the image effect's quad and integer among the fire's own fields.
constexpr int kInterleavedVersion = 2;
constexpr int kOwnFieldsVersion = 3;
constexpr float kSpeedStep = 0.02f;
constexpr unsigned int kSpeedRaw = 50;
constexpr float kDensityStep = 0.01f;
// The offset centres the density: raw 0 gives -1, raw 100 gives 0 and raw 200 gives 1.
constexpr float kDensityOffset = -1.0f;
constexpr float kBrightnessStep = 0.02f;
constexpr float kRepeatStep = 0.01f;
// The scroll speeds of the three noise lookups.
constexpr float kScrollSpeeds[3] = {1.3f, 2.1f, 2.3f};

const bool g_fireRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_FireFX>>(ClassRegistry::Instance(), kClassName);
} // namespace

FireScroll FireScrollAt(float runningTime)
{
    // The scroll moves the second coordinate only, at unequal speeds, so the three lookups drift
    // apart: a running time of 10 gives 13, 21 and 23.
    return {{0.0f, kScrollSpeeds[0] * runningTime},
            {0.0f, kScrollSpeeds[1] * runningTime},
            {0.0f, kScrollSpeeds[2] * runningTime}};
}

QN_FireFX::QN_FireFX()
{
    effectLink.SetValueQuietly({kBuiltInModule, kBuiltinEffectId});
    speed.SetMapping(kSpeedStep, 0.0f);
    speed.SetValue(kSpeedRaw);
    patternLink.SetValueQuietly({kBuiltInModule, kBuiltinPatternId});
    noiseLink.SetValueQuietly({kBuiltInModule, kBuiltinNoiseId});
    density.SetMapping(kDensityStep, kDensityOffset);
    brightness.SetMapping(kBrightnessStep, 0.0f);
    patternRepeat.SetMapping(kRepeatStep, 0.0f);
}

// Fields are copied one by one, so a field added to the class must be added here too. The textures
// already fetched are taken over along with their links, so the target does not have to fetch them
// again through Attach.
QN_FireFX& QN_FireFX::operator=(const QN_FireFX& other)
{
    if (this == &other)
        return *this;
    QN_FX_Constructor::operator=(other);
    firstColour.SetValue(other.firstColour.value);
    secondColour.SetValue(other.secondColour.value);
    fireValue.SetValue(other.fireValue.value);
    patternLink = other.patternLink;
    noiseLink = other.noiseLink;
    density.AssignFrom(other.density);
    brightness.AssignFrom(other.brightness);
    patternRepeat.AssignFrom(other.patternRepeat);
    m_pattern = other.m_pattern;
    m_noise = other.m_noise;
    return *this;
}

void QN_FireFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFields(archive);
}

// Everything after the record header, in the order Read expects: colours and pictures, scaled
// values, then the base's own record with its header.
void QN_FireFX::WriteFields(OutArchive& archive) const
{
    WriteParam(archive, firstColour);
    WriteParam(archive, secondColour);
    WriteParam(archive, fireValue);
    WriteFileLink(archive, patternLink);
    WriteFileLink(archive, noiseLink);
    WriteParam(archive, density);
    WriteParam(archive, brightness);
    WriteParam(archive, patternRepeat);
    QN_FX_Constructor::Write(archive);
}

bool QN_FireFX::ReadColoursAndPictures(InArchive& archive)
{
    return ReadParam(archive, firstColour, ParamRead::Raw) &&
           ReadParam(archive, secondColour, ParamRead::Raw) &&
           ReadParam(archive, fireValue, ParamRead::Raw) && ReadFileLink(archive, patternLink) &&
           ReadFileLink(archive, noiseLink);
}

// Kept apart from ReadColoursAndPictures because version 2 stores an integer between the two
// groups. These three have a mapping and are read as Notifying; the unmapped parameters are read
// as Raw.
bool QN_FireFX::ReadScaledValues(InArchive& archive)
{
    return ReadParam(archive, density, ParamRead::Notifying) &&
           ReadParam(archive, brightness, ParamRead::Notifying) &&
           ReadParam(archive, patternRepeat, ParamRead::Notifying);
}

bool QN_FireFX::Read(InArchive& archive, int version)
{
    // Versions below 2 match neither branch: nothing of the fire's own is read, its parameters
    // keep their values, and the base's header comes next. A failed read returns at once, with the
    // parameters read before it already changed.
    if (version == kInterleavedVersion)
    {
        if (!ReadMediaQuad(archive, quad) || !ReadColoursAndPictures(archive) ||
            !ReadParam(archive, integerValue, ParamRead::Raw) || !ReadScaledValues(archive))
            return false;
    }
    else if (version >= kOwnFieldsVersion)
    {
        if (!ReadColoursAndPictures(archive) || !ReadScaledValues(archive))
            return false;
    }
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_FX_Constructor::Read(archive, baseVersion);
}

std::unique_ptr<QN_FireFX> ReadFireFX(InArchive& archive)
{
    return ReadEmbeddedEffect<QN_FireFX>(archive);
}

void QN_FireFX::Attach(TextureHolder& mask)
{
    QN_FX_Constructor::Attach(mask);
    m_pattern = CurrentFrameTexture(patternLink);
    m_noise = CurrentFrameTexture(noiseLink);
    // The grid has to be built before UpdateGrid, which does nothing without a vertex buffer and
    // would leave the vertices unfilled.
    Grid().Build(kGridCells, kGridCells);
    UpdateGrid();
}

GridCorners QN_FireFX::GridCornersOverQuad() const
{
    // A repeat of 0 would put the pattern's end at infinity.
    const float repeat = patternRepeat.Result();
    // The texture coordinate at the far edge is the inverse of the repeat: raw 200 is a repeat of
    // 2 and ends at 0.5, raw 50 is 0.5 and ends at 2. A repeat of 0 counts as 1.
    const float uEnd = repeat > 0.0f ? 1.0f / repeat : 1.0f;
    return GridCornersWithTexture(quad, uEnd, 1.0f);
}

void QN_FireFX::UpdateGrid()
{
    // Without a buffer there is nothing to fill, so a call before Attach has no effect; Attach
    // fills the vertices itself once the grid exists.
    if (Grid().vertexBuffer)
        Grid().FillVertices(GridCornersOverQuad());
}

FireColourValues QN_FireFX::ColourValues(float intensity) const
{
    const std::array<float, 3> hot = ColourFractions(firstColour.value);
    const std::array<float, 3> cool = ColourFractions(secondColour.value);
    FireColourValues values = {};
    for (int channel = 0; channel < 3; ++channel)
    {
        values.colorK1[channel] = cool[channel];
        // The second term is a difference, so the two terms add up to the first colour. A channel
        // is negative where the second colour is the brighter one: 0.2 against 0.6 gives -0.4.
        values.colorK2[channel] = hot[channel] - cool[channel];
    }
    // The square makes the brightness drop faster than the intensity: a brightness of 1 at
    // intensity 0.5 becomes 0.25.
    values.brightness = brightness.Result() * intensity * intensity;
    // The density is scaled from its lowest value of -1, not from 0, so that intensity 0 gives -1
    // whatever the setting and intensity 1 gives the setting itself. A density of 0.5 at intensity
    // 0.5 gives 0.5 x 1.5 - 1 = -0.25.
    values.density = intensity * (density.Result() + 1.0f) - 1.0f;
    return values;
}

std::optional<FireMatrices> QN_FireFX::Matrices(const D3DXMATRIX& objectMatrix) const
{
    const ScreenView* view = CurrentViewSlot::Get();
    // With no current view there is no camera to build from; the empty result makes SetFrameParams
    // leave both matrices unset and go on with the textures and the scroll.
    if (!view)
        return std::nullopt;
    D3DXMATRIX world;
    view->ComposeWorld(&world, objectMatrix);
    const D3DXMATRIX viewProj = view->View() * view->Projection();
    // Row-vector order: the object's world matrix comes first, then the view, then the projection.
    return FireMatrices{world * viewProj, viewProj};
}

void QN_FireFX::SetFrameParams(const QN_Frame& object)
{
    EffectHolder& effect = CompiledEffect();
    if (const auto matrices = Matrices(object.world))
    {
        SetEffectMatrix(effect, "WorldViewProj", matrices->worldViewProj);
        SetEffectMatrix(effect, "ViewProj", matrices->viewProj);
    }
    SetEffectTexture(effect, "Noise", m_noise);
    SetEffectTexture(effect, "Pattern", m_pattern);
    const FireScroll scroll = FireScrollAt(speed.Total());
    SetEffectFloats(effect, "c11", {scroll.c11[0], scroll.c11[1]});
    SetEffectFloats(effect, "c12", {scroll.c12[0], scroll.c12[1]});
    SetEffectFloats(effect, "c13", {scroll.c13[0], scroll.c13[1]});
}

void QN_FireFX::ApplyEffect(QN_2D_Light& layer)
{
    EffectHolder& effect = CompiledEffect();
    // Without a compiled effect or grid buffers nothing is drawn, and in post-process mode the
    // picture is not copied either.
    if (!effect || !Grid().HasBuffers())
        return;
    // The slide handed this effect a cleared target: the fire covers only its quad.
    if (IsPostProcess())
        CopyPictureDrawnSoFar(layer);
    SetFrameParams(Grid());
    const FireColourValues colours = ColourValues(Intensity());
    SetEffectFloats(effect, "ColorK1",
                    {colours.colorK1[0], colours.colorK1[1], colours.colorK1[2]});
    SetEffectFloats(effect, "ColorK2",
                    {colours.colorK2[0], colours.colorK2[1], colours.colorK2[2]});
    // Both scales stay 0 when there is no current view.
    float pixelsX = 0.0f, pixelsY = 0.0f;
    if (const ScreenView* view = CurrentViewSlot::Get())
        view->GetPixelsPerUnit(&pixelsX, &pixelsY);
    SetEffectFloats(effect, "bg_scale_factor", {pixelsX, pixelsY});
    SetEffectTexture(effect, "Mask", *GetMask());
    SetEffectTexture(effect, "Background", layer.GetSourceTextureHolder());
    SetEffectFloat(effect, "Brightness", colours.brightness);
    SetEffectFloat(effect, "Density", colours.density);
    SetEffectTechnique(effect, "Main");
    layer.DrawIndexedWithEffect(Grid(), effect);
}

std::unique_ptr<QN_FX_Constructor> QN_FireFX::Clone() const
{
    // Goes through the copy constructor, so the assignment operator above takes no part in
    // cloning.
    return std::make_unique<QN_FireFX>(*this);
}
