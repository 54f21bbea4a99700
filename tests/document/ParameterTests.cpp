/*
 * Exercises the link between parameters and the listeners bound to them: order of calls, binding,
 * lifetime, ownership and undo. A change walks the parameter's listener list and passes along the
 * control that caused it, which is skipped. Either side may die first, so a dying control leaves
 * the list and a dying parameter tells its listeners through ParamGone. Several tests alter the
 * list from inside a callback, and part of what they check shows up only as a memory error under
 * ASan. The logs and counters belong to the tests and have to outlive the objects that write to
 * them.
 */
#include "document/params/Parameter.h"
#include "document/params/TypedParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A listener that writes its name into a shared log whenever it is told of a change, and can run
// an extra action while it is being told. One given the parameter it is bound to leaves that
// parameter's list when it dies.
class LoggingListener : public MediaControl
{
public:
    LoggingListener(std::string* log, char name) : m_log(log), m_name(name) {}
    ~LoggingListener() override
    {
        // A listener without boundTo does not remove itself, so its parameter has to be destroyed
        // first or the entry taken out by hand.
        if (boundTo)
            boundTo->RemoveListener(this);
    }

    // The name is logged before the action runs, so calls caused by the action appear after it in
    // the log. That order is what the nested-change test reads.
    void OnChanged(MediaControl* source) override
    {
        *m_log += m_name;
        lastSource = source;
        if (action)
            action();
    }
    // Clearing boundTo keeps the destructor from calling RemoveListener on a parameter that no
    // longer exists.
    void ParamGone() override
    {
        ++goneCalls;
        boundTo = nullptr;
    }

    // Set by the test itself; appending a listener to a parameter does not fill it in.
    MediaParam* boundTo = nullptr;
    std::function<void()> action;
    MediaControl* lastSource = nullptr;
    int goneCalls = 0;

private:
    std::string* m_log;
    char m_name;
};

// A bare parameter: the list behaviour does not depend on a value.
class BareParam : public MediaParam
{
};
} // namespace

TEST(MediaParam, NotifyWalksTheListInOrderSkippingEverySourceEntry)
{
    // Each letter in list is one entry, so "abac" holds listener a twice. With a as the source
    // both of its entries are skipped and "bc" remains.
    const struct
    {
        const char* fault;
        std::string list;
        char source; // 0: the program
        std::string calls;
    } cases[] = {
        {"no listeners: nothing is called", "", 0, ""},
        {"order of appending lost", "abc", 0, "abc"},
        {"a duplicate entry called once only", "aba", 0, "aba"},
        {"the source called back", "abc", 'b', "ac"},
        {"only the first of two source entries skipped", "abac", 'a', "bc"},
    };
    for (const auto& c : cases)
    {
        std::string log;
        // Declared before the parameter, so the parameter is destroyed first and can still reach
        // its listeners.
        LoggingListener a(&log, 'a'), b(&log, 'b'), cc(&log, 'c');
        auto byName = [&](char n) -> MediaControl* { return n == 'a' ? &a : n == 'b' ? &b : &cc; };
        BareParam param;
        for (char n : c.list)
            param.AppendListener(byName(n));
        param.Notify(c.source ? byName(c.source) : nullptr);
        EXPECT_EQ(log, c.calls) << c.fault;
    }
}

TEST(MediaParam, RemoveListenerTakesOutEveryOccurrence)
{
    std::string log;
    LoggingListener a(&log, 'a'), b(&log, 'b'), stranger(&log, 's');
    BareParam param;
    param.AppendListener(&a);
    param.AppendListener(&b);
    param.AppendListener(&a);

    // Removing a listener that was not added must change nothing. The list is still a, b, a here,
    // and removing a then takes it from three entries to one.
    param.RemoveListener(&stranger);
    EXPECT_EQ(param.ListenerCount(), 3u) << "a listener not in the list changed the count";
    param.RemoveListener(&a);
    EXPECT_EQ(param.ListenerCount(), 1u) << "the second occurrence stayed";
    param.Notify(nullptr);
    EXPECT_EQ(log, "b");
}

namespace
{
// Records how often it was called, by which source, and which value the parameter held at that
// moment. The value is read during the call, so it shows whether the parameter was updated before
// its listeners were told.
class CountingControl : public MediaControlT<MediaParamTB<int>>
{
public:
    void OnChanged(MediaControl* source) override
    {
        ++calls;
        lastSource = source;
        seenValue = m_param ? m_param->value : -1;
    }
    int calls = 0;
    // A non-null marker that is only compared, not dereferenced. It lets the test tell a null
    // source passed by Attach from no call at all.
    MediaControl* lastSource = reinterpret_cast<MediaControl*>(1);
    int seenValue = -1;
};
} // namespace

TEST(MediaControlT, AttachRecomputesAtOnceAndReattachMovesToTheEnd)
{
    std::string log;
    LoggingListener other(&log, 'o');
    MediaParamTB<int> param(4);
    CountingControl control;

    control.Attach(&param);
    EXPECT_EQ(control.calls, 1) << "Attach did not compute from the current value";
    EXPECT_EQ(control.seenValue, 4);
    EXPECT_EQ(control.lastSource, nullptr) << "Attach passed a source";

    // The list is now control, other. Attaching again removes the control and appends it, giving
    // other, control with the count still 2.
    param.AppendListener(&other);
    control.Attach(&param);
    EXPECT_EQ(control.calls, 2) << "re-Attach ran OnChanged other than once";
    EXPECT_EQ(param.ListenerCount(), 2u) << "re-Attach left the listener in the list twice";

    // Resetting the count lets the action below see whether the control was told first. It has to
    // read 0 while other is being called.
    control.calls = 0;
    other.action = [&] {
        EXPECT_EQ(control.calls, 0) << "re-attached listener not moved to the end";
    };
    param.SetValue(5);
    EXPECT_EQ(control.calls, 1);

    MediaParamTB<int> second(9);
    // Moving to a second parameter must drop the first binding, which leaves only other in the old
    // list, and must compute from the new value at once.
    control.Attach(&second);
    EXPECT_EQ(param.ListenerCount(), 1u) << "attaching elsewhere left the old binding";
    EXPECT_EQ(control.seenValue, 9);
}

TEST(MediaControlT, ListenerDestroyedFirstLeavesItsParameter)
{
    MediaParamTB<int> param;
    {
        // The inner scope destroys the control while the parameter lives on, so its destructor has
        // to take it out of the list.
        CountingControl control;
        control.Attach(&param);
        EXPECT_EQ(param.ListenerCount(), 1u);
    }
    EXPECT_EQ(param.ListenerCount(), 0u) << "a dead listener stayed in the list";
    param.SetValue(3); // must not reach the destroyed listener (ASan)
}

namespace
{
// Stands in for a callback's owner in two forms: a static function that receives the target, and a
// member function that receives the parameter's value.
struct CallbackTarget
{
    int calls = 0;
    int lastArgument = 0;
    static void Callback(CallbackTarget* target) { ++target->calls; }
    void Member(int argument)
    {
        ++calls;
        lastArgument = argument;
    }
};
} // namespace

TEST(SmartCalbackCtrl, BindingDoesNotCallTheCallback)
{
    CallbackTarget target;
    MediaParamTB<int> param(1);
    // Unlike Attach on a MediaControlT, binding here does not run the callback, so the count stays
    // 0 until the first real change.
    SmartCalbackCtrl<CallbackTarget> control(&CallbackTarget::Callback, &target, &param);
    EXPECT_EQ(target.calls, 0) << "binding called the callback";
    param.SetValue(2);
    EXPECT_EQ(target.calls, 1) << "the first change did not reach the callback";
}

TEST(MediaParam, DestructionTellsEveryListenerParamGoneFirst)
{
    std::string log;
    CallbackTarget target;
    // These listeners are on the heap and outlive the parameter in the inner scope, so its
    // destructor has to reach each kind of control.
    auto logging = std::make_unique<LoggingListener>(&log, 'a');
    auto control = std::make_unique<CountingControl>();
    auto callback = std::make_unique<SmartCalbackCtrl<CallbackTarget>>(&CallbackTarget::Callback,
                                                                       &target, nullptr);
    auto member =
        std::make_unique<QN_FunLightCtrl<int, CallbackTarget>>(&target, &CallbackTarget::Member);
    {
        MediaParamTB<int> param;
        param.AppendListener(logging.get());
        control->Attach(&param);
        // Declared after the parameter and so destroyed before it. The parameter then has to cope
        // with an entry that left its list just before its own end.
        SmartCalbackCtrl<CallbackTarget> bound(&CallbackTarget::Callback, &target, &param);
        member->Attach(&param);
        // Replaces the unbound callback control made above with one bound to the parameter, which
        // makes it outlive that parameter.
        callback = std::make_unique<SmartCalbackCtrl<CallbackTarget>>(&CallbackTarget::Callback,
                                                                      &target, &param);
    }
    EXPECT_EQ(logging->goneCalls, 1) << "a listener outliving its parameter missed ParamGone";
    EXPECT_EQ(control->Param(), nullptr) << "MediaControlT kept a dead parameter";
    EXPECT_EQ(member->Param(), nullptr) << "QN_FunLightCtrl kept a dead parameter";
    EXPECT_EQ(callback->Param(), nullptr) << "SmartCalbackCtrl kept a dead parameter";
    // Destroying the listeners now must not touch the freed parameter (ASan).
    control.reset();
    member.reset();
    callback.reset();
}

// A listener may remove, delete or add listeners, or destroy the parameter, while the parameter
// is telling its list; none of it may touch freed memory (checked under ASan).
TEST(MediaParam, ChangesToTheListDuringNotifyAreSafe)
{
    {
        std::string log;
        LoggingListener a(&log, 'a');
        auto b = std::make_unique<LoggingListener>(&log, 'b');
        LoggingListener c(&log, 'c');
        BareParam param;
        param.AppendListener(&a);
        param.AppendListener(b.get());
        // With this set, the destructor of b takes it out of the list when a deletes it in
        // mid-walk. The walk must then go on to c without touching b.
        b->boundTo = &param;
        param.AppendListener(&c);
        a.action = [&] { b.reset(); };
        param.Notify(nullptr);
        EXPECT_EQ(log, "ac") << "a listener deleted during the walk was still called";
        EXPECT_EQ(param.ListenerCount(), 2u);
    }
    {
        std::string log;
        LoggingListener a(&log, 'a'), b(&log, 'b'), late(&log, 'l');
        BareParam param;
        param.AppendListener(&a);
        param.AppendListener(&b);
        // Listener a removes itself and appends late during its own call. The current walk still
        // reaches b but not late, and the list left for the next walk is b, late.
        a.action = [&] {
            param.RemoveListener(&a);
            param.AppendListener(&late);
        };
        param.Notify(nullptr);
        EXPECT_EQ(log, "ab") << "a listener appended during the walk was called by it";
        a.action = nullptr;
        log.clear();
        param.Notify(nullptr);
        EXPECT_EQ(log, "bl") << "removal or append during the walk was lost";
    }
    {
        std::string log;
        auto param = std::make_unique<BareParam>();
        LoggingListener a(&log, 'a'), b(&log, 'b');
        param->AppendListener(&a);
        param->AppendListener(&b);
        // Destroys the parameter from inside its own Notify. The walk has to notice this before it
        // looks at the next entry, so b hears ParamGone but not the change.
        a.action = [&] { param.reset(); };
        BareParam* raw = param.get();
        raw->Notify(nullptr);
        EXPECT_EQ(log, "a") << "the walk went on over a destroyed parameter";
        EXPECT_EQ(b.goneCalls, 1);
    }
}

TEST(MediaParam, NestedChangeCompletesBeforeTheOuterWalkGoesOn)
{
    std::string log;
    LoggingListener clamp(&log, 'k'), after(&log, 'z');
    MediaParamTB<int> param(0);
    param.AppendListener(&clamp);
    param.AppendListener(&after);
    // With 50 set, k is called and sets 10, which starts an inner walk of k and z before the outer
    // walk reaches z, giving "kkzz". In the inner walk k sets 10 again; that must not notify, or
    // the recursion would not end.
    clamp.action = [&] { param.SetValue(param.value > 10 ? 10 : param.value); };
    param.SetValue(50);
    EXPECT_EQ(log, "kkzz") << "the nested walk did not run to its end first";
    EXPECT_EQ(param.value, 10);
}

namespace
{
// Counts its destruction in an int outside itself, because the test has to read the count after
// the object is gone.
struct Owner
{
    explicit Owner(int* destroyed) : m_destroyed(destroyed) {}
    ~Owner() { ++*m_destroyed; }
    void OnCount(unsigned int count) { seen.push_back(count); }
    static void OnAny(Owner* owner) { ++owner->callbacks; }

    std::vector<unsigned int> seen;
    int callbacks = 0;

private:
    int* m_destroyed;
};
} // namespace

TEST(ControlList, BindsDeletesAndOwnsAsFlagged)
{
    int destroyed = 0;
    MediaParamT<unsigned int> count(3);
    MediaParamTB<int> flag;
    auto* owner = new Owner(&destroyed);
    {
        // The true flag hands the heap object to the list, which deletes it at the end of this
        // scope; the test must not delete it as well.
        ControlList<Owner> list(owner, true);
        // BindMember calls the member at once with the current value 3, while BindCallback waits
        // for a change. The first SetValue then adds 4 to what was seen.
        list.BindMember(count, &Owner::OnCount);
        list.BindCallback(flag, &Owner::OnAny);
        EXPECT_EQ(owner->seen, std::vector<unsigned int>{3}) << "BindMember did not call at once";
        EXPECT_EQ(owner->callbacks, 0) << "BindCallback called at once";
        count.SetValue(4);
        flag.SetValue(1);
        EXPECT_EQ(owner->seen, (std::vector<unsigned int>{3, 4}));
        EXPECT_EQ(owner->callbacks, 1);

        list.DeleteControls();
        EXPECT_EQ(list.Count(), 0u);
        // MediaParamT carries its own undo control in the listener list, so one entry is left
        // here. MediaParamTB has none and drops to 0.
        EXPECT_EQ(count.ListenerCount(), 1u) << "a deleted control stayed bound (only undo left)";
        EXPECT_EQ(flag.ListenerCount(), 0u);
        EXPECT_EQ(destroyed, 0) << "DeleteControls deleted the target";
        // Binds again so that the list has a live control when it is destroyed. The check after
        // the scope then covers the destructor and not just DeleteControls.
        list.BindCallback(flag, &Owner::OnAny);
    }
    EXPECT_EQ(destroyed, 1) << "an owning list did not delete its target";
    EXPECT_EQ(flag.ListenerCount(), 0u) << "destroying the list left a control bound";

    // This owner lives on the stack, so a list that deleted it would corrupt memory. The counter
    // must still be 1 afterwards, since the object itself dies only at the end of the test.
    Owner embedded(&destroyed);
    {
        ControlList<Owner> list(&embedded, false);
        list.BindCallback(flag, &Owner::OnAny);
    }
    EXPECT_EQ(destroyed, 1) << "a list with the owns flag clear deleted its target";
}

TEST(ControlList, CallbackThatDeletesAllControlsDuringNotifyIsSafe)
{
    struct Rebinder
    {
        // The static callback receives only its target, so the target needs a way back to the list
        // that holds its controls.
        ControlList<Rebinder>* list = nullptr;
        static void Reset(Rebinder* self) { self->list->DeleteControls(); }
    } target;
    // The ownership flag is left at its default, which has to mean not owning because the target
    // is on the stack.
    ControlList<Rebinder> list(&target);
    target.list = &list;
    MediaParamTB<int> param;
    list.BindCallback(param, &Rebinder::Reset);
    list.BindCallback(param, &Rebinder::Reset);
    // Both controls are in the parameter's list when the walk begins. The first one is destroyed
    // while its own callback is running, so neither the control nor the walk may use it, or the
    // second one, after the callback returns.
    param.SetValue(1); // the first callback deletes itself and the second (ASan)
    EXPECT_EQ(param.ListenerCount(), 0u);
}

namespace
{
// Serves only as the source of a change. IsSilent is what sets the two instances apart, and
// neither is added to a listener list.
class SourceListener : public MediaControl
{
public:
    explicit SourceListener(bool silent) : m_silent(silent) {}
    bool IsSilent() const override { return m_silent; }
    void OnChanged(MediaControl*) override {}

private:
    bool m_silent;
};

class CountingRecorder : public UndoRecorder
{
public:
    // Keeps just the address of the source, which is enough for the test to compare identities.
    void RecordChange(UndoCtrl&, MediaControl& source) override { sources.push_back(&source); }
    std::vector<MediaControl*> sources;
};
} // namespace

TEST(UndoRecorder, HearsOnlyChangesMadeOnBehalfOfAVocalListener)
{
    CountingRecorder recorder;
    SourceListener vocal(false), silent(true);
    MediaParamT<int> param;
    SetUndoRecorder(&recorder);
    // Each call sets a different value, so every one is a real change and only its source decides
    // whether it is recorded. The null and silent sources must be ignored, which leaves the vocal
    // one as the single entry.
    param.SetValue(1, nullptr);
    param.SetValue(2, &silent);
    param.SetValue(3, &vocal);
    // The recorder is a local object, so it has to be uninstalled before it goes out of scope. The
    // next change, from a vocal source, shows that it is no longer called.
    SetUndoRecorder(nullptr);
    param.SetValue(4, &vocal);
    EXPECT_EQ(recorder.sources, std::vector<MediaControl*>{&vocal})
        << "the recorder heard the program, a silent source, or ran while uninstalled";
}
