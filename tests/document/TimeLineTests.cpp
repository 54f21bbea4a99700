/*
 * Drives the four kinds of time line with chosen clock times and checks phase, intensity and
 * switch times. The continuous line ignores the clock, the random line cycles through hidden,
 * fade-in, shown and fade-out, and the manual line looks up windows within a repeating period. The
 * dependent line takes its state, or the start of its own window, from a master found by GUID, so
 * those tests create the master objects first and resolve afterwards. The tables write phases as
 * numbers: 0 shown, 1 hidden, 2 fading in, 3 fading out.
 */
#include "document/timelines/DependentTimeLine.h"
#include "document/timelines/ManualTimeLine.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/TimeLineHolder.h"
#include "TimingTestSupport.h"
#include "tests/document/CountingListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace timing_test;

namespace
{
// Steps of 1/8 s are exact in binary and shorter than the 0.2 s step limit, so the position of
// a manual line lands exactly on the times the rows name.
constexpr float kExactStep = 0.125f;

void AdvanceInExactSteps(QVI_Timing& line, float from, float to)
{
    // Starts one step after from and includes to. From 0 to 1.5 this gives k = 1..12, and 12 *
    // 0.125 is exactly 1.5, so the comparison does not lose the last step to rounding.
    for (int k = static_cast<int>(from / kExactStep) + 1; k * kExactStep <= to; ++k)
        line.Update(k * kExactStep);
}

} // namespace

TEST(ContinuousTimeLine, StaysShownAtFullIntensity)
{
    const struct
    {
        const char* fault;
        std::vector<float> times;
    } cases[] = {
        {"a forward clock", {0.0f, 0.5f, 7.0f}},
        {"a clock that jumps back", {10.0f, 3.0f}},
        {"a negative time", {-4.0f}},
    };
    for (const auto& c : cases)
    {
        auto line = QVI_Timing::CreateByName(u"QVI_ContinuesTimeLine");
        ASSERT_NE(line, nullptr);
        for (float t : c.times)
            line->Update(t);
        EXPECT_EQ(line->GetPhase(), kPhaseShown) << c.fault;
        EXPECT_EQ(line->GetIntensity(), 1.0f) << c.fault;
    }
}

TEST(RandomTimeLine, DefaultCycleFromReset)
{
    QVI_RandomTimeLine line;
    line.Reset();
    // One after another, on the same line.
    const struct
    {
        const char* fault;
        float now;
        int phase;
        float intensity;
        float nextSwitch;
    } steps[] = {
        {"time 0 is not after the first switch time: still hidden", 0.0f, 1, 1.0f, 0.0f},
        {"the first positive time starts the fade-in at 0", 0.1f, 2, 0.0f, 0.6f},
        {"the fade-in grows at 1 / fade length", 0.3f, 2, 0.4f, 0.6f},
        {"the end of the fade-in shows for the picked 1.0 s", 0.7f, 0, 1.0f, 1.7f},
        {"the shown phase holds until its switch time", 1.2f, 0, 1.0f, 1.7f},
        {"after the shown time it fades out from 1", 1.8f, 3, 1.0f, 2.3f},
        {"the fade-out falls at 1 / fade length", 2.05f, 3, 0.5f, 2.3f},
        {"after the fade-out it hides for the hidden range", 2.4f, 1, 0.0f, 3.4f},
        {"hidden until the hidden time is over", 3.3f, 1, 0.0f, 3.4f},
        {"then fades in again", 3.5f, 2, 0.0f, 4.0f},
    };
    for (const auto& s : steps)
    {
        line.Update(s.now);
        EXPECT_EQ(line.GetPhase(), s.phase) << s.fault;
        EXPECT_NEAR(line.GetIntensity(), s.intensity, 1e-5f) << s.fault;
        EXPECT_NEAR(line.NextSwitch(), s.nextSwitch, 1e-5f) << s.fault;
    }
    // The hidden time is not part of the cycle length.
    EXPECT_FLOAT_EQ(line.GetCycleLength(), 2.0f); // fades of 0.5 s and the shown 1.0 s
}

TEST(RandomTimeLine, FadesOfNoLengthSwitchAtTheNextUpdate)
{
    QVI_RandomTimeLine line;
    line.fadeIn.SetValue(0);
    line.fadeOut.SetValue(0);
    line.Reset();
    // With no length, a fade that starts at 0.1 also has its switch time at 0.1. The comparison is
    // strict, so it takes the update at 0.2 to leave it. The shown phase then runs to 1.2 and is
    // over at 1.3.
    const struct
    {
        const char* fault;
        float now;
        int phase;
    } steps[] = {
        {"a fade-in of no length still enters the fade", 0.1f, 2},
        {"and leaves it at the next update", 0.2f, 0},
        {"the shown time ends", 1.3f, 3},
        {"a fade-out of no length leaves at the next update", 1.4f, 1},
    };
    for (const auto& s : steps)
    {
        line.Update(s.now);
        EXPECT_EQ(line.GetPhase(), s.phase) << s.fault;
        // Dividing the elapsed time by a fade length of 0 could give 0 / 0, which is why the
        // intensity is checked in every step.
        EXPECT_FALSE(std::isnan(line.GetIntensity())) << s.fault;
    }
}

TEST(RandomTimeLine, HolderDefaultsReplaceFadesAndShownTimeOnly)
{
    const QVI_SmartTiming holder;
    QVI_RandomTimeLine line;
    CountingListener fadeInListener;
    line.fadeIn.AppendListener(&fadeInListener);
    // All values set here differ from the holder's defaults, so a field that stays as it was can
    // be told from one that was replaced.
    line.fadeIn.SetValue(300);
    line.fadeOut.SetValue(7);
    line.shownRange.minimum.value = 20;
    line.shownRange.maximum.value = 900;
    line.hiddenRange.minimum.value = 5;
    line.hiddenRange.maximum.value = 6;
    // SetValue(300) above has already notified the listener; from here on the counter shows just
    // what ApplyDefaults announces.
    fadeInListener.calls = 0;

    line.ApplyDefaults(holder);

    EXPECT_EQ(line.fadeIn.value, 50u) << "fade-in from the holder's 0.5 s";
    EXPECT_EQ(line.fadeOut.value, 50u) << "fade-out from the holder's 0.5 s";
    EXPECT_EQ(fadeInListener.calls, 1) << "a changed fade is announced once";
    EXPECT_EQ(line.shownRange.minimum.value, 100u) << "shown time from the holder's 1.0 s";
    EXPECT_EQ(line.shownRange.maximum.value, 100u) << "shown time from the holder's 1.0 s";
    // The shown range is stored without notifying anyone. The undo control would otherwise still
    // hold the earlier value and take the new default for a change to undo.
    EXPECT_EQ(line.shownRange.minimum.UndoControl().LastValue(), 100u)
        << "the quiet store must bring the undo control up to date";
    EXPECT_EQ(line.hiddenRange.minimum.value, 5u) << "the hidden range is not the holder's";
    EXPECT_EQ(line.hiddenRange.maximum.value, 6u) << "the hidden range is not the holder's";
    // The listener is declared after the line and so is destroyed before it; the line must not
    // keep a pointer to it.
    line.fadeIn.RemoveListener(&fadeInListener);
}

TEST(ManualTimeLine, WindowsWithinTheRepeatingPeriod)
{
    const struct
    {
        const char* fault;
        float position;
        int phase;
        float intensity;
        float windowLength;
    } cases[] = {
        {"found up to 3 s early but not yet begun", 1.5f, 1, 0.0f, 4.0f},
        {"the start fades in from 0", 2.0f, 2, 0.0f, 4.0f},
        {"half way into the fade-in", 2.5f, 2, 0.5f, 4.0f},
        {"shown between the fades", 4.0f, 0, 1.0f, 4.0f},
        {"half way into the fade-out", 5.5f, 3, 0.5f, 4.0f},
        {"the end fades out to 0", 6.0f, 3, 0.0f, 4.0f},
        {"after the last window none is found", 6.5f, 1, 0.0f, 0.0f},
        {"the position wraps at the 10 s period", 12.5f, 2, 0.5f, 4.0f},
    };
    for (const auto& c : cases)
    {
        QVI_ManualTimeLine line;
        // The order is start, end, end of fade-in, start of fade-out: the window runs 2..6, fades
        // in until 3 and fades out from 5. At 5.5 that leaves (6 - 5.5) / 1 = 0.5.
        line.windows.Insert({2.0f, 6.0f, 3.0f, 5.0f});
        // A single update to the target time would be cut to the step limit, so the line is walked
        // there. Position 12.5 takes 100 steps and wraps to 2.5 within the 10 s period.
        AdvanceInExactSteps(line, 0.0f, c.position);
        EXPECT_EQ(line.GetPhase(), c.phase) << c.fault;
        EXPECT_FLOAT_EQ(line.GetIntensity(), c.intensity) << c.fault;
        // For this kind the cycle length is that of the window found, 6 - 2 = 4, or 0 when there
        // is none.
        EXPECT_FLOAT_EQ(line.GetCycleLength(), c.windowLength) << c.fault;
    }
}

TEST(ManualTimeLine, DegenerateTimesGiveNoNaN)
{
    const struct
    {
        const char* fault;
        unsigned int period;
        TimeWindow window;
        float until;
    } cases[] = {
        {"a period of 0 makes the remainder undefined", 0, {0, 2, 1, 1}, 3.0f},
        {"a period of 0 with a window at the start", 0, {0, 0, 0, 0}, 1.0f},
        {"a fade-out start equal to the end", 1000, {1, 2, 1.5f, 2}, 2.0f},
        {"a window of one instant", 1000, {1, 1, 1, 1}, 1.0f},
    };
    for (const auto& c : cases)
    {
        QVI_ManualTimeLine line;
        line.period.SetValue(c.period);
        line.windows.Insert(c.window);
        // Every step is checked, not just the last, because a bad value may appear for a single
        // update at the edge of a window.
        for (int k = 1; k * kExactStep <= c.until; ++k)
        {
            line.Update(k * kExactStep);
            ASSERT_FALSE(std::isnan(line.GetIntensity())) << c.fault << " at step " << k;
            ASSERT_GE(line.GetIntensity(), 0.0f) << c.fault;
            ASSERT_LE(line.GetIntensity(), 1.0f) << c.fault;
            ASSERT_FALSE(std::isnan(line.Position())) << c.fault;
        }
    }
}

TEST(ManualTimeLine, PeriodValueNotifiesOnlyWhenItChanges)
{
    QVI_ManualTimeLine line;
    CountingListener listener;
    line.period.AppendListener(&listener);
    // 1000 is the default period of 10 s, so this call changes nothing.
    line.SetPeriodValue(1000);
    EXPECT_EQ(listener.calls, 0) << "the same period must not be announced";
    line.SetPeriodValue(250);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_FLOAT_EQ(line.period.Seconds(), 2.5f);
    line.period.RemoveListener(&listener);
}

namespace
{
// The runtime object of a scene object on the time line, registered under its GUID.
std::unique_ptr<QVI_RenderObj> ObjectOnLine(uint32_t id, std::unique_ptr<QVI_Timing> line)
{
    TestSceneObject scene;
    scene.guid = MakeGuid(id);
    scene.timing.SetTimeLine(std::move(line));
    // The scene object ends with this function while the runtime object lives on. The line has to
    // remain reachable through it, since the tests go on using it after the return.
    return scene.CreateRuntimeObject();
}

// A master object with a scripted time line.
struct Master
{
    explicit Master(uint32_t id, int phase = kPhaseHidden, float intensity = 0.0f)
    {
        auto line = std::make_unique<ScriptedLine>(phase, intensity);
        // Has to be taken before the move below empties the unique_ptr.
        script = line.get();
        object = ObjectOnLine(id, std::move(line));
    }
    ScriptedLine* script;
    std::unique_ptr<QVI_RenderObj> object;
};

std::unique_ptr<QVI_DependedTimeLine> Follower(uint32_t masterId, int mode)
{
    auto line = std::make_unique<QVI_DependedTimeLine>();
    // Writing value directly does not notify the GUID's listener, so nothing is looked up until
    // ResolveMaster is called. The master object must exist by then.
    line->masterGuid.value = MakeGuid(masterId);
    line->mode.value = mode;
    line->ResolveMaster();
    return line;
}
} // namespace

TEST(DependedTimeLine, ModeZeroFollowsTheMaster)
{
    Master master(501, kPhaseFadingIn, 0.25f);
    const struct
    {
        const char* fault;
        uint32_t masterId;
        bool resolve;
        int phase;
        float intensity;
    } cases[] = {
        {"a resolved master's phase and intensity", 501, true, kPhaseFadingIn, 0.25f},
        {"an unresolved line is hidden", 501, false, kPhaseHidden, 0.0f},
        {"a GUID that no object has gives no master", 999, true, kPhaseHidden, 0.0f},
    };
    for (const auto& c : cases)
    {
        // Each row uses a new line, so a master found in one row cannot carry over to the next.
        QVI_DependedTimeLine line;
        line.masterGuid.value = MakeGuid(c.masterId);
        if (c.resolve)
            line.ResolveMaster();
        line.Update(3.0f);
        EXPECT_EQ(line.GetPhase(), c.phase) << c.fault;
        EXPECT_FLOAT_EQ(line.GetIntensity(), c.intensity) << c.fault;
    }
}

TEST(DependedTimeLine, ModeOneSchedulesAWindowWhenTheMasterAppears)
{
    Master master(502);
    // The window starts when the master leaves the hidden phase. With the default fades of 0.5 s
    // and a shown time of 1.0 s, an appearance at 10 gives t0 = 10, t1 = 10.5, t2 = 11.5 and t3 =
    // 12.
    auto line = Follower(502, QVI_DependedTimeLine::kWindowOnMaster);
    // One after another: the master's phase is set, then the line is updated at the time.
    const struct
    {
        const char* fault;
        int masterPhase;
        float now;
        int phase;
        float intensity;
        bool scheduled;
    } steps[] = {
        {"a hidden master schedules nothing", kPhaseHidden, 9.0f, 1, 0.0f, false},
        {"at t0 itself the comparison is strict: still hidden", kPhaseFadingIn, 10.0f, 1, 0.0f,
         true},
        {"half way from t0 = 10 to t1 = 10.5", kPhaseFadingIn, 10.25f, 2, 0.5f, true},
        {"at t1 itself still fading in, at full intensity", kPhaseShown, 10.5f, 2, 1.0f, true},
        {"shown from t1 to t2 = 11.5", kPhaseShown, 11.0f, 0, 1.0f, true},
        {"half way from t2 to t3 = 12", kPhaseShown, 11.75f, 3, 0.5f, true},
        {"at t3 itself still fading out, at 0", kPhaseShown, 12.0f, 3, 0.0f, true},
        {"after t3 the window is over", kPhaseShown, 12.5f, 1, 0.0f, false},
        {"a master that stayed visible starts no new window", kPhaseShown, 13.0f, 1, 0.0f, false},
        {"the master hides", kPhaseHidden, 14.0f, 1, 0.0f, false},
        {"its next appearance schedules the next window", kPhaseFadingIn, 15.0f, 1, 0.0f, true},
        {"which runs as the first", kPhaseShown, 15.25f, 2, 0.5f, true},
    };
    for (const auto& s : steps)
    {
        // The master's intensity stays 0 throughout, so the intensities expected below can come
        // from the line's own window alone.
        master.script->Set(s.masterPhase, 0.0f);
        line->Update(s.now);
        EXPECT_EQ(line->GetPhase(), s.phase) << s.fault;
        EXPECT_FLOAT_EQ(line->GetIntensity(), s.intensity) << s.fault;
        EXPECT_EQ(line->Scheduled(), s.scheduled) << s.fault;
    }
    // The second window replaced the times of the first: it starts at 15 and ends at 15 + 0.5 +
    // 1.0 + 0.5 = 17.
    EXPECT_FLOAT_EQ(line->WindowTimes()[0], 15.0f);
    EXPECT_FLOAT_EQ(line->WindowTimes()[3], 17.0f);
}

TEST(DependedTimeLine, ResolvesAgainWhenTheMasterGuidChanges)
{
    Master master(503, kPhaseShown, 1.0f);
    QVI_DependedTimeLine line;
    EXPECT_FALSE(line.HasMaster());
    // SetValue notifies, unlike a direct write to value, so no call to ResolveMaster is needed
    // here.
    line.masterGuid.SetValue(MakeGuid(503));
    EXPECT_TRUE(line.HasMaster()) << "the GUID listener must look the new master up";
    line.masterGuid.SetValue(MakeGuid(504));
    EXPECT_FALSE(line.HasMaster()) << "a GUID without an object leaves no master";
}

namespace
{
// An object whose time line is a dependent line following the given GUID.
std::unique_ptr<QVI_RenderObj> DependentObject(uint32_t id, uint32_t masterId)
{
    auto line = std::make_unique<QVI_DependedTimeLine>();
    // The master stays unresolved on purpose: in a ring, some of the objects named do not exist
    // yet when this line is made.
    line->masterGuid.value = MakeGuid(masterId);
    return ObjectOnLine(id, std::move(line));
}
} // namespace

TEST(DependedTimeLine, RefusesAMasterChainThatLeadsBackToItself)
{
    const struct
    {
        const char* fault;
        std::vector<std::pair<uint32_t, uint32_t>> follows; // object id, master id
        // A link is accepted as long as the chain does not yet lead back, so the line resolved
        // last is the one refused. With 611 and 612, the first link finds 612 still without a
        // master, and the second would close the ring. In the last row 632 has no master for
        // another reason: no object 633 exists.
        std::vector<bool> hasMaster;                        // after resolving in list order
    } cases[] = {
        {"a line following its own object", {{601, 601}}, {false}},
        {"two lines following each other", {{611, 612}, {612, 611}}, {true, false}},
        {"three lines in a ring", {{621, 622}, {622, 623}, {623, 621}}, {true, true, false}},
        {"a chain without a ring is accepted", {{631, 632}, {632, 633}}, {true, false}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::unique_ptr<QVI_RenderObj>> objects;
        for (const auto& [id, masterId] : c.follows)
            objects.push_back(DependentObject(id, masterId));
        // Resolving waits until every object of the row is registered; done in the loop above, a
        // line would miss a master that is created after it.
        for (const auto& object : objects)
            object->ResolveTimeLine();
        // Checked after the whole row has been resolved, so that refusing the last link is also
        // shown to leave the earlier ones in place.
        for (size_t i = 0; i < objects.size(); ++i)
        {
            QVI_Timing* line = objects[i]->Data()->timing.Current();
            const auto* dependent = dynamic_cast<QVI_DependedTimeLine*>(line);
            ASSERT_NE(dependent, nullptr);
            EXPECT_EQ(dependent->HasMaster(), c.hasMaster[i]) << c.fault << ", line " << i;
            // Mode 0 asks the master: a ring would recurse until the stack is gone.
            EXPECT_EQ(line->GetPhase(), kPhaseHidden) << c.fault;
            EXPECT_EQ(line->GetIntensity(), 0.0f) << c.fault;
        }
    }
}
