// The fire image effect (QN_FireFX): flames drawn over the effect's quad through an 8 x 8 grid,
// from a pattern picture whose lookup a noise picture, scrolled at three speeds, bends, coloured
// between a hot and a cool colour and drawn in world space with a matrix of its own. The flame
// layer embeds one, takes the values of one read from its record and draws it on a quad of its
// own through SetFrameParams.
#pragma once

#include "document/params/ColourParams.h"
#include "imagefx/base/ImageEffect.h"

#include <memory>

// What ApplyEffect sends of the colours at an intensity I.
struct FireColourValues
{
    float colorK1[3]; // the second colour
    float colorK2[3]; // the first colour minus the second
    float brightness; // brightness x I x I
    float density;    // I x (density + 1) - 1
};

// The matrices SetFrameParams sends for an object's frame matrix.
struct FireMatrices
{
    D3DXMATRIX worldViewProj;
    D3DXMATRIX viewProj;
};

class QN_FireFX : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 3;
    static constexpr int kGridCells = 8;
    static constexpr int kBuiltinEffectId = 92;
    static constexpr int kBuiltinPatternId = 93;
    static constexpr int kBuiltinNoiseId = 8;
    static constexpr COLORREF kDefaultFirstColour = 0xFFFF; // yellow
    static constexpr COLORREF kDefaultSecondColour = 0xFF;  // red

    // Yellow over red, density 0.0, brightness 0.3, pattern repeat 1.0, the built-in pictures
    // and effect, speed factor 1.
    QN_FireFX();
    // The base part, the values with their mappings and both textures (shared).
    QN_FireFX(const QN_FireFX& other) = default;
    // The image-effect part (QN_FX_Constructor::operator=), then the fire's values and both
    // textures (shared); this effect keeps its own listeners.
    QN_FireFX& operator=(const QN_FireFX& other);

    void Write(OutArchive& archive) const override;
    // The fields in record order, then the image-effect record.
    void WriteFields(OutArchive& archive) const;
    // By version: 0 and 1 carry none of the fire's fields; 2 carries the image effect's quad
    // first and the image effect's integer after the noise picture; 3 and later the fields in
    // their order. Then the image-effect record.
    bool Read(InArchive& archive, int version);

    // The compiled effect and the mask, both pictures' textures, the 8 x 8 grid over the quad.
    void Attach(TextureHolder& mask) override;
    // The grid over the quad with fixed texture coordinates: u from 0 to 1 / pattern repeat, v
    // from 0 at corners 0 and 2 to 1 at corners 1 and 3.
    void UpdateGrid() override;
    // The grid through "Main", in every mode; post-process mode first copies the picture drawn
    // so far, which the fire draws over.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // The matrices for the object's frame, both textures and the scroll constants "c11" to
    // "c13", for a draw of the fire over that object.
    void SetFrameParams(const QN_Frame& object);

    FireColourValues ColourValues(float intensity) const;
    // Through the current view; none without one.
    std::optional<FireMatrices> Matrices(const D3DXMATRIX& objectMatrix) const;
    // The grid's corners; a pattern repeat of 0 counts as 1.
    GridCorners GridCornersOverQuad() const;

    const TextureHolder& PatternTexture() const { return m_pattern; }
    const TextureHolder& NoiseTexture() const { return m_noise; }

    // The hot end: "ColorK2" is this minus the second colour.
    SmartCOLORREF firstColour{kDefaultFirstColour};
    // "ColorK1".
    SmartCOLORREF secondColour{kDefaultSecondColour};
    // Carried in records and copies; no drawing step reads it.
    MediaParamT<int> fireValue{0};
    QN_ImageFileLink patternLink;
    QN_ImageFileLink noiseLink;
    UINTSclaleTo<float> density{100};
    UINTSclaleTo<float> brightness{15};
    // The grid's horizontal texture range is 0 to 1 / repeat.
    UINTSclaleTo<float> patternRepeat{100};

private:
    bool ReadColoursAndPictures(InArchive& archive);
    bool ReadScaledValues(InArchive& archive);

    TextureHolder m_pattern;
    TextureHolder m_noise;
};

// The scroll constants at running time T: "c11" (0, 1.3 T), "c12" (0, 2.1 T), "c13" (0, 2.3 T).
struct FireScroll
{
    float c11[2], c12[2], c13[2];
};
FireScroll FireScrollAt(float runningTime);

// The flame layer's embedded record (ReadEmbeddedEffect); null when the stream fails.
std::unique_ptr<QN_FireFX> ReadFireFX(InArchive& archive);
