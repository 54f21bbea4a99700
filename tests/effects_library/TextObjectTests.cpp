// The text objects on the single static sprite: their records read from hand-laid bytes, the
// draws of a frame with the shadow's shift, the scrolling text's window, offset and velocity,
// and the link's hit test and hand cursor.
#include "document/objects/FileLink.h"
#include "effects/services/HandCursor.h"
#include "effects/text/TextObjects.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

using namespace particle_test;

namespace
{
// A picture of the image size inside a texture of the texture size.
ImageTextureInfo Picture(uint32_t imageWidth, uint32_t imageHeight, uint32_t textureWidth,
                         uint32_t textureHeight)
{
    ImageTextureInfo record;
    record.imageWidth = imageWidth;
    record.imageHeight = imageHeight;
    record.textureWidth = textureWidth;
    record.textureHeight = textureHeight;
    // The casts come before the division, as whole numbers would give 0 here. A 200 pixel image in
    // a 256 pixel texture ends at u = 0.78125.
    record.widthRatio = static_cast<float>(imageWidth) / static_cast<float>(textureWidth);
    record.heightRatio = static_cast<float>(imageHeight) / static_cast<float>(textureHeight);
    // Height over width, the reverse of the usual ratio. For a picture of size 0 these divisions
    // yield no usable number, so such a picture has to be recognised by its sizes.
    record.aspect = static_cast<float>(imageHeight) / static_cast<float>(imageWidth);
    return record;
}

// A time line with a cycle of the given length, shown at full intensity unless set otherwise.
class CycledLine : public timing_test::ScriptedLine
{
public:
    explicit CycledLine(float cycle) : ScriptedLine(kPhaseShown, 1.0f), m_cycle(cycle) {}
    // The scrolling text divides the way it has to go by this length to get its velocity; 0 stands
    // for a line without a cycle.
    float GetCycleLength() const override { return m_cycle; }

private:
    float m_cycle;
};

CycledLine& GiveCycle(QVI_ParticleSystemCtrl& system, float cycle)
{
    auto line = std::make_unique<CycledLine>(cycle);
    // Taken before the pointer is moved, so that a test can still change the phase after the
    // system owns the line. It is valid until the system gets another line or dies.
    CycledLine& held = *line;
    system.timing.SetTimeLine(std::move(line));
    return held;
}

// A scrolling text over (10, 20) to (110, 45), attached to its runtime object, then given the
// picture: 100 x 25 view units.
struct Scroller
{
    // The order matters: the text is attached first, then given its picture's size, then its
    // sprite, then its start offset. The local text ends with the constructor, so tests must reach
    // the attached one through control().
    explicit Scroller(int direction, const ImageTextureInfo& picture)
    {
        QN_ScrollingTex text;
        text.direction.value = direction;
        // Corners 0 and 3 are opposite each other, the left top and the right bottom. Corner 1
        // lies below corner 0, and corner 2 lies to its right.
        text.rectangle.corners[0].value = D3DXVECTOR3(10, 20, 0);
        text.rectangle.corners[3].value = D3DXVECTOR3(110, 45, 0);
        text.rectangle.corners[1].value = D3DXVECTOR3(10, 45, 0);
        text.rectangle.corners[2].value = D3DXVECTOR3(110, 20, 0);
        text.renderBlock.pictures.value.links.push_back(
            QN_ImageFileLink(QN_FileLink3(u"C:\\text.png")));
        mech = MakeMech(text);
        // Replaces whatever the list held, so the sizes the tests calculate with come from this
        // record and not from a file of the name above.
        control().renderBlock.TextureRecords().assign(1, picture);
        // Has to follow the picture, since the window and the travel are worked out from the
        // picture's size.
        control().UpdateSprite();
        // Comes last because directions 0 and 2 start at the travel, which is known only once the
        // sprite has been updated.
        control().Reset();
    }
    QN_ScrollingTex& control() { return ControlOf<QN_ScrollingTex>(*mech); }

    // Owns the runtime object, and with it the text that control() returns, so references to that
    // text must not outlive the Scroller.
    std::unique_ptr<QVI_ParticleSystemMech> mech;
};

// The 200 x 50 picture in a 256 x 64 texture; and a 200 x 40 one, whose v extent differs from
// its u extent.
const ImageTextureInfo kWide = Picture(200, 50, 256, 64);
// Its u extent is 200 / 256 = 0.78125 and its v extent 40 / 64 = 0.625. In the picture above both
// are 0.78125, which would hide a mix-up of the axes.
const ImageTextureInfo kFlat = Picture(200, 40, 256, 64);

// Shared by the whole file, so a test sets it to 0 before the call whose showings it counts.
int g_handCursors = 0;
void CountHandCursor()
{
    ++g_handCursors;
}
} // namespace

TEST(QN_StaticText, ReadsEveryFieldOfItsRecordThenTheStaticObject)
{
    // The base part is written by its own Write, with values set here so that the checks at the
    // end can tell whether the reader reached it at the right byte.
    QVI_StaticObject base;
    base.rotationSpeed.SetValue(25);
    base.reverse.value = 1;
    base.rectangle.corners[3].value = D3DXVECTOR3(300, 200, 0);
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    w.archive.WriteRecordHeader(u"QN_StaticText", 6);
    s.WriteWString(u"Hello");
    s.WriteWString(u"second");
    // The numbers that follow differ from one another, and the signed ones are negative, so two
    // fields read in the wrong order or with the wrong sign show up by value.
    s.WriteUInt(101);
    s.WriteInt(-102);
    s.WriteInt(-103);
    s.WriteInt(0x00112233);
    s.WriteInt(-105);
    s.WriteInt(-106);
    s.WriteInt(-107);
    s.WriteInt(0x00445566);
    s.WriteUInt(109);
    s.WriteUInt(110);
    s.WriteInt(-111);
    s.WriteInt(0x00778899);
    s.WriteUInt(113);
    s.WriteInt(1);          // shadow on
    s.WriteInt(0x00AABBCC); // shadow colour
    s.WriteUInt(40);        // shadow transparency: alpha 153
    s.WriteUInt(12);        // distance
    s.WriteUInt(45);        // direction
    s.WriteInt(0x00010203);
    s.WriteUInt(20); // alpha 204
    s.WriteInt(0x00040506);
    s.WriteUInt(60); // alpha 102
    s.WriteUInt(77);
    s.WriteUInt(88);
    // The static object's record follows the text's own fields. A field too many or too few above
    // would make the reader start it at the wrong place.
    base.Write(w.archive);

    Reader reader(w.Bytes());
    // The object is made from the class name in the header, so this also tests that the class is
    // registered under that name.
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* text = dynamic_cast<const QN_StaticText*>(object.get());
    ASSERT_NE(text, nullptr) << "\"QN_StaticText\" is not registered";
    // No bytes left over means that the reader took exactly the widths written, which the values
    // alone would not prove for the last fields.
    EXPECT_EQ(reader.Remaining(), 0u);
    const TextParameterBlock& b = text->block;
    EXPECT_EQ(b.text.value, u"Hello");
    EXPECT_EQ(b.secondString.value, u"second");
    EXPECT_EQ(b.value1.value, 101u);
    EXPECT_EQ(b.value2.value, -102);
    EXPECT_EQ(b.value3.value, -103);
    EXPECT_EQ(b.colour4.value, 0x00112233u);
    EXPECT_EQ(b.value5.value, -105);
    EXPECT_EQ(b.value6.value, -106);
    EXPECT_EQ(b.value7.value, -107);
    EXPECT_EQ(b.colour8.value, 0x00445566u);
    EXPECT_EQ(b.value9.value, 109u);
    EXPECT_EQ(b.value10.value, 110u);
    EXPECT_EQ(b.value11.value, -111);
    EXPECT_EQ(b.colour12.value, 0x00778899u);
    EXPECT_EQ(b.value13.value, 113u);
    EXPECT_EQ(text->shadowOn.value, 1);
    EXPECT_EQ(text->shadowColour.colour.value, 0x00AABBCCu);
    // The record holds a transparency in percent, and the alpha is worked out from it: 255 x (100
    // - 40) / 100 = 153. In the same way 20 gives 204 and 60 gives 102.
    EXPECT_EQ(text->shadowColour.Alpha(), 153) << "the transparency did not reach the alpha";
    EXPECT_EQ(text->shadowDistance.value, 12u);
    EXPECT_EQ(text->shadowDirection.value, 45u);
    EXPECT_EQ(text->firstColour.colour.value, 0x00010203u);
    EXPECT_EQ(text->firstColour.Alpha(), 204);
    EXPECT_EQ(text->secondColour.colour.value, 0x00040506u);
    EXPECT_EQ(text->secondColour.Alpha(), 102);
    EXPECT_EQ(text->firstValue.value, 77u);
    EXPECT_EQ(text->secondValue.value, 88u);
    EXPECT_EQ(text->rotationSpeed.value, 25u);
    EXPECT_EQ(text->reverse.value, 1);
    EXPECT_FLOAT_EQ(text->rectangle.corners[3].value.x, 300.0f);
}

TEST(QN_StaticText, ScrollingTextAndLinkReadTheirFieldThenTheStaticText)
{
    // Two values are set away from their defaults, one in the text block and one in the shadow's
    // fields, to show that the nested record was really read.
    QN_StaticText inner;
    inner.block.text.value = u"inner";
    inner.shadowDistance.value = 5;
    const struct
    {
        const char16_t* name;
        int32_t own;
    } cases[] = {{u"QN_ScrollingTex", 3}, {u"QN_TextLink", 0x7654321}};
    for (const auto& c : cases)
    {
        Writer w;
        w.archive.WriteRecordHeader(c.name, 9);
        // Both classes put a single 32-bit field before the static text. The link's 0x7654321
        // needs more than 16 bits, so a narrower read would change it.
        w.stream.WriteInt(c.own);
        inner.Write(w.archive);
        Reader reader(w.Bytes());
        const std::unique_ptr<QN_ABObj_Constructor> object =
            reader.archive.ReadObjectByClassName();
        EXPECT_EQ(reader.Remaining(), 0u);
        // Both classes derive from the static text, so this cast succeeds for either. The casts
        // below tell them apart, and the last branch catches a name registered for the plain
        // class.
        const auto* text = dynamic_cast<const QN_StaticText*>(object.get());
        ASSERT_NE(text, nullptr) << "not registered";
        EXPECT_EQ(text->block.text.value, u"inner");
        EXPECT_EQ(text->shadowDistance.value, 5u);
        if (const auto* scroller = dynamic_cast<const QN_ScrollingTex*>(text))
            EXPECT_EQ(scroller->direction.value, c.own);
        else if (const auto* link = dynamic_cast<const QN_TextLink*>(text))
            EXPECT_EQ(link->linkValue.value, static_cast<unsigned int>(c.own));
        else
            ADD_FAILURE() << "read as a plain static text";
    }
}

TEST(QN_StaticText, EveryTextObjectWritesTheRecordItReads)
{
    // The three objects get values in different places: their own field, the text block and the
    // shadow or the link's values. Defaults alone would hide a field that is left out on both
    // sides.
    QN_ScrollingTex scroller;
    scroller.direction.value = 2;
    scroller.block.colour12.value = 0x123456;
    scroller.shadowColour.transparency.SetValue(50);
    QN_TextLink link;
    link.linkValue.value = 31;
    link.secondValue.value = 41;
    QN_StaticText plain;
    plain.block.value13.value = 59;
    // The casts give the list one element type, which the braces need to be deduced. Write is then
    // called through the base class and must still produce the record of the actual class.
    for (const QN_StaticText* written :
         {static_cast<const QN_StaticText*>(&scroller), static_cast<const QN_StaticText*>(&link),
          static_cast<const QN_StaticText*>(&plain)})
    {
        Writer w;
        written->Write(w.archive);
        Reader reader(w.Bytes());
        const std::unique_ptr<QN_ABObj_Constructor> object =
            reader.archive.ReadObjectByClassName();
        EXPECT_EQ(reader.Remaining(), 0u);
        ASSERT_NE(dynamic_cast<const QN_StaticText*>(object.get()), nullptr);
        Writer again;
        object->Write(again.archive);
        // Comparing the bytes covers the fields that no test names one by one, and the class name
        // in the header as well.
        EXPECT_EQ(again.Bytes(), w.Bytes()) << "the record changed on its way through";
    }
}

TEST(QN_StaticText, TheShadowMovesByItsDistanceInTexturePixels)
{
    const ImageTextureInfo texture = Picture(200, 50, 256, 64);
    // The shift the text itself already has. It is not zero on either axis, so a shadow that
    // forgot to start from it would be noticed.
    const D3DXVECTOR2 s(0.25f, -0.5f);
    const struct
    {
        const char* fault;
        unsigned int degrees, distance;
        D3DXVECTOR2 expected;
    } cases[] = {
        {"a texture width at 0 degrees is one whole u", 0, 256, {1.25f, -0.5f}},
        {"at 90 degrees up the picture: v falls by distance / height", 90, 16, {0.25f, -0.75f}},
        {"at 180 degrees back along u", 180, 128, {-0.25f, -0.5f}},
        {"no distance, no shift", 45, 0, {0.25f, -0.5f}},
    };
    for (const auto& c : cases)
    {
        QN_StaticText text;
        text.shadowDirection.value = c.degrees; // stored raw, as a record stores it
        text.shadowDistance.value = c.distance;
        // The runtime object draws with a copy, whose direction is recomputed.
        const std::unique_ptr<QVI_ParticleSystemCtrl> copy = text.Clone();
        // The distance is divided by the texture's size, not the image's: 16 pixels of a height of
        // 64 are 0.25, which takes v from -0.5 to -0.75, and 128 of a width of 256 take u from
        // 0.25 to -0.25.
        const D3DXVECTOR2 shift =
            static_cast<const QN_StaticText&>(*copy).ShadowShift(s, texture);
        // Compared with a tolerance, because the sine and cosine of 90 or 180 degrees do not come
        // out as exact zeros.
        EXPECT_NEAR(shift.x, c.expected.x, 1e-6f) << c.fault;
        EXPECT_NEAR(shift.y, c.expected.y, 1e-6f) << c.fault;
    }
}

TEST(QN_StaticText, DrawsTheBackdropTheShadowWhenOnAndTheText)
{
    const ImageTextureInfo text = Picture(200, 50, 256, 64);
    const ImageTextureInfo backdrop = Picture(64, 64, 64, 64);
    // Different from zero in v only, so the shadow's own shift along u can be told from the
    // text's.
    const D3DXVECTOR2 s(0.0f, 0.125f);
    const struct
    {
        const char* fault;
        std::vector<ImageTextureInfo> pictures;
        int shadowOn;
        bool backdrop;
        std::vector<std::pair<size_t, std::string>> passes;
    } cases[] = {
        {"shadow off: backdrop and text", {text, backdrop}, 0, true,
         {{1, "Main"}, {0, "Main"}}},
        {"shadow on: backdrop, shadow, text", {text, backdrop}, 1, true,
         {{1, "Main"}, {0, "Shadow"}, {0, "Main"}}},
        {"one picture: no backdrop", {text}, 1, true, {{0, "Shadow"}, {0, "Main"}}},
        {"the scrolling text asks for none", {text, backdrop}, 0, false, {{0, "Main"}}},
        {"no picture: nothing", {}, 1, true, {}},
        {"a picture that did not load (size 0): nothing", {Picture(0, 0, 0, 0), backdrop}, 1, true,
         {}},
    };
    for (const auto& c : cases)
    {
        QN_StaticText object;
        object.shadowOn.value = c.shadowOn;
        // 64 pixels of a 256 pixel wide texture make 0.25 in u. The direction keeps its default,
        // which leaves v alone.
        object.shadowDistance.value = 64;
        object.renderBlock.TextureRecords() = c.pictures;
        // The passes come in drawing order, back to front: picture 1 is the backdrop, and picture
        // 0 serves for both the shadow and the text. Without a usable picture 0 the list is empty,
        // even if a backdrop is there.
        const TextPasses passes = object.Passes(c.backdrop, s);
        ASSERT_EQ(passes.size(), c.passes.size()) << c.fault;
        for (size_t i = 0; i < passes.size(); ++i)
        {
            EXPECT_EQ(passes[i].image, c.passes[i].first) << c.fault << ", pass " << i;
            EXPECT_EQ(passes[i].technique, c.passes[i].second) << c.fault << ", pass " << i;
            const bool shadow = c.passes[i].second == "Shadow";
            const bool backdropPass = c.passes[i].first == 1;
            // Only the shadow pass is drawn with a colour of its own; the backdrop and the text
            // show their pictures as they are.
            EXPECT_EQ(passes[i].withColour, shadow) << c.fault;
            // The backdrop stays in place while the text moves by s. The shadow moves by s and its
            // own distance together, here (0.25, 0.125).
            const D3DXVECTOR2 expected = backdropPass ? D3DXVECTOR2(0, 0)
                                         : shadow     ? D3DXVECTOR2(0.25f, 0.125f)
                                                      : s;
            EXPECT_FLOAT_EQ(passes[i].shift.x, expected.x) << c.fault << ", pass " << i;
            EXPECT_FLOAT_EQ(passes[i].shift.y, expected.y) << c.fault << ", pass " << i;
        }
    }
}

TEST(QN_ScrollingTex, TheWindowIsTheRectanglesShareOfThePictureAlongTheScrollAxis)
{
    const struct
    {
        const char* fault;
        int direction;
        ImageTextureInfo picture;
        float a, b, travel;
    } cases[] = {
        // 100 of the picture's 200 pixels: half of its u extent 0.78125.
        {"horizontal: a = 0.78125 x 100 / 200", 2, kWide, 0.390625f, 0.78125f, 0.390625f},
        {"the other way horizontally", 3, kWide, 0.390625f, 0.78125f, 0.390625f},
        // 25 of the picture's 40 pixels of its v extent 0.625.
        {"vertical: b = 0.625 x 25 / 40", 0, kFlat, 0.78125f, 0.390625f, 0.390625f},
        {"the other way vertically", 1, kFlat, 0.78125f, 0.390625f, 0.390625f},
    };
    for (const auto& c : cases)
    {
        Scroller scroller(c.direction, c.picture);
        // The travel is the window's length along the scroll axis, and for these sizes it is
        // 0.390625 on both axes: 0.78125 x 100 / 200 across and 0.625 x 25 / 40 down.
        EXPECT_FLOAT_EQ(scroller.control().travel, c.travel) << c.fault;
        ASSERT_EQ(scroller.mech->Count(0), 1u) << c.fault;
        const std::vector<DX_V::PCT> quad = BatchVertices(*scroller.mech, 0);
        ASSERT_GE(quad.size(), 4u) << c.fault;
        // Vertex order: corners 1, 0, 3, 2 of the rectangle.
        const float expected[4][4] = {{10, 45, 0, c.b}, {10, 20, 0, 0}, {110, 45, c.a, c.b},
                                      {110, 20, c.a, 0}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(quad[i].x, expected[i][0]) << c.fault << ", vertex " << i;
            EXPECT_FLOAT_EQ(quad[i].y, expected[i][1]) << c.fault << ", vertex " << i;
            // Only the far edges carry the window's ends. Across the scroll axis the window covers
            // the picture's full extent, so the text is cut in one direction only.
            EXPECT_FLOAT_EQ(quad[i].u, expected[i][2]) << c.fault << ", vertex " << i;
            EXPECT_FLOAT_EQ(quad[i].v, expected[i][3]) << c.fault << ", vertex " << i;
        }
    }
}

TEST(QN_ScrollingTex, WithoutAPictureThatHasASizeNoSpriteIsWritten)
{
    // A picture that did not load has no size; an object may also have no picture at all.
    const std::vector<ImageTextureInfo> cases[] = {{Picture(0, 0, 0, 0)}, {}};
    for (const std::vector<ImageTextureInfo>& pictures : cases)
    {
        // Built with a picture of size 0, so no sprite has been written before the loop puts in
        // its own case, one of which is an empty list.
        Scroller scroller(2, Picture(0, 0, 0, 0));
        scroller.control().renderBlock.TextureRecords() = pictures;
        // Called again because the picture records changed after the constructor's update. It must
        // leave the sprite alone and a travel of 0.
        scroller.control().UpdateSprite();
        EXPECT_FLOAT_EQ(scroller.control().travel, 0.0f);
        const std::vector<DX_V::PCT> quad = BatchVertices(*scroller.mech, 0);
        ASSERT_EQ(quad.size(), 4u) << "no sprite's buffer to look at";
        // 110 is the right edge of the rectangle, which two of the four vertices would hold if the
        // sprite had been written. The buffer itself exists either way.
        for (const DX_V::PCT& vertex : quad)
            EXPECT_FALSE(vertex.x == 110.0f) << "the sprite was written without a picture";
        EXPECT_TRUE(scroller.control().Passes(false, D3DXVECTOR2(0, 0)).empty());
    }
}

TEST(QN_ScrollingTex, EachDirectionStartsItsCycleOnItsOwnSide)
{
    const struct
    {
        const char* fault;
        int direction;
        float start;
    } cases[] = {
        {"0 starts at the travel", 0, 0.390625f},
        {"1 starts at minus the v extent", 1, -0.625f},
        {"2 starts at the travel", 2, 0.390625f},
        {"3 starts at minus the u extent", 3, -0.78125f},
    };
    for (const auto& c : cases)
    {
        Scroller scroller(c.direction, kFlat);
        // A value no direction starts from, so the check passes only if Reset really sets the
        // offset.
        scroller.control().offset = 123.0f;
        scroller.control().Reset();
        // Directions 0 and 2 start one window length ahead, at the travel, and run down.
        // Directions 1 and 3 start a whole picture extent behind, at minus 0.625 or 0.78125, and
        // run up.
        EXPECT_FLOAT_EQ(scroller.control().offset, c.start) << c.fault;
    }
}

TEST(QN_ScrollingTex, TheOffsetRunsAtTheCyclesVelocity)
{
    const struct
    {
        const char* fault;
        int direction;
        float velocity;
    } cases[] = {
        // (0.78125 + 0.390625) / 4 of the picture a second.
        {"direction 2 runs down u", 2, -0.29296875f},
        {"direction 3 runs up u", 3, 0.29296875f},
    };
    for (const auto& c : cases)
    {
        Scroller scroller(c.direction, kWide);
        QN_ScrollingTex& text = scroller.control();
        // Given after the constructor's Reset, so the start offset is already in place and only
        // the velocity depends on this cycle.
        GiveCycle(text, 4.0f);
        const float start = text.offset;
        scroller.mech->Update(0.1f);
        // In one cycle the offset covers the picture's extent and the window: 1.171875 in 4
        // seconds is 0.29296875 a second. Direction 2 runs towards smaller offsets, hence its
        // minus sign.
        EXPECT_FLOAT_EQ(text.velocity, c.velocity) << c.fault;
        EXPECT_NEAR(text.offset, start + 0.1f * c.velocity, 1e-6f) << c.fault;
        // Doubles the speed for the second frame. Its 0.1 seconds count as 0.2, so the two frames
        // together move the offset by 0.3 times the velocity.
        text.speed.SetValue(200);
        scroller.mech->Update(0.2f);
        EXPECT_NEAR(text.offset, start + 0.3f * c.velocity, 1e-6f)
            << c.fault << ": the step is the system's, times its speed";
    }
}

TEST(QN_ScrollingTex, NoCycleOrAHiddenLineKeepsTheStartOffset)
{
    Scroller still(2, kWide);
    // A cycle of 0 gives no time to spread the way over, so the offset has to stay at the start of
    // direction 2, the travel.
    GiveCycle(still.control(), 0.0f);
    for (float t : {0.1f, 0.2f, 0.3f})
    {
        still.mech->Update(t);
        EXPECT_FLOAT_EQ(still.control().offset, 0.390625f) << "a continuous line scrolled";
    }

    Scroller hidden(3, kWide);
    CycledLine& line = GiveCycle(hidden.control(), 4.0f);
    hidden.mech->Update(0.1f);
    // Shows that the line did scroll while shown: 0.1 seconds move the offset up by about 0.029.
    // Without this, the check for the hidden frames could pass on an offset that never moved.
    EXPECT_GT(hidden.control().offset, -0.78125f) << "a shown line did not scroll";
    line.Set(kPhaseHidden, 0.0f);
    for (float t : {0.2f, 0.3f})
    {
        hidden.mech->Update(t);
        EXPECT_FLOAT_EQ(hidden.control().offset, -0.78125f) << "a hidden line did not reset";
        // Disturbed again after the check, so the next hidden frame must reset it too. A reset
        // done only when the line turns hidden would fail the second time round.
        hidden.control().offset = 0.5f;
    }
}

TEST(QN_ScrollingTex, TheSpriteStaysCountedWithItsWindowAndFullOpacity)
{
    Scroller scroller(2, kWide);
    QN_ScrollingTex& text = scroller.control();
    CycledLine& line = GiveCycle(text, 4.0f);
    // A quarter of the intensity would give an ordinary sprite a lower alpha, so a full alpha at
    // the end shows that the time line was left out.
    line.Set(kPhaseFadingIn, 0.25f);
    // No transparency, so the colour itself asks for an alpha of 255 and any lower value must come
    // from the fade.
    text.renderBlock.colour.transparency.SetValue(0);
    for (float t : {0.1f, 0.2f, 0.3f})
        scroller.mech->Update(t);
    // The scrolling text writes its sprite itself and has no particles in the list. The frame's
    // usual building of vertices from that list must therefore not set the count to 0.
    ASSERT_EQ(scroller.mech->Count(0), 1u) << "the empty list's vertex build emptied the batch";
    const std::vector<DX_V::PCT> quad = BatchVertices(*scroller.mech, 0);
    ASSERT_GE(quad.size(), 4u);
    // Vertex 2 is on the right edge, so its u is the window's end, 0.78125 x 100 / 200. A sprite
    // built the usual way would overwrite it.
    EXPECT_FLOAT_EQ(quad[2].u, 0.390625f) << "the window was overwritten";
    EXPECT_FLOAT_EQ(quad[3].x, 110.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quad[i].colour >> 24, 0xFFu) << "the time line faded the scrolling text";
}

TEST(QN_TextLink, ThePointerOverTheRectangleShowsTheHandCursor)
{
    ScreenView view = ViewOfPicture(800, 600);
    // Declared after the view it points to, so it is gone before the view is destroyed.
    CurrentView current(&view);
    SetHandCursorShower(&CountHandCursor);
    QN_TextLink link;
    // Only the two opposite corners are given, and the cases below measure the hit against these
    // two alone.
    link.rectangle.corners[0].value = D3DXVECTOR3(100, 50, 0);
    link.rectangle.corners[3].value = D3DXVECTOR3(300, 150, 0);
    const struct
    {
        const char* fault;
        int x, y;
        bool hit;
    } cases[] = {
        {"the first corner is on the edge", 100, 50, true},
        {"the last corner is on the edge", 300, 150, true},
        {"inside", 200, 100, true},
        {"one pixel left", 99, 100, false},
        {"one pixel right", 301, 100, false},
        {"one pixel above", 200, 49, false},
        {"one pixel below", 200, 151, false},
    };
    for (const auto& c : cases)
    {
        g_handCursors = 0;
        // The edges belong to the rectangle: 100 and 300 are hits, 99 and 301 are not. One call
        // must give both the answer and, on a hit, exactly one showing of the cursor.
        EXPECT_EQ(link.OnMouseMove(c.x, c.y), c.hit) << c.fault;
        EXPECT_EQ(g_handCursors, c.hit ? 1 : 0) << c.fault;
    }
    // Hidden only after the cases have run. The point tried next is the one that was hit as
    // "inside", so the refusal can come only from the line.
    ScriptLine(link, kPhaseHidden, 0.0f);
    g_handCursors = 0;
    EXPECT_FALSE(link.OnMouseMove(200, 100)) << "a hidden link answered the pointer";
    EXPECT_EQ(g_handCursors, 0);
    // The shower is global, so it is taken out again before other tests move a pointer.
    SetHandCursorShower(nullptr);
}

TEST(QN_TextLink, WithoutAViewNothingIsHit)
{
    // Emptied here explicitly, so the result does not depend on which test ran before.
    CurrentViewSlot::Set(nullptr);
    QN_TextLink link;
    link.rectangle.corners[3].value = D3DXVECTOR3(300, 150, 0);
    EXPECT_FALSE(link.HitTest(10, 10));
}
