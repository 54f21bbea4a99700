// What the slide show draws on a device: the picture placed by the picture position with its
// bars, a fade at known times, and the render targets held as slides come and go.
#include "tests/scene/SceneTestSupport.h"

#include "document/resources/DocumentSlot.h"
#include "show/layer/Layer.h"
#include "show/view/PictureRect.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tests/device/DeviceCallHook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

using namespace scene_test;

namespace
{
// Both colours leave the top byte at zero because Frame::At masks alpha away, so a probe can be
// compared with them directly.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

struct Probe
{
    UINT x, y;
    uint32_t rgb;
};
} // namespace

TEST(SlideDrawing, PicturePositionPlacesThePictureAndBars)
{
    // The probe coordinates below are written for exactly this back buffer size.
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // A 2:1 picture on a 4:3 back buffer: fit leaves 32-pixel bars above and below.
    const auto bytes = SolidDocument({{200, 100, kRed, 1, 10, 1}});
    const struct
    {
        const char* fault;
        int position;
        // Fit scales 200 x 100 by 256 / 200 = 1.28 to 256 x 128, which covers rows 32 to 159: y =
        // 8 and y = 184 lie in the black bars, y = 40 just inside the picture. The other two
        // positions must leave no black, so their probes sit a few pixels from the edges.
        std::vector<Probe> probes;
    } cases[] = {
        {"fit: the bars or the picture are not where they belong",
         kPictureFit,
         {{128, 96, kRed}, {4, 96, kRed}, {128, 8, 0}, {128, 184, 0}, {128, 40, kRed}}},
        {"fill: the picture does not cover the screen",
         kPictureFill,
         {{128, 96, kRed}, {4, 4, kRed}, {128, 2, kRed}, {252, 188, kRed}}},
        {"stretch: the picture does not cover the screen",
         kPictureStretch,
         {{128, 96, kRed}, {2, 2, kRed}, {253, 189, kRed}}},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own view and document because LoadAndBuild hands the picture position
        // to the slides once. Both are destroyed at the end of the pass, the document first, while
        // the device outlives them.
        ScreenView view;
        MakeUnitCurrent(device.Device(), view);
        LoadedDocument document;
        ASSERT_EQ(LoadAndBuild(bytes, c.position, document), S_OK) << document.failure;
        // At time 0 the first slide is already at full brightness, so the colours can be compared
        // exactly and need no tolerance.
        DrawFrame(document, device.Device(), 0.0f);
        const Frame frame = ReadFrame(device);
        // Stops before the probes if the size differs: At computes y * width + x without a range
        // check, so a smaller frame could be read past its end.
        ASSERT_EQ(frame.width, 256u);
        for (const Probe& probe : c.probes)
            EXPECT_EQ(frame.At(probe.x, probe.y), probe.rgb)
                << c.fault << " at (" << probe.x << ", " << probe.y << ")";
    }
}

TEST(SlideDrawing, FadesAtKnownTimes)
{
    TestDevice device(64, 64);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    MakeUnitCurrent(device.Device(), view);
    LoadedDocument document;
    ASSERT_EQ(LoadAndBuild(SolidDocument({{64, 64, kRed, 1, 10, 1}, {64, 64, kGreen, 1, 10, 1}}),
                           kPictureStretch, document),
              S_OK);
    // The first slide starts fully faded in at time 0, so e = time + 1.
    const struct
    {
        const char* fault;
        // The first slide's fade-out runs from e = 11 to e = 12, that is from time 10 to 11, so
        // 10.5 is its middle: 255 / 2 = 127.5, about 128. The second slide counts from the first
        // frame that shows it, not from time 11: it is black at 11.25, half lit at 11.75 and past
        // its one-second fade-in at 12.5.
        float time;
        int red, green;
    } cases[] = {
        {"the first frame is not at full brightness", 0.0f, 255, 0},
        {"not half faded out halfway through the fade-out", 10.5f, 128, 0},
        {"the new slide's first frame is not black", 11.25f, 0, 0},
        {"not half faded in halfway through the fade-in", 11.75f, 0, 128},
        {"not at full brightness after the fade-in", 12.5f, 0, 255},
    };
    // The rows share one show and must stay in rising time order. Dropping the 11.25 row would
    // make 11.75 the second slide's first frame and shift its fade.
    for (const auto& c : cases)
    {
        DrawFrame(document, device.Device(), c.time);
        const Frame frame = ReadFrame(device);
        // A tolerance of 3 absorbs the rounding of half brightness to eight bits. Checking both
        // channels also shows that the other slide does not shine through.
        EXPECT_NEAR(frame.Red(32, 32), c.red, 3) << c.fault;
        EXPECT_NEAR(frame.Green(32, 32), c.green, 3) << c.fault;
    }
}

TEST(SlideDrawing, RenderTargetMemoryDoesNotGrowWithTheSlideCount)
{
    TestDevice device(1024, 768);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    MakeUnitCurrent(device.Device(), view);
    // Twenty slides of 0.4 seconds need about 8 seconds, and the 200 steps below reach 9.95, which
    // leaves time for the whole set.
    std::vector<SolidSlide> slides(20, SolidSlide{64, 48, kRed, 0.1f, 0.2f, 0.1f});
    LoadedDocument document;
    ASSERT_EQ(LoadAndBuild(SolidDocument(slides), kPictureFit, document), S_OK);
    uint64_t largest = 0;
    uint64_t onePair = 0;
    for (int step = 0; step < 200; ++step)
    {
        DrawFrame(document, device.Device(), step * 0.05f);
        uint64_t total = 0;
        // Sums over all slides, not just the shown one, since targets left behind on a slide that
        // has gone are what would make the memory grow.
        for (const auto& slide : document.show->Slides())
            total += slide->Layer()->RenderTargetBytes();
        onePair = std::max(onePair, document.show->CurrentSlide()->Layer()->RenderTargetBytes());
        largest = std::max(largest, total);
    }
    // Without this check the comparison below would also hold if no slide had targets at all, as 0
    // equals 0.
    ASSERT_GT(onePair, 0u) << "the shown slide has no render targets";
    EXPECT_EQ(largest, onePair) << "slides that are not shown still hold their targets";
    // The figure is printed for the reader of the test log; nothing is checked against it.
    std::cout << "render-target memory of a 20-slide document at 1024 x 768: " << largest
              << " bytes at most (one slide's pair)\n";
}

TEST(SlideDrawing, ASlideChangeHandsTheTargetsOnAndCreatesNoTexture)
{
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    MakeUnitCurrent(device.Device(), view);
    // Pictures of other sizes: the targets follow the back buffer, not the picture.
    LoadedDocument document;
    ASSERT_EQ(LoadAndBuild(SolidDocument({{64, 48, kRed, 0.1f, 0.2f, 0.1f},
                                          {30, 90, kGreen, 0.1f, 0.2f, 0.1f}}),
                           kPictureFit, document),
              S_OK);
    // The first frame is drawn before the hook exists, so the textures made for the first pair of
    // targets are not counted.
    DrawFrame(document, device.Device(), 0.0f);
    const QN_SlideContainer* first = document.show->CurrentSlide();
    const uint64_t pair = first->Layer()->RenderTargetBytes();
    ASSERT_GT(pair, 0u) << "the first slide has no render targets";

    DeviceCallHook hook(device.Device());
    int changes = 0;
    // This pointer is still used after the show has moved on, to look at the slide that went. That
    // relies on the show keeping its slides alive for as long as the document lives.
    const QN_SlideContainer* shown = first;
    // Twenty steps reach 1.0 second. The first slide lasts about 0.3 seconds, since it starts
    // faded in, and the second 0.4, so changes fall near 0.3 and 0.7.
    for (int step = 1; step <= 20; ++step)
    {
        DrawFrame(document, device.Device(), step * 0.05f);
        if (document.show->CurrentSlide() == shown)
            continue;
        ++changes;
        EXPECT_EQ(shown->Layer()->RenderTargetBytes(), 0u) << "the outgoing slide kept targets";
        shown = document.show->CurrentSlide();
        EXPECT_EQ(shown->Layer()->RenderTargetBytes(), pair) << "the incoming slide has none";
    }
    // The checks on outgoing and incoming slides run only when a change is seen, so too few
    // changes would let the test pass without testing anything.
    ASSERT_GE(changes, 2) << "the show did not change to the second slide and back";
    EXPECT_EQ(hook.TexturesCreated(), 0) << "a slide change created textures";
}

TEST(SlideDrawing, TheStartedSlidePublishesWhereItsPictureLies)
{
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    ScreenView view;
    MakeUnitCurrent(device.Device(), view);
    LoadedDocument document;
    ASSERT_EQ(LoadAndBuild(SolidDocument({{200, 100, kRed, 1, 10, 1}}), kPictureFit, document),
              S_OK);
    // Update alone is enough here: the placement is published when the slide starts, before
    // anything is drawn.
    document.show->Update(0.0f);
    const LayerFrame& frame = GetCurrentLayerFrame();
    // A 2:1 picture fitted into the 256 x 192 back buffer: 256 x 128 from y = 32.
    const float corners[4][2] = {{0, 160}, {0, 32}, {256, 160}, {256, 32}};
    // The corners come in the order bottom left, top left, bottom right, top right; the lower edge
    // is 32 + 128 = 160.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(frame.placement[i].x, corners[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(frame.placement[i].y, corners[i][1]) << "corner " << i;
    }
    EXPECT_FLOAT_EQ(frame.horizontalScale, 1.0f);
    // These are the dimensions of the stored picture, not the 256 x 128 it takes up on the screen.
    EXPECT_EQ(frame.pictureWidth, 200);
    EXPECT_EQ(frame.pictureHeight, 100);
}
