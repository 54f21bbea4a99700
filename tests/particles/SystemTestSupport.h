// Shared pieces of the particle-system tests: records written field by field
// and read back, a particle system of the tests' own that counts its births,
// and a screen view over a picture.
#pragma once

#include "document/archive/Archive.h"
#include "particles/render/BatchRenderer.h"
#include "particles/systems/SystemControl.h"
#include "show/view/ScreenView.h"
#include "tests/document/TimingTestSupport.h"

#include <memory>
#include <vector>

namespace particle_test
{
// A writing stream and its archive.
class Writer
{
public:
    Writer() : archive(&stream) {}
    const std::vector<uint8_t>& Bytes() const { return stream.Bytes(); }

    QN_IOF_W stream;
    OutArchive archive;
};

using timing_test::Reader;

// The record of a default scene object, which every particle system's record
// ends with.
void WriteDefaultBaseRecord(OutArchive& archive);
// A particle system's base record of version 4, which older records of the
// systems end with: no pictures, no fades, the given animation speed.
void WriteLegacyBaseRecord(OutArchive& archive, uint32_t animationSpeed = 100);

// A system that births birthsPerStep particles at its point on every Emit (each
// set up by the render block with the given lifetime) and remembers the steps
// it was given.
class CountingSystem : public QVI_ParticleSystemCtrl
{
public:
    void Attach(QVI_ParticleSystemMech& mech) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    void Emit(float dt) override;
    float GetPreWarmSeconds() const override { return preWarmSeconds; }

    int birthsPerStep = 0;
    float lifetime = 5.0f;
    D3DXVECTOR3 point{0.0f, 0.0f, 0.0f};
    float preWarmSeconds = 5.0f;
    std::vector<float> emitSteps;
};

// A runtime object over a clone of the system; the clone is reached through it.
template <class System>
std::unique_ptr<QVI_ParticleSystemMech> MakeMech(const System& system)
{
    return std::make_unique<QVI_ParticleSystemMech>(system.Clone());
}

template <class System>
System& ControlOf(QVI_ParticleSystemMech& mech)
{
    return static_cast<System&>(mech.Control());
}

// Hands the system a line the test scripts, and answers it; the system's clones
// share it.
timing_test::ScriptedLine& ScriptLine(QVI_ParticleSystemCtrl& system, int phase, float intensity);

// The view of a picture of the given size fitted into an 800 x 600 target.
ScreenView ViewOfPicture(uint32_t width, uint32_t height);

// Makes the view current for the lifetime of the object.
class CurrentView
{
public:
    explicit CurrentView(ScreenView* view) { CurrentViewSlot::Set(view); }
    ~CurrentView() { CurrentViewSlot::Set(nullptr); }
};

// The vertices of the batch, copied out through its lock.
std::vector<DX_V::PCT> BatchVertices(QVI_ParticleSystemMech& mech, int batch);
} // namespace particle_test
