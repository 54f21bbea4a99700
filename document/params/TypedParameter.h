// Typed parameters: a value of type T, with or without an undo history.
//
// MediaParamTB<T> holds the value; MediaParamT<T> adds an undo control that listens first to
// every change and keeps up to 20 earlier values for undo and redo.
#pragma once

#include "document/params/Parameter.h"

#include <cstddef>
#include <utility>

// The empty value a default parameter starts with. The D3DX vector's own default constructor
// leaves it uninitialised, so it gets the zero vector explicitly.
template <class T>
T EmptyParamValue()
{
    return T{};
}

template <>
inline D3DXVECTOR3 EmptyParamValue<D3DXVECTOR3>()
{
    return D3DXVECTOR3(0, 0, 0);
}

// Whether a new value is no change. Floats are equal only when ordered and equal, so a NaN
// always counts as a change. Value types without == (or with their own rule, such as named file
// links) overload this.
template <class T>
bool ParamValuesEqual(const T& a, const T& b)
{
    return a == b;
}

inline bool ParamValuesEqual(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

template <class T>
class MediaParamTB : public MediaParam
{
public:
    MediaParamTB() : value(EmptyParamValue<T>()) {}
    explicit MediaParamTB(const T& initial) : value(initial) {}
    // Copies the value only: the copy starts with an empty listener list.
    MediaParamTB(const MediaParamTB& other) : MediaParam(), value(other.value) {}

    // Stores a different value and notifies; an equal value changes nothing. Answers whether the
    // value changed.
    bool SetValue(const T& newValue, MediaControl* source = nullptr)
    {
        if (ParamValuesEqual(value, newValue))
            return false;
        value = newValue;
        Notify(source);
        return true;
    }

    // Reading it never notifies.
    T value;
};

template <class T>
class MediaParamT;

// Watches its own parameter's value and keeps the history of earlier values, newest first.
template <class T>
class UndoCtrlT : public UndoCtrl, public MediaControl
{
public:
    static constexpr size_t kHistoryLimit = UndoHistory<T>::kLimit;

    explicit UndoCtrlT(MediaParamT<T>* owner) : m_last(EmptyParamValue<T>()), m_owner(owner) {}

    void ParamGone() override { m_owner = nullptr; }

    void OnChanged(MediaControl* source) override
    {
        ReportToUndoRecorder(*this, source);
        if (m_owner)
            m_last = m_owner->value;
    }

    // Saves the value that a user change is about to replace; undone entries are dropped.
    void Push() override { m_history.Push(m_last); }

    void Undo() override
    {
        if (m_restoring.Active())
            return;
        m_history.Undo(m_last);
        RestoreIfChanged();
    }

    void Redo() override
    {
        if (m_restoring.Active())
            return;
        m_history.Redo(m_last);
        RestoreIfChanged();
    }

    const T& LastValue() const { return m_last; }
    size_t HistorySize() const { return m_history.Size(); }
    // Entry 0 is the newest.
    const T& HistoryEntry(size_t index) const { return m_history.Entry(index); }
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }

private:
    // Stores the last value into the owner when they differ and announces it on the control's
    // behalf, so the control itself is not called back. An Undo or Redo asked for while that
    // announcement runs is ignored: with a NaN, which never equals itself, a listener that
    // answers with another Undo would otherwise restore and announce forever.
    void RestoreIfChanged()
    {
        if (!m_owner || ParamValuesEqual(m_owner->value, m_last))
            return;
        RestoreFlag::Scope scope(m_restoring);
        m_owner->value = m_last;
        m_owner->Notify(this);
    }

    T m_last;
    MediaParamT<T>* m_owner;
    UndoHistory<T> m_history;
    RestoreFlag m_restoring;
};

template <class T>
class MediaParamT : public MediaParamTB<T>
{
public:
    MediaParamT() : m_undo(this) { AttachUndo(); }
    explicit MediaParamT(const T& initial) : MediaParamTB<T>(initial), m_undo(this)
    {
        AttachUndo();
    }
    // Copies the value only: no listener but the copy's own undo control, and no history.
    MediaParamT(const MediaParamT& other) : MediaParamTB<T>(other), m_undo(this) { AttachUndo(); }
    ~MediaParamT() override
    {
        this->RemoveListener(&m_undo);
        m_undo.ParamGone();
    }

    UndoCtrlT<T>& UndoControl() { return m_undo; }
    const UndoCtrlT<T>& UndoControl() const { return m_undo; }

private:
    // The undo control is always the first listener, so it hears every change before anything
    // an object binds later.
    void AttachUndo()
    {
        this->AppendListener(&m_undo);
        m_undo.OnChanged(nullptr);
    }

    UndoCtrlT<T> m_undo;
};

// How a record's reader assigns a read value to a parameter.
enum class ParamRead
{
    Raw,        // stored, nobody notified
    Notifying,  // SetValue with a null source: listeners hear only a change
    Refreshing, // a notifying read, then one unconditional notification
};

template <class T>
void AssignRead(MediaParamTB<T>& param, const T& readValue, ParamRead mode)
{
    if (mode == ParamRead::Raw)
    {
        param.value = readValue;
        return;
    }
    param.SetValue(readValue, nullptr);
    if (mode == ParamRead::Refreshing)
        param.Notify(nullptr);
}

// The value stored as it is and the undo control brought up to date; nobody else is told.
template <class T>
void StoreQuietlyWithUndo(MediaParamT<T>& param, const T& newValue)
{
    param.value = newValue;
    param.UndoControl().OnChanged(nullptr);
}
