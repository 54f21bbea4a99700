// The text objects drawn on a slide through the text effect's stand-in, read back: the text over
// its backdrop, its shadow moved by its distance along its direction, and the scrolling text
// coming in on one side of its rectangle and going out on the other within one cycle.
#include "effects/text/TextObjects.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tests/document/TimingTestSupport.h"
#include "tests/effects/EffectFiles.h"
#include "tests/particles_device/DeviceEnvironment.h"
#include "tests/scene/SceneTestSupport.h"
#include "tools/picture-maker/TextPictures.h"

#include <gtest/gtest.h>

using namespace scene_test;

namespace
{
constexpr uint32_t kDark = 0x202020;
const FileLinkValue kTextLink = {u"C:\\Test\\text.png", 7};
const FileLinkValue kBackdropLink = {u"C:\\Test\\backdrop.png", 7};

// "HI" in dots of 4 pixels, centred in 64 x 32: the H's left stem is x 10 to 13 from y 2 to
// 29, its bar y 14 to 17 up to x 29; the I's stem x 42 to 45. The rectangle shows the picture
// pixel for pixel from (100, 100).
constexpr float kLeft = 100, kTop = 100;

// A time line with a cycle, always shown.
class CycledLine : public timing_test::ScriptedLine
{
public:
    explicit CycledLine(float cycle) : ScriptedLine(kPhaseShown, 1.0f), m_cycle(cycle) {}
    float GetCycleLength() const override { return m_cycle; }

private:
    float m_cycle;
};

template <class Text>
std::unique_ptr<Text> TextObject(bool backdrop)
{
    auto text = std::make_unique<Text>();
    text->rectangle.SetCentred(64, 32, D3DXVECTOR3(kLeft + 32, kTop + 16, 0));
    text->renderBlock.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(kTextLink)));
    if (backdrop)
        text->renderBlock.pictures.value.links.push_back(
            QN_ImageFileLink(QN_FileLink3(kBackdropLink)));
    return text;
}

bool IsWhite(const Frame& frame, UINT x, UINT y)
{
    return frame.Red(x, y) > 230 && frame.Green(x, y) > 230 && frame.Blue(x, y) > 230;
}

// The white pixels inside the rectangle.
int WhiteInRectangle(const Frame& frame)
{
    int white = 0;
    for (UINT y = 100; y < 132; ++y)
        for (UINT x = 100; x < 164; ++x)
            white += IsWhite(frame, x, y) ? 1 : 0;
    return white;
}

class TextObjectDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_device = EnvironmentDevice();
        ASSERT_TRUE(m_device && m_device->Device());
        MakeUnitCurrent(m_device->Device(), m_view);
        const std::vector<uint8_t> effect = ReadWholeFile(EffectBinaryPath("text_objects"));
        ASSERT_FALSE(effect.empty());
        const auto bytes = PictureDocument(
            {{QN_SafePtr<QN_2D_Light>(new QN_2D_Light),
              Picture{kTestDeviceWidth, kTestDeviceHeight, 3,
                      std::vector<uint8_t>(size_t(kTestDeviceWidth) * kTestDeviceHeight * 3,
                                           0x20)},
              0.0f, 100.0f, 1.0f}},
            {{kBackdropLink, 64, 32, 0xFF0000FFu}}, {{{u"common_res.dll", 198}, effect}},
            {{kTextLink, TextPicture("HI", 4, 64, 32)}});
        ASSERT_EQ(ReadDocument(bytes.data(), bytes.size(), m_document), S_OK);
    }

    void TearDown() override
    {
        m_document = LoadedDocument();
        CurrentViewSlot::Set(nullptr);
    }

    // The object alone on the slide, stretched, drawn at each time; the last frame.
    Frame DrawWith(std::unique_ptr<QN_ABObj_Constructor> object, const std::vector<float>& times)
    {
        QN_SlideContainer& slide = *m_document.show->Slides()[0];
        slide.DrawnList().push_back(std::move(object));
        slide.Build();
        slide.SetPicturePosition(kPictureStretch);
        Frame frame;
        for (float time : times)
        {
            DrawFrame(m_document, m_device->Device(), time);
            frame = ReadFrame(*m_device);
            frames.push_back(frame);
        }
        return frame;
    }

    std::vector<Frame> frames;

private:
    TestDevice* m_device = nullptr;
    ScreenView m_view;
    LoadedDocument m_document;
};
} // namespace

TEST_F(TextObjectDrawing, TheTextLiesOverItsBackdrop)
{
    const Frame frame = DrawWith(TextObject<QN_StaticText>(true), {0.1f, 0.2f});
    EXPECT_TRUE(IsWhite(frame, 111, 115)) << "no text on the H's stem";
    EXPECT_TRUE(IsWhite(frame, 120, 115)) << "no text on the H's bar";
    EXPECT_EQ(frame.At(119, 105), 0x0000FFu) << "no backdrop beside the stem";
    EXPECT_EQ(frame.At(160, 128), 0x0000FFu) << "no backdrop in the rectangle's corner";
    EXPECT_EQ(frame.At(95, 115), kDark) << "drawn left of the rectangle";
    EXPECT_EQ(frame.At(170, 115), kDark) << "drawn right of the rectangle";
}

TEST_F(TextObjectDrawing, TheShadowLiesItsDistanceInPixelsAlongItsDirection)
{
    const struct
    {
        const char* fault;
        unsigned int degrees;
        UINT shadowX, shadowY; // where only the moved text covers
        UINT clearX, clearY;   // where the unmoved text's gap stays clear
    } cases[] = {
        // The stem (x 10 to 13) moved 6 to the right covers x 16 to 19 of the H's gap.
        {"0 degrees: to the right", 0, 117, 108, 115, 108},
        // The bar (y 14 to 17) moved 6 down covers y 20 to 23 between the stems.
        {"270 degrees: down the picture", 270, 119, 121, 119, 125},
    };
    for (const auto& c : cases)
    {
        SetUp();
        auto text = TextObject<QN_StaticText>(false);
        text->shadowOn.value = 1;
        text->shadowColour.colour.value = 0x00FF00; // green
        text->shadowDistance.value = 6;
        text->shadowDirection.value = c.degrees;
        const Frame frame = DrawWith(std::move(text), {0.1f, 0.2f});
        EXPECT_EQ(frame.At(c.shadowX, c.shadowY), 0x00FF00u) << c.fault << ": no shadow";
        EXPECT_EQ(frame.At(c.clearX, c.clearY), kDark) << c.fault << ": shadow out of place";
        EXPECT_TRUE(IsWhite(frame, 111, 108)) << c.fault << ": the text is not over its shadow";
        TearDown();
    }
}

TEST_F(TextObjectDrawing, TheScrollingTextComesInOnOneSideAndGoesOutOnTheOther)
{
    auto text = TextObject<QN_ScrollingTex>(false);
    text->direction.value = 2;
    // The window and the text are each one u wide: two u in the two-second cycle.
    text->timing.SetTimeLine(std::make_unique<CycledLine>(2.0f));
    std::vector<float> times;
    for (int i = 1; i <= 20; ++i)
        times.push_back(i * 0.1f);
    DrawWith(std::move(text), times);
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_EQ(WhiteInRectangle(frames[0]), 0) << "the text was in the window at the start";
    // At 0.5 s the window has let half of it in: the H's stem at x 100 + 32 + 10.
    EXPECT_TRUE(IsWhite(frames[4], 143, 110)) << "the H did not come in from the right";
    EXPECT_FALSE(IsWhite(frames[4], 111, 110));
    // At 1.5 s half of it has gone out at the left: the I's stem at x 100 - 32 + 42.
    EXPECT_TRUE(IsWhite(frames[14], 111, 110)) << "the I did not move to the left";
    EXPECT_FALSE(IsWhite(frames[14], 143, 110));
    EXPECT_EQ(WhiteInRectangle(frames[19]), 0) << "the text was still in the window at the end";
    EXPECT_EQ(frames[10].At(95, 110), kDark) << "drawn outside the rectangle";
}
