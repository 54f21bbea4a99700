/*
 * Registers runtime objects by GUID for as long as they live, drives their clocks, and forwards
 * the queries on a QN_ABObj to the clone it owns. Construction settles the GUID before entering
 * the object in the map, and a later object with the same GUID replaces the entry. On each frame
 * AdvanceTime() updates the time line before it steps the object.
 */
#include "document/objects/RenderObject.h"

#include "document/platform/PlatformServices.h"
#include "document/objects/SceneObject.h"

#include <cstring>

namespace
{
// Set when the map is destroyed at exit: objects destroyed after that have nothing to leave.
bool g_mapGone = false;

struct RenderObjectMapHolder
{
    RenderObjectMapType map;
    // A destructor's body runs before its members are destroyed, so the flag is already set when
    // the map goes.
    ~RenderObjectMapHolder() { g_mapGone = true; }
};

RenderObjectMapHolder g_renderObjects;

bool IsNullGuid(const GUID& guid)
{
    return guid == GUID{};
}
} // namespace

bool GuidLess::operator()(const GUID& a, const GUID& b) const
{
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

RenderObjectMapType* GetRenderObjectMap()
{
    return g_mapGone ? nullptr : &g_renderObjects.map;
}

QVI_RenderObj* FindRenderObject(const GUID& guid)
{
    RenderObjectMapType* map = GetRenderObjectMap();
    if (!map)
        return nullptr;
    const auto entry = map->find(guid);
    return entry == map->end() ? nullptr : entry->second;
}

QVI_RenderObj::QVI_RenderObj(QVI_RenderObjData* data) : m_data(data)
{
    if (!m_data)
        return;
    if (IsNullGuid(m_data->guid) || !m_data->keepGuid)
        GetPlatformServices().NewGuid(m_data->guid);
    if (RenderObjectMapType* map = GetRenderObjectMap())
    {
        (*map)[m_data->guid] = this;
        m_registered = true;
        // The key is kept here because a derived class may own the data and destroy it before the
        // base destructor runs.
        m_registeredGuid = m_data->guid;
    }
}

QVI_RenderObj::~QVI_RenderObj()
{
    LeaveMap();
}

// Two loaded copies of one document register the same GUIDs: the entry belongs to the copy
// constructed last, and an older copy must not take it away.
void QVI_RenderObj::LeaveMap()
{
    if (!m_registered)
        return;
    m_registered = false;
    RenderObjectMapType* map = GetRenderObjectMap();
    if (!map)
        return;
    const auto entry = map->find(m_registeredGuid);
    if (entry != map->end() && entry->second == this)
        map->erase(entry);
}

void QVI_RenderObj::Restart()
{
    if (!m_data)
        return;
    m_data->timing.Current()->Reset();
    m_data->OnRestart();
}

void QVI_RenderObj::ResolveTimeLine()
{
    if (m_data)
        m_data->timing.Current()->ResolveMaster();
}

void QVI_RenderObj::AdvanceTime(float now)
{
    if (!m_data)
        return;
    QVI_SmartTiming& timing = m_data->timing;
    // The difference must be taken before lastTime is overwritten. With lastTime 2.0, now 2.5 and
    // an intensity of 0.5 in the slowed mode, localTime grows by 0.25; at full speed it grows by
    // 0.5.
    float delta = now - timing.lastTime;
    timing.lastTime = now;
    QVI_Timing* line = timing.Current();
    line->Update(now);
    const bool fullSpeed = (timing.flags & QVI_SmartTiming::kFlagFullSpeed) != 0;
    if (!fullSpeed && timing.timeMode.value == QVI_SmartTiming::kTimeModeAtIntensity)
        delta *= line->GetIntensity();
    timing.localTime += delta;
    Update(timing.localTime);
}

QN_ABObj::QN_ABObj(std::unique_ptr<QN_ABObj_Constructor> clone)
    : QVI_RenderObj(clone.get()), m_owned(std::move(clone))
{
}

// The entry goes before the clone it names.
QN_ABObj::~QN_ABObj()
{
    // This clears the registered flag, so the base destructor's second call does nothing.
    LeaveMap();
}

void QN_ABObj::RuntimeHookA(int argument)
{
    m_owned->HookC(argument);
}

int QN_ABObj::GetKind() const
{
    return m_owned->GetKind();
}

int QN_ABObj::RuntimeQueryB()
{
    return m_owned->QueryC(*this);
}

void QN_ABObj::CollectRects(std::vector<ViewRect>& rects, const ViewRect& view) const
{
    m_owned->CollectRects(rects, view);
}

void QN_ABObj::CollectImageLinks(std::vector<ImageLinkUse>& links) const
{
    m_owned->CollectImageLinks(links);
}
