// libFuzzer target: every document that loads is played, not only read. Its slides are built
// as a render unit builds them, then the show runs on a scripted clock (the first frame, the
// next frame, half a second, ten seconds, a step backwards, a slide change and a restart), and
// each slide the show did not reach is played on the same clock on its own, so that every
// runtime object is made, attached, stepped and drawn through the portable halves of its
// family. A stored value that
// reads harmlessly but is fatal to run shows here as a crash, undefined behaviour, a leak, a
// hang or memory beyond the run's limit.
#include "show/scene/CurrentUnit.h"
#include "show/slides/DocumentLoader.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/ScreenView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>

namespace
{
// A small back buffer: the objects place themselves on it as on a screen.
constexpr uint32_t kBackBufferWidth = 64;
constexpr uint32_t kBackBufferHeight = 48;
constexpr float kFrame = 1.0f / 60.0f;
// The clock of one play: the first frame, the next one, half a second, ten seconds, then a
// step backwards (a clock that went back, as after a suspended machine's clock change).
constexpr float kScript[] = {0.0f, kFrame, 0.5f, 10.0f, 4.0f};
// The picture positions a slide may be given: stretch, fit, fill and exact, one per slide in turn.
constexpr int kPicturePositions = 4;

class PlayedUnit
{
public:
    PlayedUnit()
    {
        GetCurrentUnit() = {kBackBufferWidth, kBackBufferHeight,
                            CurrentUnitContext::kRenderTargetFactor};
        CurrentViewSlot::Set(&m_view);
    }
    ~PlayedUnit()
    {
        CurrentViewSlot::Set(nullptr);
        GetCurrentUnit() = CurrentUnitContext();
    }
    PlayedUnit(const PlayedUnit&) = delete;
    PlayedUnit& operator=(const PlayedUnit&) = delete;

private:
    ScreenView m_view;
};

using PlayedSlides = std::set<const QN_SlideContainer*>;

void ShowFrame(QN_SlideShow_Light& show, float time, PlayedSlides& played)
{
    show.Update(time);
    show.Render(false);
    played.insert(show.CurrentSlide());
}

// The show's own clock: the script, then past the end of the current slide's cycle (when it
// can end) so that the next slide starts, then the current slide started again.
void PlayShow(QN_SlideShow_Light& show, PlayedSlides& played)
{
    for (float time : kScript)
        ShowFrame(show, time, played);
    const QN_SlideContainer& current = *show.CurrentSlide();
    const float cycle = current.fadeIn.value + current.display.value + current.fadeOut.value;
    float time = kScript[3];
    if (std::isfinite(cycle))
    {
        time = show.SlideStart() + std::max(cycle, 0.0f) + 1.0f;
        ShowFrame(show, time, played);
        ShowFrame(show, time + kFrame, played);
    }
    show.StartSlide();
    ShowFrame(show, time + 2.0f * kFrame, played);
}

// Every other slide on the same clock, started as the show starts one, whatever its timing.
void PlayTheOtherSlides(const SlideList& slides, const PlayedSlides& played)
{
    for (const auto& slide : slides)
    {
        if (played.count(slide.Get()) != 0)
            continue;
        slide->Restart();
        for (float seconds : kScript)
        {
            slide->Update(seconds);
            slide->Render(false);
        }
        slide->ReleaseDeviceObjects();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlayedUnit unit;
    LoadedDocument document;
    if (FAILED(ReadDocument(data, size, document)))
        return 0;
    const SlideList& slides = document.show->Slides();
    for (const auto& slide : slides)
        slide->Build();
    for (size_t i = 0; i < slides.size(); ++i)
        slides[i]->SetPicturePosition(static_cast<int>(i % kPicturePositions));
    PlayedSlides played;
    PlayShow(*document.show, played);
    PlayTheOtherSlides(slides, played);
    return 0;
}
