// Sprite effects whose sprites stay where they were put: a static sprite at a fixed centre and
// rotation that keeps its bounding box for hit tests, a flower that sways about its base, a
// discharge strip that shows a random frame at every strip advance, and grass whose blades stand
// on the bottom edge of the view rectangle and sway in a wave across the picture.
#pragma once

#include "document/params/RectangleParam.h"
#include "document/params/TypedParameter.h"
#include "particles/controls/SpriteProperties.h"

class QN_StatObjConstructor : public QN_ParticleSystemCtrl
{
public:
    // Version 1 keeps the mirror flags after the angle.
    static constexpr int kVersion = 2;

    QN_StatObjConstructor();
    QN_StatObjConstructor(const QN_StatObjConstructor& other) = default;

    // In the authoring tool an object not yet placed takes the picture's middle as its centre;
    // then a sprite array over a clone with its pictures loaded.
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;
    // The bounding box instead of the view rectangle.
    void GetViewQuad(ScreenQuad& quad) const override;
    // Whether the point, mapped by the current view, lies in the bounding box, sides included.
    bool HitTest(float x, float y) override;
    // A static object's frames are cheap: a segment of the export never fills.
    bool IsExportSegmentFull(int framesInSegment) const override;
    // The sprite at the centre, turned by the angle, and the bounding box around it.
    void InitParticle(SpriteParticle& sprite) override;
    // Static sprites do not move.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The bounding box in pixels; the two further values hold the sprites' centre (x, y).
    MediaRectangle bounds;
    // Degrees, counter-clockwise on screen.
    MediaParamT<unsigned int> angle{0};
    // The turn of the angle, taken when a sprite is placed.
    D3DXMATRIX rotation;
};

// Sways its sprites about their base with the second clock.
class QN_FlowerConstructor : public QN_StatObjConstructor
{
public:
    static constexpr int kVersion = 1;

    // The sway stretched in time by the time line: timing mode 2.
    QN_FlowerConstructor();

    void UpdateParticle(SpriteParticle& sprite) override;
    // The time line fades the sprites only in timing mode 1.
    uint32_t ApplyTimeLineAlpha(uint32_t argb) const override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // Degrees of lean per unit of the sine.
    float swayAmplitude = 1.5f;
    // Copied only; not stored.
    float reserved = 0.0f;
};

// A strip of frames shown in random order, never the same frame twice in a row.
class QN_DischargeConstructor : public QN_StatObjConstructor
{
public:
    static constexpr int kVersion = 1;

    // A random frame other than the index; frame 0 for a strip of fewer than two frames.
    uint32_t NextFrame(uint32_t index) const override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
};

// Blades on the bottom edge of the view rectangle, swaying in a wave across the picture.
class QN_GrassConstructor : public QN_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    // The sway stretched in time by the time line: timing mode 2.
    QN_GrassConstructor();

    // A blade at a random x of the bottom edge, with a random phase, mirrored half the time.
    void InitParticle(SpriteParticle& sprite) override;
    void UpdateParticle(SpriteParticle& sprite) override;
    // The time line fades the sprites only in timing mode 1.
    uint32_t ApplyTimeLineAlpha(uint32_t argb) const override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // Degrees of lean per unit of the sine.
    float swayAmplitude = 3.0f;
};
