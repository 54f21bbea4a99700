// The code rain over a very large picture, played from a document without a device, where a
// slide's stored PNG gives its size from its header alone: the picture need not be drawn, so
// the test stores just that header.
#include "document/resources/ResourceTables.h"
#include "imagefx/layers/CodeRainLayer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tests/running/RunningShowSupport.h"

#include <gtest/gtest.h>

using namespace running_test;

namespace
{
constexpr size_t kHeapLimit = 256u << 20;

// The PNG signature and header chunk of a picture of the size (8-bit RGB), without pixels.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t word : {width, height})
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<uint8_t>(word >> shift));
    }
    const uint8_t rest[] = {8, 2, 0, 0, 0, 0, 0, 0, 0};
    png.insert(png.end(), std::begin(rest), std::end(rest));
    return png;
}

// One slide of the code rain with cells of the size over a stored picture of the size.
std::vector<uint8_t> CodeRainDocument(unsigned int cellSize, uint32_t side)
{
    const FileLinkValue link{u"C:\\Test\\huge.png", 1};
    auto layer = QN_SafePtr<QN_2D_Light>(new QN_MatrixCodeLight);
    static_cast<QN_MatrixCodeLight&>(*layer).cellSize.value = cellSize;
    layer->BackgroundLink().SetValueQuietly(link);
    auto slide = QN_SafePtr<QN_SlideContainer>(new QN_SlideContainer);
    slide->SetLayer(layer);
    QN_SlideShow_Light show;
    show.Slides().push_back(slide);
    DocResRecord tables;
    const std::vector<uint8_t> png = PngHeader(side, side);
    ResourceBlob blob(link.path);
    blob.SetBytes(png.data(), static_cast<uint32_t>(png.size()));
    tables.imageBlobs[link].push_back(blob);
    QN_IOF_W stream;
    OutArchive archive(&stream);
    archive->WriteWString(u"KLT v 4.0.0");
    show.Write(archive);
    tables.Write(archive);
    return stream.Bytes();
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
