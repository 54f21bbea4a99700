// The layer's record of every version, where it publishes the fitted picture, and its
// viewport stack.
#include "tests/slideshow/SlideTestSupport.h"

#include "show/quads/ScreenQuad.h"

#include <gtest/gtest.h>

using namespace slide_test;

namespace
{
// The bytes are written field by field instead of through QN_2D_Light::Write, so a test can also
// get the older layouts. Each version extends the one before: version 1 is the header alone,
// version 2 adds the picture's path and stamp, version 3 adds a camera in path mode.
std::vector<uint8_t> LayerRecord(int version)
{
    RecordBytes bytes;
    OutArchive& a = bytes.Archive();
    a.WriteRecordHeader(u"QN_2D_Light", version);
    if (version >= 2)
    {
        a->WriteWString(u"C:\\pictures\\dunes.png");
        a->WriteInt64(1234);
    }
    if (version >= 3)
    {
        QNM_Camera camera;
        camera.mode.value = QNM_Camera::kModePath;
        camera.Write(a);
    }
    return bytes.Bytes();
}

ScreenQuad Rect(float width, float height)
{
    ScreenQuad quad;
    quad.SetRect(0, 0, width, height);
    return quad;
}
} // namespace

TEST(LayerRecord, ReadsEveryVersion)
{
    // The version 1 row expects the path and stamp of an untouched layer, since its record carries
    // neither. The version 2 row compares the camera with a freshly constructed QNM_Camera, so it
    // follows that class's default if the default changes.
    const struct
    {
        const char* fault;
        int version;
        qvi_string path;
        int64_t stamp;
        int cameraMode;
    } cases[] = {
        {"version 1 has no fields: the default picture stays", 1, u"common_res.dll", 5,
         QNM_Camera().mode.value},
        {"version 2 reads the link only; the camera keeps its defaults", 2,
         u"C:\\pictures\\dunes.png", 1234, QNM_Camera().mode.value},
        {"version 3 reads the camera", 3, u"C:\\pictures\\dunes.png", 1234, QNM_Camera::kModePath},
    };
    for (const auto& c : cases)
    {
        // Reading the right values is not enough: a reader that takes too few fields would still
        // pass the value checks, and the bytes left over would then be read as the start of
        // whatever follows the layer in a document.
        bool atEnd = false;
        const auto layer = ReadLayerBytes(LayerRecord(c.version), atEnd);
        ASSERT_TRUE(layer) << c.fault;
        EXPECT_TRUE(atEnd) << c.fault << ": the reader did not end at the record's end";
        EXPECT_EQ(layer->BackgroundLink().Path(), c.path) << c.fault;
        EXPECT_EQ(layer->BackgroundLink().Stamp(), c.stamp) << c.fault;
        EXPECT_EQ(layer->Camera().mode.value, c.cameraMode) << c.fault;
    }
}

TEST(LayerRecord, RefusesCutRecords)
{
    // Version 1 is left out because it has no fields after its header. In version 2 the last field
    // is the 64-bit stamp, so dropping two bytes cuts into that number; in version 3 the cut falls
    // in the camera.
    for (int version : {2, 3})
    {
        std::vector<uint8_t> bytes = LayerRecord(version);
        bytes.resize(bytes.size() - 2);
        bool atEnd = false;
        EXPECT_FALSE(ReadLayerBytes(bytes, atEnd)) << "a cut version-" << version << " record";
    }
}

TEST(LayerRecord, WritesWhatItReads)
{
    QN_2D_Light layer;
    // Path and stamp differ from the defaults that the version 1 row above expects (common_res.dll
    // and 5), so a field lost in writing or reading cannot pass by falling back to its default.
    layer.BackgroundLink().SetValueQuietly({u"C:\\p\\sea.png", 99});
    layer.Camera().mode.value = QNM_Camera::kModeDrift;
    RecordBytes bytes;
    layer.Write(bytes.Archive());
    bool atEnd = false;
    const auto read = ReadLayerBytes(bytes.Bytes(), atEnd);
    ASSERT_TRUE(read);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(read->BackgroundLink().Path(), u"C:\\p\\sea.png");
    EXPECT_EQ(read->BackgroundLink().Stamp(), 99);
    EXPECT_EQ(read->Camera().mode.value, QNM_Camera::kModeDrift);
}

TEST(LayerFramePlacement, PublishesTheFittedPicture)
{
    // Corners run left edge first, and on each edge the larger y comes before the smaller. The
    // first row traced: 1024 x 512 in 1280 x 1024 allows factors 1.25 and 2, the smaller one gives
    // 1280 x 640, and the spare 384 rows split into 192 on each side, so y runs from 192 to 832.
    const struct
    {
        const char* fault;
        ScreenQuad view;
        uint32_t pictureWidth, pictureHeight, backWidth, backHeight;
        float corners[4][2];
        float sx, sy;
    } cases[] = {
        {"a wide picture not letterboxed top and bottom",
         Rect(1280, 1024),
         1024,
         512,
         1280,
         1024,
         {{0, 832}, {0, 192}, {1280, 832}, {1280, 192}},
         1,
         1},
        {"a tall picture not pillarboxed left and right",
         Rect(800, 600),
         300,
         600,
         800,
         600,
         {{250, 600}, {250, 0}, {550, 600}, {550, 0}},
         1,
         1},
        {"the unit square not scaled to the back buffer",
         Rect(1, 1),
         100,
         100,
         640,
         480,
         {{0, 480}, {0, 0}, {640, 480}, {640, 0}},
         640,
         480},
        {"a picture without area divided by zero",
         Rect(800, 600),
         0,
         0,
         800,
         600,
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
         0,
         0},
        {"a view without area divided by zero",
         Rect(0, 0),
         100,
         100,
         800,
         600,
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
         0,
         0},
    };
    // The fit is done in view units and then scaled to the back buffer. In the unit-square row the
    // square picture fills the 1 x 1 view, which becomes 640 x 480, so the scales are 640 and 480.
    // A picture or view without area must give zero corners and zero scales.
    for (const auto& c : cases)
    {
        const LayerFrame frame =
            FitLayerFrame(c.view, c.pictureWidth, c.pictureHeight, c.backWidth, c.backHeight);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(frame.placement[i].x, c.corners[i][0]) << c.fault << " corner " << i;
            EXPECT_FLOAT_EQ(frame.placement[i].y, c.corners[i][1]) << c.fault << " corner " << i;
        }
        EXPECT_FLOAT_EQ(frame.horizontalScale, c.sx) << c.fault;
        EXPECT_FLOAT_EQ(frame.verticalScale, c.sy) << c.fault;
        // The picture's width is published even when nothing can be placed: the row with the empty
        // view still expects 100.
        EXPECT_EQ(frame.pictureWidth, static_cast<int32_t>(c.pictureWidth)) << c.fault;
    }
}

TEST(LayerViewport, NestedViewKeepsThePushedQuadUntilThePop)
{
    QN_2D_Light layer;
    layer.SetViewQuad(Rect(1024, 768));
    layer.PushViewport(256, 128, kPictureStretch);
    EXPECT_TRUE(layer.Nested());
    // A quad set while nested is dropped, not kept for later: the pop has to bring back 1024, the
    // width saved by the push, and not 640.
    layer.SetViewQuad(Rect(640, 480));
    EXPECT_FLOAT_EQ(layer.ViewQuad().Width(), 256) << "a set view quad replaced the pushed one";
    layer.PopViewport();
    EXPECT_FALSE(layer.Nested());
    EXPECT_FLOAT_EQ(layer.ViewQuad().Width(), 1024) << "the pop did not restore the saved quad";
    layer.PopViewport();
    EXPECT_FLOAT_EQ(layer.ViewQuad().Width(), 1024) << "an unpaired pop changed the view";
}

TEST(LayerRenderTarget, APushWithoutATargetBindsNothing)
{
    QN_2D_Light layer;
    layer.SetViewQuad(Rect(1024, 768));
    // The viewport stack is shared, so the check compares with the size before the push and does
    // not assume an empty stack.
    const size_t saved = GetViewportStack().Size();
    layer.PushRenderTarget();
    EXPECT_FALSE(layer.TargetPushed());
    EXPECT_EQ(GetViewportStack().Size(), saved) << "the view was saved for a pass never bound";
    // The pop has to match a push that bound nothing: it must leave the view quad alone, as no
    // view was saved for it to restore.
    layer.PopRenderTarget(false);
    EXPECT_FLOAT_EQ(layer.ViewQuad().Width(), 1024);
}
