#include "tools/picture-maker/GeneratorPictures.h"

#include "tools/picture-maker/ShadedPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kLetterColumns = 5;
constexpr int kLetterRows = 7;

// The letters as 5 x 7 cells, one row per string, '#' lit.
struct LetterCells
{
    char letter;
    const char* rows[kLetterRows];
};

constexpr LetterCells kLetters[] = {
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
};

const LetterCells* CellsOf(char letter)
{
    for (const LetterCells& cells : kLetters)
        if (cells.letter == letter)
            return &cells;
    return nullptr;
}

// Whether the cell (column, row) of the letter is lit; cells outside the letter are not.
bool Lit(const LetterCells* cells, int column, int row)
{
    return cells && column >= 0 && column < kLetterColumns && row >= 0 && row < kLetterRows &&
           cells->rows[row][column] == '#';
}

double Smooth(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
} // namespace

std::vector<Picture> GlyphFrames(char letter, uint32_t width, uint32_t height, uint32_t frameCount)
{
    const LetterCells* cells = CellsOf(letter);
    std::vector<Picture> frames;
    for (uint32_t k = 0; k < frameCount; ++k)
    {
        const double glow = frameCount > 1 ? static_cast<double>(k) / (frameCount - 1) : 0.0;
        frames.push_back(Drawn(width, height, [cells, glow](double u, double v) {
            // The letter fills the picture but for a margin of half a cell on every side.
            const double x = u * (kLetterColumns + 1) - 0.5;
            const double y = v * (kLetterRows + 1) - 0.5;
            const int column = static_cast<int>(std::floor(x));
            const int row = static_cast<int>(std::floor(y));
            if (Lit(cells, column, row))
                return Rgba{1.0, 0.75 + 0.25 * glow, 0.2 + 0.6 * glow, 1.0};
            // A halo round lit cells, wider as the glow grows.
            const bool nearLit = Lit(cells, column - 1, row) || Lit(cells, column + 1, row) ||
                                 Lit(cells, column, row - 1) || Lit(cells, column, row + 1);
            return Rgba{1.0, 0.6, 0.1, nearLit ? 0.15 + 0.35 * glow : 0.0};
        }));
    }
    return frames;
}

Picture PlantPicture(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        // The stem leans a little as it rises, its foot at the middle of the bottom row.
        const double stemX = 0.5 + 0.06 * std::sin((1.0 - v) * 2.5);
        const double stem = v > 0.18 ? 1.0 - Smooth(0.025, 0.04, std::fabs(u - stemX)) : 0.0;
        const auto leaf = [u, v](double cx, double cy, double rx, double ry) {
            const double dx = (u - cx) / rx, dy = (v - cy) / ry;
            return 1.0 - Smooth(0.8, 1.0, std::sqrt(dx * dx + dy * dy));
        };
        const double leaves = std::max(leaf(0.36, 0.62, 0.14, 0.05), leaf(0.66, 0.45, 0.14, 0.05));
        const double fx = (u - 0.5) / 0.16, fy = (v - 0.15) / 0.1;
        const double flowerDistance = std::sqrt(fx * fx + fy * fy);
        const double flower = 1.0 - Smooth(0.8, 1.0, flowerDistance);
        if (flower > 0.0)
        {
            const double heart = 1.0 - Smooth(0.3, 0.45, flowerDistance);
            return Rgba{1.0, 0.35 + 0.6 * heart, 0.6 - 0.5 * heart, flower};
        }
        const double green = std::max(stem, leaves);
        return Rgba{0.15, 0.55 + 0.2 * leaves, 0.15, green};
    });
}

Picture RayPicture(uint32_t width, uint32_t height)
{
    return Drawn(width, height, [](double u, double v) {
        const double along = std::pow(1.0 - u, 1.5);
        const double across = 1.0 - std::pow(std::fabs(2.0 * v - 1.0), 3.0);
        return Rgba{1.0, 0.95, 0.8, along * across};
    });
}
