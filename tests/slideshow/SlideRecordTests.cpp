// Slide records of every version: the times and their encodings, the mode, the object
// duration given to every drawn object's time line, the switched list, and the records a
// slide must refuse.
#include "tests/slideshow/SlideTestSupport.h"

#include "document/archive/ResourceBuffer.h"

#include <gtest/gtest.h>

using namespace slide_test;

namespace
{
// The test rows fill this struct by position, so the order of the members matters. {1, 0, 2, 8, 3,
// 0, 1, 5} means version 1, mode 0, fade-in 2, fade-out 8, display 3, object duration 0, one drawn
// and five switched objects. A member inserted in the middle would shift the values of the rows.
struct SlideFields
{
    int version = 6;
    int mode = 0;
    float fadeIn = 1.0f, fadeOut = 1.0f, display = 10.0f;
    uint32_t objectDuration = 0; // stored in versions 3 to 5
    int drawnCount = 1;
    int switchedCount = 1;
    const char16_t* layerClass = u"QN_2D_Light";
    const char16_t* objectClass = u"SlideTestObject";
};

// The record as a document of that version stores it, with version-1 layers.
std::vector<uint8_t> SlideRecord(const SlideFields& f)
{
    RecordBytes bytes;
    OutArchive& a = bytes.Archive();
    a.WriteRecordHeader(u"QN_SlideContainer", f.version);
    // From version 5 on the record has a mode and float times. Older versions have no mode and
    // hold the times as unsigned whole seconds, so a fraction given for them is cut off by the
    // casts below; their rows use whole numbers only.
    if (f.version >= 5)
    {
        a->WriteInt(f.mode);
        a->WriteFloat(f.fadeIn);
        a->WriteFloat(f.fadeOut);
        a->WriteFloat(f.display);
    }
    else
    {
        a->WriteUInt(static_cast<unsigned int>(f.fadeIn));
        a->WriteUInt(static_cast<unsigned int>(f.fadeOut));
        a->WriteUInt(static_cast<unsigned int>(f.display));
    }
    // ReadsEveryVersion expects this 7 back in the slide's spare field, which shows that the
    // reader keeps its place between the times and the name.
    a->WriteInt(7);
    a->WriteWString(u"Slide 0");
    if (f.version >= 3 && f.version <= 5)
        a->WriteUInt(f.objectDuration);
    a.WriteRecordHeader(f.layerClass, 1);
    // The count is written as given, even when it does not match what follows. With -1 the loop
    // writes no objects, and that makes the record with the negative count.
    a->WriteInt(f.drawnCount);
    for (int i = 0; i < f.drawnCount; ++i)
    {
        a.WriteRecordHeader(f.objectClass, 1);
        a->WriteWString(u"drawn");
    }
    // A version 1 record ends after the drawn objects, so its row can ask for five switched
    // objects and still expect none. The switched objects keep their known class, so objectClass
    // affects the drawn ones alone.
    if (f.version >= 2)
    {
        a->WriteInt(f.switchedCount);
        for (int i = 0; i < f.switchedCount; ++i)
        {
            a.WriteRecordHeader(u"SlideTestObject", 1);
            a->WriteWString(u"switched");
        }
    }
    return bytes.Bytes();
}

struct ReadResult
{
    std::unique_ptr<QN_SlideContainer> slide;
    bool atEnd = false;
};

// The end is checked before the buffer and the archive go out of scope; the slide itself outlives
// them. A failed archive counts as not at the end, even if the bytes were used up.
ReadResult ReadSlideBytes(const std::vector<uint8_t>& bytes)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    ReadResult result;
    result.slide = archive.ReadSlide();
    result.atEnd = buffer.AtEnd() && !archive.Failed();
    return result;
}

// The cast is unchecked, so the slide must hold objects of the test classes. That is true of
// slides read from SlideRecord and of slides filled through Object.
const TestObject& Drawn(const QN_SlideContainer& slide, size_t index)
{
    return static_cast<const TestObject&>(*slide.DrawnList()[index]);
}
} // namespace

TEST(SlideRecord, ReadsEveryVersion)
{
    // The period is in hundredths of a second. Versions 1 and 2 store none and get 1000; version 3
    // stores seconds, so 12 becomes 1200; versions 4 and 5 store hundredths, so 750 stays 750. In
    // version 6 the slide sets no period, and the 0 is the value a new PeriodLine starts with.
    const struct
    {
        const char* fault;
        SlideFields fields;
        float fadeIn, fadeOut, display;
        int mode;
        uint32_t period;
        size_t switched;
    } cases[] = {
        {"version 1 has no switched list", {1, 0, 2, 8, 3, 0, 1, 5}, 2, 8, 3, 0, 1000, 0},
        {"version 2 gives the default period", {2, 0, 2, 8, 3, 0, 1, 1}, 2, 8, 3, 0, 1000, 1},
        {"version 3 stores whole seconds of period",
         {3, 0, 4, 5, 6, 12, 2, 1},
         4,
         5,
         6,
         0,
         1200,
         1},
        {"version 4 times are whole seconds in the order fade-in, fade-out, display",
         {4, 0, 2, 8, 3, 750, 1, 1},
         2,
         8,
         3,
         0,
         750,
         1},
        {"version 5 floats and mode",
         {5, 1, 0.5f, 1.5f, 2.25f, 640, 1, 1},
         0.5f,
         1.5f,
         2.25f,
         1,
         640,
         1},
        {"version 6 leaves the objects' own periods", {6, 2, 1, 1, 10, 0, 1, 2}, 1, 1, 10, 2, 0, 2},
    };
    for (const auto& c : cases)
    {
        const ReadResult read = ReadSlideBytes(SlideRecord(c.fields));
        ASSERT_TRUE(read.slide) << c.fault;
        EXPECT_TRUE(read.atEnd) << c.fault << ": the reader did not end at the record's end";
        const QN_SlideContainer& slide = *read.slide;
        // Exact comparison works because the times in the rows, such as 0.5, 2.25 and 8, have
        // exact float forms.
        EXPECT_EQ(slide.fadeIn.value, c.fadeIn) << c.fault;
        EXPECT_EQ(slide.fadeOut.value, c.fadeOut) << c.fault;
        EXPECT_EQ(slide.display.value, c.display) << c.fault;
        EXPECT_EQ(slide.mode.value, c.mode) << c.fault;
        EXPECT_EQ(slide.spare.value, 7) << c.fault;
        EXPECT_EQ(slide.name.value, u"Slide 0") << c.fault;
        ASSERT_EQ(slide.DrawnList().size(), static_cast<size_t>(c.fields.drawnCount)) << c.fault;
        // The version 3 row has two drawn objects, so a slide that gave its period to the first
        // object only would fail here.
        for (size_t i = 0; i < slide.DrawnList().size(); ++i)
            EXPECT_EQ(Drawn(slide, i).Period(), c.period) << c.fault;
        EXPECT_EQ(slide.SwitchedList().size(), c.switched) << c.fault;
        ASSERT_TRUE(slide.Layer()) << c.fault;
    }
}

TEST(SlideRecord, RefusesSlidesThatCannotPlay)
{
    // Each bad record differs from the default version 6 record in one respect, so a refusal can
    // be traced to that one change.
    SlideFields unknownLayer;
    unknownLayer.layerClass = u"QN_NoSuchLight";
    SlideFields unknownObject;
    unknownObject.objectClass = u"QN_NoSuchObject";
    SlideFields negativeCount;
    negativeCount.drawnCount = -1;
    // The default record ends with the name of its one switched object, so dropping the last byte
    // cuts into that name.
    std::vector<uint8_t> cutShort = SlideRecord(SlideFields{});
    cutShort.pop_back();
    const struct
    {
        const char* fault;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a layer of an unknown class left the slide without a layer", SlideRecord(unknownLayer)},
        {"an object of an unknown class left a null entry", SlideRecord(unknownObject)},
        {"a negative object count", SlideRecord(negativeCount)},
        {"the record ends inside the last object", cutShort},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ReadSlideBytes(c.bytes).slide) << c.fault;
}

TEST(SlideRecord, WritesTheVersion6FormItReads)
{
    QN_SlideContainer slide;
    slide.mode.value = 1;
    slide.fadeIn.value = 0.25f;
    slide.fadeOut.value = 3.0f;
    slide.display.value = 4.5f;
    slide.name.value = u"Dusk";
    // The slide needs a layer to survive the round trip: a record whose layer cannot be made is
    // refused, as RefusesSlidesThatCannotPlay shows.
    slide.SetLayer(QN_SafePtr<QN_2D_Light>(new QN_2D_Light));
    slide.DrawnList().push_back(Object("a"));
    slide.SwitchedList().push_back(Object("b"));
    RecordBytes bytes;
    slide.Write(bytes.Archive());
    const ReadResult read = ReadSlideBytes(bytes.Bytes());
    ASSERT_TRUE(read.slide);
    EXPECT_TRUE(read.atEnd);
    EXPECT_EQ(read.slide->mode.value, 1);
    EXPECT_EQ(read.slide->fadeIn.value, 0.25f);
    EXPECT_EQ(read.slide->fadeOut.value, 3.0f);
    EXPECT_EQ(read.slide->display.value, 4.5f);
    EXPECT_EQ(read.slide->name.value, u"Dusk");
    ASSERT_EQ(read.slide->DrawnList().size(), 1u);
    EXPECT_EQ(Drawn(*read.slide, 0).name, u"a");
    EXPECT_EQ(read.slide->SwitchedList().size(), 1u);
}
