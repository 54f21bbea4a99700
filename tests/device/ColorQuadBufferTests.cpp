/*
 * Tests the helpers that create and edit a coloured rectangle of four vertices, on a real device.
 * Results are judged by locking the buffer and reading the vertices back, not by return codes
 * alone. Each test makes its own TestDevice and stops with the failed step's description if there
 * is no device.
 */
#include "document/device/ColorQuadBuffer.h"

#include "tests/device/TestDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies the vertices out before unlocking, since the locked pointer is not valid afterwards. A
// failed lock gives an empty vector, so callers assert the size before indexing.
std::vector<ColorVertexXYZ> ReadQuad(IDirect3DVertexBuffer9* buffer)
{
    std::vector<ColorVertexXYZ> quad;
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY)))
        return quad;
    const auto* vertices = static_cast<const ColorVertexXYZ*>(data);
    quad.assign(vertices, vertices + kColorQuadVertices);
    buffer->Unlock();
    return quad;
}
} // namespace

TEST(ColorQuadBuffer, ColourRectangleIsAManagedStripOfFourVertices)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    DX_ComPtr<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(MakeColorRectXYZ(device.Device(), buffer, 10, 20, 30, 40, 0x80112233u), S_OK);
    ASSERT_TRUE(buffer);
    D3DVERTEXBUFFER_DESC desc = {};
    ASSERT_EQ(buffer->GetDesc(&desc), S_OK);
    // Four vertices of 16 bytes: three floats and a 32-bit colour.
    EXPECT_EQ(desc.Size, 64u);
    EXPECT_EQ(desc.FVF, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);

    const std::vector<ColorVertexXYZ> quad = ReadQuad(buffer.Get());
    ASSERT_EQ(quad.size(), 4u);
    // x runs from 10 to 10 + 30 = 40 and y from 20 to 20 + 40 = 60; for each x the larger y comes
    // first.
    const float positions[4][2] = {{10, 60}, {10, 20}, {40, 60}, {40, 20}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad[i].x, positions[i][0]) << "vertex " << i;
        EXPECT_EQ(quad[i].y, positions[i][1]) << "vertex " << i;
        EXPECT_EQ(quad[i].z, 0.0f) << "vertex " << i;
        EXPECT_EQ(quad[i].color, 0x80112233u) << "vertex " << i;
    }
}

TEST(ColorQuadBuffer, ColourAndCornerAlphasEditTheLockedVertices)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    DX_ComPtr<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(MakeColorRectXYZ(device.Device(), buffer, 0, 0, 1, 1, 0xff000000u), S_OK);
    ASSERT_EQ(SetCornerAlphasXYZ(buffer.Get(), 1.0f, 0.5f, 0.0f, 0.2f), S_OK);
    ASSERT_EQ(SetRGBXYZ(buffer.Get(), 0x00abcdefu), S_OK);
    const std::vector<ColorVertexXYZ> quad = ReadQuad(buffer.Get());
    ASSERT_EQ(quad.size(), 4u);
    // The second alpha lands on vertex 2 and the third on vertex 1. 0.5 x 255 = 127.5 is cut to
    // 7f, and 0.2 gives 51, or 33 in hex. SetRGBXYZ ran last with a zero top byte, so these values
    // also show that it keeps the alphas.
    const uint32_t expected[4] = {0xffabcdefu, 0x00abcdefu, 0x7fabcdefu, 0x33abcdefu};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quad[i].color, expected[i]) << "vertex " << i;
}

TEST(ColorQuadBuffer, ANewBufferReplacesTheOldAndNoBufferMeansNoEdit)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    DX_ComPtr<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(CreateColorVertexBufferXYZ(device.Device(), buffer), S_OK);
    IDirect3DVertexBuffer9* first = buffer.Get();
    // The extra reference keeps the old buffer alive past its replacement, so that the final
    // Release can report whether anyone else still holds it.
    first->AddRef();
    ASSERT_EQ(CreateColorVertexBufferXYZ(device.Device(), buffer), S_OK);
    EXPECT_EQ(first->Release(), 0u) << "the old buffer was released when replaced";

    // S_FALSE still passes SUCCEEDED, so a missing buffer is no error to callers, whereas a
    // missing device is.
    EXPECT_EQ(SetRGBXYZ(nullptr, 0), S_FALSE);
    EXPECT_EQ(SetCornerAlphasXYZ(nullptr, 0, 0, 0, 0), S_FALSE);
    DX_ComPtr<IDirect3DVertexBuffer9> none;
    EXPECT_EQ(CreateColorVertexBufferXYZ(nullptr, none), E_POINTER);
    EXPECT_FALSE(none);
}
