// Systems that show exactly one sprite and no particles: one quad in batch 0,
// written from the object's own corners, drawn by the base's draw. The static
// object is a picture in a fixed rectangle that turns slowly about its middle
// and fades with its time line.
#pragma once

#include "document/params/QuadParam.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/systems/SystemControl.h"

#include <memory>

class QVI_SingleParticle : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
    // The rectangle, then the base record.
    bool Read(InArchive& archive);

    // The base's attach; batch 0 holds the one quad, counted, with its texture
    // coordinates and its corners.
    void Attach(QVI_ParticleSystemMech& mech) override;
    // Rewrites the quad's corners from the rectangle (vertex order: corners 1,
    // 0, 3, 2) and its texture coordinates. Nothing without a batch to lock.
    virtual void UpdateSprite();

    // Where the sprite lies: corner 0 the minimum, corner 3 the maximum.
    MediaQuad rectangle;

protected:
    // Writes the rectangle's corners into batch 0's quad; false without a
    // batch to lock.
    bool WriteSpriteCorners();
    // Writes the first picture's texture coordinates into batch 0, when there
    // is a picture.
    void WriteSpriteTexCoords();
};

class QVI_StaticObject : public QVI_SingleParticle
{
public:
    static constexpr int kVersion = 1;
    static constexpr float kRotationScale = 0.4f;

    QVI_StaticObject();
    // Every value with fresh listeners, the turn's clock and its angle.
    QVI_StaticObject(const QVI_StaticObject& other) = default;

    void Write(OutArchive& archive) const override;
    // The turn's speed and direction, then the single sprite's record.
    bool Read(InArchive& archive, int version);

    // The picture's clocks, its colour at the time line's intensity, and the
    // turn about the rectangle's middle as batch 0's world.
    void Update(float time) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    void Emit(float) override {}

    // Degrees a second (raw x 0.4); its clock is the turn's.
    MediaSpeedParam rotationSpeed{1};
    // Non-zero turns the other way.
    MediaParamT<int> reverse{0};
    // The turn so far, degrees; 0 whenever the speed's raw value is 0.
    float angle = 0.0f;
};
