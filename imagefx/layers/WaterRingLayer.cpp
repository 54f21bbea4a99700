/*
 * Turns the layer's stored values into a running water surface and the matrices that place it in
 * the view. LoadBackground converts the raw values to the ripple field's constants, then builds a
 * grid in the picture's proportions with one drop in it. From then on AdvanceCamera times further
 * drops and steps the surface, while changes of the view quad or picture position renew the water
 * projection. PrepareRipple has to run before RebuildRipple, since the grid and its first drop use
 * the constants it sets.
 */
#include "imagefx/layers/WaterRingLayer.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "show/view/PictureRect.h"

namespace
{
const qvi_string kClassName = u"QN_WaterRingLight";
constexpr int kTuningVersion = 2;
constexpr float kEyeHeight = 120.0f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kDropRateScale = 0.016666668f;
constexpr float kSpecularLevelScale = 0.01f;
constexpr float kSpecularPowerScale = 0.79999995f;
constexpr unsigned int kDampingKnee = 50;

const bool g_waterRingRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT_II<QN_WaterRingLight, QN_2D_Light>>(
        GetLayerClassRegistry(), kClassName);

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}
} // namespace

// Left and top stay fixed while right and bottom grow with the target. With a picture of 800 x 600
// and water 40 wide, a target of 800 x 600 gives -20 to 20 and -15 to 15; a target 1600 wide moves
// right to 60.
WaterVolume WaterVolumeFor(float targetWidth, float targetHeight, float pictureWidth,
                           float pictureHeight, float waterWidth)
{
    const float halfDepth = QN_WaterRingLight::kWaterDepth / 2.0f;
    const float sW = SafeRatio(targetWidth, pictureWidth) * waterWidth / 2.0f;
    const float sH = SafeRatio(targetHeight, pictureHeight) * halfDepth;
    return {-waterWidth / 2.0f, 2.0f * sW - waterWidth / 2.0f, halfDepth - 2.0f * sH, halfDepth};
}

D3DXMATRIX WaterWorld(const D3DXMATRIX& composed, const D3DXMATRIX& waterView, float waterWidth,
                      float waterHeight, uint32_t pictureWidth, uint32_t pictureHeight)
{
    D3DXMATRIX m = composed;
    // The camera's offset, in fractions of the picture, moves the water; its scale stays in m.
    const float ox = SafeRatio(SafeRatio(m._41, m._11), static_cast<float>(pictureWidth));
    // Dividing by the scale first takes the zoom out of the offset. Across, an offset of 80 at
    // scale 2 on a picture 800 wide is 0.05, which moves water 40 wide by 2 units.
    const float oy = SafeRatio(SafeRatio(m._42, m._22), static_cast<float>(pictureHeight));
    m._41 = 0.0f;
    m._42 = 0.0f;
    const D3DXMATRIX lift = Translation(waterWidth / 2.0f + waterWidth * ox, 0.0f,
                                        waterHeight / 2.0f + waterHeight * oy);
    const D3DXMATRIX corner = Translation(-waterWidth / 2.0f, waterHeight / 2.0f, 0.0f);
    // The factors apply from left to right. The lift brings the surface's corner to the origin, so
    // the zoom left in m works about that corner, and the last translation puts it at the left and
    // top of the water volume.
    return lift * waterView * m * corner;
}

QN_WaterRingLight::QN_WaterRingLight()
{
    // The default raw rate of 30 maps to 0.5 drops a second, one every two seconds.
    dropRate.SetMapping(kDropRateScale, 0.0f);
    specularLevel.SetMapping(kSpecularLevelScale, 0.0f);
    specularPower.SetMapping(kSpecularPowerScale, 0.0f);
    D3DXMatrixIdentity(&m_gridWorld);
    D3DXMatrixIdentity(&m_projection);
    PrepareRipple();
}

QN_WaterRingLight::~QN_WaterRingLight() = default;

void QN_WaterRingLight::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFields(archive);
    QN_2D_Light::Write(archive);
}

// The order is the file format: six raw values, three scaled ones, then the mode, as Read expects
// them.
void QN_WaterRingLight::WriteFields(OutArchive& archive) const
{
    for (const MediaParamT<unsigned int>* raw :
         {&velocityGain, &rowFactor, &density, &dropStrength, &damping, &refraction})
        WriteParam(archive, *raw);
    for (const UINTSclaleTo<float>* scaled : {&dropRate, &specularLevel, &specularPower})
        WriteParam(archive, *scaled);
    WriteParam(archive, mode);
}

// A version 1 record leaves the nine tuning values as they are. The ripple field itself is not
// touched here; it takes the new values at the next PrepareRipple.
bool QN_WaterRingLight::Read(InArchive& archive, int version)
{
    if (version >= kTuningVersion)
    {
        for (MediaParamT<unsigned int>* raw :
             {&velocityGain, &rowFactor, &density, &dropStrength, &damping, &refraction})
        {
            if (!ReadParam(archive, *raw, ParamRead::Raw))
                return false;
        }
        // The scaled values follow their raw values through their inner listeners.
        for (UINTSclaleTo<float>* scaled : {&dropRate, &specularLevel, &specularPower})
        {
            if (!ReadParam(archive, *scaled, ParamRead::Notifying))
                return false;
        }
    }
    int baseVersion = 0;
    return ReadParam(archive, mode, ParamRead::Raw) && archive.ReadRecordHeader(baseVersion) &&
           QN_2D_Light::Read(archive, baseVersion);
}

float QN_WaterRingLight::VelocityGain() const
{
    return 1.0f + static_cast<float>(velocityGain.value) * 0.02f;
}

float QN_WaterRingLight::RowFactor() const
{
    return 1.0f + static_cast<float>(rowFactor.value) * 0.01f;
}

float QN_WaterRingLight::Density() const
{
    // Raw 0 gives 1 and so 128 columns; raw 100 gives 2 and so 256.
    return 1.0f + static_cast<float>(density.value) * 0.01f;
}

float QN_WaterRingLight::DropStrength() const
{
    // The default of 50 gives 0.45, and 100 gives 0.8.
    return 0.1f + static_cast<float>(dropStrength.value) * 0.01f * 0.7f;
}

// Finer steps above the knee, where the rings last long.
float QN_WaterRingLight::Damping() const
{
    // Both branches meet at 0.99 for raw 50, so the curve has no jump there: 0 gives 0.9 and 100
    // gives 0.999.
    const unsigned int raw = damping.value;
    if (raw < kDampingKnee)
        return 0.9f + static_cast<float>(raw) * 0.09f * 0.02f;
    return 0.99f + static_cast<float>(raw - kDampingKnee) * 0.009f * 0.02f;
}

float QN_WaterRingLight::RefractionDepth() const
{
    return static_cast<float>(refraction.value) * 0.01f;
}

const D3DXVECTOR3 QN_WaterRingLight::EyePoint() const
{
    return D3DXVECTOR3(m_eye._41, m_eye._42, m_eye._43);
}

// A picture of 800 x 600 has the ratio 0.75 and gets water 40 wide. Neither side may be 0, which
// RebuildRipple checks before calling.
float QN_WaterRingLight::WaterWidth() const
{
    const float ratio = static_cast<float>(GetHeight()) / static_cast<float>(GetWidth());
    return kWaterDepth / ratio;
}

void QN_WaterRingLight::PrepareRipple()
{
    m_ripple.BuildRefractionTable();
    // The rotation fills the whole matrix, so the eye's position is written after it and the
    // inverse is taken last.
    D3DXMatrixRotationX(&m_eye, -kQuarterTurn);
    m_eye._41 = 0.0f;
    m_eye._42 = kEyeHeight;
    m_eye._43 = 0.0f;
    D3DXMatrixInverse(&m_waterView, nullptr, &m_eye);
    m_ripple.velocityGain = VelocityGain();
    m_ripple.dropStrength = DropStrength();
    m_ripple.damping = Damping();
    m_ripple.refractionDepth = RefractionDepth();
}

// A picture without size would make the water infinitely wide: it gets no water at all.
void QN_WaterRingLight::RebuildRipple()
{
    if (GetWidth() == 0 || GetHeight() == 0)
        return;
    m_ripple.Setup(Density(), WaterWidth(), kWaterDepth, RowFactor());
    // The drop comes after Setup, which flattens every cell and would wipe out an earlier one.
    m_ripple.AddDrop();
}

void QN_WaterRingLight::LoadBackground()
{
    QN_2D_Light::LoadBackground();
    PrepareRipple();
    RebuildRipple();
    ApplyMaterial();
}

void QN_WaterRingLight::ReleaseDeviceObjects()
{
    QN_2D_Light::ReleaseDeviceObjects();
    // Only the buffers go; the cells keep their heights and velocities.
    m_ripple.ReleaseBuffers();
}

// At most one drop a call; a rate of 0 means no drops. The surface steps only while its
// buffers exist (the device may have refused them).
void QN_WaterRingLight::AdvanceCamera(float seconds)
{
    QN_2D_Light::AdvanceCamera(seconds);
    // When time jumps back, say from 12 to 1, the drop clock follows; otherwise no drop would fall
    // until time had passed 12 again.
    if (m_lastDropTime > seconds)
        m_lastDropTime = seconds;
    const float rate = dropRate.Result();
    // The rate is tested first so that 0 never reaches the division. At 0.5 a drop falls once more
    // than 2 seconds have passed.
    if (rate > 0.0f && seconds - m_lastDropTime > 1.0f / rate)
    {
        m_ripple.AddDrop();
        m_lastDropTime = seconds;
    }
    if (m_ripple.HasBuffers())
        m_ripple.Step(EyePoint());
}

void QN_WaterRingLight::SetViewQuad(const ScreenQuad& quad)
{
    // A quad without area is ignored, and the former quad and projection stay in force.
    if (quad.Width() == 0.0f || quad.Height() == 0.0f)
        return;
    QN_2D_Light::SetViewQuad(quad);
    UpdateWaterProjection();
}

// The parameter hides the member of the same name: it is a picture position, not the water mode.
// Setting the current quad again renews the water projection for the new position.
void QN_WaterRingLight::SetPicturePosition(int mode)
{
    QN_2D_Light::SetPicturePosition(mode);
    SetViewQuad(ViewQuad());
}

bool QN_WaterRingLight::CollectRects(std::vector<ViewRect>& rects)
{
    return CollectWholeView(rects);
}

// An object that reads the picture in mode 0 gets the water stretched over the whole target;
// the layer fits the picture again when the target is popped.
void QN_WaterRingLight::PushRenderTarget()
{
    QN_2D_Light::PushRenderTarget();
    if (!CapturesSlide())
        SetPicturePosition(kPictureStretch);
}

TextureHolder QN_WaterRingLight::PopRenderTarget(bool clear)
{
    // Undoes the stretch of PushRenderTarget in reverse order, before the base pops the target.
    if (!CapturesSlide())
        SetPicturePosition(kPictureFit);
    return QN_2D_Light::PopRenderTarget(clear);
}
