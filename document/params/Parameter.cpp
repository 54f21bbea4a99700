#include "document/params/Parameter.h"

#include <algorithm>

// One notification (or the farewell of the destructor) in progress over this parameter's list.
// Walks nest when a listener changes the parameter again; the destructor marks every open walk
// gone so that none of them touches the freed parameter after its listener returns.
struct MediaParam::Walk
{
    explicit Walk(MediaParam& param) : param(param), outer(param.m_walk) { param.m_walk = this; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk()
    {
        if (gone)
            return;
        param.m_walk = outer;
        if (!outer)
            param.Compact();
    }

    MediaParam& param;
    Walk* outer;
    bool gone = false;
};

namespace
{
UndoRecorder* g_undoRecorder = nullptr;
} // namespace

MediaParam::~MediaParam()
{
    for (Walk* open = m_walk; open; open = open->outer)
        open->gone = true;
    m_walk = nullptr;
    Walk farewell(*this);
    // By position: a listener's ParamGone may delete others, which then leave the list.
    for (size_t i = 0; i < m_listeners.size(); ++i)
    {
        if (MediaControl* listener = std::exchange(m_listeners[i], nullptr))
            listener->ParamGone();
    }
}

void MediaParam::RemoveListener(MediaControl* listener)
{
    for (MediaControl*& entry : m_listeners)
    {
        if (entry && entry == listener)
        {
            entry = nullptr;
            --m_count;
        }
    }
    if (!m_walk)
        Compact();
}

void MediaParam::Notify(MediaControl* source)
{
    Walk walk(*this);
    // Listeners appended during the walk are not called by it; removed ones are skipped.
    const size_t end = m_listeners.size();
    for (size_t i = 0; i < end; ++i)
    {
        MediaControl* listener = m_listeners[i];
        if (!listener || listener == source)
            continue;
        listener->OnChanged(source);
        if (walk.gone)
            return;
    }
}

void MediaParam::SetFromPath(int, MediaControl*) {}

void MediaParam::AppendListener(MediaControl* listener)
{
    if (!listener)
        return;
    m_listeners.push_back(listener);
    ++m_count;
}

void MediaParam::Compact()
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr),
                      m_listeners.end());
}

UndoRecorder* GetUndoRecorder()
{
    return g_undoRecorder;
}

void SetUndoRecorder(UndoRecorder* recorder)
{
    g_undoRecorder = recorder;
}

void ReportToUndoRecorder(UndoCtrl& control, MediaControl* source)
{
    if (source && !source->IsSilent() && g_undoRecorder)
        g_undoRecorder->RecordChange(control, *source);
}
