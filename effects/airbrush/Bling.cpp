/*
 * Makes painted points twinkle: each one grows, shrinks and starts again while all of them spin
 * together, drawn as two coloured layers. A cycle is a set of particle processes that StartCycle
 * attaches and Update runs, replacing them when they report the end. Attaching and painting both
 * run a new sparkle to a random point of its cycle, so the sparkles do not pulse in step. Update
 * then writes the same quads into both batches for Draw to join.
 */
#include "effects/airbrush/Bling.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/generators/ParticleProcesses.h"
#include "particles/generators/ParticlesObject.h"
#include "particles/render/QuadVertices.h"

#include <algorithm>
#include <cfloat>

namespace
{
constexpr float kSpeedScale = 0.02f;
constexpr float kMinimumSizeScale = 0.01f;
constexpr int kSpinVersion = 2;
constexpr float kFullTurn = 6.2831855f;
// The pre-run reaches a sparkle's random point of its cycle in this many equal steps.
constexpr int kPreRunSteps = 10;
// A cycle of no length (rise and fall both 0) ends at its first step of any length.
constexpr float kInstantCycleRate = FLT_MAX;
// The layers: batch 0 of the first picture, batch 1 of the second.
constexpr size_t kLayers = 2;

const bool g_blingRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_Bling>>(ClassRegistry::Instance(), u"QN_Bling");

// The change per second that covers a full 0 to 1 in the given time: 2 seconds give 0.5. A phase
// of no length gets rate 0, so its process changes nothing.
float RateOver(float seconds)
{
    return seconds > 0.0f ? 1.0f / seconds : 0.0f;
}
} // namespace

QN_Bling::QN_Bling()
{
    // A raw speed of 50 maps to 1, and a raw minimum size of 100 maps to 1, at which sparkles no
    // longer change size.
    cycleSpeed.SetMapping(kSpeedScale, 0.0f);
    spinSpeed.SetMapping(kSpeedScale, 0.0f);
    minimumSize.SetMapping(kMinimumSizeScale, 0.0f);
}

void QN_Bling::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_Bling", kVersion);
    WriteParam(archive, cycleSpeed);
    WriteParam(archive, fallTime);
    WriteParam(archive, riseTime);
    WriteParam(archive, spinSpeed);
    WriteParam(archive, minimumSize);
    QN_AirBrush::Write(archive);
}

bool QN_Bling::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, cycleSpeed, ParamRead::Raw) ||
        !ReadParam(archive, fallTime, ParamRead::Notifying) ||
        !ReadParam(archive, riseTime, ParamRead::Notifying))
        return false;
    // Version 1 records lack these two fields, so the object keeps the spin speed and minimum size
    // it already has.
    if (version >= kSpinVersion && (!ReadParam(archive, spinSpeed, ParamRead::Raw) ||
                                    !ReadParam(archive, minimumSize, ParamRead::Notifying)))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_AirBrush::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_Bling::Clone() const
{
    return std::make_unique<QN_Bling>(*this);
}

// Rise and fall become shares of a life that runs from 0 to 1. With a rise of 1 second and a fall
// of 3, life advances 0.25 per second, the scale grows at 1 per second up to life 0.25, then
// shrinks at 1/3 per second until life 1. Processes are added to those present, so a finished
// cycle must be cleared first. Returns the cycle length for PreRun.
float QN_Bling::StartCycle(QN_Particle& sparkle) const
{
    const float rise = riseTime.Seconds();
    const float fall = fallTime.Seconds();
    const float cycle = rise + fall;
    const float riseEnd = cycle > 0.0f ? rise / cycle : 0.0f;
    const float fallEnd = cycle > 0.0f ? riseEnd + fall / cycle : 0.0f;
    sparkle.attributes[QN_Particle::kLifeFraction] = 0.0f;
    // Without a rise the sparkle starts at full size and only shrinks; growing from 0 would
    // run the fall below 0 into an inverted sparkle.
    sparkle.attributes[QN_Particle::kScale] = rise > 0.0f || fall <= 0.0f ? 0.0f : 1.0f;
    sparkle.AddProcess(
        std::make_unique<PLifeConst>(cycle > 0.0f ? 1.0f / cycle : kInstantCycleRate));
    sparkle.AddProcess(
        std::make_unique<PSteady>(QN_Particle::kScale, 0.0f, riseEnd, RateOver(rise)));
    sparkle.AddProcess(
        std::make_unique<PSteady>(QN_Particle::kScale, riseEnd, fallEnd, -RateOver(fall)));
    return cycle;
}

void QN_Bling::PreRun(QN_Particle& sparkle) const
{
    const float cycle = StartCycle(sparkle);
    // For a cycle of 4 seconds and a random value of 0.5 each step is 0.2, so ten steps reach 2
    // seconds. A cycle of no length gives steps of 0.
    const float step = QuorrixRandUnit() * cycle / kPreRunSteps;
    for (int i = 0; i < kPreRunSteps; ++i)
        sparkle.RunProcesses(step);
}

void QN_Bling::Attach(QN_ParticlesObj& object)
{
    QN_TexParticleGenerator::Attach(object);
    object.SetBatchCount(kLayers);
    AcquireMaskTarget();
    // Points read from a record bring a position and attributes but no processes, so their cycles
    // begin here.
    for (QN_Particle& sparkle : strokes)
        PreRun(sparkle);
}

void QN_Bling::AddPoint(const D3DXVECTOR3& position, float a1, float, float a3, float)
{
    QN_Particle sparkle(position.x, position.y, position.z);
    sparkle.attributes[kSecondScale] = a1;
    // The tool's third value is a fraction of a full turn: 0.25 becomes about 1.57 radians.
    sparkle.attributes[kTurnOffset] = a3 * kFullTurn;
    PreRun(sparkle);
    strokes.push_back(std::move(sparkle));
}

void QN_Bling::Update(float time, QN_ParticlesObj&)
{
    const float step = cycleSpeed.Advance(time);
    spinSpeed.Advance(time);
    for (QN_Particle& sparkle : strokes)
    {
        // A false result marks the end of the cycle. The old processes go before new ones are
        // added, or both sets would drive the scale. Time left over from the step is dropped, and
        // the new cycle starts at life 0.
        if (!sparkle.RunProcesses(step))
        {
            sparkle.ClearProcesses();
            StartCycle(sparkle);
        }
    }
    WriteLayers();
}

SpriteQuad QN_Bling::SparkleQuad(const QN_Particle& sparkle, float spin) const
{
    const float angle = sparkle.attributes[kTurnOffset] + spin;
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, angle);
    D3DXVECTOR3 across(1.0f, 0.0f, 0.0f);
    D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXVec3TransformCoord(&across, &across, &turn);
    D3DXVec3TransformCoord(&up, &up, &turn);
    const float least = minimumSize.Result();
    // The animated scale is squeezed into the range from the minimum to 1, so a sparkle at scale 0
    // still shows at the minimum. With minimum 0.2, scale 0.5, size 40 and point factor 2 the side
    // is 0.6 x 40 x 2 = 48.
    const float side = ((1.0f - least) * sparkle.attributes[QN_Particle::kScale] + least) *
                       static_cast<float>(size.value) * sparkle.attributes[kSecondScale];
    return BuildSpriteQuad(sparkle.position, across, up, side);
}

void QN_Bling::WriteLayers()
{
    // PrepareBatch checks this too, but the failure path below uses the render object directly.
    if (!renderObject)
        return;
    // Both batches must be ready before any quad is written, as each pass of the loop writes one
    // to each. If either fails, neither layer is rewritten.
    const bool first = PrepareBatch(0);
    const bool second = PrepareBatch(1);
    if (!first || !second)
    {
        renderObject->UnlockBatch(0);
        renderObject->UnlockBatch(1);
        return;
    }
    const float intensity = Intensity();
    const float spin = spinSpeed.Total();
    size_t k = 0;
    for (const QN_Particle& sparkle : strokes)
    {
        SpriteQuad quad = SparkleQuad(sparkle, spin);
        const float alpha = intensity * sparkle.attributes[QN_Particle::kAlpha];
        // Batch 0 takes the second colour and batch 1 the first. Dividing by 255 brings the
        // colour's alpha to 0 to 1: intensity 0.5, point alpha 1 and colour alpha 204 give 0.4.
        SetQuadColour(quad, SpriteColour(colour2.colour.value, alpha * colour2.Alpha() / 255.0f));
        renderObject->SetQuad(0, k, quad);
        // The quad is reused with only its colour changed, so the two layers coincide exactly.
        SetQuadColour(quad, SpriteColour(colour1.colour.value, alpha * colour1.Alpha() / 255.0f));
        renderObject->SetQuad(1, k, quad);
        ++k;
    }
    renderObject->UnlockBatch(0);
    renderObject->UnlockBatch(1);
}

void QN_Bling::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    // Pictures beyond the second are ignored. The test for 0 must come before the subtraction,
    // since an unsigned 0 - 1 would wrap to a huge index.
    const size_t layers = std::min(imageLinks.size(), kLayers);
    if (layers == 0)
        return;
    DrawJoinMask(layers - 1, layer, object);
    SelectBlendTechnique(layer);
}
