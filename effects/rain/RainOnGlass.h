// Water drops on a window pane: drops appear at random places of a rectangle and fade in as
// they settle, most stay where they land, one in four slides down the glass in jerks, and a
// drop that touches another flows into it, which grows by the other's volume and slides too.
// The drops are particles; their behaviour is four routines of their own and the merge action
// of the list's collision pass.
#pragma once

#include "document/params/DirectionParam.h"
#include "document/params/ScaledParams.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/emitters/EmissionCounters.h"
#include "particles/emitters/Emitters.h"
#include "particles/systems/SystemControl.h"

#include <cstdint>
#include <memory>

// The drop's flag bits.
constexpr uint32_t kRainAbsorbed = 1;  // flowing into another drop; dies when it has
constexpr uint32_t kRainAppearing = 2; // fading in while it settles on its spot
constexpr uint32_t kRainSliding = 4;   // moving under gravity

// Settles a new drop: over the remaining time it moves to the target and its alpha rises to 1,
// each step covering the share dt / remaining of what is left.
class IPR_RainFall : public InnerParticleRoutine
{
public:
    static constexpr float kSettleSeconds = 0.15f;

    explicit IPR_RainFall(const D3DXVECTOR3& target) : target(target) {}
    // A step of at least the remaining time ends the settling (appearing cleared, alpha 1
    // unless absorbed), and so does every later one. Always true.
    bool Apply(float dt, QVI_Particle& drop) override;

    D3DXVECTOR3 target;
    float remaining = kSettleSeconds;
};

// The slide of a sliding drop: gravity against a drag that changes at random moments, so that
// the drop moves in jerks; a drop that outgrew 1 slides without drag, a moving one loses water.
class IPR_RainDynamic : public InnerParticleRoutine
{
public:
    // Draws the first drag and period (two draws).
    explicit IPR_RainDynamic(const D3DXVECTOR3& gravity);
    bool Apply(float dt, QVI_Particle& drop) override;
    // Drag from 1 to 20, a period from 0.1 s to 1 s, the timer from 0 (two draws).
    void DrawDragAndPeriod();

    D3DXVECTOR3 gravity;
    float drag = 0.0f;
    float period = 0.0f;
    float timer = 0.0f;
};

// An absorbed drop flowing into its target over the remaining time, fading; at the end the
// target takes its volume (capped) and slides, and the absorbed drop dies.
class IPR_RainMerge : public InnerParticleRoutine
{
public:
    static constexpr float kMergeSeconds = 0.1f;
    // The largest drop a merge makes.
    static constexpr float kMaxSize = 1.3f;

    explicit IPR_RainMerge(const QVI_ParticleList::Holder& target) : target(target) {}
    // A step of at least the remaining time completes the merge (a step of exactly the time
    // left, then one of 0, must not divide 0 by 0).
    bool Apply(float dt, QVI_Particle& drop) override;

    QVI_ParticleList::Holder target;
    float remaining = kMergeSeconds;
};

// The drop leaves the pane when it lies outside the rectangle, but not while it is still
// settling in from outside.
class IPR_RainInteractionRoutine : public IPR_InteractionRoutine
{
public:
    bool Apply(float dt, QVI_Particle& drop) override;
};

// The collision pass's action: the first drop of a touching pair flows into the second.
class PRA_RainMerge : public RoutineAction
{
public:
    bool Perform(QVI_Particle& drop, QN_SafePtr<QVI_Particle>& other) override;
};

class QN_RainOnGlass : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;
    static constexpr float kPreWarmSeconds = 15.0f;
    // Touching is judged on squares of 0.9 of the drawn drop.
    static constexpr float kTouchExtent = 0.9f;
    // A new drop starts this many drop sizes up-stream of its spot.
    static constexpr float kUpstreamSizes = 10.0f;

    QN_RainOnGlass() = default;
    // The values (the rate and the direction's axes recomputed); the interaction routine is
    // shared.
    QN_RainOnGlass(const QN_RainOnGlass& other) = default;

    // "QN_RainOnGlass", 1: the rate, the rectangle, the fall speed, the direction, then the
    // base record.
    void Write(OutArchive& archive) const override;
    // The rate and the fall speed through their parameters, the rectangle and the direction
    // straight; the own version is not examined.
    bool Read(InArchive& archive, int version);

    // One batch; a new object (not read) covers the whole view; a new interaction routine over
    // the rectangle.
    void Attach(QVI_ParticleSystemMech& mech) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // The merge action installed, the routines run a second time, the collision pass, then the
    // new drops of the step.
    void Emit(float dt) override;
    float GetPreWarmSeconds() const override { return kPreWarmSeconds; }

    // The gravity on the glass: the direction's x axis, its y turned for a y-down screen, times
    // the fall speed.
    D3DXVECTOR3 Gravity() const;
    // Sets up a drop born at its spot (draws: the kind, the drag and period, then for the
    // resting kinds the size and the turn).
    void InitDrop(QVI_Particle& drop) const;

    QVI_RectImitter emitter;
    QVI_EvenImitter emission;
    UINTSclaleTo<float> fallSpeed{0};
    MediaDirection fallDirection;
    // An IPR_RainInteractionRoutine, held as the drops hold their routines.
    QN_SafePtr<InnerParticleRoutine> interaction;
};
