// A quad batch drawn on a device: the quads the caller wrote between LockAll and UnlockAll
// appear where they were written, each batch with its own draw.
#include "document/device/CurrentDevice.h"
#include "show/view/ProjectionState.h"
#include "show/quads/QuadBatch.h"
#include "tests/device/TestDevice.h"
#include "tests/show/ShowTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Both tests draw into a square target of this side and build the projection from the same number,
// so one unit in a vertex position is one pixel.
constexpr UINT kSide = 64;

// The quad (x, y, size) in strip order, in one colour.
void WriteQuad(DX_V::PCT* out, float x, float y, float size, uint32_t colour)
{
    // The corners run bottom left, top left, bottom right, top right, with y growing downwards.
    // For (32, 32, 16) they are (32, 48), (32, 32), (48, 48) and (48, 32), so triangles 0-1-2 and
    // 2-1-3 fill the square.
    const float corners[4][2] = {{x, y + size}, {x, y}, {x + size, y + size}, {x + size, y}};
    for (int i = 0; i < 4; ++i)
        out[i] = {corners[i][0], corners[i][1], 0.0f, colour, 0.0f, 0.0f};
}

// Vertex colours only, in pixel coordinates of the target.
void DrawInVertexColours(IDirect3DDevice9* device)
{
    SetPlainState(device);
    // This must follow SetPlainState, which selects the texture as the colour source. No texture
    // is bound here, so the colour has to come from the vertices.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXMATRIX projection = OrthoOverTarget(kSide, kSide);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}
} // namespace

TEST(QuadBatchDraw, WrittenQuadsAppearWhereTheyWereWritten)
{
    TestDevice testDevice(kSide, kSide);
    IDirect3DDevice9* device = testDevice.Device();
    ASSERT_TRUE(device) << testDevice.Describe();
    SetCurrentDevice(device);

    QuadBatch batch;
    batch.SetQuadCount(2);
    ASSERT_EQ(batch.Batches().size(), 1u);
    batch.LockAll();
    // The pointer is fetched after LockAll and used before UnlockAll, because the vertices can be
    // written only while the batch is locked.
    DX_V::PCT* vertices = batch.Batches()[0].mesh.writePointer;
    ASSERT_NE(vertices, nullptr);
    WriteQuad(vertices, 0, 0, 16, 0xff00ff00);
    // A quad takes four vertices, so the second quad starts at vertex 4.
    WriteQuad(vertices + 4, 32, 32, 16, 0xffff0000);
    batch.UnlockAll();

    DrawInVertexColours(device);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff0000ff, 1.0f, 0);
    device->BeginScene();
    batch.Draw();
    device->EndScene();

    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_EQ(testDevice.ReadRenderTarget(pixels, width, height), S_OK);
    // The probes at (8, 8) and (40, 40) are the quads' centres. The one at (24, 24) lies in the
    // gap from 16 to 32: if all eight vertices were drawn as one continuous strip, the triangles
    // joining the quads would cover it.
    const struct
    {
        const char* fault;
        UINT x, y;
        uint32_t rgb;
    } probes[] = {
        {"quad 0", 8, 8, 0x00ff00},
        {"quad 1", 40, 40, 0xff0000},
        {"between the quads nothing is drawn", 24, 24, 0x0000ff},
        {"the unwritten corner stays clear", 56, 8, 0x0000ff},
    };
    for (const auto& p : probes)
        EXPECT_EQ(Rgb(pixels[p.y * width + p.x]), p.rgb) << p.fault;
    // The current device is unset while testDevice still exists, so the shared setting does not
    // outlive the device.
    SetCurrentDevice(nullptr);
}

// Three quads around the first batch's end: its last and the next batch's first two.
TEST(QuadBatchDraw, DrawingTheFirstQuadsStopsAtTheNthAcrossBatches)
{
    constexpr uint32_t kEnd = kMaxQuadsPerBatch;
    // The counts step over the boundary one quad at a time. Quad kEnd - 1 is the first batch's
    // last, so kEnd - 1 quads leave it out and kEnd quads include it. The last row asks for more
    // quads than the batch holds and expects the same picture as drawing all kEnd + 3.
    const struct
    {
        uint32_t quads;
        bool lastOfFirstBatch, firstOfSecond, secondOfSecond;
    } cases[] = {
        {kEnd - 1, false, false, false},
        {kEnd, true, false, false},
        {kEnd + 1, true, true, false},
        {kEnd + 3, true, true, true},
        {kEnd + 100, true, true, true},
    };
    TestDevice testDevice(kSide, kSide);
    IDirect3DDevice9* device = testDevice.Device();
    ASSERT_TRUE(device) << testDevice.Describe();
    SetCurrentDevice(device);

    QuadBatch batch;
    batch.SetQuadCount(kEnd + 3);
    ASSERT_EQ(batch.Batches().size(), 2u);
    batch.LockAll();
    DX_V::PCT* first = batch.Batches()[0].mesh.writePointer;
    DX_V::PCT* second = batch.Batches()[1].mesh.writePointer;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The first batch's last quad begins at vertex (kEnd - 1) x 4.
    WriteQuad(first + size_t(kEnd - 1) * 4, 0, 0, 16, 0xff00ff00);
    WriteQuad(second, 32, 0, 16, 0xffff0000);
    WriteQuad(second + 4, 0, 32, 16, 0xffffff00);
    batch.UnlockAll();

    DrawInVertexColours(device);
    for (const auto& c : cases)
    {
        // Each case starts from a blue target, so a quad found by a probe comes from this case's
        // draw and not from an earlier one.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff0000ff, 1.0f, 0);
        device->BeginScene();
        batch.DrawFirst(c.quads);
        device->EndScene();
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        ASSERT_EQ(testDevice.ReadRenderTarget(pixels, width, height), S_OK);
        // Only the presence of a quad is tested, as any colour other than the clear colour. The
        // three quads lie apart, so each probe, at a quad's centre, answers for one quad.
        const auto drawn = [&](UINT x, UINT y) { return Rgb(pixels[y * width + x]) != 0x0000ff; };
        EXPECT_EQ(drawn(8, 8), c.lastOfFirstBatch) << c.quads << " quads: the first batch's last";
        EXPECT_EQ(drawn(40, 8), c.firstOfSecond) << c.quads << " quads: the second batch's first";
        EXPECT_EQ(drawn(8, 40), c.secondOfSecond) << c.quads << " quads: the second batch's second";
    }
    SetCurrentDevice(nullptr);
}
