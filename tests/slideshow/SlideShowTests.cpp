// The slide show's clock: which slide is shown, how dark the fade quad is, when the show
// changes slide and where it wraps, and when the switched objects go on and off.
#include "tests/slideshow/SlideTestSupport.h"

#include "show/scene/CurrentUnit.h"
#include "show/slides/SlideShow.h"

#include <gtest/gtest.h>

using namespace slide_test;

namespace
{
// The order here is fade-in, display, fade-out, unlike SlideFields in the record tests, where the
// display time comes last.
struct SlideTimes
{
    float fadeIn, display, fadeOut;
    int mode;
};

// The slides have no objects, so only their times and modes drive the show. release() hands each
// one over to the show's list.
std::unique_ptr<QN_SlideShow_Light> Show(const std::vector<SlideTimes>& slides)
{
    auto show = std::make_unique<QN_SlideShow_Light>();
    for (size_t i = 0; i < slides.size(); ++i)
    {
        std::vector<std::unique_ptr<TestObject>> none;
        auto slide = BuiltSlide(std::move(none));
        slide->fadeIn.value = slides[i].fadeIn;
        slide->display.value = slides[i].display;
        slide->fadeOut.value = slides[i].fadeOut;
        slide->mode.value = slides[i].mode;
        show->Slides().emplace_back(slide.release());
    }
    return show;
}

// Slides are compared by address, so slides with equal times are still told apart. The result is
// -1 if the show's current slide is not in its list.
int CurrentIndex(const QN_SlideShow_Light& show)
{
    for (size_t i = 0; i < show.Slides().size(); ++i)
    {
        if (show.Slides()[i].Get() == show.CurrentSlide())
            return static_cast<int>(i);
    }
    return -1;
}

struct Step
{
    float time;
    int slide;
    int alpha;
};
} // namespace

TEST(SlideShowClock, ChangesFadesAndHolds)
{
    // The first slide starts with its fade-in already behind it, so its own time is the clock plus
    // 1. At 10.5 it is at 11.5, halfway through the fade-out: 127.5, cut to 127. At 11.25 it is at
    // 12.25, past its total of 12, so slide 1 starts there at 255. That slide is at 0.5 when the
    // clock shows 11.75, giving 127 again, and its total has passed at 23.5, which brings back
    // slide 0, this time with a fade-in.
    const std::vector<SlideTimes> twoSlides = {{1, 10, 1, 0}, {1, 10, 1, 0}};
    const struct
    {
        const char* fault;
        std::vector<SlideTimes> slides;
        std::vector<Step> steps;
    } cases[] = {
        {"a single slide changed or faded",
         {{1, 10, 1, 0}},
         {{0, 0, 0}, {11.5f, 0, 0}, {100, 0, 0}, {5000, 0, 0}}},
        {"two slides: the first starts bright, fades out from 11 to 12, changes strictly after "
         "12 to a black slide 1 that fades in, and returns to slide 0",
         twoSlides,
         {{0, 0, 0},
          {10, 0, 0},
          {10.5f, 0, 127},
          {11, 0, 255},
          {11.25f, 1, 255},
          {11.75f, 1, 127},
          {12.25f, 1, 0},
          {22.75f, 1, 127},
          {23.5f, 0, 255},
          {24, 0, 127}}},
        {"mode 1 changed slide or faded out",
         {{1, 10, 1, 1}, {1, 10, 1, 0}},
         {{0, 0, 0}, {11.5f, 0, 0}, {50, 0, 0}}},
        {"three slides did not wrap 0, 1, 2, 0, 1",
         {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}},
         {{0, 0, 0}, {1.5f, 1, 0}, {3, 2, 0}, {4.5f, 0, 0}, {6, 1, 0}}},
    };
    // The current unit is shared state, so it is put back to its default before the clock runs,
    // whatever an earlier test left in it.
    GetCurrentUnit() = CurrentUnitContext{};
    for (const auto& c : cases)
    {
        // Each row gets a new show, but the steps within a row build on one another: the moment of
        // a change is the start of the next slide, so steps cannot be reordered or dropped freely.
        auto show = Show(c.slides);
        for (const Step& step : c.steps)
        {
            show->Update(step.time);
            EXPECT_EQ(CurrentIndex(*show), step.slide) << c.fault << " at " << step.time;
            EXPECT_EQ(show->CurrentFadeAlpha(), step.alpha) << c.fault << " at " << step.time;
        }
    }
}

TEST(SlideShowClock, TheChangeComparesStrictly)
{
    auto show = Show({{0, 2, 0, 0}, {0, 2, 0, 0}});
    // The first update sets the start, here 4. With a total of 0 + 2 + 0 seconds, the clock at 6
    // is exactly at the limit and must not change the slide; 6.0001 is past it.
    show->Update(4.0f);
    show->Update(6.0f);
    EXPECT_EQ(CurrentIndex(*show), 0) << "changed at exactly fade-in + display + fade-out";
    show->Update(6.0001f);
    EXPECT_EQ(CurrentIndex(*show), 1);
    EXPECT_EQ(show->NextSlideIndex(), 0) << "the index after the last slide is not 0";
}

TEST(SlideShowClock, SwitchedObjectsGoOffBeforeTheNextSlidesGoOn)
{
    auto show = std::make_unique<QN_SlideShow_Light>();
    for (const char* name : {"first", "second"})
    {
        auto slide = std::make_unique<QN_SlideContainer>();
        slide->SetLayer(QN_SafePtr<QN_2D_Light>(new LoggingLayer));
        slide->SwitchedList().push_back(Object(name));
        slide->fadeIn.value = 0.0f;
        slide->display.value = 1.0f;
        slide->fadeOut.value = 0.0f;
        slide->Build();
        show->Slides().emplace_back(slide.release());
    }
    // Building may have logged something, so the log is emptied once both slides are ready. It is
    // not emptied between the updates, which is why the second comparison repeats "on first".
    Log().clear();
    show->Update(0.0f);
    EXPECT_EQ(Log(), (EventLog{"on first"}));
    // The slide lasts 0 + 1 + 0 seconds, so at 2 the show has moved on to the second one.
    show->Update(2.0f);
    EXPECT_EQ(Log(), (EventLog{"on first", "off first", "on second"}));
}

TEST(SlideShowClock, FadeAmountsOfDegenerateTimes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Alpha 0 is a clear picture and 255 a black one. In the last row a linear fade-in would give
    // 1 - (-5) / 1 = 6 times black, so the amount has to be held at 1 before it becomes a byte.
    const struct
    {
        const char* fault;
        float e, fadeIn, display, fadeOut;
        uint8_t alpha;
    } cases[] = {
        {"a clock behind the start divided by a zero fade-in", -1, 0, 10, 1, 0},
        {"a zero fade-out divided by zero", 10.5f, 0, 10, 0, 255},
        {"a NaN fade-in", 5, nan, 10, 1, 0},
        {"a clock behind the start went past black", -5, 1, 10, 1, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FadeAlpha(SlideFadeAmount(c.e, c.fadeIn, c.display, c.fadeOut, false)), c.alpha)
            << c.fault;
}

TEST(SlideShowClock, AShowWithoutSlidesStaysStill)
{
    QN_SlideShow_Light show;
    // With an empty list there is no current slide to update or draw, so both calls have to return
    // before they touch one.
    EXPECT_EQ(show.Update(1.0f), 0);
    EXPECT_EQ(show.Render(false), 0);
    EXPECT_FALSE(show.Started()) << "a show without slides started";
}

TEST(SlideShowClock, ASingleSlidesObjectsKeepTheirClocksGoing)
{
    std::vector<std::unique_ptr<TestObject>> objects;
    objects.push_back(Object("clock"));
    auto slide = BuiltSlide(std::move(objects));
    QN_SlideShow_Light show;
    show.Slides().emplace_back(slide.release());
    // The reference points into the runtime object's own data, which the show keeps alive, so it
    // reads the live clock after each update.
    const QVI_SmartTiming& timing = show.Slides()[0]->DrawnObjects()[0]->Data()->timing;
    // Starting below zero lets a local time of 0 after the first update pass the strict
    // comparison.
    float last = -1.0f;
    for (float time : {0.0f, 30.0f, 300.0f, 3000.0f})
    {
        show.Update(time);
        EXPECT_GT(timing.localTime, last) << "the object's clock stopped at " << time;
        last = timing.localTime;
    }
}
