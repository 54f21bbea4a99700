// The text layers drawn on a scene slide through the test module's stand-in effect and read
// back: the text's picture in the tint, and the scrolling text's picture moved by its scroll.
#include "document/device/DocResManager.h"
#include "effects/fxsprites/TextLayers.h"
#include "tests/generators/GeneratorDeviceSupport.h"
#include "tools/picture-maker/DdsWriter.h"

#include <d3dx9.h>

using namespace generator_device_test;
using scene_test::Frame;

namespace
{
constexpr UINT kSide = 64;
constexpr uint32_t kBlueRGB = 0x0000FF;
constexpr int kTextLayersEffect = 258;
// The text's picture: 32 x 16, white where lit.
constexpr uint32_t kTextWidth = 32;
constexpr uint32_t kTextHeight = 16;

// White over the columns from first to last (inclusive), transparent elsewhere.
Picture Bar(uint32_t first, uint32_t last)
{
    Picture picture{kTextWidth, kTextHeight, 4, {}};
    for (uint32_t y = 0; y < kTextHeight; ++y)
        for (uint32_t x = 0; x < kTextWidth; ++x)
        {
            const uint8_t lit = x >= first && x <= last ? 0xFF : 0x00;
            picture.pixels.insert(picture.pixels.end(), {lit, lit, lit, lit});
        }
    return picture;
}

class TextLayerDrawingTest : public GeneratorDeviceTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Load(kSide, kSide, {}, {}, kBlueRGB)) << Device().Describe();
    }

    // The picture, as a DDS, made the document's stored texture under the text's key.
    void StorePicture(const QN_StaticTextConstructor& text, const Picture& picture)
    {
        const std::vector<uint8_t> dds = DdsWriter::EncodeArgb(picture);
        DX_ComPtr<IDirect3DTexture9> texture;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemory(Device().Device(), dds.data(),
                                                    static_cast<UINT>(dds.size()), &texture),
                  S_OK);
        GetCurrentDocResManager()->GetStoredTexture(text.key) = texture;
    }
};

// A text of the picture's size in the middle of the 64 x 64 slide, red by default.
template <class Text>
std::unique_ptr<Text> TextInTheMiddle()
{
    auto text = std::make_unique<Text>();
    text->effect = TestModuleEffect(kTextLayersEffect);
    text->position.value = D3DXVECTOR3(32, 32, 0);
    text->width.value = kTextWidth;
    text->height.value = kTextHeight;
    return text;
}
} // namespace

TEST_F(TextLayerDrawingTest, TheStaticTextShowsItsPictureInTheTint)
{
    auto text = TextInTheMiddle<QN_StaticTextConstructor>();
    StorePicture(*text, Bar(0, kTextWidth - 1));
    const Frame frame = DrawWith(std::move(text));
    EXPECT_EQ(frame.At(32, 32), 0xFF0000u) << "white, tinted red";
    EXPECT_EQ(frame.At(18, 26), 0xFF0000u) << "near the text's corner";
    EXPECT_EQ(frame.At(12, 32), kBlueRGB) << "beside the text";
    EXPECT_EQ(frame.At(32, 20), kBlueRGB) << "above the text";
}

TEST_F(TextLayerDrawingTest, AScrollOfHalfMovesThePictureByHalfItsWidth)
{
    const struct
    {
        const char* what;
        float accumulator; // the scroll pair's x is three times it, less 1
        UINT barFrom;      // the bar's first column on the slide
    } cases[] = {
        {"no scroll: the bar at the picture's columns 16 to 23", 1.0f / 3.0f, 32},
        {"a scroll of (0.5, 0): the bar half the width to the left", 0.5f, 16},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Load(kSide, kSide, {}, {}, kBlueRGB)) << Device().Describe();
        auto text = TextInTheMiddle<QN_ScrollingTextConstructor>();
        text->direction.value = 2;
        text->textureWidth = static_cast<float>(kTextWidth);
        text->textureHeight = static_cast<float>(kTextHeight);
        text->firstAccumulator = c.accumulator;
        StorePicture(*text, Bar(16, 23));
        const Frame frame = DrawWith(std::move(text));
        EXPECT_EQ(frame.At(c.barFrom + 1, 32), 0xFF0000u) << c.what;
        EXPECT_EQ(frame.At(c.barFrom + 6, 32), 0xFF0000u) << c.what;
        EXPECT_EQ(frame.At(c.barFrom - 2, 32), kBlueRGB) << c.what << ": before the bar";
        EXPECT_EQ(frame.At(c.barFrom + 10, 32), kBlueRGB) << c.what << ": after the bar";
    }
}
