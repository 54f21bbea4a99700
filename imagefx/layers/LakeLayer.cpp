/*
 * Registers the layer class, reads and writes its record, and puts the steps of loading a picture
 * in order. LoadBackground lets the base class load the picture, then fills m_vertices and the
 * device objects from it; ReloadBackground refreshes the mirror copy and the geometry.
 * AdvanceCamera turns the bump matrix by the speed parameter's running total, and the bump pass
 * reads that matrix when the lake is drawn.
 */
#include "imagefx/layers/LakeLayer.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "document/platform/PlatformServices.h"

namespace
{
const qvi_string kClassName = u"FakeLake2D";
constexpr int kValuesVersion = 2;

const bool g_lakeRegistered = RegisterClassFactory<IOF_Virtual_ReaderT_II<FakeLake2D, QN_2D_Light>>(
    GetLayerClassRegistry(), kClassName);
} // namespace

FakeLake2D::FakeLake2D()
{
    waveExtent.SetMapping(0.01f, 0.0f);
    speed.SetMapping(0.02f, 0.0f);
    // The same scale and offset as LakeFraction, which Fraction() calls on the raw value. The
    // default 25 gives 25 x -0.005 + 0.5 = 0.375 of the picture's height.
    lakeFraction.SetMapping(-0.005f, 0.5f);
    fadeAlpha.SetMapping(0.01f, 0.0f);
    tintAlpha.SetMapping(0.008f, 0.0f);
    tintFade.SetMapping(0.01f, 0.0f);
    GetPlatformServices().NewGuid(key.guid);
}

FakeLake2D::~FakeLake2D() = default;

// Read takes the parts back in this order, so a change here needs the same change there. The bump
// texture is put under the key before the key is written.
void FakeLake2D::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFields(archive);
    StoreBumpTexture();
    WriteRenderTextureKey(archive, key);
    QN_2D_Light::Write(archive);
}

void FakeLake2D::WriteFields(OutArchive& archive) const
{
    WriteParam(archive, waveExtent);
    WriteParam(archive, speed);
    for (const UINTSclaleTo<float>* scaled : {&lakeFraction, &fadeAlpha, &tintAlpha, &tintFade})
        WriteParam(archive, *scaled);
    WriteParam(archive, waveAmplitude);
    WriteParam(archive, hazeHeight);
    WriteParam(archive, mirrorSize);
    WriteParam(archive, lakeColour);
}

bool FakeLake2D::Read(InArchive& archive, int version)
{
    // Older records hold no values: the constructor's defaults stay and reading goes on at the
    // key. After a failure the values read so far remain changed.
    if (version >= kValuesVersion)
    {
        if (!ReadParam(archive, waveExtent, ParamRead::Notifying) ||
            !ReadParam(archive, speed, ParamRead::Raw))
            return false;
        // Stored without telling anyone, as the record is read; the speed factor still follows
        // the stored value, or a document's speed would never take effect.
        speed.OnChanged(nullptr);
        for (UINTSclaleTo<float>* scaled : {&lakeFraction, &fadeAlpha, &tintAlpha, &tintFade})
        {
            if (!ReadParam(archive, *scaled, ParamRead::Notifying))
                return false;
        }
        if (!ReadParam(archive, waveAmplitude, ParamRead::Raw) ||
            !ReadParam(archive, hazeHeight, ParamRead::Raw) ||
            !ReadParam(archive, mirrorSize, ParamRead::Raw) ||
            !ReadParam(archive, lakeColour, ParamRead::Raw))
            return false;
    }
    int baseVersion = 0;
    return ReadRenderTextureKey(archive, key) && archive.ReadRecordHeader(baseVersion) &&
           QN_2D_Light::Read(archive, baseVersion);
}

bool FakeLake2D::DrawsLake() const
{
    return GetWidth() > 0 && HasLake(float(GetHeight()), Fraction());
}

// The first load takes the bump map from the document alone; later loads build it first.
void FakeLake2D::LoadBackground()
{
    QN_2D_Light::LoadBackground();
    // Comes before the other device steps because it creates m_device if there is none;
    // SetColourQuadRGB and TakeStoredBumpTexture rely on it.
    InitMesh();
    MakeColourQuads();
    if (!m_firstLoad)
        BuildWaveTexture();
    ReloadBackground();
    SetMirrorGeometry();
    SetLakeBumpCoords(waveExtent.Result(), m_vertices);
    // SetMirrorGeometry has already uploaded the positions, but the bump coordinates were written
    // after that, so the mesh goes up again.
    UploadMesh();
    SetColourQuadRGB();
    MakeMirrorCopy();
    TakeStoredBumpTexture();
    m_firstLoad = false;
}

void FakeLake2D::ReloadBackground()
{
    QN_2D_Light::ReloadBackground();
    MakeMirrorCopy();
    QN_2D_Light::SetViewQuad(ViewQuad());
    SetMirrorGeometry();
}

void FakeLake2D::SetMirrorGeometry()
{
    m_mirror = MirrorGeometryFor(float(GetWidth()), float(GetHeight()), Fraction());
    SetLakePositions(m_mirror, m_vertices);
    UploadMesh();
}

void FakeLake2D::AdvanceCamera(float seconds)
{
    QN_2D_Light::AdvanceCamera(seconds);
    speed.Advance(seconds);
    // Computed from the total rather than turned step by step, so rounding errors do not build up
    // in the matrix.
    m_bumpMatrix = LakeBumpMatrix(speed.Total());
}

bool FakeLake2D::CollectRects(std::vector<ViewRect>& rects)
{
    return CollectWholeView(rects);
}
