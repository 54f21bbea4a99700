/*
 * Checks wanderers, particles that roam a box on a random walk, at two levels. The walk itself is
 * stepped by hand: a Walk holds the parameters and hands out an IPR_Brownian, and the test feeds
 * it a particle and small time steps. The system around it goes through MakeMech, which attaches
 * it and makes its population, after which ControlOf gives the control whose particles, box and
 * texture records are inspected. Settings therefore go in before MakeMech, unless a test changes
 * the control afterwards and calls Populate or Update itself.
 */
#include "document/maths/Random.h"
#include "particles/systems/BrownAnimation.h"
#include "particles/systems/Firefly.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace particle_test;

namespace
{
float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The parameters a wanderer steers by, with the system's own scales: a box from
// (0, 0) to (100, 100), a walk speed of 0 (it stays where the test puts it),
// turns of 1.02 s, and a mean turn period of 10 s.
struct Walk
{
    Walk()
    {
        // Corners 0 and 3 are opposite ends of the box, and the tests here need no others. Raw 50
        // for the turn time comes out as 1.02 s, where raw 10 gives 0.22 s.
        box.corners[0].value = D3DXVECTOR3(0, 0, 0);
        box.corners[3].value = D3DXVECTOR3(100, 100, 0);
        turnTime.SetValue(50);
    }
    // The walk keeps referring to these parameters instead of copying their values at birth, so a
    // later change of walkSpeed changes how an existing wanderer moves. The Walk must outlive the
    // wanderers made from it.
    IPR_Brownian Wanderer() const { return IPR_Brownian(box, walkSpeed, turnRate, turnTime); }

    // The references below name parts of this member. A copied Walk would still steer by the
    // original's settings, so build a new one instead of copying.
    QVI_BrownAnimation system;
    MediaQuad& box = system.box.area;
    UINTSclaleTo<float>& walkSpeed = system.walkSpeed;
    UINTSclaleTo<float>& turnRate = system.turnRate;
    UINTSclaleTo<float>& turnTime = system.turnTime;
};

// A Brownian system drawn from one picture, its box (0, 0) to (800, 600).
template <class System = QVI_BrownAnimation>
System Wanderers(unsigned int population)
{
    System system;
    system.population.value = population;
    // Centred on (400, 300), the box spans x from 0 to 800 and y from 0 to 600, the range InBox
    // tests after a restart.
    system.box.area.SetCentred(800, 600, D3DXVECTOR3(400, 300, 0));
    system.renderBlock.pictures.value.links.push_back(
        QN_ImageFileLink(QN_FileLink3(u"C:\\dot.png")));
    system.renderBlock.particleSize.value = 100;
    return system;
}

bool InBox(const D3DXVECTOR3& p, float width, float height)
{
    // The edges count as inside, and z must be exactly 0, the plane the test boxes lie in.
    return p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height && p.z == 0;
}
} // namespace

// Checks that the draws stay within their range and also come close to its ends, which a constant
// would not. If speeds are spread evenly over 75 to 100, a draw misses the band below 77 with a
// chance of 0.92, and 300 in a row with about 1e-11. For the timers the same sum is 0.95 to the
// power 300, about 2e-7.
TEST(IPR_Brownian, StartsAtACruisingSpeedWithAHeadingTimerAboutTheMeanPeriod)
{
    Walk walk;
    const struct
    {
        const char* fault;
        unsigned int turnRate;
        float period;
    } cases[] = {
        {"turn rate raw 0: 0.1 turns a second", 0, 10.0f},
        {"turn rate raw 45: one turn a second", 45, 1.0f},
    };
    for (const auto& c : cases)
    {
        // Has to precede Wanderer(), because the first heading timer is drawn at construction from
        // the mean period, 1 / rate. One turn a second gives timers from 0.5 to 1.5 s.
        walk.turnRate.SetValue(c.turnRate);
        // The starting values lie beyond the opposite end of each expected range, so the first
        // draw replaces them.
        float slowest = 200, fastest = 0, soonest = 100, latest = 0;
        for (int i = 0; i < 300; ++i)
        {
            const IPR_Brownian wanderer = walk.Wanderer();
            const float speed = Length(wanderer.velocity);
            slowest = std::min(slowest, speed);
            fastest = std::max(fastest, speed);
            soonest = std::min(soonest, wanderer.headingTimer);
            latest = std::max(latest, wanderer.headingTimer);
            EXPECT_EQ(wanderer.velocity.z, 0.0f);
            EXPECT_EQ(wanderer.acceleration, D3DXVECTOR3(0, 0, 0));
            EXPECT_TRUE(wanderer.inside);
        }
        EXPECT_GE(slowest, 75.0f - 1e-3f) << c.fault;
        EXPECT_LE(fastest, 100.0f + 1e-3f) << c.fault;
        EXPECT_LT(slowest, 77.0f) << c.fault;
        EXPECT_GT(fastest, 98.0f) << c.fault;
        EXPECT_GE(soonest, 0.5f * c.period - 1e-4f) << c.fault;
        EXPECT_LE(latest, 1.5f * c.period + 1e-4f) << c.fault;
        EXPECT_LT(soonest, 0.55f * c.period) << c.fault;
        EXPECT_GT(latest, 1.45f * c.period) << c.fault;
    }
}

TEST(IPR_Brownian, LeavingTheBoxStartsOneTurnHomeAndTheNextOnlyWhenItHasRunOut)
{
    Walk walk;
    IPR_Brownian wanderer = walk.Wanderer();
    QVI_Particle particle;
    particle.Init(D3DXVECTOR3(150, 50, 0)); // right of the box, level with its centre
    // Taken before Apply, which changes the velocity the expected turn is derived from. A cruise
    // of (80, 0, 0), for instance, needs (-100 - 80) / 1.02, about -176.5 in x.
    const D3DXVECTOR3 cruise = wanderer.velocity;

    wanderer.Apply(0.01f, particle);
    // Home is straight to the left, at speed 100, within the turn time.
    const D3DXVECTOR3 homing = (D3DXVECTOR3(-100, 0, 0) - cruise) / 1.02f;
    EXPECT_NEAR(wanderer.acceleration.x, homing.x, 1e-3f);
    EXPECT_NEAR(wanderer.acceleration.y, homing.y, 1e-3f);
    EXPECT_FALSE(wanderer.inside);
    // The step that starts the turn also uses up its own 0.01 s: 1.02 - 0.01 = 1.01. Fifty more
    // steps leave 0.51.
    EXPECT_NEAR(wanderer.turnRemaining, 1.01f, 1e-5f);

    for (int i = 0; i < 50; ++i)
        wanderer.Apply(0.01f, particle);
    EXPECT_NEAR(wanderer.acceleration.x, homing.x, 1e-3f) << "a second turn started outside";
    EXPECT_NEAR(wanderer.turnRemaining, 0.51f, 1e-4f);

    // After these, 103 steps or 1.03 s have passed, just over the 1.02 s turn. A spent turn shows
    // zero acceleration before the next one begins, so the single Apply further down has to bring
    // the new one.
    for (int i = 0; i < 52; ++i)
        wanderer.Apply(0.01f, particle);
    ASSERT_EQ(wanderer.acceleration, D3DXVECTOR3(0, 0, 0)) << "the turn should have run out";
    EXPECT_NEAR(wanderer.velocity.x, -100.0f, 0.5f) << "the turn reaches the homing velocity";
    EXPECT_NEAR(wanderer.velocity.y, 0.0f, 0.5f);
    wanderer.Apply(0.01f, particle);
    EXPECT_NE(wanderer.acceleration, D3DXVECTOR3(0, 0, 0))
        << "still outside with the turn spent: the next turn home";
    EXPECT_NEAR(particle.position.x, 150.0f, 1e-6f) << "walk speed 0 moves nothing";
}

TEST(IPR_Brownian, InsideTheHeadingChangesOnlyWhenTheTimerRunsOutAndOutsideItOnlyResets)
{
    Walk walk;
    IPR_Brownian wanderer = walk.Wanderer();
    QVI_Particle particle;
    particle.Init(D3DXVECTOR3(50, 50, 0));
    // Four steps of 0.01 s leave about 0.01 s on the timer, and the 0.02 s step then takes it
    // clearly below zero. Stepping past the end instead of exactly onto it keeps float rounding
    // from deciding the result.
    wanderer.headingTimer = 0.05f;
    for (int i = 0; i < 4; ++i)
        wanderer.Apply(0.01f, particle);
    EXPECT_EQ(wanderer.acceleration, D3DXVECTOR3(0, 0, 0)) << "a turn before the timer ran out";
    wanderer.Apply(0.02f, particle);
    EXPECT_NE(wanderer.acceleration, D3DXVECTOR3(0, 0, 0)) << "no new heading";
    EXPECT_GE(wanderer.headingTimer, 5.0f) << "the timer restarts within [0.5 T, 1.5 T]";
    EXPECT_LE(wanderer.headingTimer, 15.0f);

    // Outside and already turning home, an expiring timer restarts and nothing
    // else.
    particle.position = D3DXVECTOR3(-20, 50, 0);
    wanderer.Apply(0.01f, particle);
    const D3DXVECTOR3 homing = wanderer.acceleration;
    // Shorter than one step, so the next Apply is sure to run it out while the turn home still has
    // about a second to go. The acceleration is then compared exactly, since it must be left alone
    // and not worked out again.
    wanderer.headingTimer = 0.005f;
    wanderer.Apply(0.01f, particle);
    EXPECT_EQ(wanderer.acceleration, homing) << "a new heading outside the box";
    EXPECT_GE(wanderer.headingTimer, 5.0f);
}

TEST(IPR_Brownian, AWandererAtTheCentreOfAnInvertedBoxGetsNoNaN)
{
    Walk walk;
    // With the corners swapped, x would have to be at least 100 and at most 0 to be inside. The
    // particle is therefore outside and yet exactly at the centre (50, 50), so the way home has
    // length zero and a plain normalisation would divide by it.
    walk.box.corners[0].value = D3DXVECTOR3(100, 100, 0);
    walk.box.corners[3].value = D3DXVECTOR3(0, 0, 0); // nothing is inside
    // A walk speed above 0 lets a bad velocity reach the position, where the final loop would see
    // it.
    walk.walkSpeed.SetValue(25);
    IPR_Brownian wanderer = walk.Wanderer();
    QVI_Particle particle;
    particle.Init(D3DXVECTOR3(50, 50, 0));
    for (int i = 0; i < 10; ++i)
        wanderer.Apply(0.05f, particle);
    for (float c : {wanderer.acceleration.x, wanderer.acceleration.y, particle.position.x,
                    particle.position.y, wanderer.velocity.x})
        EXPECT_TRUE(std::isfinite(c));
}

TEST(IPR_Brownian, MovesByItsVelocityAndAccelerationTimesTheWalkSpeed)
{
    Walk walk;
    walk.walkSpeed.SetValue(25); // factor 1
    IPR_Brownian wanderer = walk.Wanderer();
    wanderer.velocity = D3DXVECTOR3(80, 0, 0);
    QVI_Particle particle;
    particle.Init(D3DXVECTOR3(50, 50, 0));
    // 50 + 80 x 0.1 x 1 = 58, and with the doubled factor 58 + 80 x 0.1 x 2 = 74. The second
    // figure shows that the speed is read at each step, not kept from birth. No acceleration joins
    // in, as the particle is inside and its timer has at least 5 s to run.
    wanderer.Apply(0.1f, particle);
    EXPECT_NEAR(particle.position.x, 58.0f, 1e-4f);
    walk.walkSpeed.SetValue(50); // factor 2
    wanderer.Apply(0.1f, particle);
    EXPECT_NEAR(particle.position.x, 74.0f, 1e-4f);
}

TEST(QVI_BrownAnimation, PopulatesTheBoxAndShrinkingRemovesTheNewest)
{
    QVI_BrownAnimation system = Wanderers(5);
    system.timing.SetValue(QVI_SmartTiming::kContinuous);
    auto mech = MakeMech(system);
    auto& control = ControlOf<QVI_BrownAnimation>(*mech);
    ASSERT_EQ(control.particles.Size(), 5u);
    // The addresses serve as identities only. Once the list has shrunk, entries 3 and 4 may point
    // to destroyed particles, so the comparison stops at the three that remain.
    std::vector<QVI_Particle*> made;
    for (const QVI_ParticleList::Holder& wanderer : control.particles)
    {
        made.push_back(wanderer.Get());
        EXPECT_EQ(wanderer->RoutineCount(), 1u) << "the walk alone";
        EXPECT_FLOAT_EQ(wanderer->SizeFactor(), 1.0f) << "no render-block set-up";
    }
    // Populate brings the list to the new count. It takes particles from the end to shrink and
    // adds some to grow, without replacing the survivors.
    control.population.value = 3;
    control.Populate();
    ASSERT_EQ(control.particles.Size(), 3u);
    size_t i = 0;
    for (const QVI_ParticleList::Holder& wanderer : control.particles)
        EXPECT_EQ(wanderer.Get(), made[i++]) << "the oldest must stay";
    control.population.value = 4;
    control.Populate();
    EXPECT_EQ(control.particles.Size(), 4u);
    EXPECT_EQ(control.particles.begin()->Get(), made[0]);
}

TEST(QVI_BrownAnimation, NewWanderersStartInTheBoxWhichANewObjectTakesFromTheView)
{
    ScreenView view = ViewOfPicture(640, 480);
    // Declared after the view it points to, so it is destroyed before it.
    CurrentView current(&view);
    for (bool keep : {false, true})
    {
        QVI_BrownAnimation system = Wanderers(40);
        // Differs from the view's size, so the result tells which box was used. The corner checks
        // below are needed for the new object, since births left in 100 by 50 would pass InBox for
        // 640 by 480 as well.
        system.box.area.SetCentred(100, 50, D3DXVECTOR3(50, 25, 0));
        // With 0 the attach replaces the box by the view's area, with 1 it leaves the box as set.
        system.keepGuid = keep ? 1 : 0;
        system.timing.SetValue(QVI_SmartTiming::kRandom); // no walk before we look
        auto mech = MakeMech(system);
        auto& control = ControlOf<QVI_BrownAnimation>(*mech);
        // The attach has already made the 40, so this call must find nothing to add. Appending the
        // population afresh would end at 80.
        control.Populate();
        const float width = keep ? 100.0f : 640.0f;
        const float height = keep ? 50.0f : 480.0f;
        EXPECT_FLOAT_EQ(control.box.area.corners[3].value.x, width) << "keep " << keep;
        EXPECT_FLOAT_EQ(control.box.area.corners[3].value.y, height) << "keep " << keep;
        ASSERT_EQ(control.particles.Size(), 40u);
        for (const QVI_ParticleList::Holder& wanderer : control.particles)
            EXPECT_TRUE(InBox(wanderer->position, width, height)) << "keep " << keep;
    }
}

// The base's reset empties the list for every time line but the continuous one; the wanderers
// are made nowhere but in the attach and the reset, so a restart must bring them back.
template <class System>
void ExpectARestartBringsThePopulationBack(const char* kind)
{
    for (int line : {QVI_SmartTiming::kContinuous, QVI_SmartTiming::kRandom,
                     QVI_SmartTiming::kManual, QVI_SmartTiming::kDepended})
    {
        // A fresh system for each time line, since the timing must be set before the attach makes
        // the first population.
        System system = Wanderers<System>(7);
        system.timing.SetValue(line);
        auto mech = MakeMech(system);
        const auto& control = ControlOf<System>(*mech);
        EXPECT_EQ(control.particles.Size(), 7u) << kind << ", time line " << line;
        mech->Restart();
        EXPECT_EQ(control.particles.Size(), 7u) << kind << " after a restart, time line " << line;
        if (line == QVI_SmartTiming::kContinuous)
            continue; // the pre-warm walks them, and a walk may leave the box for a while
        for (const QVI_ParticleList::Holder& wanderer : control.particles)
            EXPECT_TRUE(InBox(wanderer->position, 800, 600))
                << kind << ", new at time line " << line;
    }
}

TEST(QVI_BrownAnimation, ARestartOnAnyTimeLineBringsThePopulationBack)
{
    ExpectARestartBringsThePopulationBack<QVI_BrownAnimation>("wanderers");
    ExpectARestartBringsThePopulationBack<QVI_Firefly>("fireflies");
}

TEST(QVI_BrownAnimation, APopulationBeyondWhatABatchDrawsIsCapped)
{
    // The largest 32-bit count, which would read as -1 if it were taken as signed. The list must
    // still stop exactly at kMaxLiveParticles.
    QVI_BrownAnimation system = Wanderers(0xFFFFFFFFu);
    system.timing.SetValue(QVI_SmartTiming::kRandom);
    auto mech = MakeMech(system);
    auto& control = ControlOf<QVI_BrownAnimation>(*mech);
    control.Populate();
    EXPECT_EQ(control.particles.Size(), QVI_ParticleSystemCtrl::kMaxLiveParticles);
}

TEST(QVI_BrownAnimation, QuadsAreAxisAlignedAtThePicturesPixelSizeTimesTheScale)
{
    // Population 0 leaves the list empty, so the two particles appended below give the only quads.
    QVI_BrownAnimation system = Wanderers(0);
    system.renderBlock.particleSize.value = 50; // half the picture's size
    system.renderBlock.colour.colour.value = 0x00FF00;
    system.renderBlock.orientation.value = ParticleLook::kOrientBySpin; // not for wanderers
    auto mech = MakeMech(system);
    auto& control = ControlOf<QVI_BrownAnimation>(*mech);
    // The pixel size is set after MakeMech, once the texture record exists. 32 x 16 at 50 percent
    // makes 16 x 8, which about (100, 200) spans x 92 to 108 and y 196 to 204. The second
    // particle's size factor of 0.5 halves that again to 8 x 4.
    ImageTextureInfo& picture = control.renderBlock.TextureRecords().at(0);
    picture.imageWidth = 32;
    picture.imageHeight = 16;
    QVI_ParticleList::Holder wanderer(new QVI_Particle);
    wanderer->Init(D3DXVECTOR3(100, 200, 0));
    wanderer->OpacityFactor() = 0.5f;
    control.particles.Append(wanderer);
    QVI_ParticleList::Holder half(new QVI_Particle);
    half->Init(D3DXVECTOR3(10, 20, 0));
    half->SizeFactor() = 0.5f;
    control.particles.Append(half);
    mech->Update(0.0f);

    ASSERT_EQ(mech->Count(0), 2u);
    const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
    const float corners[8][2] = {{92, 204}, {92, 196}, {108, 204}, {108, 196},
                                 {6, 22},   {6, 18},   {14, 22},   {14, 18}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(vertices[i].x, corners[i][0], 1e-4f) << "vertex " << i;
        EXPECT_NEAR(vertices[i].y, corners[i][1], 1e-4f) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].u, uv[i % 4][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].v, uv[i % 4][1]) << "vertex " << i;
    }
    // Opacity 0.5 becomes alpha 0x80, since 127.5 is rounded up, and it sits in the top byte above
    // the colour.
    EXPECT_EQ(vertices[0].colour, 0x8000FF00u) << "green at half opacity";
    EXPECT_EQ(vertices[4].colour, 0xFF00FF00u);
}

TEST(QVI_BrownAnimation, TheWalkRunsOnTheClockSpeed)
{
    Walk walk; // outlives the system's particles, whose walk refers to it
    QVI_BrownAnimation system = Wanderers(0);
    system.clockSpeed.SetValue(50);
    auto mech = MakeMech(system);
    auto& control = ControlOf<QVI_BrownAnimation>(*mech);
    // The raw pointer stays usable after the safe pointer takes over, because the particle in the
    // control's list holds the routine.
    auto* wanderer = new IPR_Brownian(walk.Wanderer());
    // Far above the 15 s a drawn timer can reach here, so it only counts down and thereby shows
    // how much time the walk was given.
    wanderer->headingTimer = 100.0f;
    QVI_ParticleList::Holder particle(new QVI_Particle);
    particle->Init(D3DXVECTOR3(50, 50, 0));
    particle->AddRoutine(QN_SafePtr<InnerParticleRoutine>(wanderer));
    control.particles.Append(particle);
    mech->Update(1.0f); // 0.2 s at most, at half speed
    EXPECT_NEAR(wanderer->headingTimer, 99.9f, 1e-4f);
    // Update takes the clock's reading, not a step. From 1.0 to 1.1 is 0.1 s, at half speed 0.05
    // s, so 99.9 becomes 99.85. Taken as a step, 1.1 would be cut to 0.2 s again and give 99.8.
    mech->Update(1.1f);
    EXPECT_NEAR(wanderer->headingTimer, 99.85f, 1e-4f);
}

TEST(QVI_BrownAnimation, APreWarmWalksTheWanderersAndAddsNone)
{
    // The same draws up to the pre-warm: the wanderer without a walk speed
    // stays where both were born.
    D3DXVECTOR3 born, walked;
    for (unsigned int speed : {0u, 25u})
    {
        // Seeded again in each pass, so both wanderers are born from the same draws. Otherwise the
        // distance would compare two unrelated births.
        QuorrixSeedRandom(7);
        QVI_BrownAnimation system = Wanderers(1);
        system.walkSpeed.SetValue(speed);
        auto mech = MakeMech(system);
        const auto& control = ControlOf<QVI_BrownAnimation>(*mech);
        ASSERT_EQ(control.particles.Size(), 1u) << "the pre-warm emits nothing";
        (speed == 0 ? born : walked) = (*control.particles.begin())->position;
    }
    const float distance = Length(walked - born);
    EXPECT_GT(distance, 10.0f) << "five seconds of walking";
    // At factor 1 five seconds allow 500 units. The bound leaves 0.1 s of slack, which makes it
    // 510.
    EXPECT_LE(distance, 100.0f * 5.1f + 1e-2f) << "faster than 100 a second";
}

TEST(QVI_BrownAnimation, TheRegistryReadsTheRecordWhateverItsVersion)
{
    QVI_BrownAnimation written = Wanderers(30);
    written.walkSpeed.SetValue(25);
    written.turnRate.SetValue(45);
    written.turnTime.SetValue(10);
    Writer record;
    written.Write(record.archive);
    // Written only to measure the header. Cutting that many bytes off the real record leaves its
    // body, which is then joined to a header of another version. This works as long as the
    // header's length does not depend on the version number.
    Writer plainHeader;
    plainHeader.archive.WriteRecordHeader(u"QVI_BrownAnimation", 1);
    const size_t headerBytes = plainHeader.Bytes().size();
    for (int version : {1, 7})
    {
        Writer w;
        w.archive.WriteRecordHeader(u"QVI_BrownAnimation", version);
        std::vector<uint8_t> bytes = w.Bytes();
        bytes.insert(bytes.end(), record.Bytes().begin() + headerBytes, record.Bytes().end());
        Reader reader(bytes);
        const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
        ASSERT_TRUE(object) << "\"QVI_BrownAnimation\" is not registered";
        EXPECT_EQ(reader.Remaining(), 0u);
        const auto* system = dynamic_cast<const QVI_BrownAnimation*>(object.get());
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->population.value, 30u) << "version " << version;
        // Scaled results are compared, not just raw values: 25, 45 and 10 must have been converted
        // after the read, to 1, 1 and 0.22.
        EXPECT_FLOAT_EQ(system->walkSpeed.Result(), 1.0f) << "version " << version;
        EXPECT_FLOAT_EQ(system->turnRate.Result(), 1.0f) << "version " << version;
        EXPECT_FLOAT_EQ(system->turnTime.Result(), 0.22f) << "version " << version;
        EXPECT_FLOAT_EQ(system->box.area.corners[3].value.x, 800.0f) << "version " << version;
        EXPECT_EQ(system->renderBlock.particleSize.value, 100u) << "version " << version;
    }
}

// The record laid out by hand from its table, every field a value of its own.
TEST(QVI_BrownAnimation, EachFieldOfTheRecordIsReadFromItsPlace)
{
    Writer w;
    w.archive.WriteRecordHeader(u"QVI_BrownAnimation", 1);
    QN_IOF_Virtual& s = w.stream;
    s.WriteUInt(121); // population
    s.WriteUInt(122); // walk speed
    s.WriteUInt(123); // turn rate
    s.WriteUInt(124); // turn time
    // Rising values make corner 3 (134, 135, 136), so a swapped axis or corner would show.
    for (int i = 0; i < 12; ++i)
        s.WriteFloat(125.0f + i);                              // the box's four corners
    // The qualified name calls the base's Write directly, past an override in CountingSystem, so
    // no field of a derived type gets in front of the base record.
    CountingSystem().QVI_ParticleSystemCtrl::Write(w.archive); // the systems' base record

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* wanderers = dynamic_cast<const QVI_BrownAnimation*>(object.get());
    ASSERT_NE(wanderers, nullptr) << "read out of step";
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(wanderers->population.value, 121u);
    EXPECT_EQ(wanderers->walkSpeed.value, 122u);
    EXPECT_EQ(wanderers->turnRate.value, 123u);
    EXPECT_EQ(wanderers->turnTime.value, 124u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wanderers->box.area.corners[i].value,
                  D3DXVECTOR3(125.0f + 3 * i, 126.0f + 3 * i, 127.0f + 3 * i))
            << "corner " << i;
}
