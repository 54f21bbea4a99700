/*
 * Simulates drops on a pane as particles with a stack of routines. Each emission step runs the
 * routines, then the collision pass, and only then adds new drops, which start up-stream and
 * transparent. The flag bits coordinate the routines: while a drop is appearing or absorbed it
 * neither slides nor merges with another. A collision only marks a drop and gives it a merge
 * routine; that routine moves it into its target over later steps and ends it by returning false.
 */
#include "effects/rain/RainOnGlass.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/render/BatchRenderer.h"
#include "show/view/ScreenView.h"

#include <algorithm>
#include <cmath>

namespace
{
const bool g_rainRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_RainOnGlass>>(
    ClassRegistry::Instance(), u"QN_RainOnGlass");

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
// A moving drop leaves this much of its size behind per unit moved.
constexpr float kWaterLoss = 0.001f;
// Sliding costs a drop water only above this size, so small drops do not shrink away to nothing.
constexpr float kLossFromSize = 0.7f;

// The share of each drop kind's quarter of the 2 x 2 picture: kind 0 the sliding drop.
constexpr float kKindWindows[4][4] = {
    {0.5f, 0.5f, 0.0f, 0.0f},
    {0.5f, 0.5f, 0.5f, 0.0f},
    {0.5f, 0.5f, 0.0f, 0.5f},
    {0.5f, 0.5f, 0.5f, 0.5f},
};

void SetWindow(QVI_Particle& drop, const float (&window)[4])
{
    std::copy(std::begin(window), std::end(window), drop.textureTransform);
}

bool Settled(const QVI_Particle& drop)
{
    return (drop.flags & (kRainAbsorbed | kRainAppearing)) == 0;
}

// Every rain system's collision pass reaches the merge: the action is the list's, one for the
// process, installed by the first rain that emits.
void InstallMergeAction()
{
    // A local static is initialised once, so later calls leave the installed action alone.
    static const bool installed = [] {
        QVI_ParticleList::SetInteractionAction(QN_SafePtr<RoutineAction>(new PRA_RainMerge));
        return true;
    }();
    static_cast<void>(installed);
}
} // namespace

bool IPR_RainFall::Apply(float dt, QVI_Particle& drop)
{
    // This branch also keeps dt / remaining from dividing by zero once the time has run out.
    if (dt >= remaining)
    {
        remaining = 0.0f;
        drop.flags &= ~kRainAppearing;
        // The routine stays on the drop and comes through here on every later step; without the
        // test it would undo the fade of a merging drop.
        if ((drop.flags & kRainAbsorbed) == 0)
            drop.OpacityFactor() = 1.0f;
        return true;
    }
    // The shares add up to an even pace: with 0.15 s left, a step of 0.05 s leaves 2/3 of the way
    // and an alpha of 1/3; the next leaves 1/3 of the way and an alpha of 2/3.
    const float x = 1.0f - dt / remaining;
    drop.position = target - (target - drop.position) * x;
    drop.OpacityFactor() = 1.0f - (1.0f - drop.OpacityFactor()) * x;
    remaining -= dt;
    return true;
}

IPR_RainDynamic::IPR_RainDynamic(const D3DXVECTOR3& gravity) : gravity(gravity)
{
    DrawDragAndPeriod();
}

void IPR_RainDynamic::DrawDragAndPeriod()
{
    drag = QuorrixRandUnit() * 19.0f + 1.0f;
    period = QuorrixRandUnit() * 0.9f + 0.1f;
    timer = 0.0f;
}

bool IPR_RainDynamic::Apply(float dt, QVI_Particle& drop)
{
    if (!Settled(drop) || (drop.flags & kRainSliding) == 0)
        return true;
    const float s = drop.SizeFactor();
    if (s > 1.0f)
        drop.acceleration = gravity;
    else if (D3DXVec3Dot(&drop.velocity, &gravity) >= 0.0f)
        drop.acceleration = gravity - drop.velocity * (drag / (s * s * s));
    else
    {
        // Strong drag over a long step can push the velocity past zero. The drop is stopped
        // instead of climbing; at rest the dot product is 0, so gravity takes hold again on the
        // next step.
        drop.acceleration = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        drop.velocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
    // A drop of size 1 moving at 100 units per second for 0.1 s covers 10 units and shrinks to
    // 0.99.
    if (s > kLossFromSize)
        drop.SizeFactor() = s - D3DXVec3Length(&drop.velocity) * dt * kWaterLoss;
    if (timer > period)
        DrawDragAndPeriod();
    else
        timer += dt;
    return true;
}

bool IPR_RainMerge::Apply(float dt, QVI_Particle& drop)
{
    QVI_Particle* into = target.Get();
    // With no target to flow into, the drop ends here without passing on its volume.
    if (!into)
        return false;
    if (dt >= remaining)
    {
        const float a = drop.SizeFactor(), b = into->SizeFactor();
        // Volumes add, not sizes: 1 and 0.5 make the cube root of 1.125, about 1.04, while 1.2 and
        // 1 would make about 1.4 and are held to 1.3.
        into->SizeFactor() = std::min(std::cbrt(b * b * b + a * a * a), kMaxSize);
        if ((into->flags & kRainSliding) != 0)
            return false;
        into->flags |= kRainSliding;
        // A resting target starts to slide, so it takes the sliding drop's picture and loses the
        // turn it was given at birth. One that slides already keeps both.
        SetWindow(*into, kKindWindows[0]);
        D3DXMatrixIdentity(&into->transform);
        return false;
    }
    const float x = 1.0f - dt / remaining;
    drop.OpacityFactor() *= x;
    // The way left is measured to the target's present position, so the drop follows a target that
    // is itself sliding.
    drop.position = into->position - (into->position - drop.position) * x;
    remaining -= dt;
    return true;
}

bool IPR_RainInteractionRoutine::Apply(float dt, QVI_Particle& drop)
{
    if ((drop.flags & kRainAppearing) != 0)
        return true;
    return IPR_InteractionRoutine::Apply(dt, drop);
}

bool PRA_RainMerge::Perform(QVI_Particle& drop, QN_SafePtr<QVI_Particle>& other)
{
    // False means this drop cannot merge, or has just begun to; true means only the other one was
    // unsuitable.
    if (!Settled(drop))
        return false;
    if (!other || !Settled(*other))
        return true;
    drop.AddNewRoutine<IPR_RainMerge>(other);
    // The flag bars the drop from a second merge and from being a target, so two drops cannot flow
    // into each other.
    drop.flags |= kRainAbsorbed;
    // Left in place, the old motion would add to the path the merge routine sets.
    drop.velocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    drop.acceleration = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return false;
}

void QN_RainOnGlass::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_RainOnGlass", kVersion);
    WriteParam(archive, emission.rate);
    WriteMediaQuad(archive, emitter.area);
    WriteParam(archive, fallSpeed);
    WriteParam(archive, fallDirection);
    QVI_ParticleSystemCtrl::Write(archive);
}

bool QN_RainOnGlass::Read(InArchive& archive, int)
{
    return ReadParam(archive, emission.rate, ParamRead::Notifying) &&
           ReadMediaQuad(archive, emitter.area) &&
           ReadParam(archive, fallSpeed, ParamRead::Notifying) &&
           ReadParam(archive, fallDirection, ParamRead::Raw) && ReadBaseRecord(archive);
}

void QN_RainOnGlass::Attach(QVI_ParticleSystemMech& mech)
{
    if (const ScreenView* view = AttachWithOneBatch(mech))
    {
        const float w = view->PictureWidth(), h = view->PictureHeight();
        // The centre is half the picture's size: 1920 x 1080 gives (960, 540).
        emitter.area.SetCentred(w, h, D3DXVECTOR3(w / 2, h / 2, 0.0f));
        emitter.area.Notify(nullptr);
    }
    auto* routine = new IPR_RainInteractionRoutine;
    interaction = QN_SafePtr<InnerParticleRoutine>(routine);
    // Drops are tested against the same rectangle they are born in.
    routine->SetCondition(new PRC_CrossQuad(emitter.area));
    routine->SetAction(new PRA_Die);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_RainOnGlass::Clone() const
{
    return std::make_unique<QN_RainOnGlass>(*this);
}

D3DXVECTOR3 QN_RainOnGlass::Gravity() const
{
    const D3DXVECTOR4& d = fallDirection.XAxis();
    const float s = fallSpeed.Result();
    return D3DXVECTOR3(d.x * s, -d.y * s, d.z * s);
}

void QN_RainOnGlass::Emit(float dt)
{
    InstallMergeAction();
    particles.Update(dt);
    // A particle size of 40 is tested as 36. New drops are added after this pass, so they cannot
    // collide in the step of their birth.
    particles.Collide(static_cast<float>(renderBlock.particleSize.value) * kTouchExtent);
    QVI_ParticleList born = emitter.Spawn(CappedBirths(emission.Count(dt)), particles);
    for (QVI_ParticleList::Holder& drop : born)
        InitDrop(*drop);
    particles.TakeAtBack(born);
}

void QN_RainOnGlass::InitDrop(QVI_Particle& drop) const
{
    const int kind = QuorrixRand() % 4;
    // The birth position must be passed on as the target before the line below shifts the drop
    // up-stream.
    drop.AddNewRoutine<IPR_RainFall>(drop.position);
    drop.flags |= kRainAppearing;
    drop.OpacityFactor() = 0.0f;
    const D3DXVECTOR4& d = fallDirection.XAxis();
    // A particle size of 20 and a size factor of 1 give 200 units. The resting kinds draw their
    // own size only later, so it does not affect this distance.
    const float upstream =
        static_cast<float>(renderBlock.particleSize.value) * kUpstreamSizes * drop.SizeFactor();
    drop.position -= D3DXVECTOR3(d.x, -d.y, d.z) * upstream;
    drop.AddNewRoutine<IPR_RainDynamic>(Gravity());
    drop.AddNewRoutine<IPR_Kinematic>();
    // This routine is shared by the system's drops, while the three above are made for each drop
    // because they hold its own state.
    drop.AddRoutine(interaction);
    int64_t angle = renderBlock.initialAngle.value;
    if (kind != 0)
    {
        // Resting drops come out between 0.5 and 0.8 in size.
        drop.SizeFactor() = QuorrixRandUnit() * 0.3f + 0.5f;
        const int64_t spread = renderBlock.angleSpread.value;
        // A spread of 30 draws 0 to 60 and shifts it to -30 to 30; a spread of 0 takes the
        // remainder by 1, which adds nothing. The signed 64-bit type lets the result go below
        // zero.
        angle += QuorrixRand() % (2 * spread + 1) - spread;
    }
    else
        drop.flags |= kRainSliding;
    SetWindow(drop, kKindWindows[kind]);
    D3DXMatrixRotationZ(&drop.transform, static_cast<float>(angle) * kDegreesToRadians);
}
