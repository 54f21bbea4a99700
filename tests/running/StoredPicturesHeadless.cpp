// Slides over stored pictures played from documents without a device, where a stored PNG gives
// its size from its header alone (the picture need not be drawn, so the tests store just that
// header): the size itself, the code rain over a very large picture, and the water rings.
#include "imagefx/layers/CodeRainLayer.h"
#include "imagefx/layers/WaterRingLayer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tests/running/RunningShowSupport.h"

#include <gtest/gtest.h>

using namespace running_test;

namespace
{
constexpr size_t kHeapLimit = 256u << 20;

// One slide of the code rain with cells of the size over a stored picture of the size.
std::vector<uint8_t> CodeRainDocument(unsigned int cellSize, uint32_t side)
{
    auto layer = QN_SafePtr<QN_2D_Light>(new QN_MatrixCodeLight);
    static_cast<QN_MatrixCodeLight&>(*layer).cellSize.value = cellSize;
    return OneSlideDocument(layer, PngHeader(side, side));
}
} // namespace

// Cells of 1 over 4096 x 4096 would be 4097 x 4097 glyph quads, 16.8 million, 1.6 GB of
// vertices; the cell grows until the grid fits one batch: 33, 125 x 125 cells.
TEST(RunawayGrid, AFineCodeRainOverAHugePictureRunsAMinuteInOneBatch)
{
    PlayedDocument played(CodeRainDocument(1, 4096), 800, 600);
    ASSERT_TRUE(played.Loaded());
    const auto& rain =
        dynamic_cast<const QN_MatrixCodeLight&>(*played.Document().show->Slides().front()->Layer());
    played.Play(60.0f, 30.0f, [&](float time) {
        ASSERT_TRUE(rain.Cursor());
        ASSERT_EQ(rain.Cursor()->Grid().CellSize(), 33) << time << " s";
        ASSERT_EQ(rain.QuadCount(), 125u * 125u) << time << " s";
    });
    EXPECT_EQ(rain.FrameVertices().size(), 125u * 125u * 4u);
    EXPECT_LT(HeapInUse(), kHeapLimit);
}

// Without a device, a slide's picture has the size its stored PNG's header gives, as long as a
// device could make a texture of it; anything else leaves it without size.
TEST(StoredPictureSize, APngGivesItsSizeUpToTheLargestTexture)
{
    std::vector<uint8_t> notPng = PngHeader(640, 480);
    notPng[1] = 'J';
    const std::vector<uint8_t> square = PngHeader(4, 4);
    const std::vector<uint8_t> cut(square.begin(), square.begin() + 23);
    const struct
    {
        const char* what;
        std::vector<uint8_t> picture;
        uint32_t width, height;
    } cases[] = {
        {"a PNG of 640 x 480", PngHeader(640, 480), 640, 480},
        {"the largest texture", PngHeader(16384, 16384), 16384, 16384},
        {"wider than any texture", PngHeader(16385, 2), 0, 0},
        {"a PNG of no height", PngHeader(4, 0), 0, 0},
        {"not a PNG", notPng, 0, 0},
        {"a header cut before the height's last byte", cut, 0, 0},
    };
    for (const auto& c : cases)
    {
        PlayedDocument played(OneSlideDocument(QN_SafePtr<QN_2D_Light>(new QN_2D_Light), c.picture),
                              800, 600);
        ASSERT_TRUE(played.Loaded()) << c.what;
        const QN_2D_Light& layer = *played.Document().show->Slides().front()->Layer();
        EXPECT_EQ(layer.GetWidth(), c.width) << c.what;
        EXPECT_EQ(layer.GetHeight(), c.height) << c.what;
    }
}

// The water rings over a stored picture, played without a device: the ripple field gets
// buffers of memory, so the show steps it and its drops raise the surface (a drop alone only
// sets the cells moving).
TEST(StoredPictureSize, TheWaterRingsRippleWithoutADevice)
{
    PlayedDocument played(
        OneSlideDocument(QN_SafePtr<QN_2D_Light>(new QN_WaterRingLight), PngHeader(64, 48)), 320,
        240);
    ASSERT_TRUE(played.Loaded());
    const auto& water =
        dynamic_cast<const QN_WaterRingLight&>(*played.Document().show->Slides().front()->Layer());
    played.Play(1.0f, 30.0f, [](float) {});
    ASSERT_TRUE(water.Ripple().HasBuffers());
    int raised = 0;
    for (const RippleCell& cell : water.Ripple().Cells())
        raised += cell.height != 0.0f;
    EXPECT_GT(raised, 0) << "the field was never stepped";
}
