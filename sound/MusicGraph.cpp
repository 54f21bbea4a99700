#include "sound/MusicGraph.h"

#include "sound/SoundLevels.h"

namespace
{
struct MusicState
{
    FilterGraph graph;
    HWND window = nullptr;
    uint32_t volume = 100;
    uint32_t balance = 50;
    bool muted = false;
};

MusicState& State()
{
    static MusicState state;
    return state;
}
} // namespace

FilterGraph& MusicGraph()
{
    return State().graph;
}

bool InitMusicGraph(HWND window)
{
    State().window = window;
    return RebuildMusicGraph();
}

bool RebuildMusicGraph()
{
    MusicState& state = State();
    if (!state.window)
        return false;
    state.graph.Release();
    return state.graph.Create(state.window);
}

bool PlayMusicFile(const qvi_string& path)
{
    FilterGraph& graph = State().graph;
    if (!graph.Exists())
        return false;
    // Every track gets a graph of its own: the last track's filters go with the old graph, so
    // a long run never grows the graph, and no late event of the old graph reaches the new one.
    if (State().window && !RebuildMusicGraph())
        return false;
    const DX_ComPtr<IBaseFilter> source = graph.AddSource(path);
    if (!RenderMusicSource(source.Get()) && !graph.RenderFile(path))
        return false;
    SetMusicVolume(State().muted);
    graph.Rewind();
    return true;
}

bool RenderMusicSource(IBaseFilter* source)
{
    return State().graph.RenderSource(source);
}

void RewindMusic()
{
    State().graph.Rewind();
}

void StopMusic()
{
    State().graph.Stop();
}

void ReleaseMusicGraph()
{
    State().graph.Release();
}

void SetMusicSettings(uint32_t volume, uint32_t balance, bool muted)
{
    MusicState& state = State();
    state.volume = volume;
    state.balance = balance;
    state.muted = muted;
}

void SetMusicVolume(bool muted)
{
    if (IBasicAudio* audio = State().graph.Audio())
        audio->put_Volume(MusicVolume(State().volume, muted));
}

long PollMusicEvent()
{
    return State().graph.PollEvent();
}
