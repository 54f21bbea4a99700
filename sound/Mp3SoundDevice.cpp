// The MP3 sound's device half: its temporary file and its own filter graph.
#include "sound/Mp3Sound.h"

#include "document/timelines/Timing.h"
#include "sound/FilterGraph.h"
#include "sound/SoundLevels.h"
#include "sound/TempFiles.h"

#include <algorithm>
#include <cstdint>

// Members are destroyed in reverse order, so the source goes before the graph, as the sound's
// destructor also does by hand.
struct Mp3Playback
{
    FilterGraph graph;
    DX_ComPtr<IBaseFilter> source;
};

namespace
{
// Media times are in units of 100 ns.
constexpr LONGLONG kUnitsPerSecond = 10000000;
// Longest wait for a pending state change; Update may block this long.
constexpr DWORD kStateWaitMs = 100;
} // namespace

QN_MP3_Constructor::~QN_MP3_Constructor()
{
    if (m_playback)
    {
        m_playback->source.Reset();
        m_playback->graph.Release();
    }
    if (!m_tempPath.empty())
        TempFileStore::Instance().Delete(m_tempPath);
}

const FilterGraph* QN_MP3_Constructor::Graph() const
{
    return m_playback ? &m_playback->graph : nullptr;
}

void QN_MP3_Constructor::Start()
{
    if (!m_playback)
        m_playback = std::make_shared<Mp3Playback>();
    FilterGraph& graph = m_playback->graph;
    // A second Start finds the graph and leaves it alone. Without a window no event reports the
    // end, so Update watches the positions instead.
    if (graph.Exists() || !graph.Create(nullptr))
        return;
    if (m_tempPath.empty())
    {
        const std::optional<qvi_string> path = WriteTrackTempFile(data);
        if (!path)
            return;
        m_tempPath = *path;
    }
    m_playback->source = graph.AddSource(m_tempPath);
    m_rendered = graph.RenderSource(m_playback->source.Get());
    if (m_rendered)
        ReadDuration();
}

void QN_MP3_Constructor::ReadDuration()
{
    LONGLONG length = 0;
    IMediaSeeking* seeking = m_playback->graph.Seeking();
    if (!seeking || FAILED(seeking->GetDuration(&length)))
        return;
    const LONGLONG seconds = length / kUnitsPerSecond;
    // Part seconds are dropped: 125,900,000 units give 12 seconds, stored as 1200 hundredths. The
    // cap comes before the multiplication, so the product, at most 2,147,483,600, fits 32 bits.
    SetDuration(static_cast<int32_t>(std::min<LONGLONG>(seconds, INT32_MAX / 100) * 100));
}

bool QN_MP3_Constructor::PlayFromStart()
{
    // The chain stays in place from Start on: playing from the start needs no new filters.
    if (!m_rendered)
        return false;
    FilterGraph& graph = m_playback->graph;
    if (IBasicAudio* audio = graph.Audio())
    {
        audio->put_Volume(Mp3Volume(volume.value));
        audio->put_Balance(Mp3Balance(balance.value));
    }
    graph.Rewind();
    return true;
}

void QN_MP3_Constructor::Stop()
{
    if (m_playback)
        m_playback->graph.Stop();
}

void QN_MP3_Constructor::Update(float)
{
    IMediaControl* control = m_playback ? m_playback->graph.Control() : nullptr;
    const QVI_Timing* line = timing.Current();
    if (!control || !line)
        return;
    const int phase = line->GetPhase();
    OAFilterState state = State_Stopped;
    // Only the shown phase starts a stopped graph. Other phases let a running one go on, except
    // the hidden one, which stops it below.
    if (SUCCEEDED(control->GetState(kStateWaitMs, &state)) && state == State_Stopped &&
        phase == kPhaseShown)
        PlayFromStart();
    LONGLONG current = 0;
    LONGLONG stop = 0;
    IMediaSeeking* seeking = m_playback->graph.Seeking();
    if (seeking && SUCCEEDED(seeking->GetPositions(&current, &stop)) && current < stop &&
        phase != kPhaseHidden)
        return;
    // Reached at the stop position, in the hidden phase, or when the positions cannot be read. If
    // the object is still shown, the next Update that finds the graph stopped starts it again.
    Stop();
}
