// An electric arc between two points: a jagged chain of glowing sprites, one per segment, given
// a new random path ten times a second and morphing from the last path toward the new one in
// between.
#pragma once

#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/controls/SpriteEffectControls.h"

#include <vector>

// One straight piece of an arc: where its middle is, which way it runs, its sideways normal
// (both unit length when made) and how long it is.
struct ArcSegment
{
    D3DXVECTOR3 centre{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 direction{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 normal{0.0f, 0.0f, 0.0f};
    float length = 0.0f;
};

class QN_DischargeFXConstructor : public QN_GlowEffectCtrl
{
public:
    static constexpr int kVersion = 1;
    // The built-in effect and arc pictures of the module.
    static constexpr int kEffectId = 97;
    static constexpr int kCracklingArcId = 95;
    static constexpr int kSmoothArcId = 98;
    // A new path is made this often, in seconds of the view clock.
    static constexpr float kPathInterval = 0.1f;

    // The built-in effect, 50-pixel thick additive sprites tinted pale yellow with an orange
    // glow, jitter 0.5, the crackling arc, a new picture half every frame, morph speed 5.
    QN_DischargeFXConstructor();
    QN_DischargeFXConstructor(const QN_DischargeFXConstructor& other) = default;

    // The path time starts again with the view clock.
    void OnRestart() override;
    // Both paths made again for the sprites the array now holds.
    void InitParticle(SpriteParticle& sprite) override;
    // The sprite of the next segment, on the path between the last one and the new one.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;
    // The effect, the arc picture of the style and both textures; an object not yet placed
    // spans the view rectangle 100 pixels in from its top left and bottom right corners.
    void AcquireResources() override;
    // The segments start again from the first; after each interval the new path becomes the
    // last one and another new path is made.
    void PrepareFrame() override;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // The number of segments of a path: the count, at most what one sprite array holds.
    uint32_t SegmentCount() const;
    // Makes the path anew from the start point to the end point with SegmentCount segments.
    void GeneratePath(std::vector<ArcSegment>& path) const;

    MediaParamT<D3DXVECTOR3> startPoint{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    MediaParamT<D3DXVECTOR3> endPoint{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    // How far each segment's direction may turn aside, raw x 0.01.
    UINTSclaleTo<float> jitter;
    // Non-zero: the crackling arc picture; zero: the smooth one.
    MediaParamT<int> style{1};
    // Seconds between a sprite's changes of picture half: 0.1 - raw / 1000.
    UINTSclaleTo<float> flickerInterval;
    // Per second, raw x 0.1: how fast the drawn arc moves from the last path to the new one.
    UINTSclaleTo<float> morphSpeed;
    std::vector<ArcSegment> previousPath;
    std::vector<ArcSegment> newPath;
    // The view clock's running time when the new path was made.
    float pathTime = 0.0f;
    // The segment the next sprite update takes.
    int32_t spriteIndex = 0;
};
