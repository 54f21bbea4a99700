// Sprite effects of wandering sprites: fish swim at random velocities, face the way they swim
// (mirrored when swimming left), turn at the edges of the view rectangle and change pace now and
// then; birds keep from slowing down too much; ghosts fade with the object's time line and one
// of them is placed anew each time the object reappears.
#pragma once

#include "particles/controls/SpriteProperties.h"

class InArchive;
class OutArchive;

// A sprite's x and y speeds are drawn uniformly in [-limit, +limit] pixels per second. The fish
// and the fog keep them in the same record: the two limits, then the sprite record.
struct SpriteSpeedLimits
{
    void Write(OutArchive& archive) const;
    // The limits, then the sprite record by its own header; the owner's version is not examined.
    bool Read(InArchive& archive, QN_BaseSpriteProp& sprites);

    // The drift of a sprite made anew: x, then y (two draws).
    D3DXVECTOR3 RandomDrift() const;

    float horizontal;
    float vertical;
};

class QN_FishConstructor : public QN_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    // A segment of the frame export ends on a frame where a sprite turned or changed pace.
    bool IsExportSegmentFull(int framesInSegment) const override;
    // A random velocity, then a random point of the rectangle; mirrored when swimming left.
    void InitParticle(SpriteParticle& sprite) override;
    // Swims; turns once wholly beyond a side, or on reaching over the top or bottom; once a
    // second (of local time) changes pace at even odds.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    SpriteSpeedLimits limits{80.0f, 50.0f};
};

class QN_BirdConstructor : public QN_FishConstructor
{
public:
    static constexpr int kVersion = 1;

    // A fish's move; then a bird slower than 70 % of a limit is sped up again, downwards in y.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
};

class QN_GhostConstructor : public QN_FishConstructor
{
public:
    // Version 1 ran on a random time line of its own, with fades of 1.5 s.
    static constexpr int kVersion = 2;

    // Slower than a fish, half transparent, and fading with the time line (timing mode 1).
    QN_GhostConstructor();

    // A fish's placement, at a random alpha factor.
    void InitParticle(SpriteParticle& sprite) override;
    // A fish's move; the first sprite moved after a hidden phase is placed anew; the alpha
    // factor follows the time line's intensity.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // Set while the time line is hidden; not stored.
    bool reappear = false;
};
