/*
 * Tests a system whose particles leave a centre along turning arms and are bent into spirals. One
 * test drives the velocity routine alone; the others set up a vortex, call Emit directly or let
 * MakeMech warm it, and look at the newborns' headings, ages and positions. Two more check that
 * the class registry builds the vortex from its record. The setters take raw values, and the tests
 * expect the scaled results: a rate is a fifth of its raw value, a radial speed twice it, a swirl
 * a hundredth.
 */
#include "document/maths/Geometry.h"
#include "document/timelines/TimeLineHolder.h"
#include "particles/systems/Vortex.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace particle_test;

namespace
{
// A vortex about (300, 200) of radial speed 20 (raw 10), no swirl, one arm along
// +x, its arms still, reaching 400 (a 20 s life).
void SetUpVortex(QVI_VortexPtclSys& vortex)
{
    vortex.centre.point.value = D3DXVECTOR3(300, 200, 0);
    vortex.radialSpeed.SetValue(10);
    vortex.arms.value = 1;
    vortex.armTurn.SetValue(0);
    vortex.reach.value = 400;
}

// The direction of the velocity, degrees clockwise on screen, rounded.
int Heading(const D3DXVECTOR3& velocity)
{
    // The y component is negated before the angle is taken, so a velocity of (0, -1) gives 90 and
    // one of (0, 1) gives -90.
    const float degrees = std::atan2(-velocity.y, velocity.x) * 180.0f / kQuorrixPi;
    // Adding 360 before the remainder brings negative angles into 0 to 359: -90 becomes 270, and 0
    // stays 0.
    return (static_cast<int>(std::lround(degrees)) + 360) % 360;
}

// Clears the particles but not the rest of the vortex, so the arms' turn carries over from one
// call to the next. The set merges equal headings, which leaves one entry for each arm when there
// is no spread.
std::set<int> HeadingsOfNewborns(QVI_VortexPtclSys& vortex, float dt)
{
    vortex.particles.Clear();
    vortex.Emit(dt);
    std::set<int> headings;
    for (const QVI_ParticleList::Holder& particle : vortex.particles)
        headings.insert(Heading(particle->velocity));
    return headings;
}
} // namespace

// The routine replaces the velocity outright. Radially it gives 2, twice the raw 1; across that it
// gives the swirl times the distance, 0.5 x 10 = 5, with the sign changed by the reverse flag. On
// the centre there is no outward direction, so the old (7, 8) stays.
TEST(IPR_VortexVel, DriftsOutwardsAndTurnsAboutTheCentre)
{
    const struct
    {
        const char* fault;
        D3DXVECTOR3 offset;
        int reverse;
        D3DXVECTOR3 velocity;
    } cases[] = {
        {"outwards at 2, turned at 0.5 x 10", {10, 0, 0}, 0, {2, 5, 0}},
        {"the other way reversed", {10, 0, 0}, 1, {2, -5, 0}},
        {"on the centre it keeps its velocity", {0, 0, 0}, 0, {7, 8, 0}},
    };
    QVI_VortexPtclSys vortex;
    vortex.centre.point.value = D3DXVECTOR3(50, 60, 0);
    vortex.radialSpeed.SetValue(1);
    vortex.swirl.SetValue(50);
    for (const auto& c : cases)
    {
        vortex.swirlReverse.value = c.reverse;
        IPR_VortexVel routine(vortex.centre.point, vortex.radialSpeed, vortex.swirl,
                              vortex.swirlReverse);
        QVI_Particle particle;
        particle.Init(vortex.centre.point.value + c.offset);
        // A velocity unlike any expected result, so it shows whether the routine overwrote it or
        // left it alone.
        particle.velocity = D3DXVECTOR3(7, 8, 0);
        EXPECT_TRUE(routine.Apply(0.1f, particle)) << c.fault;
        EXPECT_NEAR(particle.velocity.x, c.velocity.x, 1e-5f) << c.fault;
        EXPECT_NEAR(particle.velocity.y, c.velocity.y, 1e-5f) << c.fault;
    }
}

// Raw arm turn 45 is 90 degrees a second. The two emissions of 0.5 s add up to 90, and the
// newborns of the second call share that full angle, giving heading 270, or 90 when reversed. An
// arm count of 0 is treated as 1.
TEST(QVI_VortexPtclSys, ArmsSpreadEvenlyAndTurnOnlyWithARawSpeed)
{
    const struct
    {
        const char* fault;
        unsigned int arms, armTurn;
        int reverse;
        std::set<int> headings;
    } cases[] = {
        {"one arm of no spread: one direction", 1, 0, 0, {0}},
        {"no arms is one arm", 0, 0, 0, {0}},
        {"three arms, 120 degrees apart", 3, 0, 0, {0, 120, 240}},
        {"arms turned back by 90 degrees in a second", 1, 45, 0, {270}},
        {"turned forward reversed", 1, 45, 1, {90}},
    };
    for (const auto& c : cases)
    {
        QVI_VortexPtclSys vortex;
        SetUpVortex(vortex);
        vortex.arms.value = c.arms;
        vortex.armTurn.SetValue(c.armTurn);
        vortex.armTurnReverse.value = c.reverse;
        vortex.emission.rate.SetValue(1000); // 200 a second
        // Called for its effect on the arm turn; the headings of this first half second are not
        // used.
        HeadingsOfNewborns(vortex, 0.5f);
        // The next second's births, the arms turned by then.
        EXPECT_EQ(HeadingsOfNewborns(vortex, 0.5f), c.headings) << c.fault;
        // The total grows by twice the raw value over the second whichever way the arms turn. The
        // reverse flag changes the direction of the newborns, not this sum.
        EXPECT_FLOAT_EQ(vortex.armTurn.Total(), 2.0f * c.armTurn) << c.fault;
    }
}

// One emission of a whole second spreads its ten births over that second, so the ages run from 0
// to 0.9 in steps of 0.1 and not all from 0.
TEST(QVI_VortexPtclSys, BirthsAreStaggeredAndSwirlIntoSpirals)
{
    QVI_VortexPtclSys vortex;
    SetUpVortex(vortex);
    vortex.swirl.SetValue(100);        // 1 radian a second
    vortex.emission.rate.SetValue(50); // 10 a second
    vortex.Emit(1.0f);
    ASSERT_EQ(vortex.particles.Size(), 10u);
    int i = 0;
    for (const QVI_ParticleList::Holder& particle : vortex.particles)
        EXPECT_NEAR(particle->Age(), i++ * 0.1f, 1e-5f);
    // The last born is the oldest: it ran 0.9 s of routines.
    const QVI_Particle& oldest = *std::prev(vortex.particles.end())->Get();
    for (int step = 0; step < 20; ++step)
        vortex.particles.Update(0.1f);
    // Outwards at 20 a second, the swirl bending the path off the arm.
    const D3DXVECTOR3 d = oldest.position - vortex.centre.point.value;
    // At 20 a second for 2.9 s the outward drift alone comes to about 58, so 30 is a loose lower
    // bound. The second check needs a sideways offset, which an unswirled path along +x would not
    // have.
    EXPECT_GT(D3DXVec3Length(&d), 30.0f);
    EXPECT_GT(std::fabs(d.y), 5.0f) << "no swirl";
}

// The life is the reach over the radial speed, so a speed of 0 makes it endless. The size and
// opacity factors depend on that life and must still come out finite.
TEST(QVI_VortexPtclSys, AStillVortexKeepsItsParticlesFinite)
{
    QVI_VortexPtclSys vortex;
    SetUpVortex(vortex);
    vortex.radialSpeed.SetValue(0);
    vortex.renderBlock.SetFades(0, 100, 10, 60);
    vortex.emission.rate.SetValue(50);
    vortex.Emit(1.0f);
    ASSERT_FALSE(vortex.particles.Empty());
    // A hundred steps of 0.2 s make 20 s, the whole life of a particle at the usual speed, so a
    // life that wrongly ended would show in the count.
    for (int step = 0; step < 100; ++step)
        vortex.particles.Update(0.2f);
    EXPECT_EQ(vortex.particles.Size(), 10u) << "an endless life ended";
    for (const QVI_ParticleList::Holder& particle : vortex.particles)
    {
        EXPECT_TRUE(std::isfinite(particle->SizeFactor()));
        EXPECT_TRUE(std::isfinite(particle->OpacityFactor()));
        EXPECT_EQ(particle->position, vortex.centre.point.value) << "born still, it moved";
    }
}

// A vortex without keepGuid is moved to the middle of the view when its runtime object is made;
// with it, the centre (300, 200) stays. The middle is measured in picture pixels, 640 / 2 = 320
// and 480 / 2 = 240, not in those of the 800 x 600 target.
TEST(QVI_VortexPtclSys, ANewVortexTurnsAboutTheMiddleOfTheViewAndPreWarms)
{
    ScreenView view = ViewOfPicture(640, 480);
    // Declared after the view, so it is destroyed first and clears the slot while the view still
    // exists.
    CurrentView current(&view);
    for (bool keep : {false, true})
    {
        QVI_VortexPtclSys vortex;
        SetUpVortex(vortex);
        vortex.keepGuid = keep ? 1 : 0;
        auto mech = MakeMech(vortex);
        const auto& control = ControlOf<QVI_VortexPtclSys>(*mech);
        EXPECT_FLOAT_EQ(control.centre.point.value.x, keep ? 300.0f : 320.0f) << keep;
        EXPECT_FLOAT_EQ(control.centre.point.value.y, keep ? 200.0f : 240.0f) << keep;
        EXPECT_EQ(mech->BatchCount(), 1u);
        // The 5 s warm-up takes 51 steps of 0.1 s, and 51 x 0.1 x 20 is 102, not the even 100.
        EXPECT_EQ(control.particles.Size(), 102u) << "five seconds of twenty a second";
    }
}

// The reader picks the class by the name in the record's header, so this covers the registration
// as well as the fields. Comparing Result() shows that the scaled values are worked out again
// after reading: raw 300 gives 60, raw 10 gives 20 and raw 50 gives 0.5.
TEST(QVI_VortexPtclSys, TheRegistryReadsTheRecordAsWritten)
{
    QVI_VortexPtclSys written;
    SetUpVortex(written);
    written.emission.rate.SetValue(300);
    written.swirl.SetValue(50);
    written.swirlReverse.value = 1;
    written.arm.value = 45;
    written.arm.spread.value = 15;
    written.arms.value = 3;
    written.armTurn.value = 7;
    written.armTurnReverse.value = 1;
    Writer w;
    written.Write(w.archive);

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* vortex = dynamic_cast<const QVI_VortexPtclSys*>(object.get());
    // A null pointer covers both a failed read and an object of another class, so the fields below
    // are reached only with a real vortex.
    ASSERT_NE(vortex, nullptr) << "\"QVI_VortexPtclSys\" is not registered";
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FLOAT_EQ(vortex->emission.rate.Result(), 60.0f);
    EXPECT_FLOAT_EQ(vortex->centre.point.value.x, 300.0f);
    EXPECT_FLOAT_EQ(vortex->radialSpeed.Result(), 20.0f);
    EXPECT_FLOAT_EQ(vortex->swirl.Result(), 0.5f);
    EXPECT_EQ(vortex->swirlReverse.value, 1);
    EXPECT_EQ(vortex->arm.value, 45u);
    EXPECT_EQ(vortex->arm.spread.value, 15u);
    EXPECT_EQ(vortex->arms.value, 3u);
    EXPECT_EQ(vortex->armTurn.value, 7u);
    EXPECT_EQ(vortex->armTurnReverse.value, 1);
    EXPECT_EQ(vortex->reach.value, 400u);
}

// The record laid out by hand from its table, every field a value of its own: a reader that takes
// two fields in the wrong order (and a writer that writes them so) is caught.
TEST(QVI_VortexPtclSys, EachFieldOfTheRecordIsReadFromItsPlace)
{
    Writer w;
    w.archive.WriteRecordHeader(u"QVI_VortexPtclSys", 1);
    QN_IOF_Virtual& s = w.stream;
    s.WriteUInt(101); // emission rate
    for (float c : {102.0f, 103.0f, 104.0f})
        s.WriteFloat(c);                                       // centre
    s.WriteUInt(105);                                          // radial speed
    s.WriteUInt(106);                                          // swirl
    s.WriteInt(1);                                             // swirl reverse
    s.WriteUInt(108);                                          // arm direction
    s.WriteUInt(109);                                          // arm spread
    s.WriteUInt(4);                                            // arms
    s.WriteUInt(111);                                          // arm turn
    s.WriteInt(1);                                             // arm turn reverse
    s.WriteUInt(113);                                          // reach
    // The qualified name calls the base class's Write directly, past any override. The vortex's
    // own fields come first and this nested record closes it, so no bytes may remain after the
    // read.
    CountingSystem().QVI_ParticleSystemCtrl::Write(w.archive); // the systems' base record

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* vortex = dynamic_cast<const QVI_VortexPtclSys*>(object.get());
    ASSERT_NE(vortex, nullptr) << "read out of step";
    EXPECT_EQ(reader.Remaining(), 0u);
    // Raw values are compared here, not scaled results, since the test is about which place in the
    // record each field is taken from.
    EXPECT_EQ(vortex->emission.rate.value, 101u);
    EXPECT_EQ(vortex->centre.point.value, D3DXVECTOR3(102, 103, 104));
    EXPECT_EQ(vortex->radialSpeed.value, 105u);
    EXPECT_EQ(vortex->swirl.value, 106u);
    EXPECT_EQ(vortex->swirlReverse.value, 1);
    EXPECT_EQ(vortex->arm.value, 108u);
    EXPECT_EQ(vortex->arm.spread.value, 109u);
    EXPECT_EQ(vortex->arms.value, 4u);
    EXPECT_EQ(vortex->armTurn.value, 111u);
    EXPECT_EQ(vortex->armTurnReverse.value, 1);
    EXPECT_EQ(vortex->reach.value, 113u);
}
