/*
 * Checks the two halves of a grid mesh: BuildGridIndexList lists two triangles per cell as 16-bit
 * indices, and FillGridVertices spreads positions and texture coordinates between four corners.
 * They count differently: the index list takes numbers of vertices, the fill takes numbers of
 * cells, so 2 x 1 cells go with 3 x 2 vertices. A grid that cannot be built gives an empty list
 * from the one and false from the other.
 */
#include "document/maths/GridGeometry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
std::string Joined(const std::vector<uint16_t>& indices)
{
    std::ostringstream text;
    for (size_t i = 0; i < indices.size(); ++i)
        text << (i ? " " : "") << indices[i];
    return text.str();
}

void ExpectVertex(const GridVertex& actual, const GridVertex& expected, const std::string& what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
    EXPECT_FLOAT_EQ(actual.u, expected.u) << what;
    EXPECT_FLOAT_EQ(actual.v, expected.v) << what;
}
} // namespace

TEST(GridGeometry, IndexListCoversEveryCellWithTwoTriangles)
{
    // With w vertices per row, the cell at vertex i gives i, i+1, i+w and i+w, i+1, i+w+1; for w =
    // 3 and i = 0 that is 0 1 3 and 3 1 4. The last case has 257 x 256 = 65792 vertices, more than
    // the 65536 that 16 bits can number.
    const struct
    {
        const char* fault;
        int verticesPerRow, vertexRows;
        const char* expected;
    } cases[] = {
        {"3 x 2: two cells in one row", 3, 2, "0 1 3 3 1 4 1 2 4 4 2 5"},
        {"2 x 3: rows advance by the row length", 2, 3, "0 1 2 2 1 3 2 3 4 4 3 5"},
        {"one vertex per row has no cell", 1, 5, ""},
        {"one vertex row has no cell", 5, 1, ""},
        {"zero counts build nothing", 0, 0, ""},
        {"negative counts build nothing", -3, 4, ""},
        {"more vertices than 16-bit indices reach", 257, 256, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Joined(BuildGridIndexList(c.verticesPerRow, c.vertexRows)), c.expected)
            << c.fault;
}

TEST(GridGeometry, IndexListReachesTheLastSixteenBitVertex)
{
    const std::vector<uint16_t> indices = BuildGridIndexList(256, 256);
    ASSERT_EQ(indices.size(), 255u * 255u * 6u);
    EXPECT_EQ(indices.back(), 65535) << "bottom-right vertex of a full 16-bit grid";
}

TEST(GridGeometry, FillInterpolatesFromTheFourCorners)
{
    // In the corner names the first digit is the row and the second the column, so p01 ends the
    // first row.
    const GridCorners corners = {
        {0, 0, 1, 0, 0}, {4, 0, 1, 1, 0}, {0, 2, 3, 0, 1}, {4, 2, 3, 1, 1}};
    GridVertex vertices[3 * 2] = {};
    // The capacity is exact: (2 + 1) x (1 + 1) = 6 vertices.
    ASSERT_TRUE(FillGridVertices(vertices, 6, 2, 1, corners));
    ExpectVertex(vertices[0], corners.p00, "row 0 column 0 is p00");
    ExpectVertex(vertices[1], {2, 0, 1, 0.5f, 0}, "row 0 middle column is halfway along the top");
    ExpectVertex(vertices[2], corners.p01, "row 0 last column is p01");
    ExpectVertex(vertices[3], corners.p10, "last row column 0 is p10");
    ExpectVertex(vertices[5], corners.p11, "last row last column is p11");
}

TEST(GridGeometry, FillRefusesGridsItCannotFill)
{
    const GridCorners corners = {};
    GridVertex vertices[4];
    const GridVertex sentinel = {7, 7, 7, 7, 7};
    // One cell needs 4 vertices, so 3 are too few. In the last case each count plus one is 2^31,
    // and in 32 bits their product wraps to 0, which would seem to fit.
    const struct
    {
        const char* fault;
        size_t capacity;
        int columns, rows;
    } cases[] = {
        {"zero rows would divide by zero", 4, 3, 0},
        {"zero columns would divide by zero", 4, 0, 3},
        {"a buffer one vertex short would be overrun", 3, 1, 1},
        {"huge counts must not wrap the size check", 4, 0x7fffffff, 0x7fffffff},
    };
    for (const auto& c : cases)
    {
        // Refilled for each case, so a stray write shows under the case that made it.
        std::fill(std::begin(vertices), std::end(vertices), sentinel);
        EXPECT_FALSE(FillGridVertices(vertices, c.capacity, c.columns, c.rows, corners)) << c.fault;
        ExpectVertex(vertices[0], sentinel, c.fault);
    }
}
