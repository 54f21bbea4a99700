/*
 * Lets a population of particles wander through a box on smoothly changing random courses and
 * draws them as upright textured quads. Populate spawns the particles and gives each an
 * IPR_Brownian routine; Update then advances them on a scaled clock and rebuilds the quads from
 * their new positions. The routine turns by constant acceleration over a set time, towards a
 * random course inside the box and towards its centre outside. On attaching, the box is placed
 * before the particles are spawned in it.
 */
#include "particles/systems/BrownAnimation.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/device/TextureRecord.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/render/BatchRenderer.h"
#include "show/view/ScreenView.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr float kWalkScale = 0.04f;
constexpr float kTurnRateScale = 0.02f;
constexpr float kTurnRateOffset = 0.1f;
constexpr float kTurnTimeScale = 0.02f;
constexpr float kTurnTimeOffset = 0.02f;
constexpr float kClockScale = 0.01f;
constexpr float kSizeScale = 0.01f;

// Runs during static initialisation. The name has to stay the same as the one Write puts in the
// record header.
const bool g_brownRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QVI_BrownAnimation>>(
    ClassRegistry::Instance(), u"QVI_BrownAnimation");

// A heading in any direction at a cruising speed (two draws).
D3DXVECTOR3 RandomCruise()
{
    D3DXVECTOR3 heading;
    const float speed = IPR_Brownian::kMinCruise + IPR_Brownian::kCruiseSpread * QuorrixRandUnit();
    RandomDirectionZ(&heading, speed, 0.0f, 360.0f);
    return heading;
}
} // namespace

IPR_Brownian::IPR_Brownian(const MediaQuad& box, const UINTSclaleTo<float>& walkSpeed,
                           const UINTSclaleTo<float>& turnRate, const UINTSclaleTo<float>& turnTime)
    : velocity(RandomCruise()), m_box(box), m_walkSpeed(walkSpeed), m_turnRate(turnRate),
      m_turnTime(turnTime)
{
    // Done in the body, since it reads the turn rate member, which must be initialised by then.
    ResetHeadingTimer();
}

bool IPR_Brownian::IsInside(const D3DXVECTOR3& p) const
{
    const D3DXVECTOR3& low = m_box.corners[0].value;
    const D3DXVECTOR3& high = m_box.corners[3].value;
    // Points on an edge count as inside, and z is not tested. Corner 0 has to hold the lower x and
    // y, and corner 3 the higher.
    return !(p.y > high.y || p.y < low.y || p.x < low.x || p.x > high.x);
}

void IPR_Brownian::SteerHome(const D3DXVECTOR3& p)
{
    const D3DXVECTOR3& low = m_box.corners[0].value;
    const D3DXVECTOR3& high = m_box.corners[3].value;
    // The way to the middle of the box at z = 0: in a box from (0, 0) to (800, 600), a wanderer at
    // (900, 300, 50) gets (-500, 0, -50).
    const D3DXVECTOR3 home((low.x + high.x) / 2 - p.x, (low.y + high.y) / 2 - p.y, -p.z);
    // A wanderer already at the centre (outside a box turned inside out) has no
    // way home to turn to: it slows to a stop rather than taking a NaN heading.
    D3DXVECTOR3 direction(0.0f, 0.0f, 0.0f);
    if (home != D3DXVECTOR3(0.0f, 0.0f, 0.0f))
        D3DXVec3Normalize(&direction, &home);
    TurnTowards(direction * kHomingSpeed);
}

void IPR_Brownian::ResetHeadingTimer()
{
    // The wait is spread around the period: a turn rate of 0.5 gives a period of 2 and a timer
    // between 1 and 3.
    const float period = 1.0f / m_turnRate.Result();
    headingTimer = 0.5f * period + QuorrixRandUnit() * period;
}

void IPR_Brownian::TurnTowards(const D3DXVECTOR3& target)
{
    const float seconds = m_turnTime.Result();
    // Constant acceleration that reaches the target velocity when the turn time is up: from 10 to
    // 30 in 0.5 seconds takes 40. A turn still under way is replaced.
    acceleration = (target - velocity) / seconds;
    turnRemaining = seconds;
}

bool IPR_Brownian::Apply(float dt, QVI_Particle& particle)
{
    D3DXVECTOR3& p = particle.position;
    if (IsInside(p))
        inside = true;
    else
    {
        // One turn home at a time: the next only once this one has run out.
        if (inside || acceleration == D3DXVECTOR3(0.0f, 0.0f, 0.0f))
            SteerHome(p);
        // Cleared only after the test above, which needs the previous state: the step that leaves
        // the box starts the way home at once, even in the middle of another turn.
        inside = false;
    }
    headingTimer -= dt;
    if (headingTimer < 0.0f)
    {
        ResetHeadingTimer();
        // Outside the box the timer starts again but no course is drawn, so a random heading
        // cannot replace the turn home.
        if (inside)
            TurnTowards(RandomCruise());
    }
    turnRemaining -= dt;
    // The turn ends before the move: with 0.01 seconds left and a step of 0.016, the whole step
    // runs straight on at the velocity reached so far.
    if (turnRemaining < 0.0f)
    {
        acceleration = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        turnRemaining = 0.0f;
    }
    // The position needs the velocity from the start of the step, so the velocity is updated
    // afterwards. The walk speed scales the distance covered and leaves the velocity itself alone.
    p += (velocity * dt + acceleration * (dt * dt / 2.0f)) * m_walkSpeed.Result();
    velocity += acceleration * dt;
    return true;
}

QVI_BrownAnimation::QVI_BrownAnimation()
{
    walkSpeed.SetMapping(kWalkScale, 0.0f);
    turnRate.SetMapping(kTurnRateScale, kTurnRateOffset);
    turnTime.SetMapping(kTurnTimeScale, kTurnTimeOffset);
    clockSpeed.SetMapping(kClockScale, 0.0f);
}

void QVI_BrownAnimation::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_BrownAnimation", kVersion);
    WriteParam(archive, population);
    WriteParam(archive, walkSpeed);
    WriteParam(archive, turnRate);
    WriteParam(archive, turnTime);
    WriteMediaQuad(archive, box.area);
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QVI_BrownAnimation::Read(InArchive& archive, int)
{
    // The fields come in the order Write stores them, with the base record last; the first read
    // that fails ends the chain and the rest is not read.
    return ReadParam(archive, population, ParamRead::Raw) &&
           ReadParam(archive, walkSpeed, ParamRead::Notifying) &&
           ReadParam(archive, turnRate, ParamRead::Notifying) &&
           ReadParam(archive, turnTime, ParamRead::Notifying) && ReadMediaQuad(archive, box.area) &&
           ReadBaseRecord(archive);
}

void QVI_BrownAnimation::Attach(QVI_ParticleSystemMech& mech)
{
    QVI_ParticleSystemCtrl::Attach(mech);
    // BuildQuads puts all the particles into this one batch, number 0.
    mech.SetBatchCount(1);
    PlaceAndPopulate();
}

void QVI_BrownAnimation::PlaceAndPopulate()
{
    const ScreenView* view = CurrentViewSlot::Get();
    // With keepGuid set, or without a view, the box stays as it is. Otherwise it takes the
    // picture's size: 800 by 600 is centred on (400, 300).
    if (!keepGuid && view)
    {
        const float w = view->PictureWidth();
        const float h = view->PictureHeight();
        box.area.SetCentred(w, h, D3DXVECTOR3(w / 2, h / 2, 0.0f));
    }
    Populate();
}

void QVI_BrownAnimation::Reset()
{
    QVI_ParticleSystemCtrl::Reset();
    // The box is not placed again; Populate makes up whatever number the base reset leaves
    // missing.
    Populate();
}

void QVI_BrownAnimation::Update(float time)
{
    renderBlock.TimeStep(time);
    // The particles run on the clock scaled by clockSpeed, while the render block above gets the
    // unscaled time.
    particles.Update(clockSpeed.Advance(time));
    // A particle size of 100 gives a scale of 1, the picture's own size.
    BuildQuads(static_cast<float>(renderBlock.particleSize.value) * kSizeScale);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QVI_BrownAnimation::Clone() const
{
    return std::make_unique<QVI_BrownAnimation>(*this);
}

void QVI_BrownAnimation::Populate()
{
    const size_t wanted = std::min<size_t>(population.value, kMaxLiveParticles);
    const size_t live = particles.Size();
    if (live >= wanted)
    {
        particles.Resize(wanted);
        return;
    }
    // Only the shortfall is spawned: 50 wanted with 30 live makes 20. They get their routine in a
    // separate list before joining the back, so the live wanderers do not receive a second one.
    QVI_ParticleList born = box.Spawn(static_cast<int>(wanted - live), particles);
    for (QVI_ParticleList::Holder& wanderer : born)
        wanderer->AddNewRoutine<IPR_Brownian>(box.area, walkSpeed, turnRate, turnTime);
    particles.TakeAtBack(born);
}

void QVI_BrownAnimation::BuildQuads(float scale)
{
    QVI_ParticleSystemMech* mech = Mech();
    const ImageTextureInfo* texture = renderBlock.FirstTexture();
    if (!mech || !texture)
        return;
    // The batch is sized on every build to follow the current number of particles. The loop below
    // is also bounded by the batch's own count, so it cannot write past it if that is smaller.
    mech->ResizeBatch(0, static_cast<uint32_t>(particles.Size()), *texture);
    DX_V::PCT* vertices = mech->LockBatch(0);
    if (!vertices)
        return;
    const float width = static_cast<float>(texture->imageWidth) * scale;
    const float height = static_cast<float>(texture->imageHeight) * scale;
    const uint32_t quads = mech->Count(0);
    uint32_t k = 0;
    for (auto it = particles.begin(); it != particles.end() && k < quads; ++it, ++k)
    {
        DX_V::PCT* quad = vertices + kVerticesPerQuad * k;
        const QVI_Particle* wanderer = it->Get();
        if (!wanderer)
        {
            // An empty holder still takes up its place in the batch, so its quad is hidden rather
            // than left with whatever the vertices held.
            WriteHiddenQuad(quad);
            continue;
        }
        // The axes stay parallel to x and y, so wanderers do not turn. A picture 64 wide at scale
        // 0.5 and size factor 1.5 is drawn 48 wide.
        const D3DXVECTOR3 widthAxis(width * wanderer->SizeFactor(), 0.0f, 0.0f);
        const D3DXVECTOR3 heightAxis(0.0f, height * wanderer->SizeFactor(), 0.0f);
        WriteQuadCorners(quad, wanderer->position, widthAxis, heightAxis);
        mech->WriteQuadColor(wanderer->OpacityFactor(), quad);
    }
    mech->UnlockBatch(0);
}
