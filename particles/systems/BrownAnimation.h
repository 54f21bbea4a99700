// A fixed population of particles wandering inside a box by a steered random
// walk: each keeps a velocity, now and then turns to a new random heading, and
// turns back towards the box's centre when it strays out. They never die.
#pragma once

#include "document/params/QuadParam.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/emitters/Emitters.h"
#include "particles/systems/SystemControl.h"

#include <memory>

// The walk of one wanderer. The box and the parameters are the system's and
// must outlive the routine.
class IPR_Brownian : public InnerParticleRoutine
{
public:
    // Cruising speeds lie between these, before the walk speed's factor.
    static constexpr float kMinCruise = 75.0f;
    static constexpr float kCruiseSpread = 25.0f;
    // The speed of the way home.
    static constexpr float kHomingSpeed = 100.0f;

    // A random heading at a random cruising speed, and a heading timer within
    // half to one and a half mean turn periods (three draws).
    IPR_Brownian(const MediaQuad& box, const UINTSclaleTo<float>& walkSpeed,
                 const UINTSclaleTo<float>& turnRate, const UINTSclaleTo<float>& turnTime);

    // Steers home on leaving the box, turns to a new heading when the timer runs
    // out inside it, and moves. Always true.
    bool Apply(float dt, QVI_Particle& particle) override;

    D3DXVECTOR3 velocity;
    D3DXVECTOR3 acceleration{0.0f, 0.0f, 0.0f};
    // Seconds the acceleration still applies.
    float turnRemaining = 0.0f;
    // Seconds until the next random heading.
    float headingTimer = 0.0f;
    // Whether the particle was inside the box at the last step.
    bool inside = true;

private:
    bool IsInside(const D3DXVECTOR3& p) const;
    void SteerHome(const D3DXVECTOR3& p);
    void ResetHeadingTimer();
    // The acceleration that reaches the velocity in one turn time.
    void TurnTowards(const D3DXVECTOR3& target);

    const MediaQuad& m_box;
    const UINTSclaleTo<float>& m_walkSpeed;
    const UINTSclaleTo<float>& m_turnRate;
    const UINTSclaleTo<float>& m_turnTime;
};

class QVI_BrownAnimation : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    QVI_BrownAnimation();
    // Every parameter's value with fresh listeners, the box, the clock speed with
    // its clock.
    QVI_BrownAnimation(const QVI_BrownAnimation& other) = default;

    void Write(OutArchive& archive) const override;
    // The record after its header, whatever its version.
    bool Read(InArchive& archive, int version);

    // The base's attach, one batch; a new object's box covers the current view;
    // then the population.
    void Attach(QVI_ParticleSystemMech& mech) override;
    // The render block's clocks, the walk by the clock speed's step, the quads.
    void Update(float time) override;
    // The base's reset, then the population again: the base empties the list for every time
    // line but the continuous one, and the wanderers are made nowhere else than here and in
    // the attach, so without it they would never show again.
    void Reset() override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // Wanderers are made by Populate only.
    void Emit(float) override {}

    // Brings the list to the population (at most what one batch draws): new
    // wanderers at random points of the box, or the newest removed.
    void Populate();
    // One axis-aligned quad per particle into batch 0, the picture's own pixel
    // size times the scale and the particle's size.
    void BuildQuads(float scale);

    MediaParamT<unsigned int> population{0};
    // The factor on every wanderer's displacement (raw x 0.04).
    UINTSclaleTo<float> walkSpeed{0};
    // New headings a second, on average (raw x 0.02 + 0.1).
    UINTSclaleTo<float> turnRate{0};
    // Seconds a change of velocity takes (raw x 0.02 + 0.02).
    UINTSclaleTo<float> turnTime{0};
    // Where wanderers are placed and the box that holds them (corners 0 and 3).
    QVI_RectImitter box;
    // The time factor of the walk (raw x 0.01), in place of the base's speed;
    // not stored in the record.
    MediaSpeedParam clockSpeed{100};

protected:
    // A new object's box covers the current view; then the population.
    void PlaceAndPopulate();
};
