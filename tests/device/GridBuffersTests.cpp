/*
 * Tests the building of index and vertex buffers for a rectangular grid by reading them back from
 * a real device. The two helpers count differently: BuildGridIndexBuffer takes vertices per row
 * and vertex rows, while FillGridVertexBuffer takes cells across and down. A grid of 3 by 2
 * vertices is therefore the same as one of 2 by 1 cells.
 */
#include "document/device/GridBuffers.h"

#include "tests/device/TestDevice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
// Reads a whole buffer back through the device's own lock.
template <class Element, class Buffer, class Desc>
std::vector<Element> ReadBack(Buffer* buffer, Desc& desc)
{
    // The description is fetched first because its size in bytes decides how many elements are
    // copied; it is also handed back for the caller to check. Any failure returns an empty vector,
    // and Element must match what the buffer really holds.
    std::vector<Element> out;
    if (FAILED(buffer->GetDesc(&desc)))
        return out;
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY)))
        return out;
    const auto* elements = static_cast<const Element*>(data);
    out.assign(elements, elements + desc.Size / sizeof(Element));
    buffer->Unlock();
    return out;
}

std::string Joined(const std::vector<uint16_t>& indices)
{
    // As text, one comparison covers the whole index order and a failure prints both sequences in
    // full.
    std::ostringstream text;
    for (size_t i = 0; i < indices.size(); ++i)
        text << (i ? " " : "") << indices[i];
    return text.str();
}
} // namespace

TEST(GridBuffers, IndexBufferOfAThreeByTwoGridReadsBack)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    IndexBufferHolder holder;
    ASSERT_EQ(BuildGridIndexBuffer(device.Device(), holder, 3, 2), S_OK);
    ASSERT_TRUE(holder.buffer);
    EXPECT_EQ(holder.triangleCount, 4u);
    EXPECT_EQ(holder.lockPointer, nullptr);

    D3DINDEXBUFFER_DESC desc = {};
    const std::vector<uint16_t> indices = ReadBack<uint16_t>(holder.buffer.Get(), desc);
    // The vertex rows are 0 1 2 and 3 4 5. The first cell gives triangles 0 1 3 and 3 1 4, and the
    // second is the same with 1 added to each index: 4 triangles, 12 indices.
    EXPECT_EQ(Joined(indices), "0 1 3 3 1 4 1 2 4 4 2 5");
    EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Usage & D3DUSAGE_WRITEONLY, static_cast<DWORD>(D3DUSAGE_WRITEONLY));
    EXPECT_EQ(desc.Size, 24u) << "six 16-bit indices per cell";
}

TEST(GridBuffers, GridsWithoutCellsBuildNothing)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* fault;
        int verticesPerRow, vertexRows;
    } cases[] = {
        {"one vertex per row: creating a 0-byte buffer fails on a real device", 1, 4},
        {"one vertex row", 4, 1},
        {"no vertices", 0, 0},
        {"too many vertices for 16-bit indices", 300, 300},
    };
    // Every case returns S_OK although nothing is built, so callers must look at the buffer or the
    // triangle count. 300 x 300 is 90000 vertices, while a 16-bit index reaches only 65536.
    for (const auto& c : cases)
    {
        // A valid grid is built first; with an empty holder the test could not tell a released
        // buffer from one that never existed.
        IndexBufferHolder holder;
        ASSERT_EQ(BuildGridIndexBuffer(device.Device(), holder, 3, 3), S_OK);
        ASSERT_TRUE(holder.buffer);
        EXPECT_EQ(BuildGridIndexBuffer(device.Device(), holder, c.verticesPerRow, c.vertexRows),
                  S_OK)
            << c.fault;
        EXPECT_FALSE(holder.buffer) << c.fault << ": the previous buffer is released";
        EXPECT_EQ(holder.triangleCount, 0u) << c.fault;
    }
}

TEST(GridBuffers, FillWritesTheInterpolatedVertices)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    DX_ComPtr<IDirect3DVertexBuffer9> buffer;
    // 2 by 1 cells need (2 + 1) x (1 + 1) = 6 vertices, each with a position and one pair of
    // texture coordinates.
    ASSERT_EQ(device.Device()->CreateVertexBuffer(6 * sizeof(GridVertex), D3DUSAGE_WRITEONLY,
                                                  D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_MANAGED,
                                                  &buffer, nullptr),
              S_OK);
    // Each corner is x, y, z, u, v, in the order (0,0), (8,0), (0,4), (8,4). The middle column is
    // halfway between them: x = 4 and u = 0.5.
    const GridCorners corners = {
        {0, 0, 0, 0, 0}, {8, 0, 0, 1, 0}, {0, 4, 0, 0, 1}, {8, 4, 0, 1, 1}};
    ASSERT_EQ(FillGridVertexBuffer(buffer.Get(), 2, 1, corners), S_OK);
    D3DVERTEXBUFFER_DESC desc = {};
    const std::vector<GridVertex> vertices = ReadBack<GridVertex>(buffer.Get(), desc);
    ASSERT_EQ(vertices.size(), 6u);
    const float expected[6][5] = {{0, 0, 0, 0, 0}, {4, 0, 0, 0.5f, 0}, {8, 0, 0, 1, 0},
                                  {0, 4, 0, 0, 1}, {4, 4, 0, 0.5f, 1}, {8, 4, 0, 1, 1}};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(vertices[i].x, expected[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].y, expected[i][1]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].u, expected[i][3]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].v, expected[i][4]) << "vertex " << i;
    }

    // The size is checked against the buffer's capacity: 3 by 3 cells need 4 x 4 vertices.
    EXPECT_EQ(FillGridVertexBuffer(buffer.Get(), 3, 3, corners), E_INVALIDARG)
        << "a 3 x 3 grid needs 16 vertices; the buffer holds 6";
    EXPECT_EQ(FillGridVertexBuffer(nullptr, 2, 1, corners), S_FALSE) << "no buffer, no fill";
}
