// The cloud effect (QN_CloudFX): drifting clouds over the effect's quad. A cloud picture,
// scrolled along the effect's direction, is cut by a threshold and a density, tinted between
// two colours and mapped through a small texture transform (CloudTransformParams). Unlike most
// effects its "Background" is the cloud picture, not the picture drawn so far. It draws through
// a 2 x 2 grid whose texture coordinates run over the cloud picture, not the layer's.
#pragma once

#include "document/params/ColourParams.h"
#include "imagefx/geometric/DirectionEffect.h"

#include <array>

// What SetEffectParams sends.
struct CloudTransformValues
{
    float pxTransform;  // (a - 1) / a
    float pyTransformH; // b / a + 1
    float pyTransformZ; // b
    float texShift[4];  // (1, -1 flipped else 1, -c, 1 flipped else 0)
};

// The cloud picture's texture transform: a tilt of the sky plane (a, b), a shift (c) and a flip.
class CloudTransformParams
{
public:
    // a 1.0, b 0, c 0, no flip, d 1.0, e 0.
    CloudTransformParams();

    // "PX_Transform", "PY_TransformH", "PY_TransformZ" and "tex_shift".
    void SetEffectParams(EffectHolder& effect) const;
    CloudTransformValues Values() const;

    UINTSclaleTo<float> a{0};
    UINTSclaleTo<float> b{0};
    UINTSclaleTo<float> c{0};
    MediaParamT<int> flip{0};
    // Carried in records and copies; no drawing step reads them.
    UINTSclaleTo<float> d{0};
    UINTSclaleTo<float> e{0};
};

// The block's six values in field order: uint32 a, b, c, int32 flip, uint32 d, e. A scaled
// value read is told to its listeners only when it changed.
bool ReadCloudTransformParams(InArchive& archive, CloudTransformParams& block);
void WriteCloudTransformParams(OutArchive& archive, const CloudTransformParams& block);

class QN_CloudFX : public QN_DirectionBased
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kGridCells = 2;

    // Black colours, no pictures, threshold 1.0, density 0, the block's defaults, Scale mapping
    // 0.008 (0.4 at its default raw 50), speed scale 0.001, no built-in effect.
    QN_CloudFX();
    QN_CloudFX(const QN_CloudFX& other) = default;

    void Write(OutArchive& archive) const override;
    // The fields in record order, then the direction base's record.
    void WriteFields(OutArchive& archive) const;
    bool Read(InArchive& archive, int version);

    // The cloud picture's current frame, the compiled effect and the mask, then the 2 x 2 grid.
    void Attach(TextureHolder& mask) override;
    // The grid over the quad with texture coordinates (0, 0), (0, 1), (1, 0), (1, 1) at the
    // corners, and where the quad lies on the picture (the mask's shift).
    void UpdateGrid() override;
    // "Mask", the cloud as "Background", "Scale", the cloud's values and the block's, then the
    // grid or, in post-process mode, the background quad over a copy of the picture drawn so
    // far.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // The quad's width and left edge as fractions of the picture's width, its height and top
    // edge as fractions of its height; none for a picture without size.
    std::optional<std::array<float, 4>> MaskShiftOver(int32_t width, int32_t height) const;
    // (-dx T, -dy T) at the running time T.
    std::array<float, 2> Velocity() const;

    const TextureHolder& CloudTexture() const { return m_cloud; }
    const std::array<float, 4>& MaskShift() const { return m_maskShift; }

    // "ColorK1" and "ColorK2".
    SmartCOLORREF firstColour{0};
    SmartCOLORREF secondColour{0};
    // Its current frame is "Background".
    QN_ImageFileLink cloudLink;
    // Carried in records and copies; no drawing step reads it.
    QN_ImageFileLink secondLink;
    UINTSclaleTo<float> threshold{0};
    UINTSclaleTo<float> density{0};
    CloudTransformParams transform;

private:
    TextureHolder m_cloud;
    std::array<float, 4> m_maskShift = {0.0f, 0.0f, 0.0f, 0.0f};
};
