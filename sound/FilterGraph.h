// A DirectShow filter graph that plays one media file, with the interfaces the program uses:
// the playlist music has one, and every MP3 sound object one of its own.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

#include <dshow.h>

// DirectShow's event message for the main window: the first application message.
constexpr UINT kMusicEventMessage = 0x8000;

class FilterGraph
{
public:
    FilterGraph() = default;
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;
    ~FilterGraph() { Release(); }

    // Creates the graph, then asks for control, seeking, events and audio in that order; false
    // at the first failure, keeping what was obtained. Events are posted to the window as
    // kMusicEventMessage (no window: no events).
    bool Create(HWND notifyWindow);
    // Audio, events, seeking, control, then the graph.
    void Release();

    // Empties the graph, then adds the file as its source (the path also as the filter's
    // name). None when the file cannot be opened as a source.
    DX_ComPtr<IBaseFilter> AddSource(const qvi_string& path);
    // Renders the source's "Output" pin into a fresh chain (every other filter is removed
    // first, so the graph holds one chain however often it is rendered). It is not run: the
    // owner sets the volume first, so nothing is heard at the wrong level.
    bool RenderSource(IBaseFilter* source);
    // Empties the graph and renders the file with the graph's own source; not run either.
    bool RenderFile(const qvi_string& path);
    // Position 0, stop position kept; then run.
    void Rewind();
    void Stop();
    // One event without waiting; -1 when none is waiting or there is no event interface.
    long PollEvent();
    size_t FilterCount() const;

    bool Exists() const { return static_cast<bool>(m_graph); }
    IMediaControl* Control() const { return m_control.Get(); }
    IMediaSeeking* Seeking() const { return m_seeking.Get(); }
    IBasicAudio* Audio() const { return m_audio.Get(); }

private:
    // Removes every filter but the one to keep (none: all).
    bool RemoveFilters(IBaseFilter* keep);
    bool RenderOutputPin(IBaseFilter* source);

    DX_ComPtr<IGraphBuilder> m_graph;
    DX_ComPtr<IMediaControl> m_control;
    DX_ComPtr<IMediaSeeking> m_seeking;
    DX_ComPtr<IMediaEventEx> m_events;
    DX_ComPtr<IBasicAudio> m_audio;
};

// COM for this thread, once per run; false when it cannot be had.
bool EnsureCom();
