/*
 * Runs the show's clock over its slides. The first Update starts slide one through Begin; later
 * ones compare the time since m_slideStart with the current slide's three times, move on through
 * ChangeSlide when the cycle is over, set the fade and pass the elapsed seconds to the slide.
 * Render then draws the current slide and the fade quad over it, so Update has to come first.
 * Reading and writing keep one order, slides before playlist, and the two lists own what they
 * hold.
 */
#include "show/slides/SlideShow.h"

#include "document/archive/Archive.h"
#include "document/objects/AudioFile.h"
#include "document/objects/RenderObject.h"
#include "show/scene/CurrentUnit.h"
#include "show/layer/Layer.h"
#include "show/quads/ScreenQuad.h"
#include "show/slides/SlideContainer.h"

#include <cmath>

namespace
{
const qvi_string kClassName = u"QN_SlideShow_Light";
// A slide record is at least its class name and version; a track at least its header, its
// name and an empty blob.
constexpr size_t kMinSlideBytes = kMinWStringBytes + 4;
constexpr size_t kMinTrackBytes = kMinWStringBytes + 4 + kMinWStringBytes + kMinDataBlobBytes;

bool Holds(const QN_SlideContainer& slide)
{
    return slide.mode.value == QN_SlideContainer::kModeHold;
}

// A cycle that cannot end (a NaN or infinite time in the record) never changes the slide.
bool CycleOver(float e, const QN_SlideContainer& slide)
{
    // The comparison is strict: with times of 1, 10 and 1 seconds the slide is still shown at e =
    // 12 and changes just after.
    return !Holds(slide) && e > slide.fadeIn.value + slide.display.value + slide.fadeOut.value;
}
} // namespace

// With fadeIn 2, display 10 and fadeOut 4, e = 0.5 gives (2 - 0.5) / 2 = 0.75, e = 5 gives 0, and
// e = 14 gives (14 - 12) / 4 = 0.5. A fadeOut of 0 jumps to full black once the display time has
// passed.
float SlideFadeAmount(float e, float fadeIn, float display, float fadeOut, bool holds)
{
    float amount = 0.0f;
    if (fadeIn > e)
        amount = fadeIn > 0.0f ? (fadeIn - e) / fadeIn : 0.0f;
    else if (!holds && e > fadeIn + display)
        amount = fadeOut > 0.0f ? (e - (fadeIn + display)) / fadeOut : 1.0f;
    // Written as a negation so that a NaN amount, which fails every comparison, also ends as
    // clear.
    if (!(amount > 0.0f))
        return 0.0f;
    return amount < 1.0f ? amount : 1.0f;
}

uint8_t FadeAlpha(float amount)
{
    // NaN must not reach the cast below, where the conversion would be undefined. An amount of 0.5
    // gives 127.
    if (!(amount > 0.0f))
        return 0;
    if (amount >= 1.0f)
        return 255;
    return static_cast<uint8_t>(amount * 255.0f);
}

bool ReadSlides(InArchive& archive, SlideList& slides)
{
    return archive.ReadElements(kMinSlideBytes, [&] {
        auto slide = archive.ReadSlide();
        if (!slide)
            return archive->Fail();
        slides.emplace_back(slide.release());
        return true;
    });
}

bool ReadPlaylist(InArchive& archive, Playlist& playlist)
{
    return archive.ReadElements(kMinTrackBytes, [&] {
        auto track = QN_AudioFile::Read(archive);
        if (!track)
            return false;
        playlist.emplace_back(track.release());
        return true;
    });
}

// The header and WriteFields together form the same record that the slide's own Write makes,
// always in the newest version, whatever version was read.
void WriteSlides(OutArchive& archive, const SlideList& slides)
{
    archive->WriteInt(static_cast<int>(slides.size()));
    for (const auto& slide : slides)
    {
        archive.WriteRecordHeader(u"QN_SlideContainer", QN_SlideContainer::kVersion);
        slide->WriteFields(archive);
    }
}

void WritePlaylist(OutArchive& archive, const Playlist& playlist)
{
    archive->WriteInt(static_cast<int>(playlist.size()));
    for (const auto& track : playlist)
        track->Write(archive);
}

// Constructor and destructor are defined here because the header only declares the slide and track
// classes, and releasing their holders needs the full types.
QN_SlideShow_Light::QN_SlideShow_Light() = default;
QN_SlideShow_Light::~QN_SlideShow_Light() = default;

void QN_SlideShow_Light::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteSlides(archive, m_slides);
    WritePlaylist(archive, m_playlist);
}

bool QN_SlideShow_Light::Read(InArchive& archive)
{
    return ReadSlides(archive, m_slides) && ReadPlaylist(archive, m_playlist);
}

int QN_SlideShow_Light::Update(float time)
{
    // The loader refuses documents without slides; a show made empty by hand stays still.
    if (m_slides.empty() || !m_slides.front())
        return 0;
    if (!Started())
        Begin(time);
    else if (m_slides.size() >= 2)
    {
        // The times are copied before ChangeSlide can replace the current slide. On the frame of a
        // change the elapsed time is then 0, so a fadeIn above 0 gives full black; the new slide's
        // own times count from the next Update. With a single slide this branch is not reached,
        // and the fade stays at the 0 that Begin set.
        const QN_SlideContainer& outgoing = *m_currentSlide;
        const float fadeIn = outgoing.fadeIn.value;
        const float display = outgoing.display.value;
        const float fadeOut = outgoing.fadeOut.value;
        const bool holds = Holds(outgoing);
        if (CycleOver(time - m_slideStart, outgoing))
            ChangeSlide(time);
        SetFadeAmount(SlideFadeAmount(time - m_slideStart, fadeIn, display, fadeOut, holds));
    }
    m_currentSlide->Update(time - m_slideStart);
    return 0;
}

// The very first slide begins fully faded in.
void QN_SlideShow_Light::Begin(float time)
{
    m_currentSlide = m_slides.front();
    // Back-dating the start skips the fade: at time 100 with a fadeIn of 1 the cycle starts at 99,
    // so the slide is already 1 second in and still gets its whole display time.
    m_slideStart = time - m_currentSlide->fadeIn.value;
    StartSlide();
    // Started needs both a current slide and this quad, so without it each Update would begin the
    // show again.
    CreateFadeQuad();
    SetFadeAmount(0.0f);
}

// Only the slide being shown holds render targets, so their memory does not grow with the
// number of slides: the incoming slide takes the outgoing one's (its start keeps them when
// they have the size it would make), and the outgoing slide lets go of what is left.
void QN_SlideShow_Light::ChangeSlide(float time)
{
    m_currentSlide->SetObjectsActive(false);
    // The slide list can be changed from outside between frames, so an index past its end falls
    // back to the first slide.
    const size_t index = static_cast<size_t>(m_nextSlideIndex) < m_slides.size()
                             ? static_cast<size_t>(m_nextSlideIndex)
                             : 0;
    QN_SlideContainer& outgoing = *m_currentSlide;
    // The targets must be handed over before the release below, which would otherwise free them
    // and make the incoming slide create its own.
    m_slides[index]->Layer()->TakeRenderTargets(*outgoing.Layer());
    outgoing.ReleaseDeviceObjects();
    m_currentSlide = m_slides[index];
    m_slideStart = time;
    // With three slides the index runs 1, 2, 0, 1 and so on.
    m_nextSlideIndex = index + 1 < m_slides.size() ? static_cast<int>(index + 1) : 0;
    StartSlide();
}

void QN_SlideShow_Light::StartSlide()
{
    QN_2D_Light& layer = *m_currentSlide->Layer();
    const CurrentUnitContext& unit = GetCurrentUnit();
    // Without a back buffer size the layer keeps the quad it already has, at first the unit square
    // from Build. The quad is set before Restart, because the layer restores its device objects
    // there.
    if (unit.backBufferWidth != 0)
    {
        ScreenQuad quad;
        quad.SetRect(0.0f, 0.0f, static_cast<float>(unit.backBufferWidth),
                     static_cast<float>(unit.backBufferHeight));
        layer.SetViewQuad(quad);
    }
    layer.SetCameraOn(true);
    m_currentSlide->Restart();
    for (const auto& object : m_currentSlide->SwitchedObjects())
        object->SetEnabled(true);
}

int QN_SlideShow_Light::Render(bool keepTarget)
{
    if (!m_currentSlide)
        return 0;
    m_currentSlide->Render(keepTarget);
    if (m_fadeQuad)
        DrawFadeQuad();
    return 0;
}

// Goes through all slides, while the restore below serves only the current one: another slide gets
// its device objects back from Restart when its turn comes.
int QN_SlideShow_Light::ReleaseDeviceObjects()
{
    for (const auto& slide : m_slides)
        slide->ReleaseDeviceObjects();
    return 0;
}

int QN_SlideShow_Light::RestoreDeviceObjects()
{
    if (m_currentSlide)
        m_currentSlide->Layer()->RestoreDeviceObjects();
    return 0;
}

ScreenQuad& QN_SlideShow_Light::InitFadeQuad(ScreenQuad& quad)
{
    const CurrentUnitContext& unit = GetCurrentUnit();
    quad.FillViewport(unit.backBufferWidth, unit.backBufferHeight);
    return quad;
}

// Amount and alpha byte change only together here, and the quad is told each time.
void QN_SlideShow_Light::SetFadeAmount(float amount)
{
    m_fadeAmount = amount;
    m_fadeAlpha = FadeAlpha(amount);
    ApplyFadeAlpha();
}
