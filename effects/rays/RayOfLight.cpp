/*
 * Keeps a list of light rays filled up to a set count and turns each into three textured quads
 * every frame. Update drives this: the scaled time step ages and moves the rays, Emit fills the
 * gaps, and WriteRays locks batch 0 and has WriteRayQuads fill twelve vertices per ray. A ray's
 * place is a fraction across the area, so moving a corner also reshapes the rays already alive.
 */
#include "effects/rays/RayOfLight.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/device/TextureRecord.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/render/BatchRenderer.h"
#include "show/view/ScreenView.h"

#include <algorithm>

namespace
{
const bool g_rayRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_RayOfLight>>(
    ClassRegistry::Instance(), u"QN_RayOfLight");

constexpr float kLifetimeScale = 0.1f;
constexpr float kDriftScale = 0.0002f;
constexpr float kSpreadScale = 0.05f;
constexpr float kFadeScale = 0.01f;
constexpr float kSideFadeScale = 0.005f;
// The default cone covers this share of the view; its start edge is 60 % of its end edge.
constexpr float kConeShare = 0.8f;
constexpr float kConeStartHalf = 0.3f;

// A zero-length edge gives a zero vector instead of a division by zero, so the ray has no width
// there.
D3DXVECTOR3 Unit(const D3DXVECTOR3& v)
{
    const float length = D3DXVec3Length(&v);
    return length > 0.0f ? v / length : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

void Put(DX_V::PCT& vertex, const D3DXVECTOR3& at, float u, float v)
{
    vertex.x = at.x;
    vertex.y = at.y;
    vertex.z = at.z;
    vertex.u = u;
    vertex.v = v;
}

void Clear(DX_V::PCT& vertex)
{
    vertex.colour &= 0x00FFFFFFu;
}

bool ReadJitter(InArchive& archive, QVI_JitterParam& param)
{
    return ReadParam(archive, param.value, ParamRead::Notifying) &&
           ReadParam(archive, param.jitter, ParamRead::Notifying);
}

void WriteJitter(OutArchive& archive, const QVI_JitterParam& param)
{
    WriteParam(archive, param.value);
    WriteParam(archive, param.jitter);
}
} // namespace

float RaySideFactor(float across, float sideFade)
{
    // With a side fade of 0.25, a ray at 0.1 gets 0.1 / 0.25 = 0.4, and so does one at 0.9.
    // Without a side fade neither test holds from 0 to 1, so nothing is divided by zero there.
    if (sideFade > across)
        return across / sideFade;
    if (across > 1.0f - sideFade)
        return (1.0f - across) / sideFade;
    return 1.0f;
}

void WriteRayQuads(const QVI_Particle& ray, const RayLook& look, QVI_ParticleSystemMech& mech,
                   DX_V::PCT* quads)
{
    const float g = ray.position.x;
    const float q = ray.OpacityFactor() * RaySideFactor(g, look.sideFade);
    const float a = look.fadeIn, b = look.fadeOut, U = look.uExtent, V = look.vExtent;
    // T and B are the ray's points on the start and end edges. With fades of 0.2 and 0.3, P1 lies
    // 20 % and P2 70 % of the way from T to B.
    const D3DXVECTOR3 T = look.c2 + (look.c0 - look.c2) * g;
    const D3DXVECTOR3 B = look.c3 + (look.c1 - look.c3) * g;
    const D3DXVECTOR3 P1 = T + (B - T) * a;
    const D3DXVECTOR3 P2 = B + (T - B) * b;
    const float h = ray.SizeFactor() / 2.0f;
    // Half widths run along each edge's direction, whatever its length. w1 and w2 blend by the
    // same fractions as P1 and P2, which keeps the ray's sides straight across the three quads.
    const D3DXVECTOR3 wT = Unit(look.c2 - look.c0) * h;
    const D3DXVECTOR3 wB = Unit(look.c3 - look.c1) * (h * look.spread);
    const D3DXVECTOR3 w1 = wT + (wB - wT) * a;
    const D3DXVECTOR3 w2 = wB + (wT - wB) * b;
    DX_V::PCT* middle = quads;
    DX_V::PCT* start = quads + kVerticesPerQuad;
    DX_V::PCT* end = quads + 2 * kVerticesPerQuad;
    Put(middle[0], P2 - w2, 0.0f, V * (1.0f - b));
    Put(middle[1], P1 - w1, 0.0f, V * a);
    Put(middle[2], P2 + w2, U, V * (1.0f - b));
    Put(middle[3], P1 + w1, U, V * a);
    Put(start[0], P1 - w1, 0.0f, V * a);
    Put(start[1], T - wT, 0.0f, 0.0f);
    Put(start[2], P1 + w1, U, V * a);
    Put(start[3], T + wT, U, 0.0f);
    Put(end[0], B - wB, 0.0f, V);
    Put(end[1], P2 - w2, 0.0f, V * (1.0f - b));
    Put(end[2], B + wB, U, V);
    Put(end[3], P2 + w2, U, V * (1.0f - b));
    // The colours go in before the alphas are cleared below; the other way round the outer
    // vertices would get the ray's alpha back.
    for (DX_V::PCT* quad : {middle, start, end})
        mech.WriteQuadColor(q, quad);
    // The ray's ends fade to nothing at the area's edges.
    Clear(start[1]);
    Clear(start[3]);
    Clear(end[0]);
    Clear(end[2]);
}

QN_RayOfLight::QN_RayOfLight()
{
    // A result is raw times scale plus offset: a raw lifetime of 50 gives 5 seconds, a raw spread
    // of 10 gives 1.5.
    lifetime.value.SetMapping(kLifetimeScale, 0.0f);
    drift.value.SetMapping(kDriftScale, 0.0f);
    spread.SetMapping(kSpreadScale, 1.0f);
    fadeInLength.SetMapping(kFadeScale, 0.0f);
    fadeOutLength.SetMapping(kFadeScale, 0.0f);
    sideFade.SetMapping(kSideFadeScale, 0.0f);
}

void QN_RayOfLight::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_RayOfLight", kVersion);
    WriteMediaQuad(archive, area);
    WriteParam(archive, rayCount);
    WriteJitter(archive, lifetime);
    WriteJitter(archive, width);
    WriteJitter(archive, drift);
    WriteParam(archive, spread);
    WriteParam(archive, fadeInLength);
    WriteParam(archive, fadeOutLength);
    WriteParam(archive, sideFade);
    WriteParam(archive, rayValue);
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QN_RayOfLight::Read(InArchive& archive, int)
{
    constexpr ParamRead kTold = ParamRead::Notifying;
    // Follows the order of Write. The first failure ends the chain, with the earlier fields
    // already changed.
    return ReadMediaQuad(archive, area) && ReadParam(archive, rayCount, ParamRead::Raw) &&
           ReadJitter(archive, lifetime) && ReadJitter(archive, width) &&
           ReadJitter(archive, drift) && ReadParam(archive, spread, kTold) &&
           ReadParam(archive, fadeInLength, kTold) && ReadParam(archive, fadeOutLength, kTold) &&
           ReadParam(archive, sideFade, kTold) && ReadParam(archive, rayValue, kTold) &&
           ReadBaseRecord(archive);
}

void QN_RayOfLight::SetDefaultCone(float viewWidth, float viewHeight)
{
    area.SetCentred(kConeShare * viewWidth, kConeShare * viewHeight,
                    D3DXVECTOR3(viewWidth / 2, viewHeight / 2, 0.0f));
    D3DXVECTOR3& c0 = area.corners[0].value;
    D3DXVECTOR3& c2 = area.corners[2].value;
    const D3DXVECTOR3& c3 = area.corners[3].value;
    // Both are taken before c0 moves, as they need its old x. With corners 0 and 3 at x 100 and
    // 900, m is 500 and f 240, so the start edge runs from 260 to 740.
    const float m = (c3.x + c0.x) / 2;
    const float f = (c3.x - c0.x) * kConeStartHalf;
    c0.x = m - f;
    c2.x = m + f;
    // The corners were changed through references, so the area has to be told here.
    area.Notify(nullptr);
}

void QN_RayOfLight::Attach(QVI_ParticleSystemMech& mech)
{
    if (const ScreenView* view = AttachWithOneBatch(mech))
        SetDefaultCone(view->PictureWidth(), view->PictureHeight());
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_RayOfLight::Clone() const
{
    return std::make_unique<QN_RayOfLight>(*this);
}

uint32_t QN_RayOfLight::RayCount() const
{
    // Caps only what is used; the stored count stays as it is and is what Write saves.
    return std::min(rayCount.value, kMaxRays);
}

void QN_RayOfLight::Emit(float)
{
    const size_t wanted = RayCount();
    while (particles.Size() < wanted)
    {
        QVI_ParticleList::Holder ray = particles.NewParticle();
        ray->Init(D3DXVECTOR3(QuorrixRandUnit(), 0.0f, 0.0f));
        const float life = lifetime.Sample();
        ray->AddNewRoutine<IPR_ConstantAge>(life);
        // Opacity climbs by 1 over the first half of the life and falls by 1 over the second: a
        // life of 4 seconds peaks at 2.
        ray->AddNewRoutine<IPR_Increment>(
            IPR_Increment::Over(QVI_Particle::kOpacity, 0.0f, 1.0f, life / 2));
        ray->AddNewRoutine<IPR_Increment>(
            IPR_Increment::Over(QVI_Particle::kOpacity, life / 2, -1.0f, life / 2));
        ray->AddNewRoutine<IPR_Kinematic>();
        ray->OpacityFactor() = 0.0f;
        ray->SizeFactor() = width.Sample();
        // A statement of its own fixes the order of the random draws, sign before drift; within
        // one product it would be unspecified.
        const float sign = QuorrixRandOdd() ? -1.0f : 1.0f;
        ray->velocity = D3DXVECTOR3(sign * drift.Sample(), 0.0f, 0.0f);
        particles.Append(ray);
    }
}

void QN_RayOfLight::Update(float time)
{
    const float step = speed.Advance(time);
    particles.Update(step);
    // New rays come after the step, so they are first drawn at opacity 0 and do not pop up.
    Emit(step);
    WriteRays();
}

void QN_RayOfLight::WriteRays()
{
    QVI_ParticleSystemMech* mech = Mech();
    if (!mech)
        return;
    const uint32_t quads = RayCount() * kQuadsPerRay;
    mech->EnsureQuadCapacity(0, quads);
    mech->SetCount(0, quads);
    const ImageTextureInfo* picture = renderBlock.FirstTexture();
    if (!picture)
        return;
    const RayLook look = {area.corners[0].value, area.corners[1].value, area.corners[2].value,
                          area.corners[3].value, picture->widthRatio, picture->heightRatio,
                          sideFade.Result(), fadeInLength.Result(), fadeOutLength.Result(),
                          spread.Result()};
    DX_V::PCT* vertices = mech->LockBatch(0);
    if (!vertices)
        return;
    // Only the rays drawn, which the buffer holds: after the count fell the list may hold more.
    const size_t room = std::min<size_t>(mech->QuadCapacity(0) / kQuadsPerRay, RayCount());
    size_t written = 0;
    for (const QVI_ParticleList::Holder& ray : particles)
    {
        if (written == room)
            break;
        // An empty holder takes no slot, so the written rays stay packed: the one at index 2
        // starts at vertex 2 x 3 x 4 = 24.
        if (!ray)
            continue;
        WriteRayQuads(*ray, look, *mech, vertices + written * kQuadsPerRay * kVerticesPerQuad);
        ++written;
    }
    mech->UnlockBatch(0);
}
