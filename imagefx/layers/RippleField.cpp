/*
 * Simulates a water surface on a grid of heights and velocities and turns it into vertices that
 * show a picture refracted through it. Setup chooses the grid size and starts with flat water,
 * AddDrop pushes a small patch down, and Step runs the substeps and then writes the vertices for
 * the eye's position. Vertices need the shared refraction table, so BuildRefractionTable must run
 * before they can be filled. RippleSpiralStrip supplies the triangle strip that joins the grid's
 * vertices.
 */
#include "imagefx/layers/RippleField.h"

#include "document/maths/Random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Four diagonals at 1/12 and four sides at 1/6 add up to 1, so a level surface has its own height
// as target and stays at rest.
constexpr float kDiagonalWeight = 0.083333336f;
constexpr float kSideWeight = 0.16666667f;
constexpr float kPull = 0.25f;
constexpr float kWaterIndex = 1.333f;
// The bowl under the water: a sphere of radius 35 around (0, 20, 0).
constexpr float kBowlCentreY = 20.0f;
constexpr float kBowlRadiusSquared = 1225.0f;

// A float count truncated toward zero; NaN and negatives give 0 and values beyond the range the
// largest count, where a plain conversion would be undefined.
uint32_t TruncatedCount(float value)
{
    if (!(value > 0.0f))
        return 0;
    // This is 2 to the power 32, which a float holds exactly; UINT32_MAX itself it cannot hold.
    if (value >= 4294967296.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

uint32_t Even(uint32_t value)
{
    return value & ~1u;
}

RefractionEntry MakeRefractionEntry(uint32_t i)
{
    // Steps of 1/256: for i = 255 the cosine is still below 1, so the sine is not 0 and the
    // divisions by sinI and sinT below are defined.
    const float cosI = static_cast<float>(i) * 0.00390625f;
    const float sinI = static_cast<float>(std::sin(std::acos(static_cast<double>(cosI))));
    const float sinT = sinI / kWaterIndex;
    const float cosT = static_cast<float>(std::cos(std::asin(static_cast<double>(sinT))));
    // The cube makes opacity rise steeply at grazing angles: i = 0 gives 255^3 / 65536 = 253, i =
    // 128 gives 31 and i = 255 gives 0.
    const uint32_t darkness = 255 - i;
    const uint32_t alpha = (darkness * darkness * darkness / 65536) & 0xFFu;
    // SurfaceVertex forms the refracted ray as (k x normal + view) x s. This is Snell's law with
    // view pointing to the eye; s is -1 / 1.333, about -0.75, and its minus sign sends the ray
    // down into the water.
    return {cosT * (sinI / sinT) - cosI, -(sinT / sinI), alpha << 24};
}

// The nearest integer to cosine x 255, kept inside the table: an eye behind the surface gives a
// negative cosine, and a surface that has blown up to infinity a NaN.
size_t TableIndex(float cosine)
{
    const float scaled = cosine * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return kRefractionEntries - 1;
    return static_cast<size_t>(std::lrint(scaled));
}
} // namespace

const RefractionEntry* SharedRefractionTable()
{
    // Built once, on the first call, and shared; the static initialisation is thread-safe and the
    // returned pointer stays valid while the program runs.
    static const std::array<RefractionEntry, kRefractionEntries> table = [] {
        std::array<RefractionEntry, kRefractionEntries> entries{};
        for (uint32_t i = 0; i < kRefractionEntries; ++i)
            entries[i] = MakeRefractionEntry(i);
        return entries;
    }();
    return table.data();
}

RippleGridSize RippleGridFor(float density, float width, float height, float rowFactor)
{
    // Density 0.5 for a 640 x 480 picture with row factor 1 gives 64 columns and 480 / 640 x 64 =
    // 48 rows. The rows follow from the column count before it is made even.
    uint32_t columns = TruncatedCount(density * 128.0f);
    uint32_t rows = TruncatedCount(height / width * static_cast<float>(columns) * rowFactor);
    columns = std::max(Even(columns), RippleField::kMinSide);
    // The upper limit on rows leaves room for at least kMinSide columns within kMaxCells when the
    // columns are cut below.
    rows = std::min(std::max(Even(rows), RippleField::kMinSide),
                    RippleField::kMaxCells / RippleField::kMinSide);
    // Multiplied in 64 bits, since a huge density could overflow a 32-bit product and slip past
    // the limit.
    if (static_cast<uint64_t>(columns) * rows > RippleField::kMaxCells)
        columns = Even(RippleField::kMaxCells / rows);
    return {columns, rows};
}

std::vector<uint16_t> RippleSpiralStrip(uint32_t columns, uint32_t rows)
{
    // Each vertex gets one pair of indices, itself and a neighbour. A ring of w x h has w + (h -
    // 1) + (w - 1) + (h - 2) pairs, its number of vertices; a 4 x 4 grid has 12 pairs in the outer
    // ring and 4 in the inner, 32 indices.
    const size_t total = 2 * static_cast<size_t>(columns) * rows;
    std::vector<uint16_t> indices;
    indices.reserve(total);
    // Vertex (x, y) is column x of row y; the index wraps in 16 bits.
    const auto emit = [&](int64_t x, int64_t y) {
        if (indices.size() < total)
            indices.push_back(static_cast<uint16_t>(y * columns + x));
    };
    int64_t x = 0, y = 0, w = columns, h = rows;
    // Each turn walks one ring: along the top row to the right, down the last column, back along
    // the bottom row and up the first column, pairing each vertex with its neighbour on the inner
    // side.
    while (indices.size() < total && w > 0 && h > 0)
    {
        for (int64_t i = 0; i < w; ++i, ++x)
        {
            emit(x, y);
            emit(x, y + 1);
        }
        // The loop has run one past the last column; this steps back onto it and down a row, so
        // the corner is not visited twice. The steps after the other sides do the same.
        --x, ++y;
        for (int64_t i = 0; i < h - 1; ++i, ++y)
        {
            emit(x, y);
            emit(x - 1, y);
        }
        --y, --x;
        for (int64_t i = 0; i < w - 1; ++i, --x)
        {
            emit(x, y);
            emit(x, y - 1);
        }
        ++x, --y;
        for (int64_t i = 0; i < h - 2; ++i, --y)
        {
            emit(x, y);
            emit(x + 1, y);
        }
        w -= 2, h -= 2, ++x, ++y;
    }
    indices.resize(total, 0);
    const size_t vertexCount = static_cast<size_t>(columns) * rows;
    // In a ring one cell wide the inner neighbour can lie outside the grid; such an index becomes
    // 0 so that the strip stays within the vertex buffer.
    for (uint16_t& index : indices)
    {
        if (index >= vertexCount)
            index = 0;
    }
    return indices;
}

RippleField::RippleField() = default;
RippleField::~RippleField() = default;

void RippleField::BuildRefractionTable()
{
    if (!m_table)
        m_table = SharedRefractionTable();
}

// Starts over with flat water, so existing ripples are lost. Width and height must not be 0, as
// their inverses scale the texture coordinates. The index count is the length RippleSpiralStrip
// returns.
HRESULT RippleField::Setup(float density, float width, float height, float rowFactor)
{
    const RippleGridSize size = RippleGridFor(density, width, height, rowFactor);
    m_columns = size.columns;
    m_rows = size.rows;
    m_cellCount = size.columns * size.rows;
    m_vertexCount = m_cellCount;
    m_indexCount = 2 * m_cellCount;
    m_width = width;
    m_height = height;
    m_invWidth = 1.0f / width;
    m_invHeight = 1.0f / height;
    m_cells.assign(m_cellCount, RippleCell{0.0f, 0.0f});
    ReleaseBuffers();
    return CreateBuffers();
}

void RippleField::AddDrop()
{
    if (m_cells.empty())
        return;
    // With 64 columns this gives 1 to 62, so the 3 x 3 patch around the cell stays inside the
    // grid.
    const uint32_t column = static_cast<uint32_t>(QuorrixRand()) % (m_columns - 2) + 1;
    const uint32_t row = static_cast<uint32_t>(QuorrixRand()) % (m_rows - 2) + 1;
    for (int dr = -1; dr <= 1; ++dr)
    {
        for (int dc = -1; dc <= 1; ++dc)
        {
            // The nine weights add up to 0.25 + 4 x 0.125 + 4 x 0.0625 = 1, so dropStrength is the
            // total velocity taken away.
            const float weight =
                dr == 0 && dc == 0 ? 0.25f : (dr == 0 || dc == 0 ? 0.125f : 0.0625f);
            const size_t cell = static_cast<size_t>(row + dr) * m_columns + (column + dc);
            m_cells[cell].velocity -= dropStrength * weight;
        }
    }
}

HRESULT RippleField::Step(const D3DXVECTOR3& eye)
{
    // Checked before the substeps, so a call without buffers does not move the water.
    if (!HasBuffers())
        return E_FAIL;
    for (int i = 0; i < kSubsteps; ++i)
        Propagate();
    return WriteVertices(eye);
}

void RippleField::Propagate()
{
    if (m_cells.empty())
        return;
    // Velocities are worked out first and inner heights change only in the second loop, so no cell
    // sees a neighbour's new height. Updating in one loop would make waves depend on the scan
    // direction.
    float sum = 0.0f;
    for (uint32_t r = 0; r < m_rows; ++r)
    {
        for (uint32_t c = 0; c < m_columns; ++c)
        {
            RippleCell& cell = m_cells[static_cast<size_t>(r) * m_columns + c];
            if (r == 0 || c == 0 || r == m_rows - 1 || c == m_columns - 1)
            {
                // The edge is put to rest in every substep, which makes waves bounce off it; the
                // second loop still subtracts the mean from it.
                cell = {0.0f, 0.0f};
                continue;
            }
            const float diagonals = HeightAt(r - 1, c - 1) + HeightAt(r - 1, c + 1) +
                                    HeightAt(r + 1, c - 1) + HeightAt(r + 1, c + 1);
            const float sides =
                HeightAt(r - 1, c) + HeightAt(r + 1, c) + HeightAt(r, c - 1) + HeightAt(r, c + 1);
            const float target = diagonals * kDiagonalWeight + sides * kSideWeight;
            const float height = cell.height;
            // A damped spring towards the neighbours' average: at rest, 1 below its target, a cell
            // gets velocity 0.25.
            cell.velocity = (target - height) * kPull + damping * cell.velocity;
            sum += height + cell.velocity;
        }
    }
    // Taking the mean away stops drops from lowering the whole surface. With a velocityGain of 1
    // the new heights average exactly 0, apart from rounding.
    const float mean = sum / static_cast<float>(m_cellCount);
    for (RippleCell& cell : m_cells)
        cell.height = cell.height + cell.velocity * velocityGain - mean;
}

void RippleField::FillVertices(const D3DXVECTOR3& eye, RippleVertex* vertices, size_t count) const
{
    if (!m_table)
        return;
    // Stops at the shorter of the two; vertices beyond the cell count are left untouched.
    const size_t filled = std::min(count, m_cells.size());
    for (size_t i = 0; i < filled; ++i)
    {
        const auto row = static_cast<uint32_t>(i / m_columns);
        const auto column = static_cast<uint32_t>(i % m_columns);
        vertices[i] = SurfaceVertex(row, column, eye);
    }
}

RippleVertex RippleField::SurfaceVertex(uint32_t r, uint32_t c, const D3DXVECTOR3& eye) const
{
    // There is one gap fewer than columns, so the first and last vertices lie exactly on the
    // picture's edges.
    const float dx = m_width / static_cast<float>(m_columns - 1);
    const float dz = m_height / static_cast<float>(m_rows - 1);
    const float x = -m_width / 2.0f + static_cast<float>(c) * dx;
    const float z = -m_height / 2.0f + static_cast<float>(r) * dz;
    const float h = HeightAt(r, c);
    // The grid wraps: the row before the first is the last, the column after the last the first.
    const uint32_t p = (r + m_rows - 1) % m_rows, n = (r + 1) % m_rows;
    const uint32_t l = (c + m_columns - 1) % m_columns, rt = (c + 1) % m_columns;
    const float d1 = HeightAt(p, l) - HeightAt(n, rt);
    const float d2 = HeightAt(p, c) - HeightAt(n, c);
    const float d3 = HeightAt(p, rt) - HeightAt(n, l);
    // x is the sum of the left three heights minus the right three, z the previous row minus the
    // next, so the normal leans away from higher water. Flat water gives (0, 1, 0).
    D3DXVECTOR3 normal(d1 - d3 + HeightAt(r, l) - HeightAt(r, rt), 1.0f, d1 + d2 + d3);
    D3DXVec3Normalize(&normal, &normal);
    D3DXVECTOR3 view(eye.x - x, eye.y - h, eye.z - z);
    D3DXVec3Normalize(&view, &view);
    const RefractionEntry& entry = m_table[TableIndex(D3DXVec3Dot(&normal, &view))];
    const D3DXVECTOR3 refracted((entry.k * normal.x + view.x) * entry.s,
                                (entry.k * normal.y + view.y) * entry.s,
                                (entry.k * normal.z + view.z) * entry.s);
    // Where the refracted ray meets the bowl. A ray that passes beside it (the far corners of a
    // very wide picture) takes its nearest point rather than a NaN texture coordinate.
    const D3DXVECTOR3 q(x, h - kBowlCentreY, z);
    // Solves |q + t x refracted| = 35 for t, with refracted of length 1. Straight down from flat
    // water at the centre, q is (0, -20, 0), b = 40, c0 = -825 and the root is 70, so t = 15: the
    // bowl's lowest point, at y = -15.
    const float b = 2.0f * D3DXVec3Dot(&refracted, &q);
    const float c0 = D3DXVec3LengthSq(&q) - kBowlRadiusSquared;
    const float discriminant = std::max(b * b - 4.0f * c0, 0.0f);
    const float root = static_cast<float>(std::sqrt(static_cast<double>(discriminant)));
    const float dist = (root - b) * 0.5f * refractionDepth;
    // At depth 0 the distance is 0 and f is 1, so the picture appears undistorted with u and v
    // from 0 to 1. Greater depth shrinks the coordinates towards the centre to make up for the
    // wider reach of the rays.
    const float f = 1.0f - refractionDepth * 0.05f;
    const float u = f * ((x + refracted.x * dist) * m_invWidth) + 0.5f;
    const float v = f * ((z + refracted.z * dist) * m_invHeight) + 0.5f;
    return {x, h, z, normal.x, normal.y, normal.z, entry.colour, u, v};
}
