// The root object of a scene document: the slides in order, the playlist of embedded music,
// and the clock that decides which slide is shown, how far it has faded, and when the next one
// starts. Each render unit owns its own show, loaded from its own copy of the document.
#pragma once

#include "document/archive/SerialItem.h"
#include "document/holders/SafePtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class InArchive;
class OutArchive;
class QN_AudioFile;
class QN_SlideContainer;
struct FadeQuad;
struct ScreenQuad;

using SlideList = std::vector<QN_SafePtr<QN_SlideContainer>>;
using Playlist = std::vector<QN_SafePtr<QN_AudioFile>>;

// How dark the fade quad is at e seconds into a slide's cycle: 1 black, 0 clear. Fading in
// from black while e < fadeIn, fading out after fadeIn + display unless the slide holds.
float SlideFadeAmount(float e, float fadeIn, float display, float fadeOut, bool holds);
// The fade quad's alpha byte for an amount: amount x 255, truncated toward zero.
uint8_t FadeAlpha(float amount);

class QN_SlideShow_Light : public QN_IOF_Item
{
public:
    static constexpr int kVersion = 1;

    QN_SlideShow_Light();
    ~QN_SlideShow_Light() override;
    QN_SlideShow_Light(const QN_SlideShow_Light&) = delete;
    QN_SlideShow_Light& operator=(const QN_SlideShow_Light&) = delete;

    void Write(OutArchive& archive) const override;
    // The slides and the playlist, after the root record's header. False when the stream fails
    // or a slide's class is unknown.
    bool Read(InArchive& archive);

    // The current slide, then the fade quad through its layer.
    virtual int Render(bool keepTarget);
    virtual int ReleaseDeviceObjects();
    virtual int RestoreDeviceObjects();
    // Advances the show to the application time (seconds). The show needs at least one slide:
    // the loader refuses documents without one.
    virtual int Update(float time);
    // Prepares the current slide for its first frame.
    virtual void StartSlide();
    // The back buffer's rectangle.
    virtual ScreenQuad& InitFadeQuad(ScreenQuad& quad);

    SlideList& Slides() { return m_slides; }
    const SlideList& Slides() const { return m_slides; }
    Playlist& Tracks() { return m_playlist; }
    const Playlist& Tracks() const { return m_playlist; }
    QN_SlideContainer* CurrentSlide() const { return m_currentSlide.Get(); }
    int NextSlideIndex() const { return m_nextSlideIndex; }
    float SlideStart() const { return m_slideStart; }
    // The fade quad's alpha byte as the last Update set it.
    uint8_t CurrentFadeAlpha() const { return m_fadeAlpha; }
    // Whether the first Update has run.
    bool Started() const { return m_currentSlide && m_fadeQuad; }

private:
    void Begin(float time);
    void ChangeSlide(float time);
    void SetFadeAmount(float amount);
    // The device half of the fade quad: a pre-transformed black quad over the viewport whose
    // four alphas are the fade amount.
    void CreateFadeQuad();
    void ApplyFadeAlpha();
    void DrawFadeQuad();

    QN_SafePtr<QN_SlideContainer> m_currentSlide;
    SlideList m_slides;
    Playlist m_playlist;
    float m_slideStart = 0.0f;
    int m_nextSlideIndex = 1;
    struct FadeQuadDeleter
    {
        void operator()(FadeQuad* quad) const;
    };
    std::unique_ptr<FadeQuad, FadeQuadDeleter> m_fadeQuad;
    float m_fadeAmount = 0.0f;
    uint8_t m_fadeAlpha = 0;
};

bool ReadSlides(InArchive& archive, SlideList& slides);
bool ReadPlaylist(InArchive& archive, Playlist& playlist);
void WriteSlides(OutArchive& archive, const SlideList& slides);
void WritePlaylist(OutArchive& archive, const Playlist& playlist);
