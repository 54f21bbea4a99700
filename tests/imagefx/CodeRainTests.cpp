// The code-rain layer without a device: its grid and the walk over it, the drops, the frame's
// quads and their colours, the sizes that follow the layer frame and the record.
#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "imagefx/layers/CodeRainLayer.h"
#include "tests/imagefx/LayerKindChecks.h"
#include "tests/slideshow/SlideTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using slide_test::ReadLayerBytes;
using slide_test::RecordBytes;

namespace
{
// The program's generator written out on its own: state x 214013 + 2531011, bits 16 to 30.
class ExpectedRandom
{
public:
    // The seed becomes the state as it is, and the first number comes from the state after one
    // step. Seed 0 gives 2531011, whose bits 16 to 30 are 38.
    explicit ExpectedRandom(uint32_t seed) : m_state(seed) {}
    int Next()
    {
        // The unsigned product wraps at 32 bits, which is part of the generator's definition; a
        // signed or wider state would give other numbers.
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state;
};

// A current document whose layer frame the test sizes. Without a device the layer publishes a
// picture without size whenever it applies its view, so the frame is sized after the load.
class CurrentDocument
{
public:
    // The pointer handed over is to a member, which is built before this body runs and destroyed
    // after the destructor's body, so the current document is never a dangling one. Tests declare
    // this object before the layer, and the layer is thus destroyed first.
    CurrentDocument() { MakeCurrentDocument(&m_document); }
    ~CurrentDocument() { MakeCurrentDocument(nullptr); }

    void SizeFrame(int32_t width, int32_t height)
    {
        m_document.GetLayerFrame().pictureWidth = width;
        m_document.GetLayerFrame().pictureHeight = height;
    }

private:
    QVI_DocResManager m_document;
};

// The layer loaded, then its rain laid over a layer frame of the given size.
void LoadOverFrame(QN_MatrixCodeLight& layer, CurrentDocument& document, int32_t width,
                   int32_t height)
{
    // The order matters. Loading leaves a frame without size, so the size is set afterwards, and
    // setting the cell size to its own value then lays a new grid over it; without that last call
    // the rain would keep the grid from the load.
    layer.LoadBackground();
    document.SizeFrame(width, height);
    layer.SetCellSize(layer.cellSize.value);
}

CodeRainConfig Config(int32_t cellSize, int32_t speed, int32_t specials, int32_t startMode,
                      int32_t glyphs = 20)
{
    // Fields not named here, the flicker among them, keep the defaults of the config.
    CodeRainConfig config;
    config.cellSize = cellSize;
    config.speed = speed;
    config.specialCells = specials;
    config.startMode = startMode;
    config.glyphCount = glyphs;
    return config;
}

int CountSpecials(const CodeRainGrid& grid)
{
    // Flagged cells are counted, not draws, so a cell drawn twice counts once.
    int specials = 0;
    for (int32_t r = 0; r < grid.Rows(); ++r)
    {
        for (int32_t c = 0; c < grid.Columns(); ++c)
            specials += (grid.Cell(c, r) & CodeRainGrid::kSpecial) ? 1 : 0;
    }
    return specials;
}

uint32_t Glyph(int32_t glyph, int32_t countdown = 0)
{
    // Starting from 0 leaves the special and dirty flags clear. The countdown carries the
    // brightness: above 0 a glyph is bright for that many frames, 0 is normal and below 0 it is
    // fading.
    return CodeRainGrid::WithCountdown(CodeRainGrid::WithGlyph(0, glyph), countdown);
}

uint32_t AlphaOf(const DX_V::PCT& vertex)
{
    return vertex.colour >> 24;
}
} // namespace

TEST(CodeRainGrid, CoversTheFrameWithOneCellMoreEachWay)
{
    // Each side is the whole number of cells that fit, plus one: 1024 / 16 + 1 = 65, and 100 / 30
    // + 1 = 4, whose last cell ends at 120. With the cell raised to 7, 147 x 110 makes 16170
    // cells.
    const struct
    {
        int32_t width, height, cellSize;
        int32_t columns, rows;
    } cases[] = {
        {1024, 768, 16, 65, 49},  // 64 cells across and one more
        {100, 50, 0, 101, 51},    // a cell size of 0 is taken as 1
        {1024, 768, 0, 147, 110}, // and raised to 7, as 1025 x 769 cells are beyond a batch
        {100, 50, 30, 4, 2},      // the last cell reaches past the frame
        {0, 0, 16, 1, 1},         // a frame of no size
    };
    for (const auto& c : cases)
    {
        const auto grid = CodeRainGrid::Create(Config(c.cellSize, 20, 0, 0), c.width, c.height);
        EXPECT_EQ(grid->Columns(), c.columns)
            << c.width << " x " << c.height << " / " << c.cellSize;
        EXPECT_EQ(grid->Rows(), c.rows) << c.width << " x " << c.height << " / " << c.cellSize;
    }
}

TEST(CodeRainGrid, ScattersSpecialsAtTheDrawnCells)
{
    // The seed is set right before the grid is made, and the replay below assumes that the scatter
    // takes the first numbers drawn, the column before the row. A draw added earlier or a swapped
    // pair moves every expected cell.
    QuorrixSeedRandom(1234);
    const auto grid = CodeRainGrid::Create(Config(16, 20, 4, 0), 1024, 768);
    ExpectedRandom random(1234);
    // A set, because two draws may meet in one cell, which is then flagged once.
    std::set<std::pair<int, int>> expected;
    for (int i = 0; i < 3; ++i)
    {
        // Four special cells mean three draws: the scatter makes one pair fewer than the number
        // asked for.
        const int column = random.Next() % 65;
        const int row = random.Next() % 49;
        expected.insert({column, row});
    }
    for (const auto& [column, row] : expected)
        EXPECT_TRUE(grid->Cell(column, row) & CodeRainGrid::kSpecial) << column << ", " << row;
    EXPECT_EQ(CountSpecials(*grid), int(expected.size()));

    for (int32_t specials : {0, 1})
        EXPECT_EQ(CountSpecials(*CodeRainGrid::Create(Config(16, 20, specials, 0), 1024, 768)), 0)
            << specials << " special cells";
    // The generator runs on from the grids above without a new seed, so the exact cells are not
    // known here. 49 draws form 1176 pairs, and over 3185 cells that is about 0.4 meetings to
    // expect, hence a lower bound of 45.
    const int many = CountSpecials(*CodeRainGrid::Create(Config(16, 20, 50, 0), 1024, 768));
    EXPECT_LE(many, 49);
    EXPECT_GE(many, 45) << "49 draws over 3185 cells hardly ever meet";
}

// More specials than cells: the draws go on, so that the shared generator stands where every
// object drawing after the rain expects it.
TEST(CodeRainGrid, EveryScatterDrawsOnePairPerSpecialCellBeyondTheCellCount)
{
    const struct
    {
        // A frame of 30 with cells of 30 gives 2 x 2 cells. Asking for 1000 specials still takes
        // 999 pairs, 1998 numbers, although four cells are all that can be flagged.
        int32_t specials;
        int pairs;
    } cases[] = {{0, 0}, {1, 0}, {4, 3}, {20, 19}, {1000, 999}};
    for (const auto& c : cases)
    {
        QuorrixSeedRandom(77);
        const auto grid = CodeRainGrid::Create(Config(30, 20, c.specials, 0), 30, 30); // 2 x 2
        ExpectedRandom random(77);
        for (int i = 0; i < 2 * c.pairs; ++i)
            random.Next();
        // Both generators started from the same seed, so their next numbers agree when the scatter
        // has used as many as the loop above. A scatter that stopped once the grid was full would
        // be out of step.
        EXPECT_EQ(QuorrixRand(), random.Next()) << c.specials << " special cells";
        EXPECT_LE(CountSpecials(*grid), 4) << c.specials << " special cells";
    }
}

TEST(CodeRainGrid, DropChanceFollowsTheSpeed)
{
    // Both ends of each band are listed, so a limit moved by one shows. A lower number means more
    // drops: at 1 no idle column is passed over, as AtFullSpeedEveryIdleColumnStarts checks.
    const std::pair<int32_t, int32_t> table[] = {
        {1, 85},  {9, 85},  {10, 60}, {14, 60}, {15, 45}, {19, 45}, {20, 25}, {24, 25}, {25, 20},
        {29, 20}, {30, 15}, {34, 15}, {35, 10}, {44, 10}, {45, 8},  {49, 8},  {50, 7},  {54, 7},
        {55, 5},  {64, 5},  {65, 3},  {79, 3},  {80, 2},  {89, 2},  {90, 1},  {100, 1},
    };
    for (const auto& [speed, chance] : table)
        EXPECT_EQ(CodeRainGrid::Create(Config(16, speed, 0, 0), 64, 64)->DropChance(), chance)
            << "speed " << speed;
}

TEST(CodeRainGrid, StartModesChooseScrollingOrARandomRow)
{
    for (int32_t mode : {0, 1, 2})
    {
        // Seeding inside the loop gives each mode the same numbers, so its result does not depend
        // on the modes run before it.
        QuorrixSeedRandom(99);
        const auto grid = CodeRainGrid::Create(Config(16, 100, 0, mode), 1024, 768);
        int scrolling = 0, atRow = 0;
        for (int step = 0; step < 60; ++step)
        {
            // Columns step before new drops start, and all 65 are looked at after each of the 60
            // steps, 3900 looks a mode. Idle columns are counted too, so in mode 0 even a column
            // without a drop must hold the scroll marker.
            grid->StepColumns(false);
            grid->SpawnDrops();
            for (int32_t c = 0; c < grid->Columns(); ++c)
            {
                const int32_t head = grid->Column(c).headRow;
                if (head == CodeRainGrid::kScrollRow)
                    ++scrolling;
                else
                    ++atRow;
            }
        }
        if (mode == 0)
            EXPECT_EQ(atRow, 0) << "mode 0 started a drop at a row";
        else if (mode == 1)
            EXPECT_EQ(scrolling, 0) << "mode 1 scrolled a column";
        else
            EXPECT_TRUE(scrolling > 0 && atRow > 0) << "mode 2 did not mix the two";
    }
}

// Speed 100: every idle column starts a drop at every step, at a row of the upper half.
TEST(CodeRainGrid, AtFullSpeedEveryIdleColumnStarts)
{
    QuorrixSeedRandom(5);
    const auto grid = CodeRainGrid::Create(Config(16, 100, 0, 1), 1024, 768);
    // Row 100 lies below the 49 rows, which marks the column's drop as run out, so the next call
    // may start another.
    for (int32_t c = 0; c < grid->Columns(); ++c)
        grid->Column(c).headRow = 100;
    grid->SpawnDrops();
    for (int32_t c = 0; c < grid->Columns(); ++c)
    {
        const CodeRainColumn& column = grid->Column(c);
        EXPECT_GE(column.headRow, 0) << "column " << c;
        EXPECT_LT(column.headRow, grid->Rows() / 2) << "column " << c;
        EXPECT_LE(column.delay, 8);
        // A drop is either empty or at least 3 glyphs long, and at most the rows plus 2, here 51.
        // The start row stays under 49 / 2 = 24.
        EXPECT_TRUE(column.glyphsLeft == 0 ||
                    (column.glyphsLeft >= 3 && column.glyphsLeft < grid->Rows() + 3));
    }
}

TEST(CodeRainGrid, ADropWritesGlyphsDownItsColumnAndBlanksWhenFull)
{
    for (bool full : {false, true})
    {
        const auto grid = CodeRainGrid::Create(Config(16, 20, 0, 1, 18), 64, 160);
        CodeRainColumn& column = grid->Column(1);
        // In order: 3 glyphs left, no delay, head at row 2. With no delay the drop acts in this
        // very step.
        column = {3, 0, 2};
        grid->Cell(1, 2) = Glyph(5);
        QuorrixSeedRandom(77);
        grid->StepColumns(full);
        const uint32_t written = grid->Cell(1, 2);
        // The blanked cell is marked dirty as well, since it changed from glyph 5 to none.
        EXPECT_TRUE(written & CodeRainGrid::kDirty);
        if (full)
            EXPECT_EQ(CodeRainGrid::GlyphOf(written), 0) << "a full frame still wrote a glyph";
        else
        {
            EXPECT_GE(CodeRainGrid::GlyphOf(written), 1);
            EXPECT_LE(CodeRainGrid::GlyphOf(written), 18);
            const int32_t bright = CodeRainGrid::CountdownOf(written);
            EXPECT_TRUE(bright == 1 || bright == 2) << "a head is bright for 1 or 2 frames";
        }
        // A full frame changes only what is written. The drop still uses up a glyph and moves down
        // a row, so it comes to its end either way.
        EXPECT_EQ(grid->Column(1).glyphsLeft, 2);
        EXPECT_EQ(grid->Column(1).headRow, 3);
    }
}

TEST(CodeRainGrid, ScrollingMovesTheColumnDownAndFadesTheTail)
{
    // Rows 0 and 1 form one run and row 4 a run of a single glyph, with empty cells between them,
    // so one scroll shows both a moving run and its tail.
    const auto grid = CodeRainGrid::Create(Config(16, 20, 0, 0, 18), 16, 96); // 7 rows
    grid->Cell(0, 0) = Glyph(4);
    grid->Cell(0, 1) = Glyph(3, 2);
    grid->Cell(0, 4) = Glyph(9);
    // The arguments are the glyph, the column and the row; with the scroll marker as the row,
    // glyph 7 enters at the top and the column moves down by one.
    grid->SetCell(7, 0, CodeRainGrid::kScrollRow);
    EXPECT_EQ(CodeRainGrid::GlyphOf(grid->Cell(0, 0)), 7);
    EXPECT_EQ(CodeRainGrid::CountdownOf(grid->Cell(0, 0)), 0) << "scrolled heads are not bright";
    EXPECT_EQ(CodeRainGrid::GlyphOf(grid->Cell(0, 1)), 4);
    EXPECT_EQ(CodeRainGrid::GlyphOf(grid->Cell(0, 2)), 3);
    EXPECT_EQ(CodeRainGrid::CountdownOf(grid->Cell(0, 2)), 2);
    EXPECT_EQ(CodeRainGrid::GlyphOf(grid->Cell(0, 3)), 0);
    // The tail's last glyph stays and starts to fade, and a copy of it moves on.
    EXPECT_EQ(CodeRainGrid::GlyphOf(grid->Cell(0, 4)), 9);
    // Row 3 above was empty, so no glyph moves into row 4. The 9 stays there with its countdown at
    // -1 while its copy goes to row 5; in the upper run the 4 simply replaces the 3.
    EXPECT_EQ(CodeRainGrid::CountdownOf(grid->Cell(0, 4)), -1);
    EXPECT_EQ(CodeRainGrid::GlyphOf(grid->Cell(0, 5)), 9);
    // Rows that end up empty are marked dirty too, as the whole column below the top has been
    // rewritten.
    for (int32_t r = 1; r < 7; ++r)
        EXPECT_TRUE(grid->Cell(0, r) & CodeRainGrid::kDirty) << "row " << r;

    grid->SetCell(2, 0, 6); // the last row is never written directly
    EXPECT_EQ(CodeRainGrid::GlyphOf(grid->Cell(0, 6)), 0);
}

// A grid of one column has no half to flicker from, one of one row no upper half to start in:
// neither divides by 0.
TEST(CodeRainGrid, TinyGridsStepWithoutDividingByZero)
{
    CodeRainConfig config = Config(16, 100, 3, 1);
    config.flicker = 1;
    // A frame of no size gives a single cell, so half the columns and half the rows are both 0,
    // and a random number taken modulo either would divide by zero. Flicker and random start rows
    // are switched on to reach both places.
    const auto grid = CodeRainGrid::Create(config, 0, 0);
    for (int step = 0; step < 50; ++step)
    {
        grid->StepColumns(false);
        grid->SpawnDrops();
    }
    // No glyphs left, no delay and a head at row 5, below the only row: the column is idle, and at
    // speed 100 it has to start at once.
    grid->Column(0) = {0, 0, 5};
    grid->SpawnDrops();
    EXPECT_EQ(grid->Column(0).headRow, 0) << "a one-row grid starts its drops at row 0";
}

TEST(CodeRainCursor, HandsOutEachGlyphAndAgesTheCells)
{
    auto owned = CodeRainGrid::Create(Config(10, 20, 0, 0, 18), 20, 20); // 3 x 3
    // The cursor takes over the grid below, but moving the owning pointer does not move the grid
    // itself, so this reference stays valid while the cursor lives.
    CodeRainGrid& grid = *owned;
    // The walk goes row by row and left to right within a row, so the three glyphs come out in the
    // order they are set here. The third has no dirty mark and is handed out all the same.
    grid.Cell(1, 0) = Glyph(1, 2) | CodeRainGrid::kDirty;
    grid.Cell(0, 2) = Glyph(18, -1) | CodeRainGrid::kDirty;
    grid.Cell(2, 2) = Glyph(6);
    CodeRainCursor cursor(std::move(owned));
    cursor.BeginFrame();
    GlyphQuad quad;
    // The caller sets the half sizes, and the cursor fills in the rest for each glyph.
    quad.halfWidth = quad.halfHeight = 5.0f;

    ASSERT_TRUE(cursor.NextGlyph(quad));
    // The centre is column x cell size + half a cell, 1 x 10 + 5 = 15. Glyph g takes the strip
    // from (g - 1) / 18 to g / 18, because 0 means an empty cell and glyphs count from 1.
    EXPECT_FLOAT_EQ(quad.x, 15.0f);
    EXPECT_FLOAT_EQ(quad.y, 5.0f);
    EXPECT_FLOAT_EQ(quad.v0, 0.0f);
    EXPECT_FLOAT_EQ(quad.v1, 1.0f / 18.0f);
    EXPECT_EQ(quad.style, GlyphQuad::kBright);
    // Handing out a glyph also ages its cell, so walking the same frame twice would make it fade
    // twice as fast.
    EXPECT_EQ(CodeRainGrid::CountdownOf(grid.Cell(1, 0)), 1) << "the bright count went down";

    ASSERT_TRUE(cursor.NextGlyph(quad));
    EXPECT_FLOAT_EQ(quad.x, 5.0f);
    EXPECT_FLOAT_EQ(quad.y, 25.0f);
    EXPECT_FLOAT_EQ(quad.v0, 17.0f / 18.0f);
    EXPECT_FLOAT_EQ(quad.v1, 1.0f);
    EXPECT_EQ(quad.style, GlyphQuad::kDim);
    // A countdown of -1 allows one last dim frame: the quad is handed out first, and the cell is
    // emptied in the same call.
    EXPECT_EQ(CodeRainGrid::GlyphOf(grid.Cell(0, 2)), 0) << "the faded glyph stayed";

    ASSERT_TRUE(cursor.NextGlyph(quad));
    EXPECT_EQ(quad.style, GlyphQuad::kNormal);
    EXPECT_EQ(quad.colourMask, 0xFFFFFFFFu);

    EXPECT_FALSE(cursor.NextGlyph(quad));
    // The caller goes on writing this quad for the cells left over in the batch, so clearing the
    // alpha in the mask is what keeps them from showing.
    EXPECT_EQ(quad.colourMask, 0x00FFFFFFu) << "the end of the grid clears the alpha";
    EXPECT_FLOAT_EQ(quad.x, 25.0f) << "the quad keeps the last glyph's place";
    EXPECT_EQ(cursor.Shown(), 3u);
    // Starting a frame moves the count to the previous frame's and begins again at 0.
    cursor.BeginFrame();
    EXPECT_EQ(cursor.ShownBefore(), 3u);
    EXPECT_EQ(cursor.Shown(), 0u);
}

TEST(CodeRainSheet, GlyphCountFromTheSheetsShape)
{
    // The count is height over width plus 2: 512 / 32 + 2 = 18 and 960 / 32 + 2 = 32. A width of 0
    // leaves just the 2.
    EXPECT_EQ(GlyphCountOfSheet(32, 512), 18);
    EXPECT_EQ(GlyphCountOfSheet(32, 960), 32);
    EXPECT_EQ(GlyphCountOfSheet(0, 512), 2) << "a missing sheet divided by 0";
    EXPECT_EQ(GlyphCountOfSheet(1, 100000), 255) << "the glyph byte holds at most 255";
}

TEST(CodeRainColours, HeadsNormalAndDimGlyphs)
{
    RainColours colours;
    colours.glyphColour = 0x0000FF00; // green
    // A COLORREF keeps red in its lowest byte, while a vertex colour keeps blue there, so the two
    // have to change places on the way.
    colours.headColour = 0x000000FF;  // red as a COLORREF
    colours.opacity = 1.0f;
    GlyphQuad quad;
    quad.style = GlyphQuad::kBright;
    EXPECT_EQ(RainVertexColour(quad, colours), 0xFFFF0000u) << "red and blue swap";
    quad.style = GlyphQuad::kNormal;
    EXPECT_EQ(RainVertexColour(quad, colours), 0xFF00FF00u);
    quad.style = GlyphQuad::kDim;
    // Dim glyphs get half the alpha, 255 / 2 cut down to 127 = 0x7F.
    EXPECT_EQ(RainVertexColour(quad, colours), 0x7F00FF00u);
    quad.colourMask = 0x00FFFFFFu;
    // The mask takes away the alpha but leaves the colour, so a quad past the last glyph is
    // transparent and not black.
    EXPECT_EQ(RainVertexColour(quad, colours), 0x0000FF00u);
}

// Background mode 1: the glyphs that are not bright take their alpha from the luminance under
// their cell.
TEST(CodeRainColours, LuminanceLightsTheGlyphsNotTheHeads)
{
    std::vector<uint32_t> pixels(kLuminanceSide * kLuminanceSide, 0xFF000000u);
    for (int y = 0; y < kLuminanceSide; ++y)
    {
        for (int x = kLuminanceSide / 2; x < kLuminanceSide; ++x)
            pixels[size_t(y) * kLuminanceSide + x] = 0xFFFFFFFFu; // right half white
    }
    pixels[0] = 0xFFFF0000u; // top-left red
    const std::vector<float> map =
        LuminanceFromPixels(reinterpret_cast<const uint8_t*>(pixels.data()), kLuminanceSide * 4);
    // Pure red weighs 0.299 in the luminance. A reader that mixed up the byte order would take it
    // for blue and get another weight.
    EXPECT_NEAR(map[0], 0.299f, 1e-5f);
    EXPECT_NEAR(map[10], 0.0f, 1e-6f);
    EXPECT_NEAR(map[200], 1.0f, 1e-5f);

    RainColours colours;
    colours.glyphColour = 0x00FFFFFF;
    colours.opacity = 0.5f;
    // Only the address is passed, so the map has to outlive the colours.
    colours.luminance = &map;
    // The quad's column and row are scaled from this 4 x 4 grid to the map: column 3 falls in the
    // white right half and column 1 in the black left half. White at opacity 0.5 gives 255 x 0.5,
    // cut down to 127.
    colours.columns = 4;
    colours.rows = 4;
    GlyphQuad quad;
    quad.column = 3;
    quad.row = 1;
    EXPECT_EQ(RainVertexColour(quad, colours) >> 24, 127u) << "white half, opacity 0.5";
    quad.column = 1;
    EXPECT_EQ(RainVertexColour(quad, colours) >> 24, 0u) << "black half";
    // The quad still lies over black; only its style changes, so the alpha of 127 comes from the
    // opacity alone.
    quad.style = GlyphQuad::kBright;
    EXPECT_EQ(RainVertexColour(quad, colours) >> 24, 127u) << "heads keep the opacity";
}

TEST(CodeRainLayer, LoadSizesTheRainToTheLayerFrame)
{
    CurrentDocument document;
    QN_MatrixCodeLight layer;
    LoadOverFrame(layer, document, 1024, 768);
    EXPECT_EQ(layer.QuadCount(), 3185u);
    ASSERT_TRUE(layer.Cursor());
    EXPECT_EQ(layer.Cursor()->Grid().Columns(), 65);
    EXPECT_EQ(layer.Cursor()->Grid().Rows(), 49);
    EXPECT_EQ(layer.Settings().glyphCount, 2) << "no sheet without a device";

    // The field is set without telling the layer; the load that follows picks it up.
    layer.cellSize.value = 0;
    LoadOverFrame(layer, document, 1024, 768);
    // The settings keep the requested size, raised only to the minimum of 1, while the grid holds
    // the size it really uses. Code that needs the drawn size has to ask the grid.
    EXPECT_EQ(layer.Settings().cellSize, 1);
    // Cells of 1 would make 769 x 1025 quads, of 6 171 x 129: more than a batch draws.
    EXPECT_EQ(layer.Cursor()->Grid().CellSize(), 7);
    EXPECT_EQ(layer.QuadCount(), 147u * 110u);
}

// The smallest cell at or above the one asked for whose grid (one cell more than fits each way)
// a batch draws.
TEST(CodeRainGrid, TheCellGrowsUntilTheGridFitsOneBatch)
{
    // The limit is 16383 cells. For 4096 x 4096, cells of 32 make 129 x 129 = 16641 and cells of
    // 33 make 125 x 125 = 15625. For the largest picture, cells of 129 make 128 x 128 = 16384, one
    // too many, so 130 is the first that fits.
    const struct
    {
        const char* what;
        int32_t cell, width, height, fitting;
    } cases[] = {
        {"a grid that fits keeps its cell", 16, 1024, 768, 16},
        {"cell 1 over 4096 x 4096: 16.8 million cells", 1, 4096, 4096, 33}, // 125 x 125
        {"cell 0 is taken as 1 first", 0, 100, 100, 1},
        {"a negative cell too", -5, 100, 100, 1},
        {"one row of 16383 cells fits", 1, 16382, 0, 1},
        {"one row of 16384 does not", 1, 16383, 0, 2}, // 8192
        {"a frame of no size is one cell", 1, 0, 0, 1},
        {"the largest picture", 1, 16384, 16384, 130}, // 127 x 127
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CodeRainGrid::FittingCellSize(c.cell, c.width, c.height), c.fitting) << c.what;
        const auto grid = CodeRainGrid::Create(Config(c.cell, 20, 1, 0), c.width, c.height);
        EXPECT_LE(uint32_t(grid->Columns() * grid->Rows()), CodeRainGrid::kMaxCells) << c.what;
        EXPECT_EQ(grid->CellSize(), c.fitting) << c.what;
    }
}

TEST(CodeRainLayer, SpeedIsClampedWhenApplied)
{
    CurrentDocument document;
    // Speed 0 lands in the slowest band and 150 in the fastest, while 20 lies in range and passes
    // unchanged.
    const std::pair<unsigned int, int32_t> cases[] = {{0, 85}, {150, 1}, {20, 25}};
    for (const auto& [speed, chance] : cases)
    {
        QN_MatrixCodeLight layer;
        layer.speed.value = speed;
        layer.LoadBackground();
        ASSERT_TRUE(layer.Cursor());
        EXPECT_EQ(layer.Cursor()->Grid().DropChance(), chance) << "speed " << speed;
    }
}

TEST(CodeRainLayer, OpacityOfAHundredOrMoreHidesEveryGlyph)
{
    QN_MatrixCodeLight layer;
    // The stored number works as a transparency: the factor is 1 - value / 100, so 40 gives 0.6
    // and 100 gives 0. Beyond 100 it is held at 0.
    EXPECT_FLOAT_EQ(layer.OpacityFactor(), 1.0f);
    layer.opacity.SetValue(100);
    EXPECT_FLOAT_EQ(layer.OpacityFactor(), 0.0f);
    layer.opacity.SetValue(150);
    EXPECT_FLOAT_EQ(layer.OpacityFactor(), 0.0f) << "a negative factor would wrap the alpha";
}

// Every frame writes four vertices per cell: each shown glyph at its cell's centre, in the
// head colour or the glyph colour, and the quads after the last glyph transparent.
TEST(CodeRainLayer, EachFrameWritesOneQuadPerCell)
{
    CurrentDocument document;
    QN_MatrixCodeLight layer;
    layer.speed.value = 100;
    layer.flicker.value = 1;
    // Green alone and white look the same with red and blue swapped, so the colour check below can
    // compare with these numbers directly.
    layer.glyphColour.value = 0x0000C000;
    layer.headColour.value = 0x00FFFFFF;
    // The generator is seeded before the load because laying the grid may already draw from it;
    // seeding later would let earlier tests change the picture.
    QuorrixSeedRandom(4321);
    LoadOverFrame(layer, document, 320, 240);
    const uint32_t quads = layer.QuadCount();
    ASSERT_EQ(quads, 21u * 16u);
    for (int step = 0; step < 40; ++step)
        layer.DrawBackground(false);
    const std::vector<DX_V::PCT>& vertices = layer.FrameVertices();
    ASSERT_EQ(vertices.size(), size_t(quads) * 4);
    uint32_t shown = 0;
    for (uint32_t i = 0; i < quads; ++i)
    {
        // The corners run bottom-left, top-left, then the right side, and y grows downwards.
        // Corners 0 and 2 therefore give the width, and 0 and 1 the height.
        const DX_V::PCT* quad = &vertices[size_t(i) * 4];
        if (AlphaOf(quad[0]) == 0)
            continue;
        ++shown;
        const float centreX = (quad[0].x + quad[2].x) / 2, centreY = (quad[0].y + quad[1].y) / 2;
        EXPECT_FLOAT_EQ(quad[2].x - quad[0].x, 16.0f);
        EXPECT_FLOAT_EQ(quad[0].y - quad[1].y, 16.0f) << "bottom-left below top-left";
        // Cells of 16 have their centres at 8, 24, 40 and so on, which all leave 8 when divided by
        // 16.
        EXPECT_FLOAT_EQ(std::fmod(centreX, 16.0f), 8.0f);
        EXPECT_FLOAT_EQ(std::fmod(centreY, 16.0f), 8.0f);
        const uint32_t rgb = quad[0].colour & 0xFFFFFF;
        EXPECT_TRUE(rgb == 0x00C000 || rgb == 0xFFFFFF) << std::hex << quad[0].colour;
        // Without a sheet there are two glyphs, each taking half of the strip, so top and bottom
        // lie 0.5 apart.
        EXPECT_FLOAT_EQ(quad[1].v + 0.5f, quad[0].v) << "one strip of two glyphs";
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(quad[k].colour, quad[0].colour);
    }
    EXPECT_GT(shown, 0u) << "40 steps at full speed showed nothing";
    // Each glyph the cursor counted must appear as one visible quad, no more and no fewer.
    EXPECT_EQ(shown, layer.Cursor()->Shown());
}

TEST(CodeRainLayer, LuminanceModeWithoutAPictureCopyIsDark)
{
    CurrentDocument document;
    QN_MatrixCodeLight layer;
    layer.backgroundMode.value = QN_MatrixCodeLight::kBackgroundLuminance;
    layer.LoadBackground();
    // The map has its full size even with no picture to fill it, and its zeros give the glyphs
    // that are not bright an alpha of 0. An empty map means that the mode is off.
    ASSERT_EQ(layer.Luminance().size(), size_t(kLuminanceSide) * kLuminanceSide);
    for (float value : layer.Luminance())
        ASSERT_EQ(value, 0.0f);
    layer.backgroundMode.value = QN_MatrixCodeLight::kBackgroundPicture;
    layer.ReloadBackground();
    EXPECT_TRUE(layer.Luminance().empty()) << "mode 0 keeps no map";
}

TEST(CodeRainRecord, WritesWhatItReads)
{
    QN_MatrixCodeLight layer;
    layer.cellSize.value = 12;
    layer.speed.value = 70;
    layer.specialCells.value = 9;
    layer.flicker.value = 1;
    layer.backgroundMode.value = 1;
    layer.startMode.value = 0;
    layer.glyphColour.value = 0x00123456;
    layer.headColour.value = 0x00ABCDEF;
    layer.opacity.SetValue(40);
    layer.glyphSheet.SetValueQuietly({u"C:\\glyphs.png", 99});
    layer.BackgroundLink().SetValueQuietly({u"C:\\city.png", 7});
    RecordBytes bytes;
    layer.Write(bytes.Archive());

    bool atEnd = false;
    const auto read = ReadLayerBytes(bytes.Bytes(), atEnd);
    // The bytes name their class, and the reader makes the layer from that name; the cast fails if
    // it made another kind. The pointer borrows from the object read, which has to stay alive.
    auto* rain = dynamic_cast<QN_MatrixCodeLight*>(read.get());
    ASSERT_TRUE(rain) << "the registry did not make a code-rain layer";
    // A reader that stops early could still have all fields right, so the end of the bytes is
    // checked as well.
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(rain->cellSize.value, 12u);
    EXPECT_EQ(rain->speed.value, 70u);
    EXPECT_EQ(rain->specialCells.value, 9u);
    EXPECT_EQ(rain->flicker.value, 1);
    EXPECT_EQ(rain->backgroundMode.value, 1);
    EXPECT_EQ(rain->startMode.value, 0);
    EXPECT_EQ(rain->glyphColour.value, 0x00123456u);
    EXPECT_EQ(rain->headColour.value, 0x00ABCDEFu);
    // Raw 40 gives 1 - 0.4 = 0.6. The factor has to be worked out again after reading, since the
    // record fills the raw value.
    EXPECT_NEAR(rain->OpacityFactor(), 0.6f, 1e-6f) << "the opacity did not follow its raw value";
    EXPECT_EQ(rain->glyphSheet.Path(), u"C:\\glyphs.png");
    EXPECT_EQ(rain->glyphSheet.Stamp(), 99);
    EXPECT_EQ(rain->BackgroundLink().Stamp(), 7);

    imagefx_test::ExpectCutRecordsRefused(bytes.Bytes(), 5);
}

TEST(CodeRainRecord, VersionOneKeepsTheBuiltInSheet)
{
    RecordBytes bytes;
    OutArchive& archive = bytes.Archive();
    archive.WriteRecordHeader(u"QN_MatrixCodeLight", 1);
    // Nine integers make up the layer's own part, the cell size first and the background mode
    // fifth. There is no link to a glyph sheet among them, and the base class's record starts
    // right after.
    for (int value : {20, 30, 5, 0, 2, 1, 0x00FF00, 0xFFFFFF, 10})
        archive->WriteInt(value);
    // The base part has its own header and version: the background's path, its stamp in 64 bits,
    // then the camera's record. Each has to be there for the reader to finish exactly at the end.
    archive.WriteRecordHeader(u"QN_2D_Light", 3);
    archive->WriteWString(u"C:\\city.png");
    archive->WriteInt64(3);
    QNM_Camera().Write(archive);

    bool atEnd = false;
    const auto read = ReadLayerBytes(bytes.Bytes(), atEnd);
    auto* rain = dynamic_cast<QN_MatrixCodeLight*>(read.get());
    ASSERT_TRUE(rain);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(rain->cellSize.value, 20u);
    EXPECT_EQ(rain->backgroundMode.value, 2);
    // With no sheet in the record the link keeps what a new layer has, the module's path and the
    // default sheet's number as its stamp.
    EXPECT_EQ(rain->glyphSheet.Path(), u"common_res.dll");
    EXPECT_EQ(rain->glyphSheet.Stamp(), QN_MatrixCodeLight::kDefaultSheetId);
    EXPECT_EQ(rain->BackgroundLink().Stamp(), 3);
}
