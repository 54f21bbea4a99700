// Ready-made particle systems of the slide: each is a continuous spray or
// fountain under a class name of its own, with at most a few changed scales or
// one changed step. Their look comes from the values the document stores in the
// base's parameters; their own values are carried, never used.
#pragma once

#include "document/params/TypedParameter.h"
#include "particles/systems/Bursts.h"
#include "particles/systems/Splashes.h"

#include <memory>

// Slow drifting fog: the spray's spin, speed and rate run a hundredth, a
// hundredth and a twentieth as fast for the same raw values, and a restart
// warms it up longer, so that the cloud has spread when it first shows.
class QN_PtclFog : public QVI_SprayPtclSys
{
public:
    static constexpr int kVersion = 1;
    static constexpr float kSpinScale = 0.0005f;
    static constexpr float kStartSpeedScale = 0.01f;
    static constexpr float kRateScale = 0.01f;
    static constexpr float kPreWarmSeconds = 8.0f;

    QN_PtclFog();
    // The spray's copy (its scales come along) and the fog value.
    QN_PtclFog(const QN_PtclFog& other) = default;

    // "QN_PtclFog", 1, the fog value, then the spray's record.
    void Write(OutArchive& archive) const override;
    // The fog value, then the spray's header and body; the own version is not
    // examined.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    float GetPreWarmSeconds() const override { return kPreWarmSeconds; }

    MediaParamT<unsigned int> fogValue{0};
};

// Soft out-of-focus lights: the spray as it is.
class QN_BokehLights : public QVI_SprayPtclSys
{
public:
    static constexpr int kVersion = 1;

    // "QN_BokehLights", 1, the bokeh value, then the spray's record.
    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;

    MediaParamT<int> bokehValue{0};
};

// Flames: a fountain whose particles speed up along the direction they are
// thrown in rather than along y.
class QN_PtclFire : public QVI_FontainPtclSys
{
public:
    static constexpr int kVersion = 1;

    // "QN_PtclFire", 1, the mode and the three fire values, then the fountain's
    // record.
    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // The fountain's set-up, then the acceleration g (the y acceleration it just
    // gave, reversed or not) turned onto the emission direction: (d.x g, -d.y g,
    // d.z g) with d the direction's rotated x axis.
    void InitParticle(QVI_Particle& particle) override;

    int fireMode = 0;
    MediaParamT<unsigned int> firstValue{0};
    MediaParamT<unsigned int> secondValue{0};
    MediaParamT<unsigned int> thirdValue{0};
};

// A jet of water: the fountain under its own name, record version 0.
class QN_WaterJet : public QVI_FontainPtclSys
{
public:
    static constexpr int kVersion = 0;

    void Write(OutArchive& archive) const override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
};

// Beams of light: the fountain under its own name, record version 1.
class QN_LightBeams : public QVI_FontainPtclSys
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
};
