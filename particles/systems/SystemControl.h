// The scene-object base of every particle system: a list of particles moved by
// their routines, births left to the concrete system, and a render block that
// turns the list into a batch of textured quads. The slide draws it through its
// runtime object (QVI_ParticleSystemMech), which owns a clone of it; everything
// that runs runs on that clone.
#pragma once

#include "document/objects/SceneObject.h"
#include "document/params/ScaledParams.h"
#include "document/platform/Platform.h"
#include "particles/core/Particle.h"
#include "particles/render/RenderBlock.h"
#include "show/quads/BatchLayout.h"

#include <cstdint>
#include <memory>

class InArchive;
class OutArchive;
class QN_2D_Light;
class ScreenView;
class QVI_ParticleSystemMech;

// Of the births due, those that fit one batch beside the live particles: at
// most the room left, never below 0.
int32_t BirthsThatFit(int32_t due, size_t live);

class QVI_ParticleSystemCtrl : public QN_ABObj_Constructor
{
public:
    static constexpr int kVersion = 5;
    // The kind every particle system answers.
    static constexpr int kKind = 8;
    // The most particles a system keeps alive: what one batch can draw.
    static constexpr size_t kMaxLiveParticles = kMaxSpritesPerArray;
    // The pre-warm's step, and the most steps it runs: ten minutes of the
    // system's time. A sum of 0.1 s steps in single precision stops growing near
    // 2^21 s, so a longer warm-up would never end.
    static constexpr float kPreWarmStep = 0.1f;
    static constexpr uint32_t kMaxPreWarmSteps = 6000;
    // The most particle steps a pre-warm makes, summed over its steps: as many as 16 steps
    // of a full batch, a few frames' work. A rate and a lifetime from a document can keep a
    // full batch alive, and ten minutes of it would hold the slide's start for as long as
    // 6000 frames take. A warm-up at ordinary rates steps far fewer.
    static constexpr size_t kMaxPreWarmParticleSteps = 16 * kMaxLiveParticles;

    QVI_ParticleSystemCtrl();
    // The base part, the render block's look, the speed with its clock and the
    // mech; the new list shares the source's particle records.
    QVI_ParticleSystemCtrl(const QVI_ParticleSystemCtrl& other) = default;
    ~QVI_ParticleSystemCtrl() override = default;

    // "QVI_ParticleSystemCtrl", 5, the render-block version and the shape name,
    // the render block, the speed, then the base record.
    void Write(OutArchive& archive) const override;
    // The record after its header: the render block in its own version (5) or the
    // legacy layout (1 to 4), the speed (4 and 5), then the base record. The base
    // reader's answer.
    bool Read(InArchive& archive, int version);
    // A header (its class name not checked), then Read with its version.
    bool ReadBaseRecord(InArchive& archive);

    int GetKind() const override { return kKind; }
    // The restart of the runtime object: Reset.
    void OnRestart() override { Reset(); }
    // A QVI_ParticleSystemMech over a clone.
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;

    // Keeps the mech; the render block resolves its textures and loads its effect
    // and blur.
    virtual void Attach(QVI_ParticleSystemMech& mech);
    // One step at the object's local time: clocks, routines, births, vertices.
    virtual void Update(float time);
    // The render block draws batch 0.
    virtual void Draw(QN_2D_Light& renderer);
    virtual bool Query(int, int) { return false; }
    virtual std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const = 0;
    // Adds the particles born in a step of dt seconds (also called with 0).
    virtual void Emit(float dt) = 0;
    virtual float GetPreWarmSeconds() const { return 5.0f; }

    // A continuous time line pre-warms the system on top of what it has (until
    // its seconds, kMaxPreWarmSteps or kMaxPreWarmParticleSteps are reached); any
    // other kind starts it empty.
    virtual void Reset();
    // The particles of a step that may still be born, so that no more live than
    // one batch draws: due, at most the room left, never below 0.
    int32_t CappedBirths(int32_t due) const { return BirthsThatFit(due, particles.Size()); }

    ParticleRenderBlock renderBlock;
    // The time factor of the whole system (raw 100: 1.0); its clock is the
    // system's clock.
    MediaSpeedParam speed{100};
    QVI_ParticleList particles;

    // The current time line's intensity (1 without one) and whether it is hidden.
    float TimeLineIntensity() const;
    bool TimeLineHidden() const;

protected:
    QVI_ParticleSystemMech* Mech() const { return m_mech; }
    // The births of a step of a system that gives out a total in step with its
    // time line: intensity x total in all, counted in emitted, which starts from 0
    // again whenever the line is hidden. Births beyond what one batch draws wait
    // for room in later steps.
    int32_t BurstBirths(int32_t& emitted, unsigned int total) const;
    // The base's attach and one batch. Answers the current view when the object
    // is new (not read), for the system to place itself on; null otherwise.
    const ScreenView* AttachWithOneBatch(QVI_ParticleSystemMech& mech);
    // Batch 0 alone, holding one counted quad with the first picture's texture
    // coordinates; a batch 0 that holds a quad already keeps its buffers.
    void HoldOneSprite(QVI_ParticleSystemMech& mech);
    // The first part of Update: the clock, the render block's clocks, the
    // routines and the births. Answers the step.
    float StepClockAndList(float time);
    // Appends newborns at the end of the list, staggered through a step of dt
    // seconds: particle i of n first runs its routines for i x dt / n, as if born
    // that much earlier.
    void AppendStaggered(QVI_ParticleList& born, float dt);

private:
    bool ReadLegacyRenderFields(InArchive& archive, int version);

    QVI_ParticleSystemMech* m_mech = nullptr;
};
