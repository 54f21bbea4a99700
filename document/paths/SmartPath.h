// The template path that owns shared points of one kind and keeps an undo history of its point
// list, and the camera's path built on it.
#pragma once

#include "document/paths/ControlPointPath.h"

#include <cstddef>
#include <utility>
#include <vector>

// The undo control of a path's point list: the path's first listener. It keeps a working copy
// of the list (sharing the points) and up to 20 snapshots of earlier lists, newest first.
template <class Handle, class Path> class UndoVectorCtrl : public MediaControl, public UndoCtrl
{
public:
    static constexpr size_t kHistoryLimit = UndoHistory<std::vector<Handle>>::kLimit;

    explicit UndoVectorCtrl(Path* owner) : m_owner(owner) {}

    void ParamGone() override { m_owner = nullptr; }

    void OnChanged(MediaControl* source) override
    {
        ReportToUndoRecorder(*this, source);
        if (m_owner)
            m_working = m_owner->Points();
    }

    // Saves the working list as the newest snapshot; snapshots undone before are dropped.
    void Push() override { m_history.Push(m_working); }

    void Undo() override
    {
        if (m_owner)
            m_history.Undo(m_owner->Points());
        Announce();
    }

    void Redo() override
    {
        if (m_owner)
            m_history.Redo(m_owner->Points());
        Announce();
    }

    size_t HistorySize() const { return m_history.Size(); }
    // Snapshot 0 is the newest.
    const std::vector<Handle>& Snapshot(size_t index) const { return m_history.Entry(index); }
    const std::vector<Handle>& Working() const { return m_working; }
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }

private:
    // The last thing it does: a listener may destroy the path, and this control with it.
    void Announce()
    {
        if (!m_owner)
            return;
        m_working = m_owner->Points();
        m_owner->Notify(this);
    }

    Path* m_owner;
    std::vector<Handle> m_working;
    UndoHistory<std::vector<Handle>> m_history;
};

template <class T> class SmartPath : public QVI_PathCtrlPoints
{
public:
    using Handle = QN_SafePtr<T>;

    SmartPath() : m_undo(this) { AttachUndo(); }
    // Shares the other path's points; the undo history starts empty.
    SmartPath(const SmartPath& other)
        : QVI_PathCtrlPoints(other), m_points(other.m_points), m_undo(this)
    {
        AttachUndo();
    }
    SmartPath& operator=(const SmartPath&) = delete;
    ~SmartPath() override
    {
        RemoveListener(&m_undo);
        m_undo.ParamGone();
    }

    int32_t PointCount() const override { return static_cast<int32_t>(m_points.size()); }

    void RemovePoint(int32_t index) override
    {
        if (InRange(index))
            m_points.erase(m_points.begin() + index);
    }

    T* GetPoint(int32_t index) override { return InRange(index) ? m_points[index].Get() : nullptr; }

    T* AddPoint(const DX_SmartPnt& position, MediaControl* source) override
    {
        return Append(Handle(new T(position)), source);
    }

    std::vector<Handle>& Points() { return m_points; }
    const std::vector<Handle>& Points() const { return m_points; }
    UndoVectorCtrl<Handle, SmartPath>& UndoControl() { return m_undo; }

protected:
    T* Append(Handle point, MediaControl* source)
    {
        T* added = point.Get();
        m_points.push_back(std::move(point));
        Notify(source);
        return added;
    }

private:
    bool InRange(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_points.size();
    }

    // The undo control listens first, and takes the current list as its working copy at once.
    void AttachUndo()
    {
        AppendListener(&m_undo);
        m_undo.OnChanged(nullptr);
    }

    std::vector<Handle> m_points;
    UndoVectorCtrl<Handle, SmartPath> m_undo;
};

// The layer camera's path.
class CameraPath : public SmartPath<DX_CamPathPnt>
{
public:
    CameraPath() = default;
    CameraPath(const CameraPath&) = default;

    // Kept from the authoring tool, which sets it to -1; the player never reads it.
    int32_t EditorMark() const { return m_editorMark; }

private:
    int32_t m_editorMark = -1;
};
