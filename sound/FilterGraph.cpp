/*
 * Builds a DirectShow graph and fills it with the chain for one file, either from a source filter
 * that is added and then rendered or by letting the graph open the file itself. Create comes
 * first, then AddSource with RenderSource, or RenderFile, and last Rewind, which starts the
 * playing. Both ways stop the graph and clear out old filters before building, and all of them
 * work on the interface pointers that Create fills and Release drops.
 */
#include "sound/FilterGraph.h"

#include <vector>

namespace
{
template <class T> bool Query(IUnknown* from, REFIID iid, DX_ComPtr<T>& to)
{
    return SUCCEEDED(from->QueryInterface(iid, reinterpret_cast<void**>(&to)));
}

// Every filter of the graph, each with a reference of its own.
std::vector<DX_ComPtr<IBaseFilter>> ListFilters(IGraphBuilder* graph)
{
    std::vector<DX_ComPtr<IBaseFilter>> filters;
    DX_ComPtr<IEnumFilters> enumerator;
    if (FAILED(graph->EnumFilters(&enumerator)))
        return filters;
    DX_ComPtr<IBaseFilter> filter;
    // Next gives one filter at a time; anything but S_OK, S_FALSE at the end included, ends the
    // list.
    while (enumerator->Next(1, &filter, nullptr) == S_OK)
        filters.push_back(std::move(filter));
    return filters;
}

DX_ComPtr<IPin> FindOutputPin(IBaseFilter* filter)
{
    DX_ComPtr<IPin> pin;
    if (FAILED(filter->FindPin(L"Output", &pin)))
        return {};
    return pin;
}
} // namespace

bool EnsureCom()
{
    // S_FALSE (already initialised on this thread) is success too.
    static const bool initialised = SUCCEEDED(CoInitialize(nullptr));
    // The first call's outcome is kept for the whole run: a failure is not tried again.
    return initialised;
}

bool FilterGraph::Create(HWND notifyWindow)
{
    if (!EnsureCom())
        return false;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&m_graph))))
        return false;
    if (!Query(m_graph.Get(), IID_IMediaControl, m_control) ||
        !Query(m_graph.Get(), IID_IMediaSeeking, m_seeking) ||
        !Query(m_graph.Get(), IID_IMediaEventEx, m_events) ||
        !Query(m_graph.Get(), IID_IBasicAudio, m_audio))
        return false;
    m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(notifyWindow), kMusicEventMessage, 0);
    return true;
}

void FilterGraph::Release()
{
    m_audio.Reset();
    m_events.Reset();
    m_seeking.Reset();
    m_control.Reset();
    m_graph.Reset();
}

DX_ComPtr<IBaseFilter> FilterGraph::AddSource(const qvi_string& path)
{
    DX_ComPtr<IBaseFilter> source;
    if (!m_graph)
        return source;
    Stop();
    RemoveFilters(nullptr);
    // An empty result is no dead end: RenderSource turns it down, and the playlist music then
    // tries RenderFile.
    if (FAILED(m_graph->AddSourceFilter(AsWide(path), AsWide(path), &source)))
        return {};
    return source;
}

bool FilterGraph::RenderSource(IBaseFilter* source)
{
    if (!source || !m_graph || !m_control)
        return false;
    try
    {
        Stop();
        return RemoveFilters(source) && RenderOutputPin(source);
    }
    catch (...)
    {
        // Growing the filter list can throw for want of memory; the caller then sees an ordinary
        // failure to render.
        return false;
    }
}

bool FilterGraph::RenderFile(const qvi_string& path)
{
    if (!m_graph || !m_control)
        return false;
    Stop();
    RemoveFilters(nullptr);
    // Success codes for a partly rendered file count as rendered too.
    return SUCCEEDED(m_graph->RenderFile(AsWide(path), nullptr));
}

void FilterGraph::Rewind()
{
    if (!m_control)
        return;
    if (m_seeking)
    {
        LONGLONG start = 0;
        m_seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr,
                                AM_SEEKING_NoPositioning);
    }
    // Without the seeking interface the graph still runs, from wherever it stands.
    m_control->Run();
}

void FilterGraph::Stop()
{
    if (m_control)
        m_control->Stop();
}

long FilterGraph::PollEvent()
{
    if (!m_events)
        return -1;
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    if (m_events->GetEvent(&code, &first, &second, 0) != S_OK)
        return -1;
    // The parameters may own memory or references, so they are freed here and only the code
    // leaves.
    m_events->FreeEventParams(code, first, second);
    return code;
}

size_t FilterGraph::FilterCount() const
{
    return m_graph ? ListFilters(m_graph.Get()).size() : 0;
}

bool FilterGraph::RemoveFilters(IBaseFilter* keep)
{
    // Listed first: removing a filter while enumerating would invalidate the enumeration.
    const std::vector<DX_ComPtr<IBaseFilter>> filters = ListFilters(m_graph.Get());
    // The list is also empty when the enumeration failed, so the filter to keep cannot be counted
    // on to be in the graph. With none to keep, an empty list is no failure.
    if (keep && filters.empty())
        return false;
    for (const DX_ComPtr<IBaseFilter>& filter : filters)
    {
        if (filter.Get() == keep)
        {
            // Taken out and put back, so its pins are disconnected from the old chain.
            m_graph->RemoveFilter(filter.Get());
            m_graph->AddFilter(filter.Get(), nullptr);
        }
        else
            m_graph->RemoveFilter(filter.Get());
    }
    return true;
}

bool FilterGraph::RenderOutputPin(IBaseFilter* source)
{
    const DX_ComPtr<IPin> pin = FindOutputPin(source);
    return pin && SUCCEEDED(m_graph->Render(pin.Get()));
}
