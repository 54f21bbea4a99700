/*
 * Gives every painted star a random process that drives its size factor. Stars present at attach
 * and stars added later both go through AddTwinkle. Each update turns the frame time into a scaled
 * step, runs the processes with it and then rebuilds the sprites from the changed attributes.
 */
#include "effects/airbrush/TwinklingStars.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "particles/generators/ParticleProcesses.h"

namespace
{
constexpr float kTwinkleScale = 0.01f;
constexpr float kTwinkleOffset = 1.0f;
// A painted star's alpha: at least half, at random.
constexpr float kMinStarAlpha = 0.5f;

const bool g_starsRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_TwinklingStars>>(
    ClassRegistry::Instance(), u"QN_TwinklingStars");
} // namespace

QN_TwinklingStars::QN_TwinklingStars()
{
    twinkleSpeed.SetMapping(kTwinkleScale, kTwinkleOffset);
}

void QN_TwinklingStars::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_TwinklingStars", kVersion);
    WriteParam(archive, twinkleSpeed);
    QN_AirBrush::Write(archive);
}

bool QN_TwinklingStars::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, twinkleSpeed, ParamRead::Raw) &&
           archive.ReadRecordHeader(baseVersion) && QN_AirBrush::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_TwinklingStars::Clone() const
{
    return std::make_unique<QN_TwinklingStars>(*this);
}

void QN_TwinklingStars::AddTwinkle(QN_Particle& star)
{
    // The star's size factor is read here once, as the value to twinkle about, so it must be set
    // before this call.
    star.AddProcess(std::make_unique<PTwinkle>(QN_Particle::kScale, 0.0f,
                                               star.attributes[QN_Particle::kScale], 0.0f));
}

void QN_TwinklingStars::Attach(QN_ParticlesObj& object)
{
    QN_AirBrush::Attach(object);
    for (QN_Particle& star : strokes)
        AddTwinkle(star);
}

void QN_TwinklingStars::Update(float time, QN_ParticlesObj&)
{
    // The processes run on the scaled step, not on the raw time: raw 50 gives a factor of 1.5.
    const float step = twinkleSpeed.Advance(time);
    for (QN_Particle& star : strokes)
        star.RunProcesses(step);
    // Built after the processes have run, so that this frame already shows the new sizes.
    BuildSprites();
}

void QN_TwinklingStars::AddPoint(const D3DXVECTOR3& position, float a1, float, float, float)
{
    QN_Particle star(position.x, position.y, position.z);
    star.attributes[QN_Particle::kScale] = a1;
    // A draw of 0.5 gives 0.5 x 0.5 + 0.5 = 0.75.
    star.attributes[QN_Particle::kAlpha] =
        QuorrixRandUnit() * (1.0f - kMinStarAlpha) + kMinStarAlpha;
    AddTwinkle(star);
    strokes.push_back(std::move(star));
}
