// Stand-ins for the sprite effects of the effect library, for the tests of the sprite objects:
// controls of the three kinds that record what their runtime objects call. A control and its
// clones share one record, so a test sees what was asked of the clone a runtime object owns.
#pragma once

#include "particles/controls/FXSpriteControls.h"
#include "particles/controls/SpriteEffectControls.h"
#include "particles/controls/SpriteProperties.h"
#include "particles/sprites/SpriteParticle.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sprite_test
{
// Counts the changes a parameter tells it of.
struct ChangeCounter : MediaControl
{
    void OnChanged(MediaControl*) override { ++changes; }

    int changes = 0;
};

struct ControlCalls
{
    std::vector<const SpriteParticle*> initialised;
    std::vector<const SpriteParticle*> updated;
    std::vector<std::pair<float, float>> hits;
    // "prepare" (with the view clock's running time then), "update" and "setup", in call order.
    std::vector<std::string> order;
    std::vector<float> runningTimesAtPrepare;
    int setups = 0;
};

template <class Base>
class RecordingControl : public Base
{
public:
    void InitParticle(SpriteParticle& sprite) override
    {
        calls->initialised.push_back(&sprite);
        sprite.position = birthPlace;
    }
    void UpdateParticle(SpriteParticle& sprite) override
    {
        calls->updated.push_back(&sprite);
        calls->order.push_back("update");
    }
    bool HitTest(float x, float y) override
    {
        calls->hits.emplace_back(x, y);
        return true;
    }

    std::shared_ptr<ControlCalls> calls = std::make_shared<ControlCalls>();
    // Where new sprites are placed: by default where the array puts them.
    D3DXVECTOR3 birthPlace{100.0f, 100.0f, 0.0f};
};

class TestSpriteControl : public RecordingControl<QN_ParticleSystemCtrl>
{
public:
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<TestSpriteControl>(*this);
    }
};

class TestGlowControl : public RecordingControl<QN_GlowEffectCtrl>
{
public:
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<TestGlowControl>(*this);
    }
    void PrepareFrame() override
    {
        calls->order.push_back("prepare");
        calls->runningTimesAtPrepare.push_back(RunningTime());
    }
};

class TestFXControl : public RecordingControl<QN_BaseFXCtrl>
{
public:
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<TestFXControl>(*this);
    }
    bool SetupEffect(QN_2D_Light&, ParticleGeomArray&) override
    {
        ++calls->setups;
        calls->order.push_back("setup");
        return drawsWithEffect;
    }

    bool drawsWithEffect = true;
};
} // namespace sprite_test
