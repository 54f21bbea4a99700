/*
 * Moves one textured quad back and forth along a path of control points. Attaching prepares the
 * path, rebuilds its samples and resets the walk, and an update depends on that having been done.
 * Update then adds the speed to the walk state's distance, lets the path turn it into a position,
 * and writes corners, colour and texture coordinates to batch 0. The walk state lives in the path,
 * so attaching, resetting and updating share it. Records nest: a class writes its own values first
 * and then its base's record.
 */
#include "particles/systems/PathSprites.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "particles/render/BatchRenderer.h"
#include "particles/render/QuadVertices.h"
#include "show/view/ScreenView.h"

namespace
{
const bool g_pathSpriteRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_SigleObjectPath>>(
    ClassRegistry::Instance(), u"QVI_SigleObjectPath");

// The picture's side scaled by the particle size, a percentage, in whole
// numbers as the products are taken.
float ScaledSide(uint32_t pixels, unsigned int percent)
{
    // The product is taken in 64 bits so that a large picture at a large percentage cannot wrap,
    // and the division drops the fraction: 33 pixels at 50 percent give 16.
    return static_cast<float>(uint64_t{pixels} * percent / 100);
}
} // namespace

void QVI_ParticlePathCtrl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_ParticlePathCtrl", kVersion);
    WritePointList(archive, path.Points());
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QVI_ParticlePathCtrl::Read(InArchive& archive)
{
    return ReadPointList(archive, path.Points()) && ReadBaseRecord(archive);
}

void QVI_ParticlePathCtrl::Attach(QVI_ParticleSystemMech& mech)
{
    QVI_ParticleSystemCtrl::Attach(mech);
    const ScreenView* view = CurrentViewSlot::Get();
    if (!keepGuid && view)
    {
        const float w = view->PictureWidth();
        const float h = view->PictureHeight();
        // The points are removed from the last to the first, so no remaining index shifts. A view
        // 900 wide and 600 high then gets the points (300, 300) and (600, 300).
        while (path.PointCount() > 0)
            path.RemovePoint(path.PointCount() - 1);
        path.AddPoint(DX_SmartPnt(D3DXVECTOR3(w / 3, h / 2, 0.0f)), nullptr);
        path.AddPoint(DX_SmartPnt(D3DXVECTOR3(2 * w / 3, h / 2, 0.0f)), nullptr);
    }
    // Runs for read points as well as for new ones: the samples are derived from the points, and
    // so must follow every change made to them above.
    path.RebuildSamples();
    path.WalkState().Reset();
}

QVI_SigleObjectPath::QVI_SigleObjectPath()
{
    pathSpeed.SetMapping(kPathSpeedScale, 0.0f);
}

void QVI_SigleObjectPath::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_SigleObjectPath", kVersion);
    WriteParam(archive, pathSpeed);
    WriteParam(archive, orientation);
    QVI_ParticlePathCtrl::Write(archive);
}

bool QVI_SigleObjectPath::Read(InArchive& archive, int)
{
    // The path's record carries its own header, which has to be consumed before its points can be
    // read. The version found there is not used.
    int version = 0;
    return ReadParam(archive, pathSpeed, ParamRead::Raw) &&
           ReadParam(archive, orientation, ParamRead::Raw) && archive.ReadRecordHeader(version) &&
           QVI_ParticlePathCtrl::Read(archive);
}

void QVI_SigleObjectPath::Reset()
{
    path.WalkState().Reset();
}

void QVI_SigleObjectPath::Attach(QVI_ParticleSystemMech& mech)
{
    QVI_ParticlePathCtrl::Attach(mech);
    HoldOneSprite(mech);
}

// A direction of no length (a path of one sample) leaves a sprite meant to turn
// along its travel upright.
void QVI_SigleObjectPath::SpriteAxes(const D3DXVECTOR3& d, D3DXVECTOR3& a, D3DXVECTOR3& b) const
{
    a = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    b = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    switch (orientation.value)
    {
    case kAlongTravel:
        if (d.x != 0.0f || d.y != 0.0f)
        {
            a = d;
            b = D3DXVECTOR3(d.y, -d.x, 0.0f);
        }
        break;
    case kMirroredTowardsMinusX:
        if (d.x < 0.0f)
            a = D3DXVECTOR3(-1.0f, 0.0f, 0.0f);
        break;
    case kMirroredTowardsPlusY:
        if (d.y > 0.0f)
            b = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
        break;
    default:
        break;
    }
}

void QVI_SigleObjectPath::Update(float time)
{
    renderBlock.TimeStep(time);
    QVI_ParticleSystemMech* mech = Mech();
    DX_V::PCT* quad = mech ? mech->LockBatch(0) : nullptr;
    if (!quad)
        return;
    // The walk moves on only once the batch is locked, so a sprite that cannot be written keeps
    // its place on the path.
    path.WalkState().distance += pathSpeed.Result();
    D3DXVECTOR3 p;
    path.WalkPingPong(&p);
    D3DXVECTOR3 a, b;
    SpriteAxes(path.WalkState().direction, a, b);
    const ImageTextureInfo* texture = renderBlock.FirstTexture();
    const unsigned int size = renderBlock.particleSize.value;
    // Without a texture both sides are 0 and the four corners fall on one point, so the quad
    // covers no area.
    const float width = texture ? ScaledSide(texture->imageWidth, size) : 0.0f;
    const float height = texture ? ScaledSide(texture->imageHeight, size) : 0.0f;
    WriteQuadCorners(quad, p, a * width, b * height);
    mech->WriteQuadColor(1.0f, quad);
    mech->UnlockBatch(0);
    if (texture)
        mech->WriteTexCoords(0, *texture);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_SigleObjectPath::Clone() const
{
    return std::make_unique<QVI_SigleObjectPath>(*this);
}
