/*
 * Drives the splash and spray particle systems without a device, through their stored records and
 * through their emission. For the records, a Writer collects bytes laid out by hand or by Write,
 * and a Reader feeds them back either to Read with an explicit version or to the archive, which
 * picks the class by its stored name. For the emission, a scripted time line is set first and Emit
 * is called after it, so each particle count follows from the intensity at that moment. Systems
 * put into a mech are checked on the control the mech holds, not on the one that was set up.
 */
#include "document/timelines/TimeLineHolder.h"
#include "particles/systems/Splashes.h"
#include "tests/document/CountingListener.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

using namespace particle_test;
using timing_test::ScriptedLine;

namespace
{
// A splash of ten over the rectangle (10, 20) to (110, 70), living 2 s, thrown
// at 30 units a second.
void SetUpSplash(QVI_SplashPtclSys& splash)
{
    // SetCentred takes width, height and centre: 60 plus or minus 50 gives x from 10 to 110, and
    // 45 plus or minus 25 gives y from 20 to 70.
    splash.area.area.SetCentred(100, 50, D3DXVECTOR3(60, 45, 0));
    splash.total.value = 10;
    // Lifetimes are stored in hundredths of a second, so 200 is 2 s.
    splash.lifetime.SetValue(200);
    splash.startSpeed.SetValue(30);
}

// Three times whose sum becomes the lifetime, and the switch that says which fade they shape. The
// first time over the sum gives the percentage where the fade in ends, and the first two over the
// sum give the percentage where the fade out starts.
struct LegacyTiming
{
    unsigned int a, b, c;
    int fadeOfSize;
};

// The write order is the record layout. Splash and spray share this block, so a field moved here
// shifts all that follows it in both legacy tests.
void WriteLegacyTiming(QN_IOF_Virtual& s, const LegacyTiming& t)
{
    s.WriteUInt(40); // size jitter
    // The reader has to consume this value although nothing keeps it; otherwise the three times
    // would be read one field too early.
    s.WriteInt(-1);  // dropped
    s.WriteUInt(t.a);
    s.WriteUInt(t.b);
    s.WriteUInt(t.c);
    s.WriteInt(t.fadeOfSize);
}

// A version 1 splash: the birth areas and the total, the legacy timing, then the
// legacy base record.
std::vector<uint8_t> LegacySplash(const LegacyTiming& t)
{
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    // Numbering the floats from 0 to 11 lets a corner be traced to its place: corner 3 has its z
    // at index 3 * 3 + 2 = 11.
    for (int i = 0; i < 12; ++i)
        s.WriteFloat(static_cast<float>(i));
    for (float c : {5.0f, 6.0f, 0.0f})
        s.WriteFloat(c);
    s.WriteUInt(25); // ring radius
    s.WriteUInt(45);
    s.WriteUInt(30);
    s.WriteInt(1);  // use the ring
    s.WriteUInt(8); // total
    WriteLegacyTiming(s, t);
    WriteLegacyBaseRecord(w.archive);
    return w.Bytes();
}
} // namespace

// With times 100, 200 and 100 the life is 400, the fade in ends at 100 / 400 = 25 % and the fade
// out starts at 300 / 400 = 75 %. The fade not chosen gets 0 and 100, which is no fade at all.
// Percentages are cut to whole numbers, so 2 / 3 gives 66. In the last case the sum passes 32
// bits: the life stops at the largest value, but the shares must come from the full sum, since a
// wrapped one would spoil the 50 %.
TEST(QVI_SplashPtclSys, LegacyTimingBecomesTheLifetimeAndTheFades)
{
    const struct
    {
        const char* fault;
        LegacyTiming timing;
        unsigned int lifetime, sizeIn, sizeOut, opacityIn, opacityOut;
    } cases[] = {
        {"fade of size: the size fades 25/75", {100, 200, 100, 1}, 400, 25, 75, 0, 100},
        {"no fade of size: the opacity fades 25/75", {100, 200, 100, 0}, 400, 0, 100, 25, 75},
        {"thirds in whole numbers", {1, 1, 1, 0}, 3, 0, 100, 33, 66},
        {"no times keep the fades", {0, 0, 0, 1}, 0, 40, 90, 20, 80},
        {"times beyond 32 bits in all still share out the life",
         {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0},
         0xFFFFFFFFu,
         0,
         100,
         50,
         50},
    };
    for (const auto& c : cases)
    {
        Reader reader(LegacySplash(c.timing));
        CountingListener heard; // outlives the splash, which tells it when it goes
        QVI_SplashPtclSys splash;
        // Four different values that no other case expects, so the case with no times can show
        // that these fades were left alone instead of being divided by a sum of zero.
        splash.renderBlock.SetFades(40, 90, 20, 80);
        // The speed must differ from the 0 that reading leaves behind, or there would be no change
        // for the listener to hear. The listener is added after this call, so that the one call
        // counted below comes from Read.
        splash.startSpeed.SetValue(5);
        splash.startSpeed.AppendListener(&heard);
        ASSERT_TRUE(splash.Read(reader.archive, 1)) << c.fault;
        // Nothing left over means the reader took exactly as many bytes as the legacy layout has.
        // A field too few or too many would show here even if the values happened to match.
        EXPECT_EQ(reader.Remaining(), 0u) << c.fault;
        const ParticleRenderBlock& block = splash.renderBlock;
        EXPECT_EQ(splash.lifetime.value, c.lifetime) << c.fault;
        EXPECT_FLOAT_EQ(splash.lifetime.Seconds(), c.lifetime / 100.0f) << c.fault;
        EXPECT_EQ(block.sizeFadeIn.value, c.sizeIn) << c.fault;
        EXPECT_EQ(block.sizeFadeOutStart.value, c.sizeOut) << c.fault;
        EXPECT_EQ(block.opacityFadeIn.value, c.opacityIn) << c.fault;
        // Compares the mapped result where its neighbours compare raw values: raw 75 has to come
        // out as 0.75, so setting the raw number without updating the result would fail.
        EXPECT_FLOAT_EQ(block.opacityFadeOutStart.Result(), c.opacityOut / 100.0f) << c.fault;
        EXPECT_EQ(block.sizeJitter.value, 40u) << c.fault;
        // The legacy record has no velocity sector, so reading sets the full circle and the
        // particles may leave in any direction.
        EXPECT_EQ(splash.velocity.spread.value, 360u) << c.fault;
        EXPECT_EQ(splash.startSpeed.value, 0u) << c.fault;
        EXPECT_EQ(heard.calls, 1) << c.fault << ": the speed's change was not told";
        EXPECT_EQ(splash.ring.radius.value, 25u) << c.fault;
        EXPECT_EQ(splash.ring.sector.spread.value, 30u) << c.fault;
        EXPECT_EQ(splash.useRing.value, 1) << c.fault;
        EXPECT_EQ(splash.total.value, 8u) << c.fault;
        EXPECT_FLOAT_EQ(splash.area.area.corners[3].value.z, 11.0f) << c.fault;
    }
}

// The number born follows the rise of the intensity times the total: 0.5 of 10 gives 5, falling to
// 0.2 adds none, and after the line has been hidden a rise to 1 gives all 10 again, 15 in all. If
// the count ran on from the first appearance, only 5 more would come.
TEST(QVI_SplashPtclSys, SplashesItsTotalAsTheTimeLineRisesAllBornAtOnce)
{
    QVI_SplashPtclSys splash;
    SetUpSplash(splash);
    ScriptedLine& line = ScriptLine(splash, kPhaseFadingIn, 0.5f);
    splash.Emit(0.1f);
    EXPECT_EQ(splash.particles.Size(), 5u);
    line.Set(kPhaseFadingOut, 0.2f);
    splash.Emit(0.1f);
    EXPECT_EQ(splash.particles.Size(), 5u) << "a falling line emitted";
    // The hidden step needs its own Emit, because the system learns of the line's phase only when
    // it emits. This is what ends the first appearance before the next one starts.
    line.Set(kPhaseHidden, 0.0f);
    splash.Emit(0.1f);
    line.Set(kPhaseShown, 1.0f);
    splash.Emit(0.1f);
    EXPECT_EQ(splash.particles.Size(), 15u) << "a new appearance splashes its whole total";
    for (const QVI_ParticleList::Holder& particle : splash.particles)
    {
        EXPECT_EQ(particle->Age(), 0.0f) << "a splash's births are not staggered";
        EXPECT_GE(particle->position.x, 10.0f);
        EXPECT_LE(particle->position.x, 110.0f);
        EXPECT_GE(particle->position.y, 20.0f);
        EXPECT_LE(particle->position.y, 70.0f);
    }
    splash.Reset();
    EXPECT_TRUE(splash.particles.Empty());
    // Reset has to clear the emitted count along with the particles, or the next splash would
    // start with part of its total already spent.
    EXPECT_EQ(splash.emitted, 0);
}

TEST(QVI_SplashPtclSys, ParticlesFlyFromTheRingAlongTheVelocitySectorWithoutGravity)
{
    QVI_SplashPtclSys splash;
    SetUpSplash(splash);
    splash.useRing.value = 1;
    // The ring lies well outside the rectangle from SetUpSplash, so the position checks also show
    // that the area was not used.
    splash.ring.point.value = D3DXVECTOR3(200, 200, 0);
    splash.ring.radius.value = 50;
    splash.velocity.value = 90;
    ScriptLine(splash, kPhaseShown, 1.0f);
    splash.Emit(0.1f);
    ASSERT_EQ(splash.particles.Size(), 10u);
    for (const QVI_ParticleList::Holder& particle : splash.particles)
    {
        // The ring's sector of no spread along +x, radius up to 50.
        EXPECT_GE(particle->position.x, 200.0f - 1e-3f);
        EXPECT_LE(particle->position.x, 250.0f + 1e-3f);
        EXPECT_NEAR(particle->position.y, 200.0f, 1e-3f);
        // Direction 90: up the screen.
        EXPECT_NEAR(particle->velocity.x, 0.0f, 1e-3f);
        // Screen y grows downwards, so direction 90 turns the speed of 30 into a y of -30.
        EXPECT_NEAR(particle->velocity.y, -30.0f, 1e-3f);
        EXPECT_EQ(particle->acceleration, D3DXVECTOR3(0, 0, 0));
    }
    // Nine steps of 0.2 s make 1.8 s, still inside the life of 2 s. The step of 0.21 s after them
    // reaches 2.01 s, just enough past the end that rounding in the sum cannot decide the result.
    for (int step = 0; step < 9; ++step)
        splash.particles.Update(0.2f);
    EXPECT_EQ(splash.particles.Size(), 10u) << "died before their 2 s";
    splash.particles.Update(0.21f);
    EXPECT_TRUE(splash.particles.Empty()) << "outlived their 2 s";
}

TEST(QVI_SplashPtclSys, ANewSplashCoversTheViewAReadOneKeepsItsAreas)
{
    ScreenView view = ViewOfPicture(640, 480);
    // The view has to be current before MakeMech, since a new splash takes its areas from it at
    // that moment.
    CurrentView current(&view);
    for (bool keep : {false, true})
    {
        QVI_SplashPtclSys splash;
        SetUpSplash(splash);
        // This flag separates the two cases: 0 is a new splash, which is laid out over the view,
        // and 1 is one that was read and keeps what it has.
        splash.keepGuid = keep ? 1 : 0;
        auto mech = MakeMech(splash);
        const auto& control = ControlOf<QVI_SplashPtclSys>(*mech);
        EXPECT_EQ(mech->BatchCount(), 1u);
        EXPECT_TRUE(control.particles.Empty()) << "a splash does not pre-warm";
        const D3DXVECTOR3& last = control.area.area.corners[3].value;
        if (keep)
        {
            EXPECT_FLOAT_EQ(last.x, 110.0f);
            EXPECT_EQ(control.ring.radius.value, 0u);
            continue;
        }
        EXPECT_FLOAT_EQ(control.area.area.corners[0].value.x, 0.0f);
        EXPECT_FLOAT_EQ(last.x, 640.0f);
        EXPECT_FLOAT_EQ(last.y, 480.0f);
        // The ring goes to the middle of the 640 by 480 view, and its radius of 320 is half the
        // width.
        EXPECT_FLOAT_EQ(control.ring.point.value.x, 320.0f);
        EXPECT_FLOAT_EQ(control.ring.point.value.y, 240.0f);
        EXPECT_EQ(control.ring.radius.value, 320u);
        EXPECT_EQ(control.ring.sector.spread.value, 90u);
    }
}

// Nearly every field gets a value different from its neighbours, so that two fields swapped in
// both Write and Read would still need the hand-made record of the next test to be found, while a
// field lost on the way is found here.
TEST(QVI_SplashPtclSys, TheRegistryReadsTheCurrentRecordsAsWritten)
{
    QVI_SprayPtclSys written;
    SetUpSplash(written);
    written.emission.rate.SetValue(250);
    written.ring.point.value = D3DXVECTOR3(1, 2, 3);
    written.ring.radius.value = 9;
    written.ring.sector.value = 10;
    written.ring.sector.spread.value = 20;
    written.useRing.value = 1;
    written.velocity.value = 30;
    written.velocity.spread.value = 40;
    written.renderBlock.opacityFadeIn.value = 33;
    Writer w;
    written.Write(w.archive);

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* spray = dynamic_cast<const QVI_SprayPtclSys*>(object.get());
    ASSERT_NE(spray, nullptr) << "\"QVI_SprayPtclSys\" is not registered";
    EXPECT_EQ(reader.Remaining(), 0u);
    // The rate maps at a fifth of its raw value: 250 gives 50 particles a second.
    EXPECT_FLOAT_EQ(spray->emission.rate.Result(), 50.0f);
    EXPECT_FLOAT_EQ(spray->area.area.corners[3].value.y, 70.0f);
    EXPECT_FLOAT_EQ(spray->ring.point.value.z, 3.0f);
    EXPECT_EQ(spray->ring.radius.value, 9u);
    EXPECT_EQ(spray->ring.sector.value, 10u);
    EXPECT_EQ(spray->ring.sector.spread.value, 20u);
    EXPECT_EQ(spray->useRing.value, 1);
    EXPECT_EQ(spray->total.value, 10u);
    EXPECT_FLOAT_EQ(spray->lifetime.Seconds(), 2.0f);
    EXPECT_EQ(spray->velocity.value, 30u);
    EXPECT_EQ(spray->velocity.spread.value, 40u);
    EXPECT_FLOAT_EQ(spray->startSpeed.Result(), 30.0f);
    EXPECT_EQ(spray->renderBlock.opacityFadeIn.value, 33u);

    Writer plain;
    // The qualified call goes past virtual dispatch, so the splash's own Write runs on a spray
    // object. The record then has to name the splash class and hold no spray fields, which the
    // failed cast to the spray and the empty remainder confirm.
    static_cast<const QVI_SplashPtclSys&>(written).QVI_SplashPtclSys::Write(plain.archive);
    Reader again(plain.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> read = again.archive.ReadObjectByClassName();
    const auto* splash = dynamic_cast<const QVI_SplashPtclSys*>(read.get());
    ASSERT_NE(splash, nullptr) << "\"QVI_SplashPtclSys\" is not registered";
    EXPECT_EQ(dynamic_cast<const QVI_SprayPtclSys*>(read.get()), nullptr);
    EXPECT_EQ(again.Remaining(), 0u);
    EXPECT_EQ(splash->velocity.spread.value, 40u);
}

// The current record laid out by hand from its table, every field a value of its own: a reader
// that takes two fields of the tail (lifetime, velocity sector, speed) in the wrong order is caught.
TEST(QVI_SplashPtclSys, EachFieldOfTheCurrentRecordIsReadFromItsPlace)
{
    Writer w;
    w.archive.WriteRecordHeader(u"QVI_SplashPtclSys", 2);
    QN_IOF_Virtual& s = w.stream;
    for (int i = 0; i < 12; ++i)
        s.WriteFloat(101.0f + i); // spawn rectangle: four corners of x, y, z
    for (float c : {113.0f, 114.0f, 115.0f})
        s.WriteFloat(c);                                       // ring point
    s.WriteUInt(116);                                          // ring radius
    s.WriteUInt(117);                                          // ring direction
    s.WriteUInt(118);                                          // ring spread
    // Neither 0 nor 1, so a reader that turned the number into a yes or no would be noticed.
    s.WriteInt(2);                                             // use ring
    s.WriteUInt(120);                                          // total
    s.WriteUInt(121);                                          // lifetime, 1/100 s
    s.WriteUInt(122);                                          // velocity direction
    s.WriteUInt(123);                                          // velocity spread
    s.WriteUInt(124);                                          // speed
    // Qualified for the same reason: only the base part is wanted, without anything the test
    // system might add.
    CountingSystem().QVI_ParticleSystemCtrl::Write(w.archive); // the systems' base record

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* splash = dynamic_cast<const QVI_SplashPtclSys*>(object.get());
    ASSERT_NE(splash, nullptr) << "read out of step";
    EXPECT_EQ(reader.Remaining(), 0u);
    for (int corner = 0; corner < 4; ++corner)
    {
        // Three floats to a corner: corner 2 starts at 101 + 6 = 107 and holds 107, 108, 109.
        const float first = 101.0f + 3 * corner;
        EXPECT_EQ(splash->area.area.corners[corner].value, D3DXVECTOR3(first, first + 1, first + 2))
            << "corner " << corner;
    }
    EXPECT_EQ(splash->ring.point.value, D3DXVECTOR3(113, 114, 115));
    EXPECT_EQ(splash->ring.radius.value, 116u);
    EXPECT_EQ(splash->ring.sector.value, 117u);
    EXPECT_EQ(splash->ring.sector.spread.value, 118u);
    EXPECT_EQ(splash->useRing.value, 2);
    EXPECT_EQ(splash->total.value, 120u);
    EXPECT_EQ(splash->lifetime.value, 121u);
    EXPECT_EQ(splash->velocity.value, 122u);
    EXPECT_EQ(splash->velocity.spread.value, 123u);
    EXPECT_EQ(splash->startSpeed.value, 124u);
}

// The spray's legacy body starts with the rate and has neither ring nor total, so it cannot go
// through the splash's legacy reading unchanged. The timing block is shared and must give the same
// 400 and 75 %.
TEST(QVI_SprayPtclSys, ReadsTheLegacyBody)
{
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    s.WriteUInt(200); // rate
    for (int i = 0; i < 12; ++i)
        s.WriteFloat(static_cast<float>(2 * i));
    WriteLegacyTiming(s, {100, 200, 100, 0});
    WriteLegacyBaseRecord(w.archive);
    Reader reader(w.Bytes());
    QVI_SprayPtclSys spray;
    ASSERT_TRUE(spray.Read(reader.archive, 1));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FLOAT_EQ(spray.emission.rate.Result(), 40.0f);
    EXPECT_FLOAT_EQ(spray.area.area.corners[3].value.z, 22.0f);
    EXPECT_EQ(spray.lifetime.value, 400u);
    EXPECT_EQ(spray.renderBlock.opacityFadeOutStart.value, 75u);
    EXPECT_EQ(spray.velocity.spread.value, 360u);
}

TEST(QVI_SprayPtclSys, StreamsTwentyASecondAtRawHundredTimesTheIntensityAndPreWarms)
{
    QVI_SprayPtclSys spray;
    SetUpSplash(spray);
    // A life of 1000 s keeps deaths out of the counts, which then show births alone.
    spray.lifetime.SetValue(100000);
    ScriptedLine& line = ScriptLine(spray, kPhaseFadingIn, 0.5f);
    // The spray counts by elapsed time, not by the rise of the line: 20 a second * 0.5 * 1 s = 10,
    // then 20 more at full intensity. The 30 alive exceed the total of 10 from SetUpSplash, so
    // that total does not limit a spray.
    spray.Emit(1.0f);
    EXPECT_EQ(spray.particles.Size(), 10u) << "one second at half intensity";
    line.Set(kPhaseShown, 1.0f);
    spray.Emit(1.0f);
    EXPECT_EQ(spray.particles.Size(), 30u) << "another second at full intensity";

    QVI_SprayPtclSys warm;
    SetUpSplash(warm);
    warm.lifetime.SetValue(100000);
    auto mech = MakeMech(warm);
    EXPECT_EQ(mech->Control().particles.Size(), 102u) << "five seconds of twenty a second";
}
