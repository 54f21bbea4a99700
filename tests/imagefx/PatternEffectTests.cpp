// The pattern brush and the background copy without a device: the pattern's frame clock, the
// mix colour, the placement of the pattern over the picture, the copy's offset, and the records
// of the three classes read by class name.
#include "tests/imagefx/TestEffects.h"

#include "imagefx/base/EffectRuntime.h"
#include "imagefx/pattern/BackgroundCopy.h"
#include "imagefx/pattern/PatternBrush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

using namespace imagefx_test;

namespace
{
constexpr float kTolerance = 1e-5f;

// A pattern of that many frames (no textures natively) and durations, width x height pixels.
PatternFrames Frames(size_t count, std::vector<float> durations, uint32_t width = 100,
                     uint32_t height = 50)
{
    return {std::vector<TextureHolder>(count), std::move(durations), width, height};
}

// The frame index after each step of 0.04 s, from T 0.04 on.
std::vector<uint32_t> FramesEvery40ms(QN_PatternBrush& brush, int steps)
{
    std::vector<uint32_t> indices;
    for (int i = 1; i <= steps; ++i)
    {
        brush.AdvanceTime(static_cast<float>(i) * 0.04f);
        indices.push_back(brush.FrameIndex());
    }
    return indices;
}

void ExpectTransform(const PatternParameters& values, std::initializer_list<float> expected,
                     const char* what)
{
    size_t i = 0;
    for (const float value : expected)
    {
        EXPECT_NEAR(values.transform[i], value, kTolerance) << what << " [" << i << "]";
        ++i;
    }
}
} // namespace

TEST(PatternBrush, DefaultsOfANewBrush)
{
    QN_PatternBrush brush;
    EXPECT_EQ(brush.effectLink.Value(), (FileLinkValue{u"common_res.dll", 78}));
    EXPECT_TRUE(brush.patternLink.Path().empty());
    EXPECT_FLOAT_EQ(brush.speed.Result(), 1.0f);
    EXPECT_FLOAT_EQ(brush.size.Result(), 1.0f);
    EXPECT_EQ(brush.timing.timeMode.value, 1) << "the time line drives the pattern's opacity";
}

TEST(PatternBrush, FramesChangeStrictlyAfterTheirDurations)
{
    const struct
    {
        const char* what;
        PatternFrames frames;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"one frame without durations never changes", Frames(1, {}), std::vector<uint32_t>(15, 0)},
        // 0.1 s passes after the third step, 0.3 s more after the eleventh, then 0.1 s again.
        {"0.1 and 0.3 s alternate",
         Frames(2, {0.1f, 0.3f}),
         {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1}},
        {"three frames, two durations: the last duration repeats",
         Frames(3, {0.1f, 0.3f}),
         {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}},
        // The index wraps by the frames, not by the durations: it must never reach 2.
        {"two frames, three durations",
         Frames(2, {0.1f, 0.1f, 0.1f}),
         {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        QN_PatternBrush brush;
        brush.TakePattern(c.frames);
        EXPECT_EQ(FramesEvery40ms(brush, 15), c.expected) << c.what;
    }
}

TEST(PatternBrush, FrameClockRestartsWithTheRunningTime)
{
    QN_PatternBrush brush;
    brush.TakePattern(Frames(2, {0.1f, 0.1f}));
    FramesEvery40ms(brush, 4);
    ASSERT_EQ(brush.FrameIndex(), 1u);
    brush.OnRestart();
    // After the restart the running time starts again at 0: the frame start follows it back,
    // so the frame lasts its full duration from there.
    EXPECT_EQ(FramesEvery40ms(brush, 4), (std::vector<uint32_t>{1, 1, 1, 0}));
}

TEST(PatternBrush, MixColourAlphaFollowsTheTimeLineInOpacityMode)
{
    for (const int mode : {0, 1, 2})
    {
        QN_PatternBrush brush;
        brush.timing.timeMode.SetValue(mode);
        brush.timing.SetTimeLine(std::make_unique<FixedIntensityLine>(0.25f));
        const std::array<float, 4> mix = brush.MixColour();
        EXPECT_EQ(mix[0], 1.0f);
        EXPECT_EQ(mix[1], 1.0f);
        EXPECT_EQ(mix[2], 1.0f);
        EXPECT_FLOAT_EQ(mix[3], mode == 1 ? 0.25f : 1.0f) << "timing mode " << mode;
    }
}

TEST(PatternBrush, PatternIsPlacedByCountSizeMirrorsAndTurn)
{
    const struct
    {
        const char* what;
        int mirrorH, mirrorV;
        unsigned int angle, sizeRaw;
        std::initializer_list<float> transform;
    } cases[] = {
        // A 100 x 50 pattern over 400 x 300: 4 tiles across, 6 down.
        {"plain", 0, 0, 0, 100, {4, 0, 0, 6}},
        {"both mirrors", 1, 1, 0, 100, {-4, 0, 0, -6}},
        {"mirrored across only", 5, 0, 0, 100, {-4, 0, 0, 6}},
        {"tiles twice the size", 0, 0, 0, 200, {2, 0, 0, 3}},
        {"turned by 90", 0, 0, 90, 100, {0, 4, -6, 0}},
    };
    for (const auto& c : cases)
    {
        QN_PatternBrush brush;
        brush.TakePattern(Frames(1, {}));
        brush.mirrorHorizontally.value = c.mirrorH;
        brush.mirrorVertically.value = c.mirrorV;
        brush.angle.value = c.angle;
        brush.size.SetValue(c.sizeRaw);
        const auto values = brush.Parameters(400, 300);
        ASSERT_TRUE(values) << c.what;
        ExpectTransform(*values, c.transform, c.what);
        EXPECT_FLOAT_EQ(values->scale[0], 2.0f) << "the pattern's width / height";
        EXPECT_FLOAT_EQ(values->scale[1], 1.0f);
    }

    QN_PatternBrush square;
    square.TakePattern(Frames(1, {}));
    square.angle.value = 90;
    const auto turned = square.Parameters(400, 200);
    ASSERT_TRUE(turned);
    ExpectTransform(*turned, {0, 4, -4, 0}, "100 x 50 over 400 x 200 at 90");
}

TEST(PatternBrush, OffsetsTakeTheirScales)
{
    QN_PatternBrush brush;
    brush.TakePattern(Frames(1, {}));
    brush.offsetX.SetValue(30);
    brush.offsetY.SetValue(40);
    const auto values = brush.Parameters(400, 200);
    ASSERT_TRUE(values);
    EXPECT_NEAR(values->offset[0], -0.3f, kTolerance) << "x counts the other way";
    EXPECT_NEAR(values->offset[1], 0.4f, kTolerance);
}

// Each of these would divide by zero in the placement: nothing is drawn, and the effect cannot
// draw, so it does not ask for the picture drawn so far either.
TEST(PatternBrush, NothingToPlaceMeansNothingToDraw)
{
    const struct
    {
        const char* what;
        uint32_t patternWidth, patternHeight;
        unsigned int sizeRaw;
        int64_t pictureWidth, pictureHeight;
    } cases[] = {
        {"no pattern picture", 0, 0, 100, 400, 200},
        {"a pattern of height 0", 100, 0, 100, 400, 200},
        {"a pattern of width 0", 0, 50, 100, 400, 200},
        {"size 0", 100, 50, 0, 400, 200},
        {"a picture of width 0", 100, 50, 100, 0, 200},
    };
    for (const auto& c : cases)
    {
        QN_PatternBrush brush;
        brush.TakePattern(Frames(1, {}, c.patternWidth, c.patternHeight));
        brush.size.SetValue(c.sizeRaw);
        EXPECT_FALSE(brush.Parameters(c.pictureWidth, c.pictureHeight)) << c.what;
        EXPECT_FALSE(brush.CanDraw(c.pictureWidth, c.pictureHeight)) << c.what;
    }
}

TEST(PatternBrush, RecordReadByClassNamePlaysInItsClone)
{
    QN_PatternBrush stored;
    stored.patternLink.SetValueQuietly({u"C:\\tile.png", 3});
    stored.mirrorVertically.value = 1;
    stored.mirrorHorizontally.value = 2;
    stored.angle.value = 30;
    stored.size.SetValue(150);
    stored.offsetX.SetValue(10);
    stored.offsetY.SetValue(20);
    const auto object = ReadRegisteredThenSentinel(WrittenWithSentinel(stored));
    ASSERT_TRUE(object) << "the record must read cleanly by its class name";
    const auto runtime = object->CreateRuntimeObject();
    const auto& clone =
        dynamic_cast<const QN_PatternBrush&>(dynamic_cast<QN_BrushObj&>(*runtime).Effect());
    EXPECT_EQ(clone.patternLink.Value(), (FileLinkValue{u"C:\\tile.png", 3}));
    EXPECT_EQ(clone.mirrorVertically.value, 1);
    EXPECT_EQ(clone.mirrorHorizontally.value, 2);
    EXPECT_EQ(clone.angle.value, 30u);
    EXPECT_FLOAT_EQ(clone.size.Result(), 1.5f);
    EXPECT_FLOAT_EQ(clone.offsetX.Result(), -0.1f);
    EXPECT_FLOAT_EQ(clone.offsetY.Result(), 0.2f);
}

// The second class's record wraps the first's whole record; read by its own name it gives the
// same effect, and its runtime clone is a plain pattern brush.
TEST(PatternBrush, SecondClassPlaysAsTheRecordItEmbeds)
{
    QN_PatternBrushC stored;
    stored.angle.value = 90;
    stored.size.SetValue(50);
    stored.mirrorHorizontally.value = 1;
    const auto whole = WrittenWithSentinel(stored);
    const auto embedded = Written([&](OutArchive& archive) {
        stored.QN_PatternBrush::Write(archive);
        archive->WriteInt(kSentinel);
    });
    const auto header =
        Written([](OutArchive& archive) { archive.WriteRecordHeader(u"QN_PatternBrushC", 1); });
    ASSERT_EQ(whole.size(), header.size() + embedded.size());
    EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), whole.begin() + header.size()))
        << "the embedded record is the plain brush's";

    const auto asSecond = ReadRegisteredThenSentinel(whole);
    const auto asFirst = ReadRegisteredThenSentinel(embedded);
    ASSERT_TRUE(asSecond) << "the nested record must read cleanly by its class name";
    ASSERT_TRUE(asFirst);
    EXPECT_TRUE(dynamic_cast<QN_PatternBrushC*>(asSecond.get()));
    const auto runtime = asSecond->CreateRuntimeObject();
    auto& clone = dynamic_cast<QN_PatternBrush&>(dynamic_cast<QN_BrushObj&>(*runtime).Effect());
    EXPECT_EQ(typeid(clone), typeid(QN_PatternBrush)) << "the clone is a plain pattern brush";
    auto& first = dynamic_cast<QN_PatternBrush&>(*asFirst);
    clone.TakePattern(Frames(1, {}));
    first.TakePattern(Frames(1, {}));
    const auto fromSecond = clone.Parameters(400, 200);
    const auto fromFirst = first.Parameters(400, 200);
    ASSERT_TRUE(fromSecond && fromFirst);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fromSecond->transform[i], fromFirst->transform[i]) << "coord_transf " << i;
    ExpectTransform(*fromSecond, {0, -8, -8, 0}, "half-size tiles, mirrored across, turned");
}

TEST(BackgroundCopy, OffsetIsTheShiftInPictureFractionsPlusTheFlags)
{
    const struct
    {
        const char* what;
        int shiftX, shiftY, horizontal, vertical;
        float x, y;
    } cases[] = {
        {"shift (40, -20) over 400 x 200", 40, -20, 0, 0, 0.1f, -0.1f},
        {"both flags add a whole picture", 40, -20, 1, 1, 1.1f, 0.9f},
        {"the horizontal flag moves x only", 40, -20, 3, 0, 1.1f, -0.1f},
        {"the vertical flag moves y only", 0, 0, 0, -1, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        QN_BackgroundCopy copy;
        copy.rectangle.firstExtra.value = c.shiftX;
        copy.rectangle.secondExtra.value = c.shiftY;
        copy.horizontalFlag.value = c.horizontal;
        copy.verticalFlag.value = c.vertical;
        const auto offset = copy.Offset(400, 200);
        ASSERT_TRUE(offset) << c.what;
        EXPECT_NEAR((*offset)[0], c.x, kTolerance) << c.what;
        EXPECT_NEAR((*offset)[1], c.y, kTolerance) << c.what;
    }
    QN_BackgroundCopy copy;
    copy.rectangle.firstExtra.value = 40;
    EXPECT_FALSE(copy.Offset(0, 200)) << "a picture of width 0 has no offset to divide into";
    EXPECT_FALSE(copy.Offset(400, 0));
}

TEST(BackgroundCopy, RecordReadByClassNameKeepsTheRectangleAndFlags)
{
    QN_BackgroundCopy stored;
    stored.rectangle.left.value = 1;
    stored.rectangle.right.value = 2;
    stored.rectangle.top.value = 3;
    stored.rectangle.bottom.value = 4;
    stored.rectangle.firstExtra.value = -40;
    stored.rectangle.secondExtra.value = 25;
    stored.verticalFlag.value = 1;
    stored.horizontalFlag.value = 0;
    const auto object = ReadRegisteredThenSentinel(WrittenWithSentinel(stored));
    ASSERT_TRUE(object) << "the record must read cleanly by its class name";
    const auto runtime = object->CreateRuntimeObject();
    const auto& clone =
        dynamic_cast<const QN_BackgroundCopy&>(dynamic_cast<QN_BrushObj&>(*runtime).Effect());
    const MediaRectangle& r = clone.rectangle;
    EXPECT_EQ(r.left.value, 1);
    EXPECT_EQ(r.right.value, 2);
    EXPECT_EQ(r.top.value, 3);
    EXPECT_EQ(r.bottom.value, 4);
    EXPECT_EQ(clone.verticalFlag.value, 1);
    EXPECT_EQ(clone.horizontalFlag.value, 0);
    EXPECT_EQ(clone.effectLink.Value(), (FileLinkValue{u"common_res.dll", 75}));
    const auto offset = clone.Offset(400, 100);
    ASSERT_TRUE(offset);
    EXPECT_NEAR((*offset)[0], -0.1f, kTolerance);
    EXPECT_NEAR((*offset)[1], 1.25f, kTolerance);
}

namespace
{
// A record of the class laid out by hand: its header, its own fields, then the base's record
// (of a default effect), then the sentinel.
template <class WriteFields>
std::vector<uint8_t> HandRecord(const char16_t* className, WriteFields fields)
{
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(className, 1);
        fields(archive);
        QN_BackgroundCopy base;
        base.QN_FX_Constructor::Write(archive);
        archive->WriteInt(kSentinel);
    });
}
} // namespace

// The records laid out by hand from their tables, every field a value of its own: a reader that
// takes two fields in the wrong order (and a writer that writes them so) is caught.
TEST(PatternBrush, EachFieldOfTheRecordIsReadFromItsPlace)
{
    const auto brush = ReadAs<QN_PatternBrush>(HandRecord(u"QN_PatternBrush", [](OutArchive& a) {
        a->WriteWString(u"C:\\Test\\tile.png");
        a->WriteInt64(81);
        a->WriteInt(1);   // mirror vertically
        a->WriteInt(0);   // mirror horizontally
        a->WriteUInt(83); // angle
        a->WriteUInt(84); // size
        a->WriteUInt(85); // offset x
        a->WriteUInt(86); // offset y
    }));
    ASSERT_TRUE(brush) << "read out of step";
    EXPECT_EQ(brush->patternLink.Value().path, u"C:\\Test\\tile.png");
    EXPECT_EQ(brush->patternLink.Value().stamp, 81);
    EXPECT_EQ(brush->mirrorVertically.value, 1);
    EXPECT_EQ(brush->mirrorHorizontally.value, 0);
    EXPECT_EQ(brush->angle.value, 83u);
    EXPECT_EQ(brush->size.value, 84u);
    EXPECT_EQ(brush->offsetX.value, 85u);
    EXPECT_EQ(brush->offsetY.value, 86u);
}

TEST(BackgroundCopy, EachFieldOfTheRecordIsReadFromItsPlace)
{
    const auto copy = ReadAs<QN_BackgroundCopy>(HandRecord(u"QN_BackgroundCopy", [](OutArchive& a) {
        for (int value : {91, 92, 93, 94, -95, 96}) // x-min, x-max, y-min, y-max, shift x, y
            a->WriteInt(value);
        a->WriteInt(0); // vertical flag
        a->WriteInt(1); // horizontal flag
    }));
    ASSERT_TRUE(copy) << "read out of step";
    const MediaRectangle& r = copy->rectangle;
    EXPECT_EQ(r.left.value, 91);
    EXPECT_EQ(r.right.value, 92);
    EXPECT_EQ(r.top.value, 93);
    EXPECT_EQ(r.bottom.value, 94);
    EXPECT_EQ(r.firstExtra.value, -95) << "the shift x";
    EXPECT_EQ(r.secondExtra.value, 96) << "the shift y";
    EXPECT_EQ(copy->verticalFlag.value, 0);
    EXPECT_EQ(copy->horizontalFlag.value, 1);
}
