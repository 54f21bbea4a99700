// The water surface of the water-ring layer: its grid sizes, its strip, its refraction table,
// its drops and wave rule, and the vertices it makes of itself.
#include "document/maths/Random.h"
#include "imagefx/layers/RippleField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
// A grid of exactly columns x rows cells: density columns / 128 over a water whose proportion
// gives the rows.
void SizeField(RippleField& field, uint32_t columns, uint32_t rows)
{
    field.BuildRefractionTable();
    // For 8 x 6 the density is 0.0625: 128 * 0.0625 gives 8 columns, and 8 * 6 / 8 gives 6 rows.
    // Dividing by 128 is exact in a float, so no column is lost to rounding. Both counts must be
    // even and at least 4, or Setup changes them. The water also measures columns x rows units,
    // which the vertex tests rely on.
    field.Setup(static_cast<float>(columns) / 128.0f, static_cast<float>(columns),
                static_cast<float>(rows), 1.0f);
}

// Cells are stored row by row, so a step of Columns() moves down one row. The caller must keep row
// and column inside the grid; nothing here checks them.
float CellHeight(const RippleField& field, uint32_t row, uint32_t column)
{
    return field.Cells()[static_cast<size_t>(row) * field.Columns() + column].height;
}

// Undoes the row-by-row index: on an 8 x 6 grid cell 15 is row 1, column 7, hence on the right
// edge.
bool OnEdge(const RippleField& field, size_t cell)
{
    const size_t row = cell / field.Columns(), column = cell % field.Columns();
    return row == 0 || column == 0 || row + 1 == field.Rows() || column + 1 == field.Columns();
}

// There is one vertex per cell, in cell order, so vertices[row * Columns() + column] belongs to
// that cell. The field must already be set up, since its cell count sizes the buffer.
std::vector<RippleVertex> Vertices(const RippleField& field, const D3DXVECTOR3& eye)
{
    std::vector<RippleVertex> vertices(field.CellCount());
    field.FillVertices(eye, vertices.data(), vertices.size());
    return vertices;
}
} // namespace

TEST(RippleGrid, SizesFollowDensityAndProportion)
{
    // Columns are 128 * density and rows follow the proportion: 2 gives 256, then 256 * 30 / 40 =
    // 192. At density 3 the raw 384 x 288 is too many cells, so the rows stay and 65536 / 288 =
    // 227 is lowered to 226. Over 40 x 31, 99 rows become 98. The very wide picture gets 128 * 30
    // / 3000 = 1 row before the minimum applies.
    const struct
    {
        const char* fault;
        float density, width, height, rowFactor;
        uint32_t columns, rows;
    } cases[] = {
        {"density 2 over 40 x 30", 2.0f, 40, 30, 1.0f, 256, 192},
        {"more than 65536 cells: the columns give way, made even", 3.0f, 40, 30, 1.0f, 226, 288},
        {"the layer's defaults on a 4:3 picture", 1.0f, 40, 30, 1.0f, 128, 96},
        {"odd counts are made even", 1.0f, 40, 31, 1.0f, 128, 98},
        {"a very wide picture gives no rows: raised to 4", 1.0f, 3000, 30, 1.0f, 128, 4},
        {"a very tall picture: rows capped so 4 columns still fit", 1.0f, 1, 30000, 1.0f, 4, 16384},
        {"a density of 0 gives no columns: raised to 4", 0.0f, 40, 30, 1.0f, 4, 4},
        {"a NaN density converts to no columns, not to an undefined count", std::nanf(""), 40, 30,
         1.0f, 4, 4},
        {"a huge density saturates instead of overflowing", 1e30f, 40, 30, 1.0f, 4, 16384},
    };
    for (const auto& c : cases)
    {
        const RippleGridSize size = RippleGridFor(c.density, c.width, c.height, c.rowFactor);
        EXPECT_EQ(size.columns, c.columns) << c.fault;
        EXPECT_EQ(size.rows, c.rows) << c.fault;
        // The product is taken in 64 bits, so two oversized counts cannot wrap round to a small
        // number and pass. The cell limit matters because the strip addresses the vertices with
        // 16-bit indices.
        EXPECT_LE(static_cast<uint64_t>(size.columns) * size.rows, RippleField::kMaxCells)
            << c.fault;
    }
}

TEST(RippleGrid, SetupMakesAFlatStillSurface)
{
    RippleField field;
    field.BuildRefractionTable();
    field.Setup(1.0f, 40.0f, 30.0f, 1.0f);
    // The drop disturbs the first surface, so the second Setup has something to clear. Without it
    // the zero checks below would hold even if old cells were carried over.
    field.AddDrop();
    field.Setup(2.0f, 40.0f, 30.0f, 1.0f);
    ASSERT_EQ(field.Cells().size(), 256u * 192u);
    EXPECT_EQ(field.IndexCount(), 2u * 256u * 192u);
    for (const RippleCell& cell : field.Cells())
    {
        ASSERT_EQ(cell.height, 0.0f) << "Setup kept the old surface";
        ASSERT_EQ(cell.velocity, 0.0f) << "Setup kept the old surface";
    }
}

TEST(RippleStrip, WindsFromTheOuterRingInwards)
{
    // The indices come in pairs, an outer vertex and its inner neighbour: 0-4, 1-5, 2-6, 3-7 along
    // the top, then 7-6, 11-10, 15-14 down the right side. Where the winding turns, a vertex is
    // repeated (7, 7 or 14, 14), which gives triangles without area and lets one unbroken strip go
    // round the corner.
    const std::vector<uint16_t> expected = {0,  4, 1,  5, 2, 6, 3, 7, 7, 6, 11, 10, 15, 14, 14, 10,
                                            13, 9, 12, 8, 8, 9, 4, 5, 5, 9, 6,  10, 10, 9,  9,  5};
    EXPECT_EQ(RippleSpiralStrip(4, 4), expected);
    RippleField field;
    SizeField(field, 4, 4);
    ASSERT_EQ(field.Columns(), 4u);
    ASSERT_EQ(field.Rows(), 4u);
    // A triangle strip draws two primitives fewer than it has indices: 4 x 4 cells give 32 indices
    // and so 30 triangles.
    EXPECT_EQ(field.IndexCount() - 2, 30u) << "a 4 x 4 strip draws 30 primitives";
}

TEST(RippleStrip, ReachesEveryVertexWithinTheGrid)
{
    const struct
    {
        // The last two grids have exactly 65536 vertices, so their highest index, 65535, is the
        // largest a uint16_t can hold.
        uint32_t columns, rows;
    } cases[] = {{4, 6}, {8, 4}, {128, 96}, {226, 288}, {16384, 4}, {4, 16384}};
    for (const auto& c : cases)
    {
        const std::vector<uint16_t> strip = RippleSpiralStrip(c.columns, c.rows);
        const size_t vertices = static_cast<size_t>(c.columns) * c.rows;
        ASSERT_EQ(strip.size(), 2 * vertices) << c.columns << " x " << c.rows;
        const std::set<uint16_t> reached(strip.begin(), strip.end());
        EXPECT_EQ(reached.size(), vertices)
            << c.columns << " x " << c.rows << ": a vertex the strip never reaches";
        // The set is sorted, so its last element is the highest index. Together with the count
        // above this proves that the strip uses exactly the indices 0 to vertices - 1.
        EXPECT_LT(*reached.rbegin(), vertices) << c.columns << " x " << c.rows;
    }
}

TEST(RefractionTable, FollowsSnellsLawAndDarkensGrazingRays)
{
    const RefractionEntry* table = SharedRefractionTable();
    EXPECT_EQ(table[0].colour, 253u << 24) << "alpha 253 at grazing incidence";
    EXPECT_EQ(table[255].colour, 0u) << "no darkening looking straight down";
    // A ray coming in at cos = i / 256 onto a flat surface leaves with sin T = sin I / 1.333,
    // as a unit vector going down.
    for (int i : {0, 64, 128, 200, 255})
    {
        const double cosI = i / 256.0;
        const double sinI = std::sqrt(1.0 - cosI * cosI);
        const RefractionEntry& entry = table[i];
        // (sinI, cosI) points from the surface back to the eye. Adding k times the upward normal
        // and scaling by s, which is negative, turns it into the refracted ray. The x part needs s
        // = -1 / 1.333, about -0.75; k then sets the length to 1. At entry 0 that makes k about
        // 0.881 and ty about -0.661.
        const double tx = sinI * entry.s;
        const double ty = (entry.k + cosI) * entry.s;
        EXPECT_NEAR(tx, -sinI / 1.333, 1e-5) << "entry " << i;
        EXPECT_NEAR(tx * tx + ty * ty, 1.0, 1e-5) << "entry " << i;
        EXPECT_LT(ty, 0.0) << "entry " << i << " does not go down into the water";
    }
}

TEST(RippleDrops, LandInsideTheGridColumnFirst)
{
    for (uint32_t seed : {1u, 7u, 12345u, 0xDEADBEEFu})
    {
        RippleField field;
        SizeField(field, 8, 6);
        field.dropStrength = 0.5f;
        // The two draws are made here first, in separate statements to fix their order, and the
        // same seed is then set again so that AddDrop draws the same numbers. With 8 columns, % 6
        // + 1 gives 1 to 6, and with 6 rows % 4 + 1 gives 1 to 4, so the 3 x 3 drop stays within
        // the grid.
        QuorrixSeedRandom(seed);
        const uint32_t column = static_cast<uint32_t>(QuorrixRand()) % 6 + 1;
        const uint32_t row = static_cast<uint32_t>(QuorrixRand()) % 4 + 1;
        QuorrixSeedRandom(seed);
        field.AddDrop();
        float total = 0.0f;
        int touched = 0;
        for (size_t i = 0; i < field.Cells().size(); ++i)
        {
            const float velocity = field.Cells()[i].velocity;
            total += velocity;
            touched += velocity != 0.0f;
        }
        const RippleCell& centre = field.Cells()[row * 8 + column];
        // The centre takes a quarter of the strength, 0.5 / 4 = 0.125, and its eight neighbours
        // share the other 0.375. These values are exact in binary, so an exact comparison works.
        EXPECT_EQ(centre.velocity, -0.125f) << "seed " << seed << ": the centre is not the "
                                            << "column of the first draw and the row of the second";
        EXPECT_EQ(touched, 9) << "seed " << seed;
        EXPECT_FLOAT_EQ(total, -0.5f) << "seed " << seed << ": a drop is one drop strength deep";
    }
}

TEST(RippleWaves, EdgesStayStillAndTheMeanStaysZero)
{
    RippleField field;
    SizeField(field, 16, 12);
    field.velocityGain = 1.0f;
    field.dropStrength = 0.45f;
    QuorrixSeedRandom(99);
    for (int drop = 0; drop < 5; ++drop)
    {
        field.AddDrop();
        for (int substep = 0; substep < 4; ++substep)
        {
            field.Propagate();
            // Summed in double, since the rounding of a float sum over 192 cells could hide or
            // imitate a drift near the 1e-7 tolerance.
            double sum = 0.0;
            for (const RippleCell& cell : field.Cells())
                sum += cell.height;
            EXPECT_NEAR(sum / field.CellCount(), 0.0, 1e-7) << "the surface drifts";
            // The edges are walls: still, and all at one height, the mean just taken out of every
            // cell (the next substep flattens them first).
            const float edge = CellHeight(field, 0, 0);
            for (size_t i = 0; i < field.Cells().size(); ++i)
            {
                if (!OnEdge(field, i))
                    continue;
                ASSERT_EQ(field.Cells()[i].velocity, 0.0f) << "edge cell " << i << " moves";
                ASSERT_EQ(field.Cells()[i].height, edge) << "edge cell " << i;
            }
        }
    }
    // Guards the loop above: a surface that stayed flat would pass every check on its mean and
    // edges.
    bool rippled = false;
    for (const RippleCell& cell : field.Cells())
        rippled = rippled || std::fabs(cell.height) > 1e-4f;
    EXPECT_TRUE(rippled) << "the drops made no waves";
}

TEST(RippleWaves, DampingCalmsTheSurface)
{
    RippleField field;
    SizeField(field, 16, 12);
    field.damping = 0.9f;
    QuorrixSeedRandom(3);
    field.AddDrop();
    // Sums the squares of height and velocity, because a wave keeps passing its motion from one to
    // the other and either alone could be small by chance. The lambda reads the field afresh at
    // each call.
    const auto energy = [&] {
        double e = 0.0;
        for (const RippleCell& cell : field.Cells())
            e += cell.height * cell.height + cell.velocity * cell.velocity;
        return e;
    };
    for (int i = 0; i < 8; ++i)
        field.Propagate();
    const double early = energy();
    for (int i = 0; i < 200; ++i)
        field.Propagate();
    EXPECT_LT(energy(), early * 0.01) << "a damped surface does not calm down";
}

TEST(RippleVertices, AFlatSurfaceSeenFromAboveIsUndisplaced)
{
    RippleField field;
    SizeField(field, 8, 6);
    field.refractionDepth = 0.2f;
    // With depth 0.2 the factor is 0.99, which draws the picture slightly towards its middle. For
    // row 2, column 3, x is -0.571 and z is -0.6, so u is 0.99 * -0.0714 + 0.5 = 0.429 and v is
    // 0.99 * -0.1 + 0.5 = 0.401.
    const float f = 1.0f - 0.2f * 0.05f;
    for (const auto& cell : {std::pair<uint32_t, uint32_t>{2, 3}, {0, 0}, {5, 7}})
    {
        const uint32_t row = cell.first, column = cell.second;
        // The 8 columns have 7 gaps between them and the 6 rows have 5, so the outermost vertices
        // lie exactly on the water's border. The eye is put straight above the chosen vertex to
        // make its ray vertical.
        const float x = -4.0f + column * (8.0f / 7.0f);
        const float z = -3.0f + row * (6.0f / 5.0f);
        const std::vector<RippleVertex> vertices = Vertices(field, D3DXVECTOR3(x, 120.0f, z));
        for (const RippleVertex& vertex : vertices)
        {
            ASSERT_EQ(vertex.nx, 0.0f);
            ASSERT_EQ(vertex.ny, 1.0f);
            ASSERT_EQ(vertex.nz, 0.0f);
        }
        const RippleVertex& below = vertices[row * 8 + column];
        EXPECT_NEAR(below.x, x, 1e-5f);
        EXPECT_NEAR(below.z, z, 1e-5f);
        EXPECT_EQ(below.colour, 0u) << "straight down takes the last table entry";
        EXPECT_NEAR(below.u, f * (x / 8.0f) + 0.5f, 1e-6f) << "row " << row << " column " << column;
        EXPECT_NEAR(below.v, f * (z / 6.0f) + 0.5f, 1e-6f) << "row " << row << " column " << column;
    }
}

TEST(RippleVertices, NoRefractionShowsThePictureAsItIs)
{
    RippleField field;
    SizeField(field, 8, 6);
    field.refractionDepth = 0.0f;
    QuorrixSeedRandom(5);
    // The waves tilt the normals, so the undisturbed coordinates below must come from the zero
    // depth and not from a flat surface.
    field.AddDrop();
    for (int i = 0; i < 4; ++i)
        field.Propagate();
    const std::vector<RippleVertex> vertices = Vertices(field, D3DXVECTOR3(0, 120, 0));
    for (const RippleVertex& vertex : vertices)
    {
        EXPECT_NEAR(vertex.u, vertex.x / 8.0f + 0.5f, 1e-6f);
        EXPECT_NEAR(vertex.v, vertex.z / 6.0f + 0.5f, 1e-6f);
    }
}

// The far corners of a wide water lie outside the bowl under it: their refracted rays pass
// beside it, which gave NaN texture coordinates.
TEST(RippleVertices, AVeryWidePictureKeepsFiniteCoordinates)
{
    RippleField field;
    field.BuildRefractionTable();
    field.refractionDepth = 0.2f;
    // This gives 128 x 32 cells with corners at x = ±60 and z = ±15. SizeField is not used, as it
    // would tie the water's width to the number of columns.
    field.Setup(1.0f, 120.0f, 30.0f, 1.0f);
    for (const RippleVertex& vertex : Vertices(field, D3DXVECTOR3(0, 120, 0)))
    {
        ASSERT_TRUE(std::isfinite(vertex.u)) << "at x " << vertex.x << ", z " << vertex.z;
        ASSERT_TRUE(std::isfinite(vertex.v)) << "at x " << vertex.x << ", z " << vertex.z;
    }
}

TEST(RippleVertices, ABlownUpSurfaceStaysInsideTheTable)
{
    RippleField field;
    SizeField(field, 8, 6);
    // Cells 20, 30 and 10 are interior cells of the 8-column grid: row 2 column 4, row 3 column 6
    // and row 1 column 2. They cover NaN, infinity and a finite height whose square no longer fits
    // a float.
    field.Cells()[20].height = std::nanf("");
    field.Cells()[30].height = INFINITY;
    field.Cells()[10].height = -1e30f;
    // Under the sanitizers, an index outside the table or a NaN converted to an integer stops
    // the test.
    for (const RippleVertex& vertex : Vertices(field, D3DXVECTOR3(0, 120, 0)))
        EXPECT_EQ(vertex.colour & 0x00FFFFFFu, 0u) << "a colour from outside the table";
}

TEST(RippleField, WithoutBuffersNothingSteps)
{
    RippleField field;
    SizeField(field, 8, 6);
    QuorrixSeedRandom(11);
    field.AddDrop();
    // A copy, not a reference, so it keeps the state from before Step. The drop has given some
    // cells a velocity, which a step would change.
    const std::vector<RippleCell> before = field.Cells();
    // Natively the buffers are memory of the field's own; a device refuses them without one.
    field.ReleaseBuffers();
    ASSERT_FALSE(field.HasBuffers()) << "buffers survived their release";
    // Step must fail before it touches the cells; a failure reported after moving them would be
    // caught by the comparison below.
    EXPECT_TRUE(FAILED(field.Step(D3DXVECTOR3(0, 120, 0))));
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(field.Cells()[i].velocity, before[i].velocity) << "the field stepped";
    EXPECT_TRUE(FAILED(field.Draw()));
}
