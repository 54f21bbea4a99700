/*
 * Exercises a parameter that tells its listeners about changes, together with the undo control it
 * owns. That control is itself the first listener: it records the last notified value, and its
 * Undo and Redo swap the current value with a history entry, then notify like any other change.
 * The tests watch this through listeners that record, probe, re-enter or destroy the parameter.
 * Push has to come before the SetValue it should make undoable, since it stores the value held at
 * that moment.
 */
#include "document/params/TypedParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Records every value it hears and which source told it.
template <class T>
class Recorder : public MediaControlT<MediaParamTB<T>>
{
public:
    // Reads the value at the time of the call, so the list shows what a listener would see during
    // each notification, in order.
    void OnChanged(MediaControl* source) override
    {
        // Attaching already triggers one call. Swallowing it keeps the recorded values down to
        // later notifications, so the tests can compare exact counts.
        if (!attached)
        {
            attached = true; // the call Attach makes
            return;
        }
        // The base class depends on T, so m_param is found only through this->.
        values.push_back(this->m_param->value);
        sources.push_back(source);
    }
    bool attached = false;
    std::vector<T> values;
    std::vector<MediaControl*> sources;
};
} // namespace

TEST(MediaParamT, DefaultsAreTheEmptyValues)
{
    EXPECT_EQ(MediaParamT<int>().value, 0);
    EXPECT_EQ(MediaParamT<float>().value, 0.0f);
    EXPECT_EQ(MediaParamT<qvi_string>().value, qvi_string());
    const D3DXVECTOR3 vector = MediaParamT<D3DXVECTOR3>().value;
    EXPECT_TRUE(vector.x == 0 && vector.y == 0 && vector.z == 0) << "vector left uninitialised";
    const GUID nullGuid{};
    EXPECT_TRUE(MediaParamT<GUID>().value == nullGuid);
    EXPECT_EQ(MediaParamT<int>().ListenerCount(), 1u) << "the undo control is not in the list";
}

TEST(MediaParamT, SetValueNotifiesOnlyAChangeAndTheUndoControlHearsFirst)
{
    // Starts at the value that the first SetValue repeats, so that call has to return false and
    // stay silent.
    MediaParamT<int> param(5);
    Recorder<int> listener;
    listener.Attach(&param);
    int undoLastSeenByListener = -1;
    // Reads the undo control's last value from inside the notification. Seeing 6 there proves the
    // undo control had already handled the change; a stale 5 would mean listeners run before it.
    struct Probe : MediaControl
    {
        MediaParamT<int>* param;
        int* seen;
        void OnChanged(MediaControl*) override { *seen = param->UndoControl().LastValue(); }
    } probe;
    probe.param = &param;
    probe.seen = &undoLastSeenByListener;
    param.AppendListener(&probe);

    EXPECT_FALSE(param.SetValue(5)) << "an equal value counted as a change";
    EXPECT_TRUE(listener.values.empty()) << "an equal value notified";
    EXPECT_TRUE(param.SetValue(6));
    EXPECT_EQ(listener.values, std::vector<int>{6});
    EXPECT_EQ(undoLastSeenByListener, 6) << "a listener heard the change before the undo control";
    // The probe is declared after param and so is destroyed first; removing it here leaves no
    // pointer to it in the list.
    param.RemoveListener(&probe);
}

TEST(MediaParamT, CopyHoldsTheValueWithoutListenersOrHistory)
{
    MediaParamT<int> original(1);
    Recorder<int> r1, r2, r3;
    r1.Attach(&original);
    r2.Attach(&original);
    r3.Attach(&original);
    // Pushes 1 to 5 while setting 2 to 6, which gives five history entries and five notifications
    // for each recorder.
    for (int i = 2; i <= 6; ++i)
    {
        original.UndoControl().Push();
        original.SetValue(i);
    }
    ASSERT_EQ(original.UndoControl().HistorySize(), 5u);

    MediaParamT<int> copy(original);
    EXPECT_EQ(copy.value, 6);
    // The one listener is the copy's own undo control, which starts from the copied value 6.
    EXPECT_EQ(copy.ListenerCount(), 1u) << "listeners were copied";
    EXPECT_EQ(copy.UndoControl().HistorySize(), 0u) << "the history was copied";
    EXPECT_EQ(copy.UndoControl().LastValue(), 6);
    copy.SetValue(7);
    // The recorder heard 2 to 6 from the original; hearing the copy's 7 would make it six.
    EXPECT_EQ(r1.values.size(), 5u) << "a listener of the original heard the copy";
}

TEST(UndoCtrlT, UndoAndRedoFollowTheFiveToSevenExample)
{
    MediaParamT<int> param(5);
    Recorder<int> listener;
    listener.Attach(&param);
    UndoCtrlT<int>& undo = param.UndoControl();

    undo.Push();
    ASSERT_EQ(undo.HistorySize(), 1u);
    param.SetValue(7);
    EXPECT_EQ(undo.LastValue(), 7);

    // Undo swaps instead of popping: the entry held 5 and the parameter 7, and afterwards the
    // entry holds 7, ready for Redo.
    undo.Undo();
    EXPECT_EQ(param.value, 5) << "Undo did not restore 5";
    EXPECT_EQ(undo.HistoryEntry(0), 7) << "the entry does not hold the value Redo brings back";
    EXPECT_FALSE(undo.CanUndo()) << "the cursor is not at the end";
    EXPECT_EQ(listener.sources.back(), &undo) << "the restore was not made on the control's behalf";

    undo.Redo();
    EXPECT_EQ(param.value, 7) << "Redo did not restore 7";
    EXPECT_EQ(undo.HistoryEntry(0), 5);
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo()) << "the cursor is not on the newest entry";
    EXPECT_EQ(listener.values, (std::vector<int>{7, 5, 7}));
}

TEST(UndoCtrlT, HistoryKeepsTwentyEntriesAndPushDropsUndoneOnes)
{
    MediaParamT<int> param(0);
    UndoCtrlT<int>& undo = param.UndoControl();
    // Pushes 0 to 20, one entry more than the limit. Entry 0 is the newest, so 20 is at index 0
    // and 1 at index 19.
    for (int i = 1; i <= 21; ++i)
    {
        undo.Push();
        param.SetValue(i);
    }
    ASSERT_EQ(undo.HistorySize(), 20u) << "the 21st push did not drop the oldest";
    EXPECT_EQ(undo.HistoryEntry(0), 20);
    EXPECT_EQ(undo.HistoryEntry(19), 1) << "the entry dropped was not the oldest (0)";

    undo.Undo();
    undo.Undo();
    EXPECT_EQ(param.value, 19);
    // The two undos took the value from 21 to 20 to 19. Pushing now drops the two undone entries
    // and adds one: 20 - 2 + 1 = 19.
    undo.Push();
    EXPECT_EQ(undo.HistorySize(), 19u) << "a push after two undos kept the undone entries";
    EXPECT_EQ(undo.HistoryEntry(0), 19);
    EXPECT_FALSE(undo.CanRedo());
}

TEST(UndoCtrlT, UndoWithNothingToUndoOnlyRestoresADivergedValue)
{
    // With nothing to undo, Undo compares the value with the last notified one and restores it
    // only if they differ. A raw read of 9 leaves the last value at 4, so Undo brings back 4 with
    // one notification; without that read it does nothing.
    const struct
    {
        const char* fault;
        bool pushFirst;
        int undoCalls;
        bool rawReadBefore;
        int expectedValue;
        size_t expectedNotifications;
    } cases[] = {
        {"double undo after one push restored twice", true, 2, false, 3, 1},
        {"undo after a raw read did not restore the last notified value", false, 1, true, 4, 1},
        {"undo with an empty history changed something", false, 1, false, 4, 0},
    };
    for (const auto& c : cases)
    {
        MediaParamT<int> param(3);
        Recorder<int> listener;
        listener.Attach(&param);
        if (c.pushFirst)
            param.UndoControl().Push();
        param.SetValue(4);
        // Forgets the notification for 4, so the count covers only what follows.
        listener.values.clear();
        if (c.rawReadBefore)
            AssignRead(param, 9, ParamRead::Raw);
        for (int i = 0; i < c.undoCalls; ++i)
            param.UndoControl().Undo();
        EXPECT_EQ(param.value, c.expectedValue) << c.fault;
        EXPECT_EQ(listener.values.size(), c.expectedNotifications) << c.fault;
    }
}

TEST(UndoCtrlT, NaNCountsAsChangedButCannotLoop)
{
    // NaN never equals itself, so the value looks diverged from the last notified one even though
    // nothing changed. A restore therefore happens, and the listener's own Undo and Redo calls
    // would find the same difference again unless nested restores are refused.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MediaParamT<float> param(nan);
    Recorder<float> listener;
    listener.Attach(&param);
    int reentries = 0;
    struct Reentrant : MediaControl
    {
        UndoCtrlT<float>* undo;
        int* calls;
        void OnChanged(MediaControl*) override
        {
            // The cap turns endless recursion into a failed count instead of a stack overflow.
            if (++*calls > 100)
                return; // the loop the control must prevent
            undo->Undo();
            undo->Redo();
        }
    } answer;
    answer.undo = &param.UndoControl();
    answer.calls = &reentries;
    param.AppendListener(&answer);

    param.UndoControl().Undo();
    EXPECT_EQ(listener.values.size(), 1u) << "a NaN over itself did not count as different";
    EXPECT_EQ(reentries, 1) << "an undo answered from a listener restored again";
    param.UndoControl().Redo();
    EXPECT_EQ(listener.values.size(), 2u) << "Redo compared a NaN as equal";
    EXPECT_TRUE(std::isnan(param.value));
    param.RemoveListener(&answer);
}

TEST(UndoCtrlT, ListenerDestroyingTheParameterDuringARestoreIsSafe)
{
    auto param = std::make_unique<MediaParamT<int>>(1);
    param->UndoControl().Push();
    param->SetValue(2);
    struct Killer : MediaControl
    {
        std::unique_ptr<MediaParamT<int>>* param;
        void OnChanged(MediaControl*) override { param->reset(); }
    } killer;
    killer.param = &param;
    param->AppendListener(&killer);
    // Taken before the restore, because param is null afterwards. The reference dangles once Undo
    // returns and must not be used again.
    UndoCtrlT<int>& undo = param->UndoControl();
    undo.Undo(); // the restore's announcement frees the control itself (ASan)
    EXPECT_EQ(param, nullptr);
}

TEST(ParamRead, TheThreeReadModesNotifyAsNamed)
{
    // The parameter starts at 2. A raw read stores the value silently and leaves the undo control
    // at 2, a notifying read acts only on a difference, and a refreshing read adds one
    // notification of its own: reading 8 gives one for the change plus one for the refresh.
    const struct
    {
        const char* fault;
        ParamRead mode;
        int readValue;
        size_t notifications;
        int undoLastValue;
    } cases[] = {
        {"raw read notified or moved the undo value", ParamRead::Raw, 8, 0, 2},
        {"notifying read of an equal value notified", ParamRead::Notifying, 2, 0, 2},
        {"notifying read of a new value was silent", ParamRead::Notifying, 8, 1, 8},
        {"refreshing read of an equal value was silent", ParamRead::Refreshing, 2, 1, 2},
        {"refreshing read of a new value lost a notification", ParamRead::Refreshing, 8, 2, 8},
    };
    for (const auto& c : cases)
    {
        MediaParamT<int> param(2);
        Recorder<int> listener;
        listener.Attach(&param);
        AssignRead(param, c.readValue, c.mode);
        EXPECT_EQ(param.value, c.readValue) << c.fault;
        EXPECT_EQ(listener.values.size(), c.notifications) << c.fault;
        EXPECT_EQ(param.UndoControl().LastValue(), c.undoLastValue) << c.fault;
    }
}
