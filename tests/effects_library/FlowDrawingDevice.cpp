// Snow and rain drawn on a device from a document that carries their pictures, read back: a
// flake falls down the screen by its speed, and a rain streak stands along its fall where a
// flow turned with the fall lays the same picture across it.
#include "effects/sprites/Flow.h"
#include "show/view/Camera.h"
#include "show/view/PictureRect.h"
#include "tests/scene/SceneTestSupport.h"
#include "tools/demo-document/DemoShared.h"
#include "tools/picture-maker/FlowPictures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scene_test;

namespace
{
constexpr UINT kSide = 200;
constexpr unsigned int kFalling = 270;

// Where the picture shows bright over the dark ground: how many pixels, their middle and the
// box around them.
struct BrightArea
{
    int pixels = 0;
    float x = 0.0f, y = 0.0f;
    UINT left = kSide, right = 0, top = kSide, bottom = 0;

    UINT Width() const { return pixels ? right - left + 1 : 0; }
    UINT Height() const { return pixels ? bottom - top + 1 : 0; }
};

BrightArea FindBright(const Frame& frame)
{
    BrightArea area;
    for (UINT y = 0; y < frame.height; ++y)
    {
        for (UINT x = 0; x < frame.width; ++x)
        {
            if (frame.Red(x, y) < 0x60)
                continue;
            ++area.pixels;
            area.x += static_cast<float>(x);
            area.y += static_cast<float>(y);
            area.left = std::min(area.left, x);
            area.right = std::max(area.right, x);
            area.top = std::min(area.top, y);
            area.bottom = std::max(area.bottom, y);
        }
    }
    if (area.pixels > 0)
    {
        area.x /= static_cast<float>(area.pixels);
        area.y /= static_cast<float>(area.pixels);
    }
    return area;
}

// A device of kSide x kSide pixels showing one slide of a dark picture of that size, stretched
// so that picture pixels are screen pixels, with the given object on it.
class FlowDrawing : public ::testing::Test
{
protected:
    void Show(std::unique_ptr<QN_ABObj_Constructor> object, StoredResourceManager& stored)
    {
        ASSERT_TRUE(device.Device()) << device.Describe();
        document = LoadedDocument(); // the last show's objects go before the next is built
        MakeUnitCurrent(device.Device(), view);
        QN_SlideShow_Light show;
        const SlideSettings slide = {u"Night", u"C:\\Test\\night.png", kSide, kSide,
                                     [](float, float, uint8_t* rgb) {
                                         rgb[0] = 0x10;
                                         rgb[1] = 0x18;
                                         rgb[2] = 0x30;
                                     },
                                     0.0f, 60.0f, 0.0f, QNM_Camera::kModeOff, 100};
        show.Slides().push_back(MakeSlide(slide, stored));
        show.Slides()[0]->DrawnList().push_back(std::move(object));
        ASSERT_EQ(LoadAndBuild(WriteDocument(show, stored), kPictureStretch, document), S_OK);
    }

    // Frames a twentieth of a second apart from `from` up to `to`; the last one read back.
    Frame Play(float from, float to)
    {
        for (float time = from; time < to; time += 0.05f)
            DrawFrame(document, device.Device(), time);
        DrawFrame(document, device.Device(), to);
        return ReadFrame(device);
    }

    TestDevice device{kSide, kSide};
    ScreenView view;
    LoadedDocument document;
};
} // namespace

TEST_F(FlowDrawing, AFlakeFallsDownTheScreenByItsSpeed)
{
    StoredResourceManager stored;
    auto snow = std::make_unique<QN_FlowConstructor>();
    snow->mainImage = StorePicture(stored, u"C:\\Test\\flake.png", {SoftFlake(32)});
    snow->size.value = 24;
    snow->colour.value = 0x00FFFFFF;
    snow->speed = 100.0f;
    snow->direction.value = kFalling;
    // Born in the upper part of the middle column; leaving by the bottom it goes on.
    snow->left = 0.4f;
    snow->right = 0.6f;
    snow->bottom = 0.3f;
    snow->Edges()[QN_BoundControl::kBottom].mode.value = 3;
    ASSERT_NO_FATAL_FAILURE(Show(std::move(snow), stored));
    const BrightArea before = FindBright(Play(0.1f, 0.2f));
    ASSERT_GT(before.pixels, 20) << "no flake drawn";
    EXPECT_GE(before.x, 75.0f) << "the flake is outside its column";
    EXPECT_LE(before.x, 125.0f);
    const BrightArea after = FindBright(Play(0.25f, 0.7f));
    ASSERT_GT(after.pixels, 20) << "the flake vanished";
    EXPECT_NEAR(after.y - before.y, 50.0f, 3.0f) << "not 100 pixels a second down the screen";
    EXPECT_NEAR(after.x, before.x, 1.0f) << "the flake drifted aside without a wobble";
    EXPECT_NEAR(after.pixels, before.pixels, before.pixels / 5) << "the flake changed size";
}

TEST_F(FlowDrawing, ARainStreakStandsAlongItsFall)
{
    const struct
    {
        const char* what;
        bool rain;
        bool standing;
    } cases[] = {
        {"the rain turns its streaks back along the fall", true, true},
        {"a flow turned with the fall lays the picture across it", false, false},
    };
    for (const auto& c : cases)
    {
        StoredResourceManager stored;
        std::unique_ptr<QN_FlowConstructor> streak;
        if (c.rain)
        {
            auto rain = std::make_unique<QN_RainConstructor>();
            // Fully visible, still: the alpha held at 1, no speed.
            rain->alphaMinimum = 1.0f;
            rain->alphaMaximum = 1.0f;
            streak = std::move(rain);
        }
        else
            streak = std::make_unique<QN_FlowConstructor>();
        streak->mainImage = StorePicture(stored, u"C:\\Test\\streak.png", {RainStreak(8, 64)});
        streak->size.value = 80;
        streak->scaleMinimum = streak->scaleMaximum = 1.0f;
        streak->colour.value = 0x00FFFFFF;
        streak->speed = 0.0f;
        streak->direction.value = kFalling;
        streak->orientation.value = QN_FlowConstructor::kTurnedWithFlow;
        // Wholly inside the picture whichever way it lies.
        streak->left = streak->top = 0.3f;
        streak->right = streak->bottom = 0.7f;
        ASSERT_NO_FATAL_FAILURE(Show(std::move(streak), stored));
        const BrightArea area = FindBright(Play(0.1f, 0.3f));
        ASSERT_GT(area.pixels, 20) << c.what << ": no streak drawn";
        EXPECT_EQ(area.Height() > 3 * area.Width(), c.standing)
            << c.what << ": " << area.Width() << " x " << area.Height();
        EXPECT_EQ(area.Width() > 3 * area.Height(), !c.standing)
            << c.what << ": " << area.Width() << " x " << area.Height();
    }
}
