// The simulation of the code-rain layer: the screen cut into square cells, columns whose drops
// write glyphs as they fall (or scroll the whole column down), erasers that clear them, bright
// heads, fading tails, special cells that keep changing their glyph and random flicker; and the
// walk over the cells that hands out one glyph quad at a time.
//
// Portable: every random draw comes from the program's one generator, in a fixed order, so a
// seeded run repeats exactly.
#pragma once

#include "show/quads/BatchLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

// The values the next grid is built from.
struct CodeRainConfig
{
    int32_t cellSize = 16;
    int32_t speed = 20;
    // One more than the number of cells that keep changing their glyph.
    int32_t specialCells = 10;
    int32_t flicker = 0;
    // 0: drops scroll the column from the top; 1: drops start at a random row of the upper
    // half; other: each drop picks one of the two.
    int32_t startMode = 0;
    int32_t glyphCount = 1;
};

// What one column does: glyphs left to write (0 or less: an eraser), steps to wait, and the
// row its head writes next (-1: the column scrolls).
struct CodeRainColumn
{
    int32_t glyphsLeft = 0;
    int32_t delay = 0;
    int32_t headRow = 0;
};

class CodeRainGrid
{
public:
    // A cell: bits 0-7 the glyph (0 empty, else 1 to the glyph count), bits 8-15 a signed
    // countdown (positive: bright frames left; negative: fading), bit 16 dirty, bit 17 special.
    static constexpr uint32_t kGlyphMask = 0xFF;
    static constexpr uint32_t kDirty = 1u << 16;
    static constexpr uint32_t kSpecial = 1u << 17;
    static constexpr int32_t kScrollRow = -1;
    static constexpr int32_t kMaxGlyphs = 255;
    // The most cells a grid has: the glyph quads one batch draws. A small cell over a large
    // picture (both from the document) would otherwise ask for millions of quads.
    static constexpr uint32_t kMaxCells = kMaxQuadsPerBatch;

    // The cell size a grid over a frame of the given size uses: the size asked for (at least
    // 1), raised until one cell more than fits in each direction makes at most kMaxCells.
    static int32_t FittingCellSize(int32_t cellSize, int32_t frameWidth, int32_t frameHeight);

    // The grid over a frame of the given size in pixels: one cell more than fits in each
    // direction, every cell empty, the specials scattered. The cell size is the fitting one.
    static std::unique_ptr<CodeRainGrid> Create(const CodeRainConfig& config, int32_t frameWidth,
                                                int32_t frameHeight);

    // Clears every special mark, then marks special cells - 1 random cells.
    void ScatterSpecials();
    // Writes the glyph (0 clears) at the row of the column; row -1 scrolls the column down one
    // row first and writes row 0. Rows from the last one on are left alone.
    void SetCell(int32_t glyph, int32_t column, int32_t row);
    // One step of every column's drop; full: the frame was covered, so the drops write blanks.
    void StepColumns(bool full);
    // One in how many steps an idle column starts a drop, from the speed.
    int32_t DropChance() const;
    // Flicker, new drops in idle columns, and now and then new specials.
    void SpawnDrops();

    int32_t Columns() const { return m_columns; }
    int32_t Rows() const { return m_rows; }
    int32_t CellSize() const { return m_cellWidth; }
    int32_t GlyphCount() const { return m_glyphCount; }
    uint32_t& Cell(int32_t column, int32_t row) { return m_cells[Index(column, row)]; }
    uint32_t Cell(int32_t column, int32_t row) const { return m_cells[Index(column, row)]; }
    CodeRainColumn& Column(int32_t column) { return m_columnStates[size_t(column)]; }
    const CodeRainColumn& Column(int32_t column) const { return m_columnStates[size_t(column)]; }

    static int32_t GlyphOf(uint32_t cell) { return int32_t(cell & kGlyphMask); }
    static int32_t CountdownOf(uint32_t cell) { return int8_t((cell >> 8) & 0xFF); }
    static uint32_t WithGlyph(uint32_t cell, int32_t glyph);
    static uint32_t WithCountdown(uint32_t cell, int32_t countdown);

private:
    size_t Index(int32_t column, int32_t row) const
    {
        return size_t(row) * size_t(m_columns) + size_t(column);
    }
    void ScrollColumn(int32_t column);
    void Flicker();
    void StartDrop(CodeRainColumn& column);

    int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int32_t m_startMode = 0;
    int32_t m_speed = 0;
    int32_t m_specialCells = 0;
    bool m_flicker = false;
    int32_t m_flickerFactor = 10;
    bool m_tailFading = true;
    bool m_refillBusyColumns = false;
    int32_t m_cellWidth = 1, m_cellHeight = 1;
    int32_t m_glyphCount = 1;
    int32_t m_columns = 0, m_rows = 0;
    std::vector<uint32_t> m_cells;
    std::vector<CodeRainColumn> m_columnStates;
    bool m_topStart = false;
    bool m_rowStart = false;
};

// One glyph as the walk hands it out: a cell-sized quad at the cell's centre, the glyph's strip
// of the sheet, and how bright it is.
struct GlyphQuad
{
    enum Style
    {
        kDim = 0,
        kNormal = 1,
        kBright = 2,
    };

    float halfWidth = 0.0f, halfHeight = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u0 = 0.0f, u1 = 1.0f;
    float v0 = 0.0f, v1 = 0.0f;
    // All bits, or the alpha byte cleared once the walk found no further glyph.
    uint32_t colourMask = 0xFFFFFFFFu;
    int32_t style = kNormal;
    int32_t column = 0, row = 0;
};

// The walk over the grid, row by row, one glyph per call.
class CodeRainCursor
{
public:
    explicit CodeRainCursor(std::unique_ptr<CodeRainGrid> grid);

    // Starts a frame's walk at the first cell; this frame's count becomes the previous one.
    void BeginFrame();
    // The next cell with a glyph, written into the quad; on the way every dirty cell counts its
    // bright or fading frames down and special cells change their glyph. At the end of the
    // grid the quad keeps its place with the alpha of its colour mask cleared, and false.
    bool NextGlyph(GlyphQuad& quad);

    CodeRainGrid& Grid() { return *m_grid; }
    const CodeRainGrid& Grid() const { return *m_grid; }
    uint32_t ShownBefore() const { return m_shownBefore; }
    uint32_t Shown() const { return m_shown; }

private:
    void AgeCell(uint32_t& cell);

    std::unique_ptr<CodeRainGrid> m_grid;
    int32_t m_column = 0;
    int32_t m_row = 0;
    uint32_t m_shownBefore = 0;
    uint32_t m_shown = 0;
};

// The four vertices of the glyph's quad, in the order of the default quad: bottom-left,
// top-left, bottom-right, top-right, all at z 0, in one colour.
void WriteGlyphVertices(const GlyphQuad& quad, uint32_t colour, DX_V::PCT* out);

// Luminance (0.299 R + 0.587 G + 0.114 B, each / 255) of every pixel of a 256 x 256 picture of
// 32-bit pixels 0xAARRGGBB, row by row; pitch in bytes.
constexpr int kLuminanceSide = 256;
std::vector<float> LuminanceFromPixels(const uint8_t* pixels, uint32_t pitch);
