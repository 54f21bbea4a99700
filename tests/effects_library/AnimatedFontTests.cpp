// The animated font: its record laid out by hand, the glyph sprites, the scale transform, which
// glyphs are drawn and the glyphs' own frame clocks.
#include "effects/generators/AnimatedFont.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace generator_test;
using timing_test::Bytes;

namespace
{
// Every field distinct: text "Hi", speed 150, scale 200 %, layout 11, 12, 13 and -14, the map
// of 'i' and 'H' (written out of order), three glyph links and two glyph positions.
Bytes FontRecord()
{
    // A link is a path followed by its stamp, and a map entry puts the character before them. The
    // number of links, three, differs from the number of positions, two, so neither can be read
    // with the other's count. The base records come last, from the static generator inwards.
    return Bytes()
        .Header(u"QN_AnimatedFont", 1)
        .Str(u"Hi")
        .U32(150)
        .U32(200)
        .U32(11)
        .U32(12)
        .U32(13)
        .I32(-14)
        .I32(2)
        .U16(u'i')
        .Str(u"C:\\font\\i.png")
        .I64(21)
        .U16(u'H')
        .Str(u"C:\\font\\H.png")
        .I64(22)
        .I32(3)
        .Str(u"C:\\text\\0.png")
        .I64(31)
        .Str(u"C:\\text\\1.png")
        .I64(32)
        .Str(u"C:\\text\\2.png")
        .I64(33)
        .Append(StaticGeneratorRecord(TexGeneratorRecord(
            3, ParticleGeneratorRecord(3, {D3DXVECTOR3(120, 100, 0), D3DXVECTOR3(135, 101, 2)}))));
}

// A font placed at p with glyph pictures of the sizes at the positions, scale raw s.
QN_AnimatedFont FontWith(std::vector<ImageTextures> glyphs, std::vector<D3DXVECTOR3> positions,
                         unsigned int scaleRaw = 100, D3DXVECTOR3 p = D3DXVECTOR3(100, 100, 0))
{
    // The pictures are put in directly, with no file loaded. Pictures and positions may differ in
    // number. The scale goes through SetValue because its factor is worked out from the raw value
    // when it is set.
    QN_AnimatedFont font;
    font.glyphs = std::move(glyphs);
    for (const D3DXVECTOR3& position : positions)
        font.particles.emplace_back(position.x, position.y, position.z);
    font.scale.SetValue(scaleRaw);
    font.position.value = p;
    return font;
}

// The corner is transformed as a point, so the translation in the matrix counts too. Scaling about
// a centre other than the origin depends on it.
D3DXVECTOR3 Mapped(const D3DXMATRIX& m, float x, float y)
{
    D3DXVECTOR3 out;
    const D3DXVECTOR3 in(x, y, 0);
    D3DXVec3TransformCoord(&out, &in, &m);
    return out;
}
} // namespace

TEST(AnimatedFont, ReadsEveryFieldOfItsRecord)
{
    QN_AnimatedFont font;
    ASSERT_TRUE(ReadRecordInto(FontRecord(), font));
    EXPECT_EQ(font.text.value, u"Hi");
    EXPECT_EQ(font.animationSpeed.value, 150u) << "stored as it stands";
    // Reading keeps the raw speed, and the factor is taken from a clone. The scale below, by
    // contrast, has its factor as soon as the record is read.
    const auto clone = font.Clone();
    EXPECT_FLOAT_EQ(static_cast<QN_AnimatedFont&>(*clone).animationSpeed.Result(), 1.5f)
        << "raw 150 x 0.01 in the runtime clone";
    EXPECT_FLOAT_EQ(font.scale.Result(), 2.0f) << "percent, notified";
    EXPECT_EQ(font.layoutFirst.value, 11u);
    EXPECT_EQ(font.layoutSecond.value, 12u);
    EXPECT_EQ(font.layoutThird.value, 13u);
    // The fourth layout value is signed, unlike the three before it, and the negative number shows
    // it.
    EXPECT_EQ(font.layoutFourth.value, -14);
    ASSERT_EQ(font.glyphMap.size(), 2u);
    // The entries are looked up by character, as the record holds 'i' before 'H' and the map keeps
    // its own order.
    EXPECT_EQ(font.glyphMap.at(u'H').Path(), u"C:\\font\\H.png");
    EXPECT_EQ(font.glyphMap.at(u'H').Stamp(), 22);
    EXPECT_EQ(font.glyphMap.at(u'i').Path(), u"C:\\font\\i.png");
    EXPECT_EQ(font.glyphMap.at(u'i').Stamp(), 21);
    ASSERT_EQ(font.glyphLinks.size(), 3u);
    EXPECT_EQ(font.glyphLinks[0].Path(), u"C:\\text\\0.png");
    EXPECT_EQ(font.glyphLinks[2].Stamp(), 33);
    EXPECT_EQ(font.position.value, D3DXVECTOR3(4, 5, 6));
    ASSERT_EQ(font.particles.size(), 2u);
    EXPECT_EQ(font.particles.back().position, D3DXVECTOR3(135, 101, 2));
    EXPECT_EQ(font.moduleImages, 1) << "the textured record's own module flag";
}

TEST(AnimatedFont, WritesTheRecordItReadsAndIsReadByItsClassName)
{
    QN_AnimatedFont read;
    ASSERT_TRUE(ReadRecordInto(FontRecord(), read));
    // The written bytes are not compared with the record laid out by hand: the map comes out
    // sorted, with 'H' first, so they differ although nothing is lost. Reading and writing once
    // more must then change nothing.
    const std::vector<uint8_t> written = RecordOf(read);
    QN_AnimatedFont again;
    ASSERT_TRUE(ReadRecordInto(written, again));
    EXPECT_EQ(RecordOf(again), written);
    EXPECT_EQ(again.glyphMap.begin()->first, u'H') << "entries in character order";

    ResourceBuffer buffer(written.data(), written.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    const auto object = archive.ReadObjectByClassName();
    EXPECT_NE(dynamic_cast<QN_AnimatedFont*>(object.get()), nullptr);
    // Reading by class name must use up the record as completely as reading into a known font
    // does.
    EXPECT_EQ(buffer.Remaining(), 0u);
}

TEST(AnimatedFont, RefusesACutRecordAndAnImpossibleGlyphCount)
{
    const std::vector<uint8_t> whole = FontRecord().Get();
    // Covers every proper prefix, from no bytes at all to one byte short of the whole.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        QN_AnimatedFont font;
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
        EXPECT_FALSE(ReadRecordInto(cut, font)) << "cut at " << length;
    }
    // Two billion map entries cannot follow in the bytes left: refused before any is made.
    const Bytes huge = Bytes()
                           .Header(u"QN_AnimatedFont", 1)
                           .Str(u"")
                           .U32(1)
                           .U32(100)
                           .U32(0)
                           .U32(0)
                           .U32(0)
                           .I32(0)
                           .I32(0x7FFFFFFF)
                           .U16(u'a');
    QN_AnimatedFont font;
    EXPECT_FALSE(ReadRecordInto(huge, font));
    // The single character after the count must not have left an entry behind.
    EXPECT_TRUE(font.glyphMap.empty());
}

TEST(AnimatedFont, AGlyphSpansItsPictureFromItsPositionInOpaqueWhite)
{
    const QN_AnimatedFont font = FontWith({PictureOfSize(10, 10), PictureOfSize(6, 8)},
                                          {D3DXVECTOR3(120, 100, 0), D3DXVECTOR3(131, 102, 3)});
    // The vertices run lower left, upper left, lower right, upper right, with y growing downwards.
    // The second glyph, 6 wide and 8 high at (131, 102), therefore reaches x = 137 and y = 110,
    // and all four of its vertices keep the depth 3 of the position.
    const struct
    {
        size_t glyph;
        float x[4], y[4], z;
    } cases[] = {
        {0, {120, 120, 130, 130}, {110, 100, 110, 100}, 0},
        {1, {131, 131, 137, 137}, {110, 102, 110, 102}, 3},
    };
    // The texture coordinates follow the same vertex order, with v = 1 at the lower edge, so the
    // picture stands upright.
    const float u[4] = {0, 0, 1, 1};
    const float v[4] = {1, 0, 1, 0};
    for (const auto& c : cases)
    {
        const SpriteQuad quad = font.GlyphQuad(c.glyph);
        for (int i = 0; i < 4; ++i)
        {
            const DX_V::PCT& vertex = quad.vertices[i];
            EXPECT_EQ(vertex.x, c.x[i]) << "glyph " << c.glyph << " vertex " << i;
            EXPECT_EQ(vertex.y, c.y[i]) << "glyph " << c.glyph << " vertex " << i;
            EXPECT_EQ(vertex.z, c.z) << "glyph " << c.glyph << " vertex " << i;
            EXPECT_EQ(vertex.u, u[i]) << "vertex " << i;
            EXPECT_EQ(vertex.v, v[i]) << "vertex " << i;
            EXPECT_EQ(vertex.colour, 0xFFFFFFFFu) << "vertex " << i;
        }
    }
}

TEST(AnimatedFont, TheScaleGrowsTheTextAboutThePosition)
{
    // A point p goes to c + s(p - c). At 200 percent about (100, 100), the corner (130, 110) moves
    // to (100 + 2 x 30, 100 + 2 x 10) = (160, 120). Raw 100 leaves it in place, and raw 0 draws
    // every point into the centre.
    const struct
    {
        unsigned int raw;
        D3DXVECTOR3 centre;
        float x, y;     // a glyph corner
        float toX, toY; // where the transform puts it
    } cases[] = {
        {200, D3DXVECTOR3(100, 100, 0), 120, 100, 140, 100},
        {200, D3DXVECTOR3(100, 100, 0), 130, 110, 160, 120},
        {100, D3DXVECTOR3(100, 100, 0), 130, 110, 130, 110},
        {50, D3DXVECTOR3(40, 20, 0), 60, 40, 50, 30},
        {0, D3DXVECTOR3(40, 20, 0), 60, 40, 40, 20},
    };
    for (const auto& c : cases)
    {
        const QN_AnimatedFont font = FontWith({}, {}, c.raw, c.centre);
        const D3DXVECTOR3 mapped = Mapped(font.ScaleTransform(), c.x, c.y);
        EXPECT_NEAR(mapped.x, c.toX, 1e-4f) << "raw " << c.raw;
        EXPECT_NEAR(mapped.y, c.toY, 1e-4f) << "raw " << c.raw;
    }
}

TEST(AnimatedFont, AnAttachedFontTakesTheTransformIntoItsOneBatch)
{
    QN_AnimatedFont font = FontWith({}, {D3DXVECTOR3(120, 100, 0)}, 200);
    // Only the last corner is moved away from the origin. The first stays at (0, 0), which shows
    // below that the outline is scaled about the position too.
    font.outline.corners[3].value = D3DXVECTOR3(130, 110, 0);
    const auto object = MakeObject(font);
    ASSERT_EQ(object->BatchCount(), 1u);
    EXPECT_EQ(object->counts[0], 0u) << "no glyph picture without a document";
    const QN_SpriteArrayT& batch = object->batches[0];
    // The world and the local matrix of the batch must both carry the scale, so each is tried with
    // a corner of its own.
    EXPECT_EQ(Mapped(batch.world, 120, 100), D3DXVECTOR3(140, 100, 0));
    EXPECT_EQ(Mapped(batch.local, 130, 110), D3DXVECTOR3(160, 120, 0));
    // The placed outline belongs to the attached generator; the local font is only what it was
    // made from.
    const auto& attached = GeneratorOf<QN_AnimatedFont>(*object);
    EXPECT_EQ(attached.placedOutline.corners[3].value, D3DXVECTOR3(160, 120, 0));
    // The origin lies 100 before the position on both axes, and twice that distance gives 100 -
    // 200 = -100.
    EXPECT_EQ(attached.placedOutline.corners[0].value, D3DXVECTOR3(-100, -100, 0))
        << "the origin corner scaled away from (100, 100)";
}

TEST(AnimatedFont, DrawsAGlyphOnlyWhereThereIsAPictureAndAPosition)
{
    const D3DXVECTOR3 p(0, 0, 0);
    const struct
    {
        size_t pictures, positions, drawn;
    } cases[] = {{3, 2, 2}, {2, 3, 2}, {0, 2, 0}, {2, 0, 0}, {4, 4, 4}};
    for (const auto& c : cases)
    {
        // Empty pictures are enough here, because the count depends only on how many pictures and
        // positions there are: the smaller number wins.
        const QN_AnimatedFont font = FontWith(std::vector<ImageTextures>(c.pictures),
                                              std::vector<D3DXVECTOR3>(c.positions, p));
        EXPECT_EQ(font.GlyphCount(), c.drawn)
            << c.pictures << " pictures, " << c.positions << " positions";
    }
}

TEST(AnimatedFont, GlyphsPlayTheirOwnFramesOnTheAnimationClock)
{
    // Frames switch once a frame has been shown longer than its duration, by the clock.
    const struct
    {
        unsigned int speedRaw;
        int steps; // of 1/60 s
        uint32_t fast, slow;
    } cases[] = {
        {100, 18, 2, 0}, // 0.3 s: the 0.1 s glyph twice on, the 0.3 s one not yet
        {100, 24, 0, 1}, // 0.4 s: the fast one wrapped, the slow one on
        {50, 18, 1, 0},  // half speed: 0.15 s of clock
        {0, 60, 0, 0},   // speed 0 stops both
    };
    for (const auto& c : cases)
    {
        // Three pictures with separate frame times share one clock, and the last has no frame
        // times at all. No positions are needed, since the frames advance whether or not a glyph
        // is drawn.
        QN_AnimatedFont font =
            FontWith({PictureOfSize(8, 8, {0.1f, 0.1f, 0.1f}),
                      PictureOfSize(8, 8, {0.3f, 0.3f, 0.3f}), PictureOfSize(8, 8)},
                     {});
        // The speed is set before the object is made, so that the attached font starts with it.
        font.animationSpeed.SetValue(c.speedRaw);
        const auto object = MakeObject(font);
        auto& attached = GeneratorOf<QN_AnimatedFont>(*object);
        // Update takes the time since the start, so the loop begins at step 1 and passes growing
        // times, not a constant 1/60.
        for (int step = 1; step <= c.steps; ++step)
            attached.Update(step / 60.0f, *object);
        EXPECT_EQ(attached.glyphs[0].frameIndex, c.fast) << "speed " << c.speedRaw;
        EXPECT_EQ(attached.glyphs[1].frameIndex, c.slow) << "speed " << c.speedRaw;
        EXPECT_EQ(attached.glyphs[2].frameIndex, 0u) << "a glyph without frames stays";
    }
}
