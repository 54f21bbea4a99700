/*
 * Builds a star of textured strips around the generator's position and hands it to the masked
 * draw. Update turns the rotation clock into a matrix; Draw has BuildRays recompute the quads
 * through RayQuads and copy them into batch 0, so the star follows both the clock and the time
 * line. Random lengths and gaps repeat in each rebuild because the shared random generator is
 * seeded before they are drawn and seeded again afterwards. Write and Read must keep the same
 * order of fields.
 */
#include "effects/generators/RadialRays.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"
#include "particles/generators/ParticlesObject.h"
#include "particles/render/QuadVertices.h"

#include <algorithm>
#include <cmath>

namespace
{
const qvi_string kClassName = u"QN_RadialRays";
constexpr float kRotationScale = 0.02f;
constexpr float kSwingScale = 0.02f;
// Length variation and fade depth: 1 - raw / 100.
constexpr float kPartScale = -0.01f;
constexpr float kPartOffset = 1.0f;
constexpr float kFullTurn = 6.2831855f;
// The timing modes in which the intensity drives the size and the opacity.
constexpr int kSizeTimingMode = 0;
constexpr int kOpacityTimingMode = 1;
// u runs from the centre to the tip, v across the ray, both kept inside the picture's edges.
constexpr float kTexEdge = 0.01f;
constexpr float kTexFar = 0.99f;
constexpr float kRayU[kVerticesPerQuad] = {kTexEdge, kTexEdge, kTexFar, kTexFar};
constexpr float kRayV[kVerticesPerQuad] = {kTexFar, kTexEdge, kTexFar, kTexEdge};

const bool g_raysRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_RadialRays>>(ClassRegistry::Instance(), kClassName);

D3DXMATRIX TurnAboutZ(float angle)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, angle);
    return turn;
}

D3DXVECTOR3 Turned(const D3DXVECTOR3& v, const D3DXMATRIX& turn)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &turn);
    return out;
}
} // namespace

QN_RadialRays::QN_RadialRays()
{
    // A raw 40 gives a length variation or fade depth of 0.6, since 1 - 40 / 100 = 0.6; a raw 0
    // gives 1, which means no variation and no fading.
    lengthVariation.SetMapping(kPartScale, kPartOffset);
    rotationSpeed.SetMapping(kRotationScale, 0.0f);
    fadeDepth.SetMapping(kPartScale, kPartOffset);
    swingAmplitude.SetMapping(kSwingScale, 0.0f);
    D3DXMatrixIdentity(&rotation);
}

void QN_RadialRays::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, rayLength);
    WriteParam(archive, rayWidth);
    WriteParam(archive, rayCount);
    WriteParam(archive, imageIndex);
    WriteParam(archive, randomRays);
    WriteParam(archive, seed);
    WriteParam(archive, lengthVariation);
    WriteParam(archive, rotationSpeed);
    WriteParam(archive, rotationMode);
    WriteParam(archive, fadeDepth);
    WriteParam(archive, swingAmplitude);
    QN_StaticGenerator::Write(archive);
}

bool QN_RadialRays::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, rayLength, ParamRead::Raw) &&
           ReadParam(archive, rayWidth, ParamRead::Raw) &&
           ReadParam(archive, rayCount, ParamRead::Raw) &&
           ReadParam(archive, imageIndex, ParamRead::Raw) &&
           ReadParam(archive, randomRays, ParamRead::Raw) &&
           ReadParam(archive, seed, ParamRead::Raw) &&
           ReadParam(archive, lengthVariation, ParamRead::Notifying) &&
           ReadParam(archive, rotationSpeed, ParamRead::Raw) &&
           ReadParam(archive, rotationMode, ParamRead::Raw) &&
           ReadParam(archive, fadeDepth, ParamRead::Notifying) &&
           ReadParam(archive, swingAmplitude, ParamRead::Notifying) &&
           archive.ReadRecordHeader(baseVersion) && QN_StaticGenerator::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_RadialRays::Clone() const
{
    return std::make_unique<QN_RadialRays>(*this);
}

void QN_RadialRays::Attach(QN_ParticlesObj& object)
{
    QN_StaticGenerator::Attach(object);
    AcquireMaskTarget();
    // The batch has to exist before BuildRays resizes and locks batch 0.
    object.SetBatchCount(1);
    BuildRays(object);
}

void QN_RadialRays::Update(float time, QN_ParticlesObj&)
{
    rotationSpeed.Advance(time);
    rotation = TurnAboutZ(RotationAngle());
}

float QN_RadialRays::RotationAngle() const
{
    const float r = rotationSpeed.Total();
    switch (rotationMode.value)
    {
    case kTurnBackwards:
        return -r;
    case kSwing:
        // The sine takes the running time as radians, so one swing to and fro lasts 2 pi of it. A
        // raw amplitude of 50 gives 1.0, a swing between -1 and 1 radian.
        return std::sin(r) * swingAmplitude.Result();
    default:
        return r;
    }
}

void QN_RadialRays::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    // Rebuilt before the index is tested, so the shared random sequence moves on by its one draw
    // even when no picture can be shown.
    BuildRays(object);
    if (imageIndex.value < 0 || static_cast<size_t>(imageIndex.value) >= imageLinks.size())
        return;
    const TexturePtr picture = FrameTexture(static_cast<size_t>(imageIndex.value));
    DrawMasked(layer, object, picture.Get());
}

void QN_RadialRays::BuildRays(QN_ParticlesObj& object)
{
    const QVI_Timing* line = timing.Current();
    // Without a time line the rays count as fully shown. The reference is to the object's own
    // buffer, which the next RayQuads call overwrites.
    const std::vector<SpriteQuad>& quads =
        RayQuads(line ? line->GetIntensity() : 1.0f, timing.timeMode.value);
    // The batch is sized first so that the loop below has room for each quad. The quads are
    // already computed by now, so a failure here does not change how many random numbers were
    // drawn.
    if (!object.ResizeBatch(0, static_cast<uint32_t>(quads.size())) || !object.LockBatch(0))
        return;
    for (size_t k = 0; k < quads.size(); ++k)
        object.SetQuad(0, k, quads[k]);
    object.UnlockBatch(0);
}

const std::vector<SpriteQuad>& QN_RadialRays::RayQuads(float intensity, int timingMode)
{
    // Drawn whether or not the rays are random, so that every rebuild moves the shared
    // sequence by exactly one draw.
    const uint32_t kept = static_cast<uint32_t>(QuorrixRand());
    const bool random = randomRays.value != 0;
    if (random)
        QuorrixSeedRandom(seed.value);

    std::vector<SpriteQuad>& quads = m_rayQuads;
    quads.clear();
    const uint32_t n = rayCount.value;
    // A count of 0 would divide by zero in the step below; an excessive count gives an empty list,
    // not a shortened star.
    if (n > 0 && n <= kMaxSpritesPerArray)
    {
        float length = static_cast<float>(rayLength.value);
        float width = static_cast<float>(rayWidth.value);
        int alpha = colour1.Alpha();
        const float unfaded = fadeDepth.Result();
        // A fade depth above 100 % would make the factor negative: the rays would grow
        // backwards as they fade, or their alpha would wrap round and show them again.
        const float g = std::max(0.0f, intensity * (1.0f - unfaded) + unfaded);
        if (timingMode == kSizeTimingMode)
        {
            length *= g;
            width *= g;
        }
        else if (timingMode == kOpacityTimingMode)
        {
            // An alpha of 200 at a factor of 0.85 becomes 170. Size and opacity are alternatives:
            // other timing modes leave both as they are.
            alpha = static_cast<int>(static_cast<float>(alpha) * g);
        }
        const uint32_t colour = SpriteColour(colour1.colour.value, alpha / 255.0f);
        const float m1 = lengthVariation.Result();
        const float step = kFullTurn / static_cast<float>(n);
        D3DXMATRIX gap = TurnAboutZ(step);
        // The first ray points along +x before the star's rotation; the others follow from it by
        // adding up gaps.
        D3DXVECTOR3 ray = Turned(D3DXVECTOR3(length, 0.0f, 0.0f), rotation);
        quads.reserve(n);
        for (uint32_t k = 0; k < n; ++k)
        {
            // With m1 = 0.6 a random ray has 0.6 to 1.0 of the full length. The factor scales the
            // width too, so a short ray keeps its proportions.
            const float b = random ? m1 + QuorrixRandUnit() * (1.0f - m1) : 1.0f;
            // Scales a copy: ray itself keeps the full length, otherwise one short ray would
            // shorten those after it.
            SpriteQuad quad =
                BuildSegmentQuad(position.value, ray * b, width * b, width * b, length * b);
            for (uint32_t i = 0; i < kVerticesPerQuad; ++i)
            {
                // Replaces the quad's texture coordinates so that the picture runs along the ray.
                quad.vertices[i].u = kRayU[i];
                quad.vertices[i].v = kRayV[i];
            }
            SetQuadColour(quad, colour);
            // The gap spans m1 to 2 - m1 even steps, so it averages one step. With 12 rays and m1
            // = 0.6 the step is 30 degrees and the gaps 18 to 42, so the last gap need not close
            // the circle exactly. The length is drawn before the gap; changing that order would
            // change the star a stored seed gives.
            if (random)
                gap = TurnAboutZ(m1 * step + QuorrixRandUnit() * ((2.0f - m1) * step - m1 * step));
            ray = Turned(ray, gap);
            quads.push_back(quad);
        }
    }
    // Without this, later users of the shared generator would carry on from this star's fixed seed
    // after each rebuild.
    if (random)
        QuorrixSeedRandom(kept);
    return quads;
}
