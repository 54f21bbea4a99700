// Shafts of light through a four-cornered area: a fixed number of rays, each a strip from the
// area's start edge (c2 to c0) to its end edge (c3 to c1), wider at the far end, fading in near
// the start and out near the end, fading in and out over its life and drifting sideways. The
// rays are the particles (x across the area from 0 at the c2/c3 side to 1 at the c0/c1 side,
// velocity x the drift, size the width, alpha the life's fade); each is drawn as three quads.
#pragma once

#include "document/params/QuadParam.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "particles/systems/SystemControl.h"

#include <cstdint>
#include <memory>

struct ImageTextureInfo;

// What a ray's three quads are made of.
struct RayLook
{
    D3DXVECTOR3 c0, c1, c2, c3;
    // The first picture's extents, image / texture size.
    float uExtent, vExtent;
    float sideFade, fadeIn, fadeOut, spread;
};

// The ray's fade by its place across the area: rising over the side fade from either side, 1
// between; negative (infinitely, without a side fade) outside the area.
float RaySideFactor(float across, float sideFade);

// Writes the ray's middle, start and end quads (12 vertices) with the block's colour.
void WriteRayQuads(const QVI_Particle& ray, const RayLook& look, QVI_ParticleSystemMech& mech,
                   DX_V::PCT* quads);

class QN_RayOfLight : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kQuadsPerRay = 3;
    // The rays one batch can hold: a document's count beyond it is capped, as Emit adds rays up
    // to the count within a frame.
    static constexpr uint32_t kMaxRays = kMaxSpritesPerArray / kQuadsPerRay;

    QN_RayOfLight();
    // Every value with its scales; results recomputed.
    QN_RayOfLight(const QN_RayOfLight& other) = default;

    // "QN_RayOfLight", 1: the area, the count, the raw values, the ray value, then the base
    // record.
    void Write(OutArchive& archive) const override;
    // The area and the count straight, every raw value after the count through its parameter;
    // the own version is not examined.
    bool Read(InArchive& archive, int version);

    // One batch; a new object (not read) gets the default light cone of the current view.
    void Attach(QVI_ParticleSystemMech& mech) override;
    // The clock, the rays' routines, the new rays, then three quads per ray in batch 0 (the
    // render block's own step and vertex build are not run).
    void Update(float time) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    // New rays until the list holds the count (draws per ray: place, lifetime, width, sign,
    // drift).
    void Emit(float dt) override;

    // The count, at most kMaxRays.
    uint32_t RayCount() const;
    // The cone of a view of the given size: 0.8 of it about its middle, the start edge 60 % as
    // wide as the end edge.
    void SetDefaultCone(float viewWidth, float viewHeight);

    MediaQuad area;
    MediaParamT<unsigned int> rayCount{0};
    // Seconds (raw x 0.1).
    QVI_JitterParam lifetime;
    // Pixels at the start edge.
    QVI_JitterParam width;
    // Area widths a second (raw x 0.0002).
    QVI_JitterParam drift;
    // The width factor at the end edge (raw x 0.05 + 1).
    UINTSclaleTo<float> spread{0};
    // Fractions of the ray's length (raw x 0.01).
    UINTSclaleTo<float> fadeInLength{0};
    UINTSclaleTo<float> fadeOutLength{0};
    // A fraction of the area's width at either side (raw x 0.005).
    UINTSclaleTo<float> sideFade{0};
    MediaParamT<int> rayValue{0};

private:
    // The quads of the first rays, as many as the batch holds.
    void WriteRays();
};
