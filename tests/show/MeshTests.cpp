// Batches on a device: the index pattern of sprite arrays as the device holds it, the buffers a
// quad batch makes, shared buffers of copied batches, and the quad records' vertices.
#include "document/device/CurrentDevice.h"
#include "show/quads/QuadBatch.h"
#include "show/quads/QuadBuffer.h"
#include "tests/device/TestDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class MeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here keeps the test body from running, so the tests take the device for
        // granted.
        ASSERT_TRUE(m_device.Device()) << m_device.Describe();
        SetCurrentDevice(m_device.Device());
    }
    void TearDown() override { SetCurrentDevice(nullptr); }

    // The size matters to the splash test, whose expected corners are those of a square centred in
    // 1024 x 768.
    TestDevice m_device{1024, 768};
};

// Copies the whole buffer, since offset 0 and size 0 lock all of it. The copy is made before
// Unlock because the pointer is invalid afterwards. A null buffer or failed lock gives an empty
// vector, which then fails the caller's comparison.
std::vector<uint16_t> ReadIndices(IDirect3DIndexBuffer9* buffer)
{
    D3DINDEXBUFFER_DESC desc = {};
    void* data = nullptr;
    if (!buffer || FAILED(buffer->GetDesc(&desc)) ||
        FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY)))
        return {};
    const auto* indices = static_cast<const uint16_t*>(data);
    std::vector<uint16_t> out(indices, indices + desc.Size / sizeof(uint16_t));
    buffer->Unlock();
    return out;
}

// The caller names the vertex type, and it must match the layout the buffer was filled with: the
// count is the byte size divided by the size of that type. 64 bytes read as 16-byte vertices give
// 4. Failures give an empty vector, so callers check the size before indexing.
template <class Vertex> std::vector<Vertex> ReadVertices(IDirect3DVertexBuffer9* buffer)
{
    D3DVERTEXBUFFER_DESC desc = {};
    void* data = nullptr;
    if (!buffer || FAILED(buffer->GetDesc(&desc)) ||
        FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY)))
        return {};
    const auto* vertices = static_cast<const Vertex*>(data);
    std::vector<Vertex> out(vertices, vertices + desc.Size / sizeof(Vertex));
    buffer->Unlock();
    return out;
}
} // namespace

TEST_F(MeshTest, SpriteArrayIndicesReadBackFromTheDevice)
{
    QN_SpriteArrayT batch;
    EXPECT_FALSE(batch.vertexBuffer) << "a fresh batch has no buffers";
    EXPECT_EQ(batch.primitiveType, D3DPT_TRIANGLESTRIP) << "strip until the first creation";
    ASSERT_EQ(batch.CreateBuffers(3), S_OK);
    EXPECT_EQ(batch.primitiveType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(batch.vertexCount, 12u);
    EXPECT_EQ(batch.triangleCapacity, 6u);
    // Each sprite has 4 vertices and 6 indices. Its two triangles share the edge between vertices
    // 1 and 2, and the pattern moves up by 4 per sprite: 0 1 2, 2 1 3, then 4 5 6, 6 5 7. Three
    // sprites give 12 vertices and 18 indices.
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 1, 3,  4,  5, 6,
                                            6, 5, 7, 8, 9, 10, 10, 9, 11};
    EXPECT_EQ(ReadIndices(batch.indexBuffer.Get()), expected);
    EXPECT_EQ(batch.indexWritePointer, nullptr) << "the write pointer is cleared after filling";

    // The limit comes from the 16-bit index: 16384 sprites use 65536 vertices, the last being
    // 65535, the highest value an index can hold. One more sprite would need index 65539. The
    // refused count must leave the batch as empty as a count of 0 does.
    const struct
    {
        const char* fault;
        uint32_t sprites;
        HRESULT result;
        bool buffers;
        uint32_t capacity;
    } cases[] = {
        {"0 sprites: no buffers, capacity 0", 0, S_OK, false, 0},
        {"16384 sprites still fit 16-bit indices", 16384, S_OK, true, 32768},
        {"16385 sprites would wrap the indices and are refused", 16385, E_INVALIDARG, false, 0},
    };
    for (const auto& c : cases)
    {
        QN_SpriteArrayT sized;
        EXPECT_EQ(sized.CreateBuffers(c.sprites), c.result) << c.fault;
        EXPECT_EQ(static_cast<bool>(sized.vertexBuffer), c.buffers) << c.fault;
        EXPECT_EQ(static_cast<bool>(sized.indexBuffer), c.buffers) << c.fault;
        EXPECT_EQ(sized.triangleCapacity, c.capacity) << c.fault;
    }
}

TEST_F(MeshTest, CopiedBatchesShareTheirBuffers)
{
    // Declared outside the block so that it outlives the source it is copied from.
    QN_SpriteArrayT copy;
    {
        QN_SpriteArrayT source;
        ASSERT_EQ(source.CreateBuffers(2), S_OK);
        // The assignment shares the device buffers and does not duplicate them, so vertices
        // written through one batch are seen by the other.
        copy = source;
        EXPECT_EQ(copy.vertexBuffer.Get(), source.vertexBuffer.Get());
    }
    ASSERT_TRUE(copy.indexBuffer) << "releasing the source keeps the buffers alive in the copy";
    // Two sprites at six indices each. Reading them back shows that the buffer is still usable and
    // not just a pointer that is not null.
    EXPECT_EQ(ReadIndices(copy.indexBuffer.Get()).size(), 12u);
}

TEST_F(MeshTest, RecreatingALockedBatchLeavesNoPointerIntoTheOldBuffer)
{
    const struct
    {
        const char* fault;
        uint32_t sprites;
        bool buffer;
    } cases[] = {
        {"a new buffer: the lock must reach it, not the released one", 2, true},
        {"no buffer: nothing may stay locked", 0, false},
        {"a refused count: nothing may stay locked", kMaxSpritesPerArray + 1, false},
    };
    // Each round starts from a fresh one-sprite batch that is locked, then recreated without an
    // unlock. A write pointer kept across that step would point into a released buffer.
    for (const auto& c : cases)
    {
        QN_SpriteArrayT batch;
        ASSERT_EQ(batch.CreateBuffers(1), S_OK) << c.fault;
        ASSERT_NE(batch.LockVertices(), nullptr) << c.fault;
        // The result is not checked here because the third case is refused on purpose; what counts
        // is the state left behind.
        batch.CreateBuffers(c.sprites);
        EXPECT_EQ(batch.writePointer, nullptr) << c.fault;
        // Locking again must succeed exactly when the recreation made a buffer; the other two
        // cases end here.
        DX_V::PCT* vertices = batch.LockVertices();
        ASSERT_EQ(vertices != nullptr, c.buffer) << c.fault;
        if (!vertices)
            continue;
        // Writes the last vertex of the last sprite. With 2 sprites that is vertex 7, which lies
        // beyond the 4 vertices of the old buffer, so reading it back proves that the lock reached
        // the new one.
        vertices[4 * c.sprites - 1].u = 0.25f;
        batch.UnlockVertices();
        const std::vector<DX_V::PCT> read = ReadVertices<DX_V::PCT>(batch.vertexBuffer.Get());
        ASSERT_EQ(read.size(), 4u * c.sprites) << c.fault;
        EXPECT_EQ(read.back().u, 0.25f) << c.fault << ": written into the new buffer";
    }
}

TEST_F(MeshTest, QuadBatchSplitsFortyThousandQuads)
{
    QuadBatch batch;
    batch.SetQuadCount(40000);
    ASSERT_EQ(batch.Batches().size(), 3u);
    // A batch takes at most 16383 quads, and the last one takes the rest: 40000 - 2 * 16383 =
    // 7234.
    const uint32_t quads[] = {16383, 16383, 7234};
    for (size_t i = 0; i < 3; ++i)
    {
        const QN_SpriteArrayT& mesh = batch.Batches()[i].mesh;
        EXPECT_EQ(mesh.vertexCount, 4 * quads[i]) << "batch " << i;
        EXPECT_EQ(mesh.triangleCapacity, 2 * quads[i]) << "batch " << i;
        D3DINDEXBUFFER_DESC desc = {};
        ASSERT_TRUE(mesh.indexBuffer) << "batch " << i;
        mesh.indexBuffer->GetDesc(&desc);
        EXPECT_EQ(desc.Size, 12 * quads[i]) << "six 16-bit indices per quad, batch " << i;
    }
    const std::vector<DX_V::PCT> vertices =
        ReadVertices<DX_V::PCT>(batch.Batches()[2].mesh.vertexBuffer.Get());
    ASSERT_EQ(vertices.size(), 4u * 7234u);
    // Looks at the last quad of the last batch, vertex 28934 of 28936, to show that the defaults
    // are written to the very end: texture coordinates (1, 1) at its third vertex, and colour 0.
    EXPECT_EQ(vertices[4 * 7233 + 2].u, 1.0f) << "every quad starts with the default coordinates";
    EXPECT_EQ(vertices[4 * 7233 + 2].v, 1.0f);
    EXPECT_EQ(vertices[4 * 7233 + 2].colour, 0u);

    // Locking gives each batch its own write pointer, and unlocking must clear all of them, since
    // a pointer kept after Unlock is no longer valid.
    batch.LockAll();
    for (const QuadBatch::Batch& b : batch.Batches())
        EXPECT_NE(b.mesh.writePointer, nullptr);
    batch.UnlockAll();
    for (const QuadBatch::Batch& b : batch.Batches())
        EXPECT_EQ(b.mesh.writePointer, nullptr);

    // A count that fills a batch exactly still gets a further batch for the remainder, here 0
    // quads. Code that walks the batches must therefore expect one without buffers.
    QuadBatch whole;
    whole.SetQuadCount(16383);
    ASSERT_EQ(whole.Batches().size(), 2u);
    EXPECT_FALSE(whole.Batches()[1].mesh.vertexBuffer) << "the empty last batch has no buffers";
    whole.Draw(); // must skip it
}

TEST_F(MeshTest, SplashAndCornerAlphasInTheVertices)
{
    ImageQuad splash;
    ASSERT_EQ(splash.SetSplash(), S_OK);
    const std::vector<TexturedVertexRHW> v =
        ReadVertices<TexturedVertexRHW>(splash.vertexBuffer.Get());
    ASSERT_EQ(v.size(), 4u);
    // Columns are x, y, u, v. The splash is 512 pixels square and centred: (1024 - 512) / 2 = 256
    // on the left and (768 - 512) / 2 = 128 at the top. The order is bottom left, top left, bottom
    // right, top right, as a triangle strip needs it.
    const float expected[4][4] = {
        {256, 640, 0, 1}, {256, 128, 0, 0}, {768, 640, 1, 1}, {768, 128, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].x, expected[i][0]) << "splash vertex " << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << "splash vertex " << i;
        EXPECT_EQ(v[i].u, expected[i][2]) << "splash vertex " << i;
        EXPECT_EQ(v[i].v, expected[i][3]) << "splash vertex " << i;
        EXPECT_EQ(v[i].rhw, 1.0f) << "splash vertex " << i;
        EXPECT_EQ(v[i].colour, 0xffffffffu) << "splash vertex " << i;
    }
    // The alpha is cut off, not rounded: 0.5 * 255 = 127.5 becomes 127, or 0x7f. The white in the
    // lower three bytes must stay.
    ASSERT_EQ(splash.SetSplashAlpha(0.5f), S_OK);
    EXPECT_EQ(ReadVertices<TexturedVertexRHW>(splash.vertexBuffer.Get())[3].colour, 0x7fffffffu);

    QuadBuffer fade;
    ScreenQuad quad;
    quad.FillViewport(1024, 768);
    ASSERT_EQ(fade.MakeColorQuadRHW(quad, 0xff123456), S_OK);
    ASSERT_EQ(fade.SetCornerAlphasRHW(0.5f, 0.5f, 0.5f, 0.5f), S_OK);
    for (const ColorVertexRHW& c : ReadVertices<ColorVertexRHW>(fade.vertexBuffer.Get()))
        EXPECT_EQ(c.colour, 0x7f123456u) << "0.5 gives alpha 127 and keeps the RGB";
    // Different values for the two pairs show which argument reaches which corner; the equal
    // alphas above could not reveal a swap.
    ASSERT_EQ(fade.SetCornerAlphasRHW(0.0f, 0.0f, 1.0f, 1.0f), S_OK);
    const std::vector<ColorVertexRHW> lake = ReadVertices<ColorVertexRHW>(fade.vertexBuffer.Get());
    EXPECT_EQ(lake[kBottomLeft].colour >> 24, 0u) << "the bottom corners take the first two";
    EXPECT_EQ(lake[kBottomRight].colour >> 24, 0u);
    EXPECT_EQ(lake[kTopLeft].colour >> 24, 255u);
    EXPECT_EQ(lake[kTopRight].colour >> 24, 255u);
}

TEST_F(MeshTest, ScreenQuadsAndScaledCopies)
{
    ScreenQuad quad;
    // The arguments are x, y, width and height, so the bottom edge is at 20 + 40 = 60.
    quad.SetRect(10, 20, 30, 40);
    // Only one corner gets its own z, so its value can be told apart when it turns up as the rhw.
    quad.vertices[kTopRight].z = 0.5f;
    ImageQuad image;
    const TexturePtr none;
    ASSERT_EQ(image.SetScreenQuad(none, quad), S_OK);
    const std::vector<TexturedVertexRHW> v =
        ReadVertices<TexturedVertexRHW>(image.vertexBuffer.Get());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[kBottomLeft].x, 10.0f);
    EXPECT_EQ(v[kBottomLeft].y, 60.0f);
    EXPECT_EQ(v[kTopRight].z, 0.0f) << "pre-transformed vertices lie at z 0";
    EXPECT_EQ(v[kTopRight].rhw, 0.5f) << "the quad's z becomes the rhw";
    EXPECT_EQ(v[kBottomRight].u, 1.0f);
    EXPECT_EQ(v[kBottomRight].v, 1.0f);
    EXPECT_EQ(v[kTopLeft].colour, 0xffffffffu) << "screen quads are opaque white";
    EXPECT_EQ(image.primitiveType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(image.primitiveCount, 2u);

    TexturePtr source;
    ASSERT_EQ(m_device.Device()->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                               &source, nullptr),
              S_OK);
    // The side is 128 shifted left by n, whatever the shape of the 64 x 32 source: 128 << 2 = 512,
    // while 128 << 8 would be 32768. Shifting by a negative count is undefined in C++, so it has
    // to be refused before the shift.
    const struct
    {
        const char* fault;
        int n;
        HRESULT result;
        UINT side;
    } cases[] = {
        {"n = 0: 128 pixels square", 0, S_OK, 128},
        {"n = 2: 512 pixels square", 2, S_OK, 512},
        {"a shift past the largest texture is refused", 8, E_INVALIDARG, 0},
        {"a negative shift is refused, not undefined", -1, E_INVALIDARG, 0},
    };
    for (const auto& c : cases)
    {
        ImageQuad scaled;
        EXPECT_EQ(scaled.LoadScaledCopy(source, c.n), c.result) << c.fault;
        // Zeroed first, so that a refused copy, which has no texture to describe, compares as side
        // 0.
        D3DSURFACE_DESC desc = {};
        if (scaled.loaded.texture)
            scaled.loaded.texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.side) << c.fault;
        EXPECT_EQ(desc.Height, c.side) << c.fault;
    }
}

TEST_F(MeshTest, ColourRectangleIsAManagedStripOfFourXYZVertices)
{
    QuadBuffer quad;
    ASSERT_EQ(quad.MakeColorRectXYZ(10, 20, 30, 40, 0x80112233u), S_OK);
    ASSERT_TRUE(quad.vertexBuffer);
    EXPECT_EQ(quad.vertexCount, 4u);
    EXPECT_EQ(quad.primitiveType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(quad.primitiveCount, 2u);
    D3DVERTEXBUFFER_DESC desc = {};
    ASSERT_EQ(quad.vertexBuffer->GetDesc(&desc), S_OK);
    // Four vertices of 16 bytes: three floats for the position and a 32-bit colour.
    EXPECT_EQ(desc.Size, 64u);
    EXPECT_EQ(desc.FVF, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    // Direct3D keeps a system copy of managed resources, so this buffer survives a device reset
    // without being made again.
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);

    const auto vertices = ReadVertices<ColorVertexXYZ>(quad.vertexBuffer.Get());
    ASSERT_EQ(vertices.size(), 4u);
    // Left 10, right 10 + 30 = 40, top 20, bottom 20 + 40 = 60, with the bottom vertex first on
    // each side.
    const float positions[4][2] = {{10, 60}, {10, 20}, {40, 60}, {40, 20}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(vertices[i].x, positions[i][0]) << "vertex " << i;
        EXPECT_EQ(vertices[i].y, positions[i][1]) << "vertex " << i;
        EXPECT_EQ(vertices[i].z, 0.0f) << "vertex " << i;
        EXPECT_EQ(vertices[i].color, 0x80112233u) << "vertex " << i;
    }
}

TEST_F(MeshTest, ColourAndCornerAlphasEditTheXYZVertices)
{
    QuadBuffer quad;
    ASSERT_EQ(quad.MakeColorRectXYZ(0, 0, 1, 1, 0xff000000u), S_OK);
    ASSERT_EQ(quad.SetCornerAlphasXYZ(1.0f, 0.5f, 0.0f, 0.2f), S_OK);
    // The colour passed in has alpha 0, and it is set after the alphas on purpose: each vertex
    // must keep its own alpha and take only the RGB. An alpha of 0.2 gives 0.2 * 255 = 51, or
    // 0x33.
    ASSERT_EQ(quad.SetRGBXYZ(0x00abcdefu), S_OK);
    const auto vertices = ReadVertices<ColorVertexXYZ>(quad.vertexBuffer.Get());
    ASSERT_EQ(vertices.size(), 4u);
    // Vertex order (x, y + h), (x, y), (x + w, y + h), (x + w, y): a, c, b, d.
    const uint32_t expected[4] = {0xffabcdefu, 0x00abcdefu, 0x7fabcdefu, 0x33abcdefu};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vertices[i].color, expected[i]) << "vertex " << i;

    IDirect3DVertexBuffer9* first = quad.vertexBuffer.Get();
    // The extra reference keeps the old buffer valid after it is replaced. It should then be the
    // last one, so Release returns 0; any other count means that the quad still holds the buffer.
    first->AddRef();
    ASSERT_EQ(quad.CreateColorVertexBufferXYZ(), S_OK);
    EXPECT_EQ(first->Release(), 0u) << "the old buffer was not released when replaced";

    QuadBuffer empty;
    // S_FALSE counts as success for SUCCEEDED and FAILED, so the exact value is compared.
    EXPECT_EQ(empty.SetRGBXYZ(0), S_FALSE) << "an edit without a buffer";
    EXPECT_EQ(empty.SetCornerAlphasXYZ(0, 0, 0, 0), S_FALSE);

    // The quad still holds a buffer from the creation above, so the failed call has something to
    // drop. This comes last because nothing can be created once the device is gone.
    SetCurrentDevice(nullptr);
    EXPECT_TRUE(FAILED(quad.MakeColorRectXYZ(0, 0, 1, 1, 0))) << "made without a device";
    EXPECT_FALSE(quad.vertexBuffer) << "a failed creation kept the old buffer";
}

TEST_F(MeshTest, TexturedQuadTakesItsVerticesThenNewPositions)
{
    QuadBuffer quad;
    // Each vertex is x, y, z, u, v.
    ASSERT_EQ(quad.CreateWithVertices(
                  {{0, 600, 0, 0, 1}, {0, 0, 0, 0, 0}, {800, 600, 0, 1, 1}, {800, 0, 0, 1, 0}}),
              S_OK);
    EXPECT_EQ(quad.vertexCount, 4u);
    EXPECT_EQ(quad.primitiveType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(quad.primitiveCount, 2u);
    // Only positions are passed. Each vertex gets a different z, so positions written to the wrong
    // vertex would show, and u and v must come through unchanged.
    ASSERT_EQ(quad.WritePositions({{0, 768, 1}, {0, 0, 2}, {1024, 768, 3}, {1024, 0, 4}}), S_OK);
    const auto vertices = ReadVertices<ScreenQuadVertex>(quad.vertexBuffer.Get());
    ASSERT_EQ(vertices.size(), 4u);
    const ScreenQuadVertex expected[4] = {
        {0, 768, 1, 0, 1}, {0, 0, 2, 0, 0}, {1024, 768, 3, 1, 1}, {1024, 0, 4, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(vertices[i].x, expected[i].x) << "vertex " << i;
        EXPECT_EQ(vertices[i].y, expected[i].y) << "vertex " << i;
        EXPECT_EQ(vertices[i].z, expected[i].z) << "vertex " << i;
        EXPECT_EQ(vertices[i].u, expected[i].u) << "vertex " << i << " lost its texture coordinate";
        EXPECT_EQ(vertices[i].v, expected[i].v) << "vertex " << i << " lost its texture coordinate";
    }
    QuadBuffer empty;
    EXPECT_EQ(empty.WritePositions({}), S_FALSE) << "an edit without a buffer";
}
