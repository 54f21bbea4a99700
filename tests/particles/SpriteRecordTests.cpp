// The records of the view object, the sprite properties and the effect-drawn and glowing sprite
// controls, from bytes laid out field by field: what each version carries and leaves, where a
// reader stops, and the round trip of what the writers write.
#include "tests/particles/GeneratorTestSupport.h"
#include "tests/particles/SpriteTestControls.h"

#include <gtest/gtest.h>

#include <vector>

using generator_test::ReadRecordInto;
using generator_test::RecordOf;
using namespace sprite_test;
using timing_test::Bytes;

namespace
{
class TestViewObject : public QN_ViewObjCtrl
{
public:
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override { return nullptr; }
};

Bytes SceneObjectNamed(const qvi_string& name)
{
    return Bytes().Header(u"QN_ABObj_Constructor", 1).Str(name);
}

// The view object's record of the version: the pixel block 80, 560, 60, 420 with 7 and 9
// after it, the fractions, the view flag, the speed from version 2, then a scene-object record.
Bytes ViewObjectRecord(int version, uint32_t speed)
{
    Bytes bytes = Bytes().Header(u"QN_ViewObjCtrl", version);
    bytes.I32(80).I32(560).I32(60).I32(420).I32(7).I32(9);
    bytes.F32(0.125f).F32(0.875f).F32(0.25f).F32(0.75f).Bool(true);
    if (version > 1)
        bytes.U32(speed);
    return bytes.Append(SceneObjectNamed(u"viewed"));
}

// An inline picture of the oldest records: resource id, module, the bytes, the file name.
Bytes InlinePicture(uint32_t id, const qvi_string& fileName)
{
    return Bytes().U32(id).Str(u"legacy.dll").U32(3).U8(0x89).U8(0x50).U8(0x4E).Str(fileName);
}

// Counts that a record's sizes stand for, for the cut and oversized forms of the oldest one.
struct InlineCounts
{
    int32_t frames = 2;
    int32_t durations = 2;
};

// The sprite properties' record of the version, every field a value of its own: count 12, the
// view speed 75 in versions 1 and 2, size 48, transparency 40, additive blending, tint
// 0x00112233, the five alpha and scale floats, the pictures (inline in version 1: frames 11
// and 12, second picture 13; linked from version 2), reserved 3 and 2.5, a strip of 4 frames at
// 8 a second, then by version the durations 0.25 and 0.5, texture mode 2, mirrors 5 and 6,
// static 9 and sprite speed 150.
Bytes SpriteRecord(int version, InlineCounts counts = {})
{
    Bytes bytes = Bytes().Header(u"QN_BaseSpriteProp", version);
    bytes.Append(ViewObjectRecord(1, 0)).U32(12);
    if (version <= 2)
        bytes.U32(75);
    bytes.U32(48).U32(40).I32(1).I32(0x00112233);
    bytes.F32(0.5f).F32(0.2f).F32(0.9f).F32(0.75f).F32(1.5f);
    if (version == 1)
    {
        bytes.I32(counts.frames).Append(InlinePicture(11, u"a.png"));
        bytes.Append(InlinePicture(12, u"b.png")).Append(InlinePicture(13, u"glow.png"));
    }
    else
        bytes.Str(u"C:\\sprite.png").I64(1234).Str(u"C:\\glow.png").I64(5678);
    bytes.U32(3).F32(2.5f).U32(4).F32(8.0f).Bool(true);
    if (version == 1)
        return bytes.I32(counts.durations).F32(0.25f).F32(0.5f);
    if (version >= 4)
        bytes.I32(2);
    if (version >= 5)
        bytes.I32(5).I32(6);
    if (version >= 6)
        bytes.I32(9);
    if (version >= 7)
        bytes.U32(150);
    return bytes;
}

// The fields every version carries.
void ExpectCommonSpriteFields(const QN_BaseSpriteProp& control, const char* what)
{
    EXPECT_EQ(control.name, u"viewed") << what << ": the view object's record was not read";
    EXPECT_EQ(control.left, 0.125f) << what;
    EXPECT_EQ(control.count.value, 12u) << what;
    EXPECT_EQ(control.size.value, 48u) << what;
    EXPECT_EQ(control.transparency.value, 40u) << what;
    EXPECT_EQ(control.Alpha(), 153) << what << ": the alpha byte was not derived from 40 %";
    EXPECT_EQ(control.blendMode.value, 1) << what;
    EXPECT_EQ(control.colour.value, 0x00112233u) << what;
    EXPECT_EQ(control.alphaRate, 0.5f) << what;
    EXPECT_EQ(control.alphaMinimum, 0.2f) << what;
    EXPECT_EQ(control.alphaMaximum, 0.9f) << what;
    EXPECT_EQ(control.scaleMinimum, 0.75f) << what;
    EXPECT_EQ(control.scaleMaximum, 1.5f) << what;
    EXPECT_EQ(control.reservedCount, 3u) << what;
    EXPECT_EQ(control.reservedRate, 2.5f) << what;
    EXPECT_EQ(control.frameCount, 4u) << what;
    EXPECT_EQ(control.frameRate, 8.0f) << what;
    EXPECT_TRUE(control.stripAnimation) << what;
}
} // namespace

TEST(ViewObjectRecord, EveryFieldIsReadAndVersionOneKeepsTheSpeed)
{
    const struct
    {
        const char* what;
        int version;
        unsigned int speed;
    } cases[] = {
        {"version 2 stores the speed", 2, 75},
        {"version 1 has no speed: the default 50 stays", 1, 50},
    };
    for (const auto& c : cases)
    {
        ChangeCounter heard;
        TestViewObject object;
        object.pixelRect.left.AppendListener(&heard);
        ASSERT_TRUE(ReadRecordInto(ViewObjectRecord(c.version, 75), object)) << c.what;
        EXPECT_EQ(object.pixelRect.left.value, 80) << c.what;
        EXPECT_EQ(object.pixelRect.right.value, 560) << c.what;
        EXPECT_EQ(object.pixelRect.top.value, 60) << c.what;
        EXPECT_EQ(object.pixelRect.bottom.value, 420) << c.what;
        EXPECT_EQ(object.pixelRect.firstExtra.value, 7) << c.what;
        EXPECT_EQ(object.pixelRect.secondExtra.value, 9) << c.what;
        EXPECT_EQ(heard.changes, 0) << c.what << ": the pixel block told its listeners";
        EXPECT_EQ(object.left, 0.125f) << c.what;
        EXPECT_EQ(object.right, 0.875f) << c.what;
        EXPECT_EQ(object.top, 0.25f) << c.what;
        EXPECT_EQ(object.bottom, 0.75f) << c.what;
        EXPECT_TRUE(object.viewFlag) << c.what;
        EXPECT_EQ(object.speed.value, c.speed) << c.what;
        EXPECT_EQ(object.name, u"viewed") << c.what << ": the base record was not read";
    }
}

TEST(ViewObjectRecord, TheRecordWrittenIsReadBackAndACutOneFails)
{
    TestViewObject written;
    written.left = 0.25f;
    written.bottom = 0.5f;
    written.speed.value = 33;
    written.viewFlag = true;
    written.name = u"round";
    const std::vector<uint8_t> bytes = RecordOf(written);
    TestViewObject read;
    ASSERT_TRUE(ReadRecordInto(bytes, read));
    EXPECT_EQ(read.speed.value, 33u);
    EXPECT_EQ(read.left, 0.25f);
    EXPECT_EQ(RecordOf(read), bytes);
    const std::vector<uint8_t> whole = ViewObjectRecord(2, 75).Get();
    TestViewObject cutShort;
    EXPECT_FALSE(ReadRecordInto(std::vector<uint8_t>(whole.begin(), whole.end() - 3), cutShort))
        << "a record cut in its base record was taken";
}

TEST(SpriteRecord, VersionSevenCarriesEveryField)
{
    TestSpriteControl control;
    ASSERT_TRUE(ReadRecordInto(SpriteRecord(7), control));
    ExpectCommonSpriteFields(control, "version 7");
    EXPECT_EQ(control.speed.value, 50u) << "a version-7 record has no view speed of its own";
    EXPECT_EQ(control.mainImage.Path(), u"C:\\sprite.png");
    EXPECT_EQ(control.mainImage.Stamp(), 1234);
    EXPECT_EQ(control.secondImage.Path(), u"C:\\glow.png");
    EXPECT_EQ(control.secondImage.Stamp(), 5678);
    EXPECT_EQ(control.textureMode, 2);
    EXPECT_EQ(control.mirrorHorizontally.value, 5);
    EXPECT_EQ(control.mirrorVertically.value, 6);
    EXPECT_EQ(control.isStatic.value, 9);
    EXPECT_EQ(control.spriteSpeed.value, 150u);
    EXPECT_FLOAT_EQ(control.spriteSpeed.Result(), 1.0f) << "the raw speed is stored only";
    const TestSpriteControl copy(control);
    EXPECT_FLOAT_EQ(copy.spriteSpeed.Result(), 1.5f) << "the copy derives the sprite speed";
}

TEST(SpriteRecord, TheRecordWrittenIsReadBack)
{
    TestSpriteControl read;
    ASSERT_TRUE(ReadRecordInto(SpriteRecord(7), read));
    const std::vector<uint8_t> bytes = RecordOf(read);
    TestSpriteControl again;
    ASSERT_TRUE(ReadRecordInto(bytes, again));
    EXPECT_EQ(RecordOf(again), bytes);
    ExpectCommonSpriteFields(again, "the round trip");
    EXPECT_EQ(again.isStatic.value, 9);
    EXPECT_EQ(again.spriteSpeed.value, 150u);
}

// Below version 4 the texture mode, the mirrors, the static flag and the sprite speed are not
// stored. The mirrors a subclass read from its own fields before this record stay; the texture
// mode, the static flag and the sprite speed take their defaults.
TEST(SpriteRecord, OlderVersionsLeaveTheMirrorsAndDefaultTheRest)
{
    for (int version : {3, 2, 1})
    {
        TestSpriteControl control;
        control.mirrorHorizontally.value = 1;
        control.mirrorVertically.value = 1;
        control.textureMode = 1;
        control.isStatic.value = 1;
        control.spriteSpeed.value = 40;
        ASSERT_TRUE(ReadRecordInto(SpriteRecord(version), control)) << "version " << version;
        ExpectCommonSpriteFields(control, "an older version");
        EXPECT_EQ(control.mirrorHorizontally.value, 1) << "version " << version;
        EXPECT_EQ(control.mirrorVertically.value, 1) << "version " << version;
        EXPECT_EQ(control.textureMode, 0) << "version " << version;
        EXPECT_EQ(control.isStatic.value, 0) << "version " << version;
        EXPECT_EQ(control.spriteSpeed.value, 100u) << "version " << version;
    }
    TestSpriteControl third;
    ASSERT_TRUE(ReadRecordInto(SpriteRecord(3), third));
    EXPECT_EQ(third.speed.value, 50u) << "version 3 carries no view speed";
    TestSpriteControl second;
    ASSERT_TRUE(ReadRecordInto(SpriteRecord(2), second));
    EXPECT_EQ(second.speed.value, 75u) << "the view speed after the count reaches the view object";
    EXPECT_EQ(second.mainImage.Path(), u"C:\\sprite.png") << "version 2 links its pictures";
}

TEST(SpriteRecord, VersionOneCarriesItsPicturesInline)
{
    TestSpriteControl control;
    ASSERT_TRUE(ReadRecordInto(SpriteRecord(1), control));
    ExpectCommonSpriteFields(control, "version 1");
    EXPECT_EQ(control.speed.value, 75u);
    ASSERT_EQ(control.legacyFrames.size(), 2u);
    EXPECT_EQ(control.legacyFrames[0].ResourceId(), 11);
    EXPECT_EQ(control.legacyFrames[1].ResourceId(), 12);
    EXPECT_EQ(control.legacyFrames[1].Name(), u"b.png");
    EXPECT_EQ(control.legacyFrames[0].Size(), 3u);
    EXPECT_EQ(control.legacySecondPicture.ResourceId(), 13);
    EXPECT_EQ(control.legacyFrameDurations, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_TRUE(control.mainImage.Path().empty()) << "version 1 has no links";
    const TestSpriteControl copy(control);
    EXPECT_EQ(copy.legacyFrames.size(), 2u) << "the copy lost the inline frames";
    EXPECT_EQ(copy.legacyFrameDurations.size(), 2u);
    EXPECT_EQ(copy.legacySecondPicture.ResourceId(), 13);
}

// The frame and duration counts come from the document: one the bytes left cannot hold would
// otherwise size a list from a number the document made up.
TEST(SpriteRecord, AnInlineCountPastTheBytesFailsTheLoad)
{
    const struct
    {
        const char* fault;
        InlineCounts counts;
    } cases[] = {
        {"a million frames", {1000000, 2}},
        {"a negative frame count", {-1, 2}},
        {"a million durations", {2, 1000000}},
        {"three durations where two are stored", {2, 3}},
    };
    for (const auto& c : cases)
    {
        TestSpriteControl control;
        EXPECT_FALSE(ReadRecordInto(SpriteRecord(1, c.counts), control)) << c.fault;
        EXPECT_LE(control.legacyFrameDurations.size(), 2u) << c.fault;
    }
}

TEST(SpriteRecord, TheImageInfoIsTheMainImageAndOneStripFrame)
{
    TestSpriteControl control;
    control.textureMode = 2;
    const struct
    {
        uint32_t frames;
        float scale;
    } cases[] = {{4, 0.25f}, {1, 1.0f}, {0, 1.0f}};
    for (const auto& c : cases)
    {
        control.frameCount = c.frames;
        const ImageInfo info = control.GetImageInfo(0);
        EXPECT_EQ(info.link, &control.mainImage) << c.frames << " frames";
        EXPECT_EQ(info.mode, 2) << c.frames << " frames";
        EXPECT_EQ(info.flag, 0) << c.frames << " frames";
        EXPECT_FLOAT_EQ(info.scale, c.scale) << c.frames << " frames: a strip of none is one";
    }
    control.colour.value = 0x00123456;
    std::vector<ImageLinkUse> links(1);
    control.CollectImageLinks(links);
    ASSERT_EQ(links.size(), 2u) << "the link is appended";
    EXPECT_EQ(links[1].link, &control.mainImage);
    EXPECT_EQ(links[1].colour, 0x00123456u);
}

TEST(SpriteRecord, WithoutADocumentTheInlinePicturesStay)
{
    TestSpriteControl control;
    ASSERT_TRUE(ReadRecordInto(SpriteRecord(1), control));
    control.LoadTextures();
    EXPECT_EQ(control.legacyFrames.size(), 2u);
    EXPECT_TRUE(control.mainImage.Path().empty());
}

namespace
{
// The effect-drawn base's record of its own version 3 over a version-2 sprite record, whose
// view speed only a reader given version 2 finds.
Bytes FXRecord()
{
    return Bytes()
        .Header(u"QN_FXParticleSystemCtrl", 3)
        .Str(u"common_res.dll")
        .I64(97)
        .Append(SpriteRecord(2));
}

Bytes GlowRecord(uint32_t strength)
{
    return Bytes().Header(u"QN_GlowEffectCtrl", 1).I32(0x00405060).U32(strength).Append(FXRecord());
}
} // namespace

TEST(GlowRecord, TheEffectRecordPassesTheSpriteVersionOn)
{
    ChangeCounter heard;
    TestFXControl control;
    control.effect.AppendListener(&heard);
    // The control is an FX sprite control: its record wraps the effect-drawn base's.
    const Bytes record = Bytes().Header(u"QN_BaseFXCtrl", 1).Append(FXRecord());
    ASSERT_TRUE(ReadRecordInto(record, control)) << "the reader did not stop at the end";
    EXPECT_EQ(heard.changes, 0) << "the effect link told its listeners";
    EXPECT_EQ(control.effect.Path(), u"common_res.dll");
    EXPECT_EQ(control.effect.Stamp(), 97);
    EXPECT_EQ(control.speed.value, 75u) << "the sprite record was not read as version 2";
    ExpectCommonSpriteFields(control, "under the effect link");
}

TEST(GlowRecord, OnlyAChangedStrengthTellsItsListeners)
{
    const struct
    {
        const char* what;
        uint32_t strength;
        int changes;
        float factor;
    } cases[] = {
        {"the current strength notifies nobody", 100, 0, 1.0f},
        {"another strength derives the factor", 250, 1, 2.5f},
        {"no strength", 0, 1, 0.0f},
    };
    for (const auto& c : cases)
    {
        ChangeCounter heard;
        TestGlowControl control;
        control.glowStrength.AppendListener(&heard);
        ASSERT_TRUE(ReadRecordInto(GlowRecord(c.strength), control)) << c.what;
        EXPECT_EQ(heard.changes, c.changes) << c.what;
        EXPECT_EQ(control.glowStrength.value, c.strength) << c.what;
        EXPECT_FLOAT_EQ(control.glowStrength.Result(), c.factor) << c.what;
        EXPECT_EQ(control.glowColour.value, 0x00405060u) << c.what;
        EXPECT_EQ(control.effect.Stamp(), 97) << c.what;
        EXPECT_EQ(control.speed.value, 75u) << c.what;
    }
}

TEST(GlowRecord, TheRecordWrittenIsReadBack)
{
    TestGlowControl read;
    ASSERT_TRUE(ReadRecordInto(GlowRecord(250), read));
    const std::vector<uint8_t> bytes = RecordOf(read);
    TestGlowControl again;
    ASSERT_TRUE(ReadRecordInto(bytes, again));
    EXPECT_EQ(RecordOf(again), bytes);
    EXPECT_EQ(again.glowStrength.value, 250u);
    EXPECT_EQ(again.glowColour.value, 0x00405060u);
    EXPECT_EQ(again.effect.Stamp(), 97);
    ExpectCommonSpriteFields(again, "the glow round trip");
}
