// The text objects drawn on a slide through the text effect's stand-in, read back: the text over
// its backdrop, its shadow moved by its distance along its direction, and the scrolling text
// coming in on one side of its rectangle and going out on the other within one cycle.
#include "effects/text/TextObjects.h"
#include "tests/document/TimingTestSupport.h"
#include "tests/particles_device/SlideObjectDrawing.h"
#include "tools/picture-maker/TextPictures.h"

#include <gtest/gtest.h>

#include <utility>

using namespace scene_test;

namespace
{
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

class TextObjectDrawing : public SlideObjectDrawing
{
protected:
    void SetUp() override
    {
        const std::vector<uint8_t> effect = ReadWholeFile(EffectBinaryPath("text_objects"));
        ASSERT_FALSE(effect.empty());
        Load({{kBackdropLink, 64, 32, 0xFF0000FFu, true}}, {{{u"common_res.dll", 198}, effect}},
             {{kTextLink, TextPicture("HI", 4, 64, 32), true}});
    }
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
        TextObjectDrawing::SetUp();
        auto text = TextObject<QN_StaticText>(false);
        text->shadowOn.value = 1;
        text->shadowColour.colour.value = 0x00FF00; // green
        text->shadowDistance.value = 6;
        text->shadowDirection.value = c.degrees;
        const Frame frame = DrawWith(std::move(text), {0.1f, 0.2f});
        EXPECT_EQ(frame.At(c.shadowX, c.shadowY), 0x00FF00u) << c.fault << ": no shadow";
        EXPECT_EQ(frame.At(c.clearX, c.clearY), kDark) << c.fault << ": shadow out of place";
        EXPECT_TRUE(IsWhite(frame, 111, 108)) << c.fault << ": the text is not over its shadow";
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
    // Within the first second the text comes in at the right: all of what shows lies in the
    // rectangle's right half; within the second it goes out at the left.
    const auto lit = [](const Frame& frame, bool rightHalf) {
        int inHalf = 0, elsewhere = 0;
        for (UINT y = 100; y < 132; ++y)
            for (UINT x = 100; x < 164; ++x)
                if (IsWhite(frame, x, y))
                    ++((x >= 132) == rightHalf ? inHalf : elsewhere);
        return std::make_pair(inHalf, elsewhere);
    };
    EXPECT_GT(lit(frames[4], true).first, 20) << "the text did not come in from the right";
    EXPECT_EQ(lit(frames[4], true).second, 0) << "the text came in elsewhere";
    EXPECT_GT(lit(frames[14], false).first, 20) << "the text did not go out at the left";
    EXPECT_EQ(lit(frames[14], false).second, 0) << "the text went out elsewhere";
    EXPECT_EQ(WhiteInRectangle(frames[19]), 0) << "the text was still in the window at the end";
    EXPECT_EQ(frames[10].At(95, 110), kDark) << "drawn outside the rectangle";
}
