// Observable parameters and their listeners.
//
// Every tunable property of the scene is a parameter that tells an ordered list of listeners when
// its value changes, so that whatever an object derives from it (axis vectors, a reloaded picture,
// a scaled result) follows at once. All of it runs on the one window thread, by direct calls.
#pragma once

#include "document/platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class MediaControl;

// The base of every parameter: the value lives in the typed subclasses.
class MediaParam
{
public:
    MediaParam() = default;
    // A copy starts with no listeners: listeners belong to one parameter, never to its copies.
    MediaParam(const MediaParam&) {}
    MediaParam& operator=(const MediaParam&) = delete;
    // Tells every listener still in the list that the parameter is gone.
    virtual ~MediaParam();

    // Removes every occurrence of the listener; one not in the list is ignored.
    virtual void RemoveListener(MediaControl* listener);
    // Calls OnChanged on every listener in list order, skipping each entry that is the source.
    virtual void Notify(MediaControl* source);
    // Takes the path at the index of the program's path source. Only the image file link
    // reacts; this program has no path source, so even there it changes nothing.
    virtual void SetFromPath(int index, MediaControl* source);

    // Appends at the end; the same listener may stand in the list more than once.
    void AppendListener(MediaControl* listener);
    uint32_t ListenerCount() const { return m_count; }

private:
    struct Walk;

    void Compact();

    // Entries removed while a walk is in progress are cleared, not erased, so the walk's
    // positions stay valid; the outermost walk erases them when it ends.
    std::vector<MediaControl*> m_listeners;
    uint32_t m_count = 0;
    Walk* m_walk = nullptr;
};

// The listener interface of parameters.
class MediaControl
{
public:
    MediaControl() = default;
    MediaControl(const MediaControl&) = delete;
    MediaControl& operator=(const MediaControl&) = delete;
    virtual ~MediaControl() = default;

    // The watched parameter is being destroyed.
    virtual void ParamGone() {}
    // Whether changes made on behalf of this listener are kept from the undo recorder.
    virtual bool IsSilent() const { return false; }
    // The watched parameter changed, on behalf of the source listener (null: the program).
    virtual void OnChanged(MediaControl* source) = 0;
};

// A listener bound to one parameter of type P (or to none).
template <class P>
class MediaControlT : public MediaControl
{
public:
    MediaControlT() = default;
    ~MediaControlT() override { Detach(); }

    // Moves the listener to the end of the new parameter's list and brings whatever it
    // maintains up to date with the current value at once.
    void Attach(P* param)
    {
        Detach();
        m_param = param;
        if (!m_param)
            return;
        m_param->AppendListener(this);
        OnChanged(nullptr);
    }

    P* Param() const { return m_param; }
    void ParamGone() override { m_param = nullptr; }
    void OnChanged(MediaControl*) override {}

protected:
    void Detach()
    {
        if (P* param = std::exchange(m_param, nullptr))
            param->RemoveListener(this);
    }

    P* m_param = nullptr;
};

template <class T>
class MediaParamTB;

// Calls a member function of a target object with the parameter's new value.
template <class T, class X>
class QN_FunLightCtrl : public MediaControlT<MediaParamTB<T>>
{
public:
    using Member = void (X::*)(T);

    QN_FunLightCtrl(X* target, Member member) : m_member(member), m_target(target) {}

    void OnChanged(MediaControl*) override
    {
        if (this->m_param && m_target && m_member)
            (m_target->*m_member)(this->m_param->value);
    }

private:
    Member m_member;
    X* m_target;
};

// Calls a plain callback with a user object; neither the value nor the source is passed.
template <class X>
class SmartCalbackCtrl : public MediaControl
{
public:
    using Callback = void (*)(X*);

    // Binding appends the listener; the callback first runs at the first change.
    SmartCalbackCtrl(Callback callback, X* user, MediaParam* param)
        : m_callback(callback), m_user(user), m_param(param)
    {
        if (m_param)
            m_param->AppendListener(this);
    }
    ~SmartCalbackCtrl() override { Detach(); }

    // Leaves the parameter's list; an owner that embeds the listener in the parameter it
    // watches calls this while the parameter is still whole.
    void Detach()
    {
        if (MediaParam* param = std::exchange(m_param, nullptr))
            param->RemoveListener(this);
    }

    MediaParam* Param() const { return m_param; }
    void ParamGone() override { m_param = nullptr; }
    void OnChanged(MediaControl*) override
    {
        if (m_callback)
            m_callback(m_user);
    }

private:
    Callback m_callback;
    X* m_user;
    MediaParam* m_param;
};

// Owns the listeners an object creates for its own parameters, each bound to the list's target.
template <class X>
class ControlList
{
public:
    // An owner that embeds its list passes itself with ownsTarget false.
    explicit ControlList(X* target, bool ownsTarget = false)
        : m_target(target), m_ownsTarget(ownsTarget)
    {
    }
    ControlList(const ControlList&) = delete;
    ControlList& operator=(const ControlList&) = delete;

    ~ControlList()
    {
        DeleteControls();
        if (m_ownsTarget)
            delete m_target;
    }

    // The member runs at once with the current value, and again on every change.
    template <class T>
    void BindMember(MediaParamTB<T>& param, void (X::*member)(T))
    {
        auto control = std::make_unique<QN_FunLightCtrl<T, X>>(m_target, member);
        control->Attach(&param);
        m_controls.push_back(std::move(control));
    }

    // The callback first runs at the first change.
    void BindCallback(MediaParam& param, void (*callback)(X*))
    {
        m_controls.push_back(std::make_unique<SmartCalbackCtrl<X>>(callback, m_target, &param));
    }

    // Each listener leaves its parameter as it is deleted; the target stays.
    void DeleteControls()
    {
        std::vector<std::unique_ptr<MediaControl>> controls = std::move(m_controls);
        m_controls.clear();
    }

    uint32_t Count() const { return static_cast<uint32_t>(m_controls.size()); }
    X* Target() const { return m_target; }

private:
    X* m_target;
    bool m_ownsTarget;
    std::vector<std::unique_ptr<MediaControl>> m_controls;
};

// The undo control of a typed parameter, as the undo recorder sees it.
class UndoCtrl
{
public:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void Push() = 0;

protected:
    ~UndoCtrl() = default;
};

// The history behind an undo control: earlier values, newest first, at most 20, and the cursor
// of the next entry to undo. Entries between the newest and the cursor are the redoable ones.
template <class V>
class UndoHistory
{
public:
    static constexpr size_t kLimit = 20;

    // Saves value as the newest entry, after dropping the entries undone before.
    void Push(const V& value)
    {
        m_entries.erase(m_entries.begin(), m_entries.begin() + m_cursor);
        m_entries.push_front(value);
        if (m_entries.size() > kLimit)
            m_entries.pop_back();
        m_cursor = 0;
    }

    // Exchanges current with the entry at the cursor and moves the cursor one older, so the
    // entry then holds what Redo brings back. False, nothing changed, with nothing to undo.
    bool Undo(V& current)
    {
        if (!CanUndo())
            return false;
        std::swap(current, m_entries[m_cursor]);
        ++m_cursor;
        return true;
    }

    // Moves the cursor one newer and exchanges current with the entry it then stands on.
    // False, nothing changed, with nothing to redo.
    bool Redo(V& current)
    {
        if (!CanRedo())
            return false;
        --m_cursor;
        std::swap(current, m_entries[m_cursor]);
        return true;
    }

    size_t Size() const { return m_entries.size(); }
    // Entry 0 is the newest.
    const V& Entry(size_t index) const { return m_entries[index]; }
    bool CanUndo() const { return m_cursor < m_entries.size(); }
    bool CanRedo() const { return m_cursor > 0; }

private:
    std::deque<V> m_entries;
    size_t m_cursor = 0;
};

// Whether an undo control is announcing a restore, so that an undo or redo asked for by a
// listener meanwhile can be refused. A listener may destroy the control during the
// announcement: the flag then tells the running scope, which leaves the freed control alone.
class RestoreFlag
{
public:
    RestoreFlag() = default;
    RestoreFlag(const RestoreFlag&) = delete;
    RestoreFlag& operator=(const RestoreFlag&) = delete;
    ~RestoreFlag()
    {
        if (m_scopeGone)
            *m_scopeGone = true;
    }

    bool Active() const { return m_scopeGone != nullptr; }

    // Marks the flag's restore in progress for as long as it lives.
    class Scope
    {
    public:
        explicit Scope(RestoreFlag& flag) : m_flag(flag) { m_flag.m_scopeGone = &m_gone; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope()
        {
            if (!m_gone)
                m_flag.m_scopeGone = nullptr;
        }

    private:
        RestoreFlag& m_flag;
        bool m_gone = false;
    };

private:
    // Points at the running scope's "flag destroyed" mark.
    bool* m_scopeGone = nullptr;
};

// The optional hook that records user changes. The player never installs one.
class UndoRecorder
{
public:
    virtual ~UndoRecorder() = default;
    virtual void RecordChange(UndoCtrl& control, MediaControl& source) = 0;
};

UndoRecorder* GetUndoRecorder();
void SetUndoRecorder(UndoRecorder* recorder);

// Tells the installed recorder, if any, that control's parameter was changed on behalf of
// source; changes made by the program (a null source) and by silent listeners are not told.
void ReportToUndoRecorder(UndoCtrl& control, MediaControl* source);
