#include "imagefx/layers/CodeRain.h"

#include "document/maths/Random.h"

#include <algorithm>

namespace
{
constexpr int32_t kBrightHeadFrames = 2;
constexpr int32_t kFlickerFrames = 20;
constexpr int32_t kSpecialRescatterChance = 500;
constexpr int32_t kDelayChance = 10;
constexpr int32_t kDelayRange = 5;
constexpr int32_t kEraserChance = 4;
constexpr int32_t kMinDropGlyphs = 3;
// The most special cells one scatter marks: a million pairs take a few milliseconds, at most
// once in some hundreds of frames.
constexpr int64_t kMaxSpecialMarks = 1 << 20;

// rand() mod n for n of at least 1.
int32_t RandBelow(int32_t n)
{
    return QuorrixRand() % n;
}

// Two draws below 5, summed: the wait before a column moves.
int32_t RandomDelay()
{
    const int32_t first = RandBelow(kDelayRange);
    return first + RandBelow(kDelayRange);
}
} // namespace

uint32_t CodeRainGrid::WithGlyph(uint32_t cell, int32_t glyph)
{
    return (cell & ~kGlyphMask) | (uint32_t(glyph) & kGlyphMask);
}

uint32_t CodeRainGrid::WithCountdown(uint32_t cell, int32_t countdown)
{
    return (cell & ~0xFF00u) | ((uint32_t(countdown) & 0xFFu) << 8);
}

namespace
{
uint64_t CellsOver(int64_t cellSize, int32_t frameWidth, int32_t frameHeight)
{
    return (uint64_t(frameWidth) / uint64_t(cellSize) + 1) *
           (uint64_t(frameHeight) / uint64_t(cellSize) + 1);
}
} // namespace

int32_t CodeRainGrid::FittingCellSize(int32_t cellSize, int32_t frameWidth, int32_t frameHeight)
{
    frameWidth = std::max(frameWidth, 0);
    frameHeight = std::max(frameHeight, 0);
    int64_t low = std::max(cellSize, 1);
    if (CellsOver(low, frameWidth, frameHeight) <= kMaxCells)
        return int32_t(low);
    // A cell wider and taller than the frame makes one cell; the size that fits lies between.
    int64_t high = int64_t(std::max(frameWidth, frameHeight)) + 1;
    while (high - low > 1)
    {
        const int64_t middle = low + (high - low) / 2;
        if (CellsOver(middle, frameWidth, frameHeight) <= kMaxCells)
            high = middle;
        else
            low = middle;
    }
    return int32_t(high);
}

std::unique_ptr<CodeRainGrid> CodeRainGrid::Create(const CodeRainConfig& config, int32_t frameWidth,
                                                   int32_t frameHeight)
{
    auto grid = std::make_unique<CodeRainGrid>();
    grid->m_right = std::max(frameWidth, 0);
    grid->m_bottom = std::max(frameHeight, 0);
    grid->m_startMode = config.startMode;
    grid->m_speed = config.speed;
    grid->m_specialCells = config.specialCells;
    grid->m_flicker = config.flicker != 0;
    grid->m_cellWidth = grid->m_cellHeight =
        FittingCellSize(config.cellSize, grid->m_right, grid->m_bottom);
    grid->m_glyphCount = std::clamp(config.glyphCount, 1, kMaxGlyphs);
    grid->m_columns = (grid->m_right - grid->m_left) / grid->m_cellWidth + 1;
    grid->m_rows = grid->m_bottom / grid->m_cellHeight + 1;
    grid->m_cells.assign(size_t(grid->m_columns) * size_t(grid->m_rows), 0u);
    grid->m_columnStates.assign(size_t(grid->m_columns), CodeRainColumn());
    grid->m_topStart = config.startMode != 1;
    grid->m_rowStart = config.startMode != 0;
    grid->ScatterSpecials();
    return grid;
}

// Every scatter draws its pairs even where they only repeat cells: every other object of the
// show draws from the same generator, and what it draws next depends on how many went before.
// Only a count no author would give is cut (two billion pairs would run for minutes).
void CodeRainGrid::ScatterSpecials()
{
    for (uint32_t& cell : m_cells)
        cell &= ~kSpecial;
    const int64_t marks = std::min<int64_t>(int64_t(m_specialCells) - 1, kMaxSpecialMarks);
    for (int64_t i = 0; i < marks; ++i)
    {
        const int32_t column = RandBelow(m_columns);
        const int32_t row = RandBelow(m_rows);
        Cell(column, row) |= kSpecial;
    }
}

// Every row takes the glyph and countdown of the row above, except that the last glyph of a
// tail stays where it is and starts to fade.
void CodeRainGrid::ScrollColumn(int32_t column)
{
    for (int32_t r = m_rows - 1; r >= 1; --r)
    {
        uint32_t& cell = Cell(column, r);
        const uint32_t above = Cell(column, r - 1);
        if (m_tailFading && GlyphOf(cell) != 0 && GlyphOf(above) == 0)
            cell = WithCountdown(cell, -1);
        else
            cell = WithCountdown(WithGlyph(cell, GlyphOf(above)), CountdownOf(above));
        cell |= kDirty;
    }
}

void CodeRainGrid::SetCell(int32_t glyph, int32_t column, int32_t row)
{
    if (row >= m_rows - 1)
        return;
    const bool scrolling = row == kScrollRow;
    if (scrolling)
    {
        ScrollColumn(column);
        row = 0;
    }
    uint32_t& cell = Cell(column, row);
    cell = WithGlyph(cell, glyph) | kDirty;
    if (glyph != 0)
        cell = WithCountdown(cell, scrolling ? 0 : RandBelow(kBrightHeadFrames) + 1);
}

void CodeRainGrid::StepColumns(bool full)
{
    for (int32_t c = 0; c < m_columns; ++c)
    {
        CodeRainColumn& column = Column(c);
        if (column.delay != 0)
            --column.delay;
        else
        {
            if (column.glyphsLeft > 0)
            {
                SetCell(full ? 0 : RandBelow(m_glyphCount) + 1, c, column.headRow);
                --column.glyphsLeft;
            }
            else
                SetCell(0, c, column.headRow);
            if (column.headRow >= 0)
                ++column.headRow;
        }
        if (RandBelow(kDelayChance) == 0)
            column.delay = RandomDelay();
    }
}

int32_t CodeRainGrid::DropChance() const
{
    static const struct
    {
        int32_t below, chance;
    } steps[] = {{10, 85}, {15, 60}, {20, 45}, {25, 25}, {30, 20}, {35, 15},
                 {45, 10}, {50, 8},  {55, 7},  {65, 5},  {80, 3},  {90, 2}};
    for (const auto& step : steps)
    {
        if (m_speed < step.below)
            return step.chance;
    }
    return 1;
}

// Random cells that show a settled glyph light up for a while. A grid of one column has no
// half to draw from: it does not flicker.
void CodeRainGrid::Flicker()
{
    const int32_t range = (m_columns / 2) * m_flickerFactor;
    if (range <= 0)
        return;
    const int32_t flashes = RandBelow(range) / 10 - 1;
    for (int32_t i = 0; i < flashes; ++i)
    {
        const int32_t column = RandBelow(m_columns);
        const int32_t row = RandBelow(m_rows);
        uint32_t& cell = Cell(column, row);
        if (GlyphOf(cell) != 0 && CountdownOf(cell) == 0)
            cell = WithCountdown(cell, RandBelow(kFlickerFrames)) | kDirty;
    }
}

// Three drops in four are erasers. A grid of one row has no upper half to pick a row from: a
// drop that starts at a random row starts at row 0.
void CodeRainGrid::StartDrop(CodeRainColumn& column)
{
    column.glyphsLeft = RandBelow(m_rows) + kMinDropGlyphs;
    column.delay = RandomDelay();
    if (RandBelow(kEraserChance) != 0)
        column.glyphsLeft = 0;
    const bool atRandomRow = m_topStart && m_rowStart ? (QuorrixRand() & 1) != 0 : m_rowStart;
    if (!atRandomRow)
        column.headRow = kScrollRow;
    else
        column.headRow = m_rows / 2 > 0 ? RandBelow(m_rows / 2) : 0;
}

void CodeRainGrid::SpawnDrops()
{
    if (m_flicker)
        Flicker();
    const int32_t chance = DropChance();
    for (CodeRainColumn& column : m_columnStates)
    {
        if (column.glyphsLeft > 0 && !m_refillBusyColumns)
            continue;
        if (RandBelow(chance) == 0)
            StartDrop(column);
    }
    if (RandBelow(kSpecialRescatterChance) == 0)
        ScatterSpecials();
}

CodeRainCursor::CodeRainCursor(std::unique_ptr<CodeRainGrid> grid) : m_grid(std::move(grid)) {}

void CodeRainCursor::BeginFrame()
{
    m_column = 0;
    m_row = 0;
    m_shownBefore = m_shown;
    m_shown = 0;
}

// A bright cell counts down, a fading one up until its glyph goes; a special cell that still
// shows a glyph takes another (which may be none).
void CodeRainCursor::AgeCell(uint32_t& cell)
{
    cell &= ~CodeRainGrid::kDirty;
    const int32_t countdown = CodeRainGrid::CountdownOf(cell);
    if (countdown > 0)
        cell = CodeRainGrid::WithCountdown(cell, countdown - 1) | CodeRainGrid::kDirty;
    else if (countdown < 0)
    {
        cell = CodeRainGrid::WithCountdown(cell, countdown + 1) | CodeRainGrid::kDirty;
        if (countdown + 1 == 0)
            cell = CodeRainGrid::WithGlyph(cell, 0);
    }
    if ((cell & CodeRainGrid::kSpecial) && CodeRainGrid::GlyphOf(cell) != 0)
        cell =
            CodeRainGrid::WithGlyph(cell, RandBelow(m_grid->GlyphCount())) | CodeRainGrid::kDirty;
}

bool CodeRainCursor::NextGlyph(GlyphQuad& quad)
{
    CodeRainGrid& grid = *m_grid;
    const float cell = float(grid.CellSize());
    const float glyphs = float(grid.GlyphCount());
    while (m_row < grid.Rows())
    {
        if (m_column >= grid.Columns())
        {
            m_column = 0;
            ++m_row;
            continue;
        }
        uint32_t& state = grid.Cell(m_column, m_row);
        const int32_t glyph = CodeRainGrid::GlyphOf(state);
        if (glyph != 0)
        {
            ++m_shown;
            const int32_t countdown = CodeRainGrid::CountdownOf(state);
            quad.x = (float(m_column) + 0.5f) * cell;
            quad.y = (float(m_row) + 0.5f) * cell;
            quad.z = 0.0f;
            quad.u0 = 0.0f;
            quad.u1 = 1.0f;
            quad.v0 = float(glyph - 1) / glyphs;
            quad.v1 = float(glyph) / glyphs;
            quad.colourMask = 0xFFFFFFFFu;
            quad.style = countdown > 0 || (state & CodeRainGrid::kSpecial) ? GlyphQuad::kBright
                         : countdown == 0                                  ? GlyphQuad::kNormal
                                                                           : GlyphQuad::kDim;
            quad.column = m_column;
            quad.row = m_row;
        }
        if (state & CodeRainGrid::kDirty)
            AgeCell(state);
        ++m_column;
        if (glyph != 0)
            return true;
    }
    quad.colourMask &= 0x00FFFFFFu;
    return false;
}

void WriteGlyphVertices(const GlyphQuad& quad, uint32_t colour, DX_V::PCT* out)
{
    const float left = quad.x - quad.halfWidth, right = quad.x + quad.halfWidth;
    const float top = quad.y - quad.halfHeight, bottom = quad.y + quad.halfHeight;
    out[0] = {left, bottom, 0.0f, colour, quad.u0, quad.v1};
    out[1] = {left, top, 0.0f, colour, quad.u0, quad.v0};
    out[2] = {right, bottom, 0.0f, colour, quad.u1, quad.v1};
    out[3] = {right, top, 0.0f, colour, quad.u1, quad.v0};
}

std::vector<float> LuminanceFromPixels(const uint8_t* pixels, uint32_t pitch)
{
    std::vector<float> map(size_t(kLuminanceSide) * kLuminanceSide, 0.0f);
    for (int y = 0; y < kLuminanceSide; ++y)
    {
        const uint8_t* row = pixels + size_t(y) * pitch;
        for (int x = 0; x < kLuminanceSide; ++x)
        {
            const uint8_t* bgra = row + 4 * x;
            map[size_t(y) * kLuminanceSide + x] =
                bgra[2] / 255.0f * 0.299f + bgra[1] / 255.0f * 0.587f + bgra[0] / 255.0f * 0.114f;
        }
    }
    return map;
}
