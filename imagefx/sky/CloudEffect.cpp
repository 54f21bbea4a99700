/*
 * Prepares a scrolling cloud picture for the compiled effect, together with the texture transform
 * that maps it and the shift that places the mask. Attach takes the cloud's frame and builds the
 * grid, and UpdateGrid then fills the grid from the quad and stores the mask shift in m_maskShift.
 * ApplyEffect sends that stored shift, so a changed quad shows only after another UpdateGrid.
 * Velocity and the transform's Values are worked out afresh at each draw. The record nests the
 * direction base's record after the cloud's own fields.
 */
#include "imagefx/sky/CloudEffect.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "imagefx/base/EffectParameters.h"

namespace
{
const qvi_string kClassName = u"QN_CloudFX";
constexpr float kAStep = 0.02f;
constexpr float kBStep = 0.25f;
constexpr float kCStep = 0.01f;
constexpr float kDStep = 0.1f;
constexpr float kEStep = 0.01f;
constexpr float kThresholdStep = 0.02f;
constexpr float kDensityStep = 0.02f;
constexpr float kCloudScaleStep = 0.008f;
constexpr float kSpeedStep = 0.001f;

const bool g_cloudRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_CloudFX>>(ClassRegistry::Instance(), kClassName);
} // namespace

CloudTransformParams::CloudTransformParams()
{
    // The offset 1.0 matters: Values divides by a, and with an unsigned raw value a cannot fall
    // below 1.
    a.SetMapping(kAStep, 1.0f);
    b.SetMapping(kBStep, 0.0f);
    c.SetMapping(kCStep, 0.0f);
    d.SetMapping(kDStep, 1.0f);
    e.SetMapping(kEStep, 0.0f);
}

// With raw a 50 and raw b 4, a is 2 and b is 1, which gives 0.5, 1.5 and 1. The flip pairs -1 with
// 1: used as a factor and a shift they take v to 1 - v, which stays within 0 to 1.
CloudTransformValues CloudTransformParams::Values() const
{
    const float tiltA = a.Result();
    const float tiltB = b.Result();
    const bool flipped = flip.value != 0;
    return {(tiltA - 1.0f) / tiltA,
            tiltB / tiltA + 1.0f,
            tiltB,
            {1.0f, flipped ? -1.0f : 1.0f, -c.Result(), flipped ? 1.0f : 0.0f}};
}

void CloudTransformParams::SetEffectParams(EffectHolder& effect) const
{
    const CloudTransformValues values = Values();
    SetEffectFloat(effect, "PX_Transform", values.pxTransform);
    SetEffectFloat(effect, "PY_TransformH", values.pyTransformH);
    SetEffectFloat(effect, "PY_TransformZ", values.pyTransformZ);
    const float* shift = values.texShift;
    SetEffectFloats(effect, "tex_shift", {shift[0], shift[1], shift[2], shift[3]});
}

bool ReadCloudTransformParams(InArchive& archive, CloudTransformParams& block)
{
    // The flip stands between c and d in the record, and the order must match
    // WriteCloudTransformParams. A failed read ends the chain and leaves the values after it
    // untouched.
    return ReadParam(archive, block.a, ParamRead::Notifying) &&
           ReadParam(archive, block.b, ParamRead::Notifying) &&
           ReadParam(archive, block.c, ParamRead::Notifying) &&
           ReadParam(archive, block.flip, ParamRead::Raw) &&
           ReadParam(archive, block.d, ParamRead::Notifying) &&
           ReadParam(archive, block.e, ParamRead::Notifying);
}

void WriteCloudTransformParams(OutArchive& archive, const CloudTransformParams& block)
{
    WriteParam(archive, block.a);
    WriteParam(archive, block.b);
    WriteParam(archive, block.c);
    WriteParam(archive, block.flip);
    WriteParam(archive, block.d);
    WriteParam(archive, block.e);
}

QN_CloudFX::QN_CloudFX()
{
    // Scale and speed come from the base; only their mappings are replaced here, and their raw
    // values stay as the base set them.
    scale.SetMapping(kCloudScaleStep, 0.0f);
    speed.SetMapping(kSpeedStep, 0.0f);
    // The offset makes raw 0 mean threshold 1.0 and raw 50 mean 2.0.
    threshold.SetMapping(kThresholdStep, 1.0f);
    density.SetMapping(kDensityStep, 0.0f);
}

void QN_CloudFX::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFields(archive);
}

// Leaves out the class header, which Write puts in front; Read takes the fields in this same
// order.
void QN_CloudFX::WriteFields(OutArchive& archive) const
{
    WriteParam(archive, firstColour);
    WriteParam(archive, secondColour);
    WriteFileLink(archive, cloudLink);
    WriteFileLink(archive, secondLink);
    WriteParam(archive, threshold);
    WriteParam(archive, density);
    WriteCloudTransformParams(archive, transform);
    QN_DirectionBased::Write(archive);
}

bool QN_CloudFX::Read(InArchive& archive, int)
{
    if (!ReadParam(archive, firstColour, ParamRead::Raw) ||
        !ReadParam(archive, secondColour, ParamRead::Raw) || !ReadFileLink(archive, cloudLink) ||
        !ReadFileLink(archive, secondLink) ||
        !ReadParam(archive, threshold, ParamRead::Notifying) ||
        !ReadParam(archive, density, ParamRead::Notifying) ||
        !ReadCloudTransformParams(archive, transform))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_DirectionBased::Read(archive, baseVersion);
}

void QN_CloudFX::Attach(TextureHolder& mask)
{
    // The frame current now stays the cloud's; a picture without it gives no texture.
    m_cloud = CurrentFrameTexture(cloudLink);
    // This names QN_FX_Constructor directly, passing over QN_DirectionBased, and the grid is then
    // built with this class's own cell count.
    QN_FX_Constructor::Attach(mask);
    // The build must come before UpdateGrid, which fills vertices only when a vertex buffer
    // exists.
    Grid().Build(kGridCells, kGridCells);
    UpdateGrid();
}

std::optional<std::array<float, 4>> QN_CloudFX::MaskShiftOver(int32_t width, int32_t height) const
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const D3DXVECTOR3& c0 = quad.corners[0].value;
    const D3DXVECTOR3& c2 = quad.corners[2].value;
    const D3DXVECTOR3& c3 = quad.corners[3].value;
    // Corner 0 is the top left, 2 the top right and 3 the bottom right. For a quad from (200, 150)
    // to (600, 450) on a picture of 800 x 600 the result is (0.5, 0.25, 0.5, 0.25): size then
    // edge, first for x, then for y.
    return std::array<float, 4>{(c2.x - c0.x) / w, c0.x / w, (c3.y - c2.y) / h, c0.y / h};
}

void QN_CloudFX::UpdateGrid()
{
    // With no vertex buffer the filling is skipped, but the mask shift below is still brought up
    // to date.
    if (Grid().vertexBuffer)
        Grid().FillVertices(GridCornersWithTexture(quad, 1.0f, 1.0f));
    // Over a picture without size the shift keeps what it was.
    const LayerFrame& frame = GetCurrentLayerFrame();
    if (const auto shift = MaskShiftOver(frame.pictureWidth, frame.pictureHeight))
        m_maskShift = *shift;
}

std::array<float, 2> QN_CloudFX::Velocity() const
{
    const float t = speed.Total();
    // Moving a look-up coordinate back makes the picture appear to move forward, hence the minus
    // signs. Direction (1, 0) at running time 2 gives (-2, 0).
    return {-direction.x * t, -direction.y * t};
}

void QN_CloudFX::ApplyEffect(QN_2D_Light& layer)
{
    EffectHolder& effect = CompiledEffect();
    if (!CanDraw(layer.GetWidth(), layer.GetHeight()))
        return;
    // The clouds take the place of the picture as "Background": a post-process draw would
    // otherwise lose the picture drawn so far.
    if (IsPostProcess())
        CopyPictureDrawnSoFar(layer);
    SetEffectTexture(effect, "Mask", *GetMask());
    SetEffectTexture(effect, "Background", m_cloud);
    // The scale is sent only when EffectScaleValues has a result for this layer size.
    if (const auto values = EffectScaleValues(layer.GetWidth(), layer.GetHeight(), scale.Result()))
        SetEffectFloats(effect, "Scale", {(*values)[0], (*values)[1]});
    SetEffectFloat(effect, "Threshold", threshold.Result());
    SetEffectFloat(effect, "Density", density.Result());
    const std::array<float, 3> k1 = ColourFractions(firstColour.value);
    const std::array<float, 3> k2 = ColourFractions(secondColour.value);
    SetEffectFloats(effect, "ColorK1", {k1[0], k1[1], k1[2]});
    SetEffectFloats(effect, "ColorK2", {k2[0], k2[1], k2[2]});
    const std::array<float, 2> velocity = Velocity();
    SetEffectFloats(effect, "Velocity", {velocity[0], velocity[1]});
    SetEffectFloats(effect, "mask_tex_shift",
                    {m_maskShift[0], m_maskShift[1], m_maskShift[2], m_maskShift[3]});
    transform.SetEffectParams(effect);
    // The draw comes last because it uses all the values set above.
    DrawWithGrid(layer);
}

std::unique_ptr<QN_FX_Constructor> QN_CloudFX::Clone() const
{
    // The copy takes m_cloud and m_maskShift with it and replaces them in its own Attach.
    return std::make_unique<QN_CloudFX>(*this);
}
