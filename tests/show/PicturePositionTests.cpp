// A stored picture drawn through the screen view in each picture position into a 600 x 400
// target: the picture region and the black bars land where the position puts them.
#include "document/device/CurrentDevice.h"
#include "document/device/TextureLoaders.h"
#include "show/quads/QuadBuffer.h"
#include "show/view/ScreenView.h"
#include "show/view/ScreenViewDevice.h"
#include "tests/device/TestDevice.h"
#include "tests/show/ShowTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
constexpr UINT kTargetWidth = 600;
constexpr UINT kTargetHeight = 400;
constexpr UINT kPictureWidth = 200;
// The picture is 2:1 and the target 3:2. Because the shapes differ, fit, fill and stretch each
// give a different result.
constexpr UINT kPictureHeight = 100;
constexpr uint32_t kGreen = 0x00ff00;
constexpr uint32_t kRed = 0xff0000;
constexpr uint32_t kBlack = 0x000000;
// The clear colour. It occurs in neither the picture nor the bars, so blue left in the target
// means that a pixel was not drawn.
constexpr uint32_t kBlue = 0x0000ff;

// A 2:1 picture whose left quarter is green and the rest red, so that cropping shows.
std::vector<D3DCOLOR> QuarterPicture()
{
    // One texel per pixel, row by row. The first 50 of the 200 columns are green.
    std::vector<D3DCOLOR> texels(kPictureWidth * kPictureHeight);
    for (UINT y = 0; y < kPictureHeight; ++y)
        for (UINT x = 0; x < kPictureWidth; ++x)
            texels[y * kPictureWidth + x] = x < kPictureWidth / 4 ? 0xff00ff00 : 0xffff0000;
    return texels;
}

// The picture as a document stores it (PNG bytes), decoded the way stored pictures are.
void StorePicture(IDirect3DDevice9* device, TextureRecord& record)
{
    // GoogleTest allows fatal assertions only in functions that return void, so the result goes
    // out through the record. A failure leaves this function but not its caller.
    const DX_ComPtr<IDirect3DTexture9> made =
        MakePicture(device, kPictureWidth, kPictureHeight, QuarterPicture());
    DX_ComPtr<ID3DXBuffer> png;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&png, D3DXIFF_PNG, made.Get(), nullptr), S_OK);
    TexturePtr texture;
    D3DXIMAGE_INFO info = {};
    ASSERT_EQ(CreateTextureFromMemory(png->GetBufferPointer(), png->GetBufferSize(), texture, info),
              S_OK);
    record.Assign(texture, info);
    EXPECT_EQ(record.width, kPictureWidth);
    // The ratio is height over width: 100 / 200.
    EXPECT_FLOAT_EQ(record.ratio, 0.5f);
}

std::vector<uint32_t> DrawInPosition(const TestDevice& testDevice, int position)
{
    IDirect3DDevice9* device = testDevice.Device();
    ImageQuad background;
    // The order counts: the record is filled after the reset, and the quad is fitted only once the
    // record knows the picture's size.
    EXPECT_EQ(background.Reset(), S_OK);
    StorePicture(device, background.loaded);
    EXPECT_EQ(background.FitToImage(), S_OK);

    ScreenView view;
    ViewQuadDesc desc;
    // The quad covers the whole target; the picture position alone decides where the picture lies
    // inside it.
    desc.quad.FillViewport(kTargetWidth, kTargetHeight);
    desc.pictureWidth = background.loaded.width;
    desc.pictureHeight = background.loaded.height;
    desc.picturePosition = position;
    desc.renderTarget = GetRenderTargetSize();
    desc.backBuffer = GetBackBufferSize();
    view.SetViewQuad(desc, kPictureWidth, kPictureHeight);

    SetPlainState(device);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff0000ff, 1.0f, 0);
    device->BeginScene();
    // The view quad is set before this point, because both transforms are taken from the view.
    SetViewTransforms(view);
    SetWorldTransform(view, background.world);
    device->SetTexture(0, background.currentTexture.Get());
    device->SetFVF(kTexturedFvfXYZ);
    device->SetStreamSource(0, background.vertexBuffer.Get(), 0, sizeof(ScreenQuadVertex));
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, background.primitiveCount), S_OK);
    // The picture's texture is unbound before the bars are drawn, so that they cannot pick up its
    // colours.
    device->SetTexture(0, nullptr);
    EXPECT_EQ(DrawBorders(view), S_OK);
    device->EndScene();

    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    EXPECT_EQ(testDevice.ReadRenderTarget(pixels, width, height), S_OK);
    EXPECT_EQ(width, kTargetWidth);
    EXPECT_EQ(height, kTargetHeight);
    return pixels;
}
} // namespace

TEST(PicturePositions, PictureAndBarsLandWherePlaced)
{
    TestDevice testDevice(kTargetWidth, kTargetHeight);
    ASSERT_TRUE(testDevice.Device()) << testDevice.Describe();
    // This test has no fixture, so it sets the current device itself and clears it at the end,
    // before the local device is destroyed.
    SetCurrentDevice(testDevice.Device());
    // Fit scales by the smaller of 600 / 200 and 400 / 100, so 3, and leaves 400 - 300 = 100 rows,
    // 50 for each bar. Fill scales by 4, giving 800 x 400 with 100 pixels cut off each side; of
    // the 200 green pixels 100 remain. Fit and stretch put the colour edge at 600 / 4 = 150, so
    // the probes at 140 and 160 lie on either side of it.
    const struct
    {
        const char* fault;
        int position;
        struct Probe
        {
            UINT x, y;
            uint32_t rgb;
        } probes[6];
    } cases[] = {
        {"fit: 600 x 300 at y 50, black bars above and below",
         kPictureFit,
         {{300, 20, kBlack},
          {300, 380, kBlack},
          {140, 200, kGreen},
          {160, 200, kRed},
          {300, 55, kRed},
          {300, 345, kRed}}},
        {"fill: 800 x 400 at x -100, the green quarter cropped to 100 pixels",
         kPictureFill,
         {{10, 5, kGreen},
          {90, 395, kGreen},
          {120, 200, kRed},
          {590, 5, kRed},
          {300, 395, kRed},
          {300, 200, kRed}}},
        {"stretch: the whole target, green up to 150",
         kPictureStretch,
         {{10, 5, kGreen},
          {140, 395, kGreen},
          {160, 200, kRed},
          {590, 5, kRed},
          {590, 395, kRed},
          {300, 200, kRed}}},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint32_t> pixels = DrawInPosition(testDevice, c.position);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kTargetWidth) * kTargetHeight) << c.fault;
        for (const auto& probe : c.probes)
            EXPECT_EQ(Rgb(pixels[probe.y * kTargetWidth + probe.x]), probe.rgb)
                << c.fault << " at (" << probe.x << ", " << probe.y << ")";
        // Pixel (0, 0) lies in the upper bar for fit and in the green quarter for fill and
        // stretch.
        EXPECT_NE(Rgb(pixels[0]), kBlue) << c.fault << ": nothing of the clear colour is left";
    }
    SetCurrentDevice(nullptr);
}
