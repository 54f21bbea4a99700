// The water surface of the water-ring layer: a grid of cells, each a height and a vertical
// velocity, excited by random drops and spread by a damped eight-neighbour wave rule. After each
// step the grid becomes a lit, refracting surface: heights in the positions, normals from height
// differences, and texture coordinates bent by Snell refraction into a bowl under the water, so
// that the picture drawn with them looks as if seen through rippling water.
//
// The simulation and the vertex fill are portable; the index and vertex buffers (default pool,
// so the owner releases them before a device reset and sets the field up again after it) are
// the device file's. Without a device no buffer is made and nothing is stepped or drawn.
#pragma once

#include "document/platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One vertex of the surface: XYZ | NORMAL | DIFFUSE | TEX1.
struct RippleVertex
{
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(RippleVertex) == 36, "XYZ|NORMAL|DIFFUSE|TEX1 vertex layout");

// What the refraction of a ray meeting the surface at cos = i / 256 does: the refracted
// direction is (k x normal + view) x s; the colour darkens the water at grazing angles.
struct RefractionEntry
{
    float k;
    float s;
    uint32_t colour;
};

constexpr size_t kRefractionEntries = 256;

// The table every field shares, built on first use and kept until the process ends.
const RefractionEntry* SharedRefractionTable();

struct RippleCell
{
    float height;
    float velocity;
};

struct RippleGridSize
{
    uint32_t columns;
    uint32_t rows;
};

// The grid Setup makes: density x 128 columns, rows in the proportion height / width times
// rowFactor, both even. Drops need a cell inside the edges, so each side has at least 4 cells
// (a very wide or tall picture would otherwise give 0 rows or columns); rows stop at 16384 so
// that 4 columns still fit, and at most 65536 cells are made so that 16-bit indices reach every
// vertex.
RippleGridSize RippleGridFor(float density, float width, float height, float rowFactor);

// The triangle strip that winds over the grid from its outer ring inwards: 2 x columns x rows
// indices for even sides; an index the 16-bit arithmetic takes outside the grid becomes 0.
std::vector<uint16_t> RippleSpiralStrip(uint32_t columns, uint32_t rows);

class RippleField
{
public:
    static constexpr uint32_t kMaxCells = 65536;
    static constexpr uint32_t kMinSide = 4;
    static constexpr int kSubsteps = 4;

    RippleField();
    ~RippleField();
    RippleField(const RippleField&) = delete;
    RippleField& operator=(const RippleField&) = delete;

    // Points the field at the shared table (building it the first time).
    void BuildRefractionTable();
    // Sizes the grid, makes every cell flat and still, and makes both buffers again; the result
    // of the buffers' creation. A failed creation leaves the zeroed grid without buffers.
    HRESULT Setup(float density, float width, float height, float rowFactor);
    // Creates whichever buffer is missing; the first failure, else S_OK.
    HRESULT CreateBuffers();
    void ReleaseBuffers();
    bool HasBuffers() const;
    // One drop at a random cell inside the edges: two draws of the shared random sequence,
    // column first. Nothing before the first Setup.
    void AddDrop();
    // Four propagation substeps, then the surface is written into the vertex buffer as seen
    // from the eye point. Fails, changing nothing, without buffers.
    HRESULT Step(const D3DXVECTOR3& eye);
    // The whole surface, one indexed strip, with the device's current states and texture.
    HRESULT Draw() const;

    // One propagation substep: edges flat and still, every inner cell pulled towards its eight
    // neighbours, then the mean height taken out of every cell so the surface does not drift.
    void Propagate();
    // The surface as vertices, one per cell in row-major order, at most count of them; nothing
    // before BuildRefractionTable.
    void FillVertices(const D3DXVECTOR3& eye, RippleVertex* vertices, size_t count) const;

    uint32_t Columns() const { return m_columns; }
    uint32_t Rows() const { return m_rows; }
    uint32_t CellCount() const { return m_cellCount; }
    uint32_t IndexCount() const { return m_indexCount; }
    float Width() const { return m_width; }
    float Height() const { return m_height; }
    const std::vector<RippleCell>& Cells() const { return m_cells; }
    std::vector<RippleCell>& Cells() { return m_cells; }

    // The owner's constants, set before Setup.
    float velocityGain = 1.0f;
    float dropStrength = 0.5f;
    float damping = 0.99f;
    float refractionDepth = 0.2f;

private:
    struct Buffers;
    struct BuffersDeleter
    {
        void operator()(Buffers* buffers) const;
    };

    float HeightAt(uint32_t row, uint32_t column) const
    {
        return m_cells[static_cast<size_t>(row) * m_columns + column].height;
    }
    RippleVertex SurfaceVertex(uint32_t row, uint32_t column, const D3DXVECTOR3& eye) const;
    // The device half of Step: the vertex buffer locked and filled.
    HRESULT WriteVertices(const D3DXVECTOR3& eye);

    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_invWidth = 1.0f;
    float m_invHeight = 1.0f;
    uint32_t m_indexCount = 0;
    uint32_t m_vertexCount = 0;
    std::vector<RippleCell> m_cells;
    const RefractionEntry* m_table = nullptr;
    uint32_t m_columns = kMinSide;
    uint32_t m_rows = kMinSide;
    uint32_t m_cellCount = kMinSide * kMinSide;
    std::unique_ptr<Buffers, BuffersDeleter> m_buffers;
};
