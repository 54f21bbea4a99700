// A line of text set in an animated picture font: one small picture per drawn glyph, each
// playing its own frames, the whole text standing still at its place and scaled about the
// generator's position. The authoring tool lays the text out; the player draws the glyph pictures
// at the glyph positions and never the text itself.
#pragma once

#include "document/objects/FileLink.h"
#include "document/params/QuadParam.h"
#include "document/params/ScaledParams.h"
#include "particles/generators/PlacedGenerators.h"
#include "particles/generators/SpriteQuads.h"

#include <cstdint>
#include <map>
#include <vector>

class QN_AnimatedFont : public QN_StaticGenerator
{
public:
    static constexpr int kVersion = 1;

    QN_AnimatedFont();

    void Write(OutArchive& archive) const override;
    // The record of any version; the glyph map's entries replace those of equal characters.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // The static generator's attach; then one batch, copies of the glyph pictures, the glyph
    // sprites written once and the scale transform fixed.
    void Attach(QN_ParticlesObj& object) override;
    // Every glyph's frames move on by the animation clock.
    void Update(float time, QN_ParticlesObj& object) override;
    // Each glyph that has a frame, one sprite at a time with its current frame on stage 0,
    // through the effect's first technique or fixed-function without an effect.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;

    // Glyphs are drawn only where there is both a picture and a position.
    size_t GlyphCount() const;
    // Glyph k from its position to its picture's size further on, opaque white.
    SpriteQuad GlyphQuad(size_t k) const;
    // Scales by the scale about the generator's position.
    D3DXMATRIX ScaleTransform() const;
    // Writes the glyph sprites into batch 0 when it can be locked.
    void BuildGlyphs(QN_ParticlesObj& object);
    // The scale transform as batch 0's local and world matrix; the outline placed by it.
    void UpdateTransform(QN_ParticlesObj& object);

    MediaParamT<qvi_string> text;
    // Raw x 0.01.
    MediaSpeedParam animationSpeed{1};
    // Percent of the glyph pictures' own size: raw x 0.01.
    UINTSclaleTo<float> scale;
    // Kept for the authoring tool's layout; drawing reads none of them.
    MediaParamT<unsigned int> layoutFirst{0};
    MediaParamT<unsigned int> layoutSecond{0};
    MediaParamT<unsigned int> layoutThird{0};
    MediaParamT<int> layoutFourth{0};
    // The picture font, kept for the authoring tool: drawing uses the glyph pictures alone.
    std::map<uint16_t, QN_FileLink3> glyphMap;
    // One picture per drawn glyph, in the order of the glyph positions (the particle list).
    std::vector<QN_ImageFileLink> glyphLinks;
    // Copies of the glyph pictures, each with its own frame clock; filled when attached.
    std::vector<ImageTextures> glyphs;
    // The text's outline as the authoring tool set it, and placed by the scale transform.
    MediaQuad outline;
    MediaQuad placedOutline;
};
