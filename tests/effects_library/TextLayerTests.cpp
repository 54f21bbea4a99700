// The text layers: the font value, the records of the three classes laid out by hand with their
// legacy timing and key, the text's sprite and texture window, the scroll's accumulators, and
// the link's hit rectangle and hand cursor.
#include "effects/fxsprites/TextLayers.h"

#include "document/archive/GuidText.h"
#include "document/resources/DocumentSlot.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/Timing.h"
#include "effects/services/HandCursor.h"
#include "particles/sprites/SpriteGeometry.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/layer/Layer.h"
#include "show/view/ScreenView.h"
#include "tests/effects_library/FXSpriteRecords.h"
#include "tests/particles/GeneratorTestSupport.h"
#include "tests/particles/SpriteTestControls.h"

#include <gtest/gtest.h>

#include <string>

using generator_test::ExpectEveryCutRefused;
using generator_test::ExpectWrittenAsReadAndFoundByName;
using generator_test::ReadRecordInto;
using sprite_test::ChangeCounter;
using sprite_test::StatFXRecord;
using timing_test::Bytes;

namespace
{
// The same text goes into the record and is compared with what GuidToText gives back, so it must
// keep that function's braces and dashes. Its digits are decimal throughout, which leaves the case
// of hex letters out of the comparison.
const qvi_string kKeyText = u"{12345678-1111-2222-0102-030405060708}";

// Settings 11 and -12, the text "Hi", font 24, 400, 5, "Verdana"; by version the legacy times
// t1 to t4 (t3 as given), the key of kKeyText named "stored" with flag 0; then the fixed-place
// record.
Bytes StaticTextRecord(int version, uint32_t shown = 3029)
{
    // The version in the header tells the reader which of the optional parts below to expect;
    // nothing else in the bytes marks them.
    Bytes bytes = Bytes().Header(u"QN_StaticTextConstructor", version);
    bytes.I32(11).I32(-12).Str(u"Hi").I32(24).U32(400).I32(5).Str(u"Verdana");
    // The four times end in 9 so that dropping the last digit shows: 3029 / 10 is 302, where
    // rounding would give 303.
    if (version == 1)
        bytes.U32(1009).U32(2019).U32(shown).U32(4039);
    // A version 2 record has neither the times nor the key. The name "stored" and the flag false
    // both differ from what the constructor sets, so a key that was never read cannot pass for a
    // read one.
    if (version >= 3)
        bytes.Str(kKeyText).Str(u"stored").Bool(false);
    // The sprite's record is nested whole at the end, so a wrong count of bytes in the text's own
    // part would misplace it.
    return bytes.Append(StatFXRecord(2));
}

// Period 4, direction 3, by version the texture height 40 and width 200, then the static text's
// record.
Bytes ScrollingTextRecord(int version)
{
    // The version here is the outer record's alone. The static text inside is written as version 3
    // in either case and so carries its key.
    Bytes bytes = Bytes().Header(u"QN_ScrollingTextConstructor", version).U32(4).I32(3);
    if (version >= 2)
        bytes.F32(40.0f).F32(200.0f);
    return bytes.Append(StaticTextRecord(3));
}

// The header says version 7 although the layout has only this one form: a reader that chose by the
// version would trip over it.
Bytes TextLinkRecord()
{
    return Bytes().Header(u"QN_TextLinkConstructor", 7).U32(99).Append(StaticTextRecord(3));
}

// The expected values must change together with the records that supply them: the first four come
// from StaticTextRecord, while the position, width, height and count come from the nested sprite
// record. A wrong value in the second group usually points to bytes miscounted before it.
void ExpectStaticFields(const QN_StaticTextConstructor& text, const std::string& what)
{
    EXPECT_EQ(text.firstTextSetting.value, 11) << what;
    EXPECT_EQ(text.secondTextSetting.value, -12) << what;
    EXPECT_EQ(text.text.value, u"Hi") << what;
    // The extra parentheses are needed because the macro would otherwise split its argument at the
    // commas inside the braces.
    EXPECT_TRUE((text.font.value == FontData{24, 400, 5, u"Verdana"})) << what;
    EXPECT_EQ(text.position.value, D3DXVECTOR3(1.5f, 2.5f, 3.5f)) << what;
    EXPECT_EQ(text.width.value, 70u) << what;
    EXPECT_EQ(text.height.value, 40u) << what;
    EXPECT_EQ(text.count.value, 3u) << what << ": the sprite record";
}

// Counts the hand cursor's showings for the lifetime of the object.
class HandCursorCount
{
public:
    // The count starts again at zero for a new object, but the count and the installed shower are
    // shared, so two counters must not live at the same time.
    HandCursorCount()
    {
        s_count = 0;
        SetHandCursorShower([] { ++s_count; });
    }
    // Without this the lambda would stay installed and go on counting in the tests that follow.
    ~HandCursorCount() { SetHandCursorShower(nullptr); }
    int Count() const { return s_count; }

private:
    // Static, because the lambda captures nothing and can reach only static data.
    static inline int s_count = 0;
};

// A current document whose 800 x 600 picture lies over the whole view at its own size, and a
// current screen view without zoom.
class TextLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LayerFrame& frame = m_document.GetLayerFrame();
        frame.pictureWidth = 800;
        frame.pictureHeight = 600;
        frame.horizontalScale = 1.0f;
        frame.verticalScale = 1.0f;
        // The corners go left bottom, left top, right bottom, right top. The last two numbers of
        // an entry are x / 800 and y / 600, so a point in the view and the same point in the
        // picture have equal coordinates.
        frame.placement[0] = {0, 600, 1, 0, 1};
        frame.placement[1] = {0, 0, 1, 0, 0};
        frame.placement[2] = {800, 600, 1, 1, 1};
        frame.placement[3] = {800, 0, 1, 1, 0};
        // The text layers find the document and the view through these global slots, so both must
        // be set before a test builds its text.
        MakeCurrentDocument(&m_document);
        CurrentViewSlot::Set(&m_view);
    }
    void TearDown() override
    {
        // The slots were given the addresses of members that die with the fixture, so they are
        // emptied while those members still exist.
        CurrentViewSlot::Set(nullptr);
        MakeCurrentDocument(nullptr);
    }

    timing_test::ScriptedLine& ScriptLine(QN_StaticTextConstructor& text)
    {
        auto line = std::make_unique<timing_test::ScriptedLine>(kPhaseShown, 1.0f);
        // The reference is taken before the pointer is moved away. It stays good only as long as
        // the text lives and keeps this time line; setting another line on the text would leave it
        // dangling.
        timing_test::ScriptedLine& held = *line;
        text.timing.SetTimeLine(std::move(line));
        return held;
    }

    // Declared before the document and the view, so it is built before them and destroyed after
    // them. Tests also read from it the number of the latest GUID handed out.
    timing_test::FakePlatform platform;

private:
    QVI_DocResManager m_document;
    ScreenView m_view;
};
} // namespace

TEST(FontData, DefaultsToBoldArial32AndComparesEveryField)
{
    const FontData font;
    EXPECT_TRUE((font == FontData{32, 700, 0, u"Arial"}));
    EXPECT_FALSE((font == FontData{33, 700, 0, u"Arial"})) << "the size";
    EXPECT_FALSE((font == FontData{32, 400, 0, u"Arial"})) << "the weight";
    EXPECT_FALSE((font == FontData{32, 700, 1, u"Arial"})) << "the third value";
    EXPECT_FALSE((font == FontData{32, 700, 0, u"arial"})) << "the face, character for character";
}

TEST(FontData, AsAParameterOnlyADifferentFontTellsItsListeners)
{
    // The parameter already holds the default font, so setting an equal one must answer false and
    // leave the listener's count at 0.
    FontMediaParam font;
    ChangeCounter heard;
    font.AppendListener(&heard);
    EXPECT_FALSE(font.SetValue(FontData{}));
    EXPECT_EQ(heard.changes, 0);
    EXPECT_TRUE(font.SetValue(FontData{32, 700, 0, u"Courier"}));
    EXPECT_EQ(heard.changes, 1);
    EXPECT_EQ(font.UndoControl().LastValue().faceName, u"Courier") << "the undo control heard";
    // The counter is declared after the font and dies first, so it is taken off the list before
    // the font could be left pointing at it.
    font.RemoveListener(&heard);
}

TEST_F(TextLayerTest, AStaticTextStartsRedFadingByOpacityUnderANewKey)
{
    const QN_StaticTextConstructor text;
    // Red sits in the lowest byte of the stored colour, so 255 is full red with no green or blue.
    EXPECT_EQ(text.colour.value, 255u) << "red";
    EXPECT_EQ(text.timing.flags & 1, 1);
    EXPECT_EQ(text.timing.timeMode.value, 1);
    EXPECT_EQ(text.classTag, 2);
    // The fake platform's number matches the latest GUID, so this holds only while nothing else
    // asks for a GUID after the text is built.
    EXPECT_EQ(text.key.guid.Data1, platform.issued) << "a GUID of its own";
    EXPECT_TRUE(text.key.name.empty());
    EXPECT_TRUE(text.key.flag);
    EXPECT_TRUE((text.font.value == FontData{}));
    // The middle of the fixture's 800 x 600 picture.
    EXPECT_EQ(text.position.value, D3DXVECTOR3(400, 300, 0));
}

TEST_F(TextLayerTest, EachStaticVersionCarriesItsFieldsTimingAndKey)
{
    const struct
    {
        const char* what;
        int version;
        uint32_t shown;
        bool randomLine;
        bool storedKey;
    } cases[] = {
        {"version 3: the key", 3, 3029, false, true},
        {"version 2: neither timing nor key", 2, 3029, false, false},
        {"version 1: the legacy timing", 1, 3029, true, false},
        {"version 1 without a shown time: nothing converted", 1, 0, false, false},
    };
    for (const auto& c : cases)
    {
        QN_StaticTextConstructor text;
        // The key and the time line are noted before the read, since a record may replace either.
        // Comparing with them afterwards shows whether the constructor's own were kept.
        const GUID made = text.key.guid;
        const QVI_Timing* before = text.timing.Current();
        ASSERT_TRUE(ReadRecordInto(StaticTextRecord(c.version, c.shown).Get(), text)) << c.what;
        ExpectStaticFields(text, c.what);
        // Only version 3 brings a key. For the older versions the GUID made by the constructor
        // must survive the read.
        if (c.storedKey)
        {
            EXPECT_EQ(GuidToText(text.key.guid), kKeyText) << c.what;
            EXPECT_EQ(text.key.name, u"stored") << c.what;
            EXPECT_FALSE(text.key.flag) << c.what;
        }
        else
            EXPECT_TRUE(text.key.guid == made) << c.what << ": the constructor's key";
        const auto* random = dynamic_cast<const QVI_RandomTimeLine*>(text.timing.Current());
        if (!c.randomLine)
        {
            // The pointers are compared, not the contents: without a conversion the very same line
            // object must still be in place. This covers version 1 with t3 at 0 too, although its
            // other three times are not zero.
            EXPECT_EQ(text.timing.Current(), before) << c.what << ": the base records' line";
            continue;
        }
        ASSERT_NE(random, nullptr) << c.what;
        // Whole-number division drops the rest, so 4039 gives 403. The minimum and the maximum get
        // the same number, which leaves the random range a single value to pick.
        EXPECT_EQ(random->hiddenRange.minimum.value, 403u) << "t4 4039 / 10";
        EXPECT_EQ(random->hiddenRange.maximum.value, 403u);
        EXPECT_EQ(random->shownRange.minimum.value, 302u) << "t3 3029 / 10";
        EXPECT_EQ(random->shownRange.maximum.value, 302u);
        // 1009 / 10 is 100 hundredths, so 1 second; 2019 / 10 is 201 hundredths, so 2.01 seconds.
        // A division in floating point would give 1.009 and 2.019 and fail here.
        EXPECT_FLOAT_EQ(random->fadeIn.Seconds(), 1.0f) << "t1 1009 / 10 hundredths";
        EXPECT_FLOAT_EQ(random->fadeOut.Seconds(), 2.01f) << "t2 2019 / 10 hundredths";
    }
}

TEST_F(TextLayerTest, TheScrollingTextAndTheLinkCarryTheirFieldsOverTheStaticText)
{
    for (const int version : {1, 2})
    {
        const std::string what = "scrolling version " + std::to_string(version);
        QN_ScrollingTextConstructor scrolling;
        ASSERT_TRUE(ReadRecordInto(ScrollingTextRecord(version).Get(), scrolling)) << what;
        EXPECT_EQ(scrolling.scrollPeriod.value, 4u) << what;
        EXPECT_EQ(scrolling.direction.value, 3) << what;
        // Version 1 has no texture sizes, so they stay at 0, the value for which the sprite shows
        // the whole picture.
        EXPECT_EQ(scrolling.textureHeight, version == 2 ? 40.0f : 0.0f) << what;
        EXPECT_EQ(scrolling.textureWidth, version == 2 ? 200.0f : 0.0f) << what;
        ExpectStaticFields(scrolling, what);
    }
    QN_TextLinkConstructor link;
    ASSERT_TRUE(ReadRecordInto(TextLinkRecord().Get(), link)) << "its own version unexamined";
    EXPECT_EQ(link.linkValue.value, 99u);
    ExpectStaticFields(link, "the link");
}

TEST_F(TextLayerTest, EachRecordIsWrittenAsReadFoundByNameAndRefusedWhenCut)
{
    // These use the fullest layouts the helpers can build, so that the key and the texture sizes
    // are part of the bytes compared.
    ExpectWrittenAsReadAndFoundByName<QN_StaticTextConstructor>(StaticTextRecord(3).Get());
    ExpectWrittenAsReadAndFoundByName<QN_ScrollingTextConstructor>(ScrollingTextRecord(2).Get());
    ExpectWrittenAsReadAndFoundByName<QN_TextLinkConstructor>(TextLinkRecord().Get());
    // The static text is cut in its version 1 form to reach the four times. The key of version 3
    // is covered by the two records below, which contain it.
    ExpectEveryCutRefused<QN_StaticTextConstructor>(StaticTextRecord(1).Get());
    ExpectEveryCutRefused<QN_ScrollingTextConstructor>(ScrollingTextRecord(2).Get());
    ExpectEveryCutRefused<QN_TextLinkConstructor>(TextLinkRecord().Get());
}

TEST_F(TextLayerTest, TheSpriteIsTheTextsSizeAtThePositionInTheTint)
{
    QN_StaticTextConstructor text;
    text.position.value = D3DXVECTOR3(120, 80, 2);
    // An odd width, so that halving it as a whole number would give 3 and not the 3.5 expected
    // below.
    text.width.value = 7;
    text.height.value = 30;
    text.colour.value = 0x00332211;
    SpriteParticle sprite;
    // Set before the update, because UpdateParticle multiplies this factor into the alpha of the
    // colour it writes.
    sprite.alphaFactor = 0.5f;
    text.UpdateParticle(sprite);
    EXPECT_EQ(sprite.position, D3DXVECTOR3(120, 80, 2));
    EXPECT_EQ(sprite.halfWidth, 3.5f);
    EXPECT_EQ(sprite.halfHeight, 15.0f);
    // The stored colour has red lowest and the sprite's has blue lowest, so 0x332211 turns into
    // 0x112233. The alpha is 255 x 0.5 = 127.5, cut to 127, which is 0x7F.
    EXPECT_EQ(sprite.colour, 0x7F112233u) << "the tint, its alpha times the sprite's factor";
    EXPECT_EQ(sprite.horizontalRange[1], 1.0f) << "the whole picture";
}

TEST_F(TextLayerTest, AnUnplacedTextGetsANewKeyAndTheMiddleAPlacedOneKeepsBoth)
{
    for (const uint8_t keepGuid : {uint8_t(0), uint8_t(1)})
    {
        QN_StaticTextConstructor text;
        // A key unlike a fresh one in its GUID, name and flag, so that each part shows whether
        // AcquireResources replaced it.
        text.key = RenderTextureKey{timing_test::MakeGuid(77), u"old", false};
        text.position.value = D3DXVECTOR3(10, 20, 0);
        text.keepGuid = keepGuid;
        // With keepGuid at 0 this gives the text a new key and moves it to x 400, half the
        // picture's width of 800. With 1 the key and the x of 10 stay.
        text.AcquireResources();
        const std::string what = keepGuid ? "placed" : "not placed";
        EXPECT_EQ(text.key.guid == timing_test::MakeGuid(77), keepGuid == 1) << what;
        EXPECT_EQ(text.key.name.empty(), keepGuid == 0) << what;
        EXPECT_EQ(text.key.flag, keepGuid == 0) << what;
        EXPECT_EQ(text.position.value.x, keepGuid ? 10.0f : 400.0f) << what;
        EXPECT_FALSE(text.textPicture) << what << ": no picture without a device";
        QN_2D_Light layer;
        ParticleGeomArray geometry;
        EXPECT_FALSE(text.SetupEffect(layer, geometry)) << what << ": the text draws itself";
    }
}

TEST_F(TextLayerTest, TheScrollingTextShowsTheWindowTheTextureSizesGive)
{
    const struct
    {
        const char* what;
        float textureWidth, textureHeight;
        float u, v;
    } cases[] = {
        {"texture twice the text", 200, 40, 0.5f, 0.5f},
        {"no texture sizes: the whole picture", 0, 0, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        QN_ScrollingTextConstructor scrolling;
        scrolling.width.value = 100;
        scrolling.height.value = 20;
        scrolling.textureWidth = c.textureWidth;
        scrolling.textureHeight = c.textureHeight;
        SpriteParticle sprite;
        // The window is the text's size over the texture's: 100 / 200 and 20 / 40 both give 0.5.
        // Where the texture sizes are 0 there is nothing to divide by, and the range runs to 1.
        scrolling.UpdateParticle(sprite);
        EXPECT_EQ(sprite.horizontalRange[0], 0.0f) << c.what;
        EXPECT_EQ(sprite.horizontalRange[1], c.u) << c.what;
        EXPECT_EQ(sprite.verticalRange[0], 0.0f) << c.what;
        EXPECT_EQ(sprite.verticalRange[1], c.v) << c.what;
        // The sprite keeps half the text's width of 100 whatever the texture's size is; only the
        // window into the picture changes.
        EXPECT_EQ(sprite.halfWidth, 50.0f) << c.what;
    }
}

TEST_F(TextLayerTest, TheScrollMovesByTheStepOverThePeriodAlongItsDirection)
{
    const struct
    {
        int direction;
        D3DXVECTOR2 pair;
    } cases[] = {{2, {0.75f, 0.0f}}, {3, {-0.75f, 0.0f}}, {0, {0.0f, -0.25f}}, {1, {0.0f, 0.25f}}};
    for (const auto& c : cases)
    {
        QN_ScrollingTextConstructor scrolling;
        // The line must be shown for the scroll to move, since a hidden one sets the accumulators
        // back to zero.
        ScriptLine(scrolling);
        scrolling.direction.value = c.direction;
        scrolling.scrollPeriod.value = 1;
        scrolling.speed.value = 100; // a step of 0.25 for an eighth of a second
        scrolling.AdvanceTime(0.125f);
        // Asserted first, because the expected pairs rest on this step. Over a period of 1 the
        // step of 0.25 shifts the pair by 0.75 horizontally but by 0.25 vertically, with opposite
        // signs for the two directions of an axis.
        ASSERT_EQ(scrolling.Step(), 0.25f);
        // Must follow AdvanceTime, which sets the step that the scroll consumes.
        scrolling.AdvanceScroll();
        EXPECT_FLOAT_EQ(scrolling.scrollPair.x, c.pair.x) << "direction " << c.direction;
        EXPECT_FLOAT_EQ(scrolling.scrollPair.y, c.pair.y) << "direction " << c.direction;
    }
}

TEST_F(TextLayerTest, AHiddenLineZeroesTheScrollAndAPeriodOfZeroHoldsIt)
{
    QN_ScrollingTextConstructor scrolling;
    timing_test::ScriptedLine& line = ScriptLine(scrolling);
    scrolling.direction.value = 2;
    scrolling.AdvanceTime(0.1f);
    scrolling.AdvanceScroll();
    // A new scrolling text starts its first accumulator at a third, which for direction 2 is a
    // shift of zero. A period of 0 must leave it there and never be divided by.
    EXPECT_FLOAT_EQ(scrolling.firstAccumulator, 1.0f / 3.0f) << "period 0 advances nothing";
    EXPECT_NEAR(scrolling.scrollPair.x, 0.0f, 1e-6f);
    scrolling.scrollPeriod.value = 2;
    // A nonzero second accumulator and a period that would scroll, so the zeros checked below can
    // come only from the hidden line.
    scrolling.secondAccumulator = 0.5f;
    line.Set(kPhaseHidden, 0.0f);
    scrolling.AdvanceTime(0.2f);
    scrolling.AdvanceScroll();
    EXPECT_EQ(scrolling.firstAccumulator, 0.0f);
    EXPECT_EQ(scrolling.secondAccumulator, 0.0f);
}

TEST_F(TextLayerTest, TheLinksRectangleSpansTheHalvedSizesEdgesIncluded)
{
    QN_TextLinkConstructor link;
    link.position.value = D3DXVECTOR3(100, 200, 0);
    // The sizes are odd because they are halved as whole numbers: 7 gives 3 and 5 gives 2, so the
    // rectangle runs from 97 to 103 and from 198 to 202. With a half of 3.5 the point at 96.9
    // would be hit.
    link.width.value = 7;
    link.height.value = 5;
    const struct
    {
        float x, y;
        bool hit;
    } cases[] = {{97, 200, true},  {103, 200, true}, {96.9f, 200, false},  {103.1f, 200, false},
                 {100, 198, true}, {100, 202, true}, {100, 197.9f, false}, {100, 202.1f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(link.HitTest(c.x, c.y), c.hit) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(TextLayerTest, TheLinkShowsTheHandCursorOnlyWhileShownAndHit)
{
    QN_TextLinkConstructor link;
    timing_test::ScriptedLine& line = ScriptLine(link);
    link.position.value = D3DXVECTOR3(100, 200, 0);
    link.width.value = 40;
    link.height.value = 20;
    HandCursorCount cursor;
    // The rectangle runs from 80 to 120 and from 190 to 210, so this point is well inside. The
    // call both answers the hit and shows the cursor once.
    EXPECT_TRUE(link.OnMouseMove(110, 205));
    EXPECT_EQ(cursor.Count(), 1);
    EXPECT_FALSE(link.OnMouseMove(300, 205)) << "beside the text";
    EXPECT_EQ(cursor.Count(), 1);
    line.Set(kPhaseHidden, 0.0f);
    // The same point as the first hit, so only the time line's phase can be the reason for the
    // refusal.
    EXPECT_FALSE(link.OnMouseMove(110, 205)) << "hidden, it ignores the pointer";
    EXPECT_EQ(cursor.Count(), 1);
    line.Set(kPhaseFadingOut, 0.5f);
    EXPECT_TRUE(link.OnMouseMove(110, 205)) << "fading is not hidden";
    EXPECT_EQ(cursor.Count(), 2);
}

TEST(TextLink, WithoutACurrentScreenViewNothingIsHit)
{
    QN_TextLinkConstructor link;
    // The point is the text's own position, which a current view would make a hit. The test does
    // without the fixture, as that would set such a view.
    EXPECT_FALSE(link.HitTest(link.position.value.x, link.position.value.y));
}
