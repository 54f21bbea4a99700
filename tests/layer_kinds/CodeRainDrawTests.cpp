// The code-rain layer on a device: every glyph quad shows its strip of the sheet in the glyph
// colour (a COLORREF, so red reads red), the luminance mode lights the glyphs by the picture
// under them and draws no picture, and the mode without background draws none either.
#include "tests/layer_kinds/LayerKindSupport.h"

#include "document/maths/Random.h"
#include "imagefx/layers/CodeRainLayer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace layer_kind_test;
using namespace scene_test;

namespace
{
// Draws falling glyphs over small test pictures and checks pixels against colours chosen so that
// each source can be recognised. A layer is configured, placed in a document with its glyph sheet
// and loaded by Scene, which then draws frames up to a given time and reads the last one. One test
// uses the layer's own vertices to find where glyphs should be, while the others scan the whole
// frame. The random generator is seeded before loading, so the rain is repeatable.
constexpr UINT kWidth = 128, kHeight = 96;
constexpr uint32_t kSheetWidth = 8;
// 48 / 8 + 2 glyphs, each a strip of 6 rows.
constexpr uint32_t kSheetHeight = 48;
constexpr int kGlyphs = 8;
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kGreen = 0x0000FF00;
const FileLinkValue kSheetLink{u"C:\\Test\\glyphs.png", 5};

// The eight strips run from 40 to 215 and so fit in a byte. Neighbours differ by 25, far more than
// the tolerance of 4 used when a glyph is read back, so one strip cannot pass for another.
int StripGrey(int strip)
{
    return 40 + 25 * strip;
}

// Each strip one opaque grey, so a drawn glyph names its strip.
Picture GreySheet()
{
    Picture sheet{kSheetWidth, kSheetHeight, 4, {}};
    for (uint32_t y = 0; y < kSheetHeight; ++y)
    {
        // A strip is 48 / 8 = 6 rows high: rows 0 to 5 belong to strip 0 and row 47 to strip 7.
        const uint8_t grey = static_cast<uint8_t>(StripGrey(int(y / (kSheetHeight / kGlyphs))));
        for (uint32_t x = 0; x < kSheetWidth; ++x)
            sheet.pixels.insert(sheet.pixels.end(), {grey, grey, grey, 255});
    }
    return sheet;
}

Picture Solid(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b)
{
    Picture picture{width, height, 3, {}};
    for (uint32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(), {r, g, b});
    return picture;
}

// White on the left half, black on the right.
Picture TwoTone()
{
    Picture picture{kWidth, kHeight, 3, {}};
    for (uint32_t y = 0; y < kHeight; ++y)
    {
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            const uint8_t v = x < kWidth / 2 ? 255 : 0;
            picture.pixels.insert(picture.pixels.end(), {v, v, v});
        }
    }
    return picture;
}

// By default no picture is drawn and the head glyphs share the colour of the others, so a test
// need not tell heads from trails unless it changes one of the two colours.
struct Rain
{
    int backgroundMode = 2;
    COLORREF glyphColour = kRed;
    COLORREF headColour = kRed;
};

QN_SafePtr<QN_2D_Light> RainLayer(const Rain& rain)
{
    auto* layer = new QN_MatrixCodeLight;
    layer->speed.value = 100;
    layer->backgroundMode.value = rain.backgroundMode;
    layer->glyphColour.value = rain.glyphColour;
    layer->headColour.value = rain.headColour;
    // The link must equal the key under which Scene stores the sheet in the document, or the layer
    // finds no glyphs.
    layer->glyphSheet.SetValueQuietly(kSheetLink);
    return QN_SafePtr<QN_2D_Light>(layer);
}

struct Scene
{
    // The view is made current and the seed set before the slide is loaded. A constructor cannot
    // use fatal assertions, so the result is kept in loaded and each test must check it before
    // drawing.
    Scene(TestDevice& device, const Rain& rain, const Picture& picture) : device(device)
    {
        MakeUnitCurrent(device.Device(), view);
        QuorrixSeedRandom(2024);
        loaded = LoadSlide(LayerDocument(RainLayer(rain), picture, {{kSheetLink, GreySheet()}}),
                           kPictureFit, {}, document);
    }

    // Past the slide's fade-in, so that the rain is drawn as it is.
    Frame DrawUntil(float until)
    {
        // The small margin keeps rounding in the repeated addition of 0.05 from dropping the last
        // frame: up to 2.0 this draws 41 frames. Small steps also let the rain fall gradually
        // instead of in one jump.
        for (float t = 0.0f; t <= until + 1e-4f; t += 0.05f)
            DrawFrame(document, device.Device(), t);
        return ReadFrame(device);
    }

    const QN_MatrixCodeLight* Layer() const
    {
        return dynamic_cast<const QN_MatrixCodeLight*>(document.show->Slides()[0]->Layer());
    }

    // Only a reference is held, so the device must outlive the scene.
    TestDevice& device;
    ScreenView view;
    LoadedDocument document;
    HRESULT loaded = E_FAIL;
};

int Blue(const Frame& frame, UINT x, UINT y)
{
    return static_cast<int>(frame.At(x, y) & 0xFF);
}
} // namespace

TEST(CodeRainDraw, EachGlyphShowsItsStripInTheGlyphColour)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    // The blue picture serves as an alarm: if this mode drew it, the blue check at the glyphs
    // would fail.
    Scene scene(device, Rain{}, Solid(kWidth, kHeight, 0, 0, 255));
    ASSERT_EQ(scene.loaded, S_OK);
    const Frame frame = scene.DrawUntil(2.0f);
    const QN_MatrixCodeLight* layer = scene.Layer();
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->Settings().glyphCount, kGlyphs) << "the sheet's glyphs were not counted";
    int checked = 0;
    const std::vector<DX_V::PCT>& vertices = layer->FrameVertices();
    for (size_t i = 0; i + 3 < vertices.size(); i += 4)
    {
        const DX_V::PCT* quad = &vertices[i];
        if ((quad[0].colour >> 24) != 255)
            continue; // a transparent or half-faded glyph
        // Four vertices make one quad. Corners 0 and 2 differ in x and corners 0 and 1 in y, so
        // their means give the quad's centre, away from edges that filtering could blur.
        const UINT x = UINT((quad[0].x + quad[2].x) / 2), y = UINT((quad[0].y + quad[1].y) / 2);
        if (x >= kWidth || y >= kHeight)
            continue;
        // Strip n starts at v = n / 8, so v = 0.375 gives strip 3 and an expected red of 40 + 3 x
        // 25 = 115. Rounding absorbs small errors in the float.
        const int strip = int(std::lround(quad[1].v * kGlyphs));
        EXPECT_NEAR(frame.Red(x, y), StripGrey(strip), 4)
            << "glyph of strip " << strip << " at (" << x << ", " << y << ")";
        EXPECT_LE(frame.Green(x, y), 2) << "a COLORREF's red drawn as blue";
        EXPECT_LE(Blue(frame, x, y), 2) << "a COLORREF's red drawn as blue";
        ++checked;
    }
    // Without this count the test would pass when every glyph is skipped.
    EXPECT_GT(checked, 5) << "too few glyphs on the screen";
}

TEST(CodeRainDraw, TheLuminanceModeLightsGlyphsByThePictureAndDrawsNone)
{
    TestDevice device(kWidth, kHeight);
    ASSERT_TRUE(device.Device()) << device.Describe();
    Rain rain;
    rain.backgroundMode = QN_MatrixCodeLight::kBackgroundLuminance;
    // The heads keep their default red, so no glyph has both red and green high. A pixel with both
    // above 200 can only come from the white half of the picture.
    rain.glyphColour = kGreen;
    Scene scene(device, rain, TwoTone());
    ASSERT_EQ(scene.loaded, S_OK);
    const Frame frame = scene.DrawUntil(2.0f);
    // Nine columns of 16 pixels: columns 0 to 4 read the white half of the map, 5 to 8 the
    // black one.
    int litLeft = 0;
    for (UINT y = 0; y < kHeight; ++y)
    {
        for (UINT x = 0; x < kWidth; ++x)
        {
            const bool white = frame.Red(x, y) > 200 && frame.Green(x, y) > 200;
            ASSERT_FALSE(white) << "the picture was drawn at (" << x << ", " << y << ")";
            // The border is at 5 x 16 = 80 and not at the picture's edge at 64, because column 4
            // covers 64 to 79 but takes its light from the white half.
            if (x >= 80)
                ASSERT_LE(frame.Green(x, y), 8)
                    << "a glyph lit over black at (" << x << ", " << y << ")";
            else
                litLeft += frame.Green(x, y) > 100;
        }
    }
    EXPECT_GT(litLeft, 50) << "no glyph lit over white";
}

TEST(CodeRainDraw, OnlyThePictureModeDrawsThePicture)
{
    const struct
    {
        int mode;
        bool picture;
    } cases[] = {{QN_MatrixCodeLight::kBackgroundPicture, true}, {2, false}};
    for (const auto& c : cases)
    {
        TestDevice device(kWidth, kHeight);
        ASSERT_TRUE(device.Device()) << device.Describe();
        Rain rain;
        rain.backgroundMode = c.mode;
        // With all glyphs green, any strong blue must come from the picture.
        rain.glyphColour = rain.headColour = kGreen;
        Scene scene(device, rain, Solid(kWidth, kHeight, 0, 0, 255));
        ASSERT_EQ(scene.loaded, S_OK);
        const Frame frame = scene.DrawUntil(2.0f);
        int blue = 0;
        for (UINT y = 0; y < kHeight; ++y)
        {
            for (UINT x = 0; x < kWidth; ++x)
                blue += Blue(frame, x, y) > 100;
        }
        if (c.picture)
            EXPECT_GT(blue, int(kWidth * kHeight / 5)) << "mode 0 hid the picture";
        else
            EXPECT_EQ(blue, 0) << "mode " << c.mode << " drew the picture";
    }
}
