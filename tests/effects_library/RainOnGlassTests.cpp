// The rain on glass: its drops' routines (settling, sliding, merging), the kinds the first draw
// decides, the pane's edge, the collision pass that merges touching drops, its warm-up and its
// record.
#include "document/maths/Random.h"
#include "effects/rain/RainOnGlass.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace particle_test;

namespace
{
// The drop is handed out in a holder because both the particle list and IPR_RainMerge take
// holders, not plain drops.
QVI_ParticleList::Holder DropOfSize(float size, const D3DXVECTOR3& at = {0, 0, 0})
{
    QVI_ParticleList::Holder drop(new QVI_Particle);
    drop->Init(at);
    drop->SizeFactor() = size;
    return drop;
}

// A rain over (0, 0) to (400, 300), drops of 10 pixels, no births of its own, attached to its
// runtime object.
std::unique_ptr<QVI_ParticleSystemMech> Pane(unsigned int fallSpeed)
{
    QN_RainOnGlass rain;
    rain.keepGuid = 1;
    rain.timing.SetValue(QVI_SmartTiming::kManual); // no warm-up
    rain.emitter.area.SetCentred(400, 300, D3DXVECTOR3(200, 150, 0));
    // With no births, the drops a test puts in are the only ones, so it can count them exactly.
    rain.emission.rate.SetValue(0);
    rain.fallSpeed.SetValue(fallSpeed);
    rain.fallDirection.SetValue(270); // down the screen
    rain.renderBlock.particleSize.value = 10;
    return MakeMech(rain);
}

// Counts the steps of the simulation while still running them. Clone is overridden so that a copy
// keeps this type and its counter; a plain QN_RainOnGlass would have no count to read.
class CountingRain : public QN_RainOnGlass
{
public:
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<CountingRain>(*this);
    }
    void Emit(float dt) override
    {
        ++steps;
        // The real step must still run, since the warm-up test also expects drops to have been
        // born.
        QN_RainOnGlass::Emit(dt);
    }
    int steps = 0;
};
} // namespace

TEST(IPR_RainMerge, TheTargetTakesTheVolumeUpToTheCap)
{
    // Volumes go by the cube of the size: 0.8 cubed is 0.512, two of them make 1.024, whose cube
    // root is 1.0079. The fourth merge would reach 2.56 and size 1.368, but the size is held at
    // 1.3.
    QVI_ParticleList::Holder target = DropOfSize(0.8f);
    // The target starts with a resting drop's picture and a turn of 1 radian, so that the change
    // to a sliding drop's look can be seen afterwards.
    target->textureTransform[2] = 0.5f;
    D3DXMatrixRotationZ(&target->transform, 1.0f);
    const float expected[] = {1.0079f, 1.1538f, 1.2699f, 1.3f};
    for (float size : expected)
    {
        QVI_ParticleList::Holder absorbed = DropOfSize(0.8f);
        IPR_RainMerge merge(target);
        // A step of 0.1 covers a whole merge, so the routine returns false, which ends the
        // absorbed drop. Each round therefore needs a fresh drop and a fresh merge.
        EXPECT_FALSE(merge.Apply(0.1f, *absorbed)) << "the absorbed drop lives on";
        EXPECT_NEAR(target->SizeFactor(), size, 1e-4f);
        EXPECT_NE(target->flags & kRainSliding, 0u) << "the grown drop does not slide";
    }
    EXPECT_FLOAT_EQ(target->textureTransform[2], 0.0f) << "not the sliding drop's picture";
    // The first two entries scale the picture to half the texture each way and the next two choose
    // which quarter; offset 0 is the sliding drop's.
    EXPECT_FLOAT_EQ(target->textureTransform[0], 0.5f);
    EXPECT_FLOAT_EQ(target->transform._12, 0.0f) << "the sliding drop is not upright";
}

TEST(IPR_RainMerge, TheAbsorbedDropFlowsInAndFadesThenAStoppedClockIsNoHarm)
{
    QVI_ParticleList::Holder target = DropOfSize(0.8f, D3DXVECTOR3(10, 0, 0));
    QVI_ParticleList::Holder drop = DropOfSize(0.8f);
    IPR_RainMerge merge(target);
    // The merge lasts 0.1 second, so this step is half of it: the drop has gone 5 of the 10 pixels
    // to its target and lost half its opacity. True means that it still lives.
    EXPECT_TRUE(merge.Apply(0.05f, *drop));
    EXPECT_NEAR(drop->position.x, 5.0f, 1e-4f) << "half the way in half the time";
    EXPECT_NEAR(drop->OpacityFactor(), 0.5f, 1e-4f);
    // A step of exactly the time left, then a stopped clock: no 0 / 0.
    EXPECT_FALSE(merge.Apply(merge.remaining, *drop)) << "the merge did not complete";
    EXPECT_TRUE(std::isfinite(target->SizeFactor()));
    IPR_RainMerge again(target);
    again.remaining = 0.0f;
    EXPECT_FALSE(again.Apply(0.0f, *drop));
    EXPECT_TRUE(std::isfinite(drop->position.x) && std::isfinite(drop->OpacityFactor()));
}

TEST(IPR_RainFall, SettlesInThirdsThenStays)
{
    // The drop starts 30 pixels before its resting place and takes 0.15 second to arrive, so each
    // step of 0.05 adds a third of the opacity and 10 pixels.
    QVI_Particle drop;
    drop.Init(D3DXVECTOR3(0, -30, 0));
    drop.flags = kRainAppearing;
    drop.OpacityFactor() = 0.0f;
    IPR_RainFall fall(D3DXVECTOR3(0, 0, 0));
    const struct
    {
        float alpha, y;
    } steps[] = {{1.0f / 3, -20}, {2.0f / 3, -10}};
    for (const auto& step : steps)
    {
        EXPECT_TRUE(fall.Apply(0.05f, drop));
        EXPECT_NEAR(drop.OpacityFactor(), step.alpha, 1e-5f);
        EXPECT_NEAR(drop.position.y, step.y, 1e-3f);
    }
    // The third step uses up the time (in single precision a hair may be left for a fourth).
    EXPECT_TRUE(fall.Apply(0.05f, drop));
    EXPECT_NEAR(drop.OpacityFactor(), 1.0f, 1e-5f);
    // This further step finds no time left. It clears the appearing flag and sets the opacity to
    // exactly 1, whatever rounding left over.
    EXPECT_TRUE(fall.Apply(0.05f, drop));
    EXPECT_EQ(drop.flags & kRainAppearing, 0u) << "still appearing";
    EXPECT_FLOAT_EQ(drop.OpacityFactor(), 1.0f);
    const D3DXVECTOR3 settled = drop.position;
    // The drop is moved by hand as another routine might move it. Once settled, this routine must
    // leave the position alone, or it would fight the sliding.
    drop.position.y = -5.0f;
    EXPECT_TRUE(fall.Apply(0.05f, drop));
    EXPECT_FLOAT_EQ(drop.position.y, -5.0f) << "a settled drop is still pulled";
    // The resting place is bounded from one side only: at or past the -10 of the second step, not
    // exactly 0.
    EXPECT_GE(settled.y, -10.0f - 1e-3f);
    // An absorbed drop keeps its fading alpha; a stopped clock after the end is no harm.
    drop.flags = kRainAbsorbed;
    // The merge fades the absorbed drop while this routine still runs on it; writing opacity 1
    // here would undo that fade.
    drop.OpacityFactor() = 0.25f;
    EXPECT_TRUE(fall.Apply(0.0f, drop));
    EXPECT_FLOAT_EQ(drop.OpacityFactor(), 0.25f);
}

TEST(IPR_RainDynamic, SlidesUnderGravityAgainstItsDragAndStopsWhenPushedBack)
{
    const D3DXVECTOR3 g(0, 10, 0);
    // A drop must be sliding and no longer appearing to move. Its acceleration is then gravity
    // less velocity x drag / size cubed: with drag 4, size 1 and speed 2 that is 10 - 8 = 2. Above
    // size 1 the drag falls away, and a velocity against gravity is cleared together with the
    // acceleration.
    const struct
    {
        const char* fault;
        uint32_t flags;
        float size;
        D3DXVECTOR3 velocity;
        D3DXVECTOR3 acceleration; // x the drag for the drag term
        bool dragged;
    } cases[] = {
        {"a resting drop does not move", 0, 1.0f, {0, 2, 0}, {0, 0, 0}, false},
        {"an appearing drop does not move", kRainSliding | kRainAppearing, 1.0f, {0, 2, 0},
         {0, 0, 0}, false},
        {"along gravity: gravity less the drag", kRainSliding, 1.0f, {0, 2, 0}, {0, 10, 0}, true},
        {"a grown drop falls without drag", kRainSliding, 1.2f, {0, 2, 0}, {0, 10, 0}, false},
        {"against gravity: stopped", kRainSliding, 1.0f, {0, -2, 0}, {0, 0, 0}, false},
    };
    for (const auto& c : cases)
    {
        // The constructor draws the drag and the period, so the seed has to be set before it for
        // the run to be repeatable.
        QuorrixSeedRandom(5);
        IPR_RainDynamic slide(g);
        EXPECT_GE(slide.drag, 1.0f) << c.fault;
        EXPECT_LE(slide.drag, 20.0f) << c.fault;
        EXPECT_GE(slide.period, 0.1f) << c.fault;
        EXPECT_LE(slide.period, 1.0f) << c.fault;
        QVI_Particle drop;
        drop.Init(D3DXVECTOR3(0, 0, 0));
        drop.flags = c.flags;
        drop.SizeFactor() = c.size;
        drop.velocity = c.velocity;
        EXPECT_TRUE(slide.Apply(0.1f, drop)) << c.fault;
        D3DXVECTOR3 expected = c.acceleration;
        // The drag is random, so the table cannot hold the final acceleration and the term is
        // worked out here. The first step does not redraw the drag, so the value read now is the
        // one that was applied.
        if (c.dragged)
            expected -= c.velocity * (slide.drag / (c.size * c.size * c.size));
        EXPECT_NEAR(drop.acceleration.y, expected.y, 1e-4f) << c.fault;
        if (c.velocity.y < 0)
            EXPECT_EQ(drop.velocity, D3DXVECTOR3(0, 0, 0)) << c.fault;
    }
}

TEST(IPR_RainDynamic, RedrawsItsDragOncePastItsPeriod)
{
    QuorrixSeedRandom(9);
    IPR_RainDynamic slide(D3DXVECTOR3(0, 10, 0));
    QVI_Particle drop;
    drop.Init(D3DXVECTOR3(0, 0, 0));
    drop.flags = kRainSliding;
    // The timer is compared with the period before the step is added. It goes 0 to 0.1, then 0.1
    // to 0.2 as 0.1 is not past 0.15; the third step finds 0.2, redraws and starts again at 0.
    slide.period = 0.15f;
    const float drag = slide.drag;
    slide.Apply(0.1f, drop);
    slide.Apply(0.1f, drop);
    EXPECT_FLOAT_EQ(slide.drag, drag) << "redrawn before the period was past";
    EXPECT_FLOAT_EQ(slide.timer, 0.2f);
    slide.Apply(0.1f, drop);
    EXPECT_FLOAT_EQ(slide.timer, 0.0f) << "not redrawn past the period";
}

TEST(QN_RainOnGlass, TheFirstDrawDecidesTheDropsKind)
{
    // The texture holds four pictures, one in each quarter. These are their offsets by kind, and
    // kind 0 is the sliding drop.
    const float windows[4][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}};
    QN_RainOnGlass rain;
    rain.renderBlock.particleSize.value = 10;
    rain.renderBlock.initialAngle.value = 30;
    rain.renderBlock.angleSpread.value = 10;
    int kinds[4] = {};
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        QuorrixSeedRandom(seed);
        // This predicts the kind from the first draw. The same seed is set again below so that
        // InitDrop starts from that very value; an extra draw put before it in InitDrop would
        // break the match.
        const int kind = QuorrixRand() % 4;
        ++kinds[kind];
        QuorrixSeedRandom(seed);
        QVI_Particle drop;
        drop.Init(D3DXVECTOR3(50, 60, 0));
        rain.InitDrop(drop);
        const bool sliding = (drop.flags & kRainSliding) != 0;
        EXPECT_EQ(sliding, kind == 0) << "seed " << seed;
        EXPECT_NE(drop.flags & kRainAppearing, 0u);
        EXPECT_FLOAT_EQ(drop.OpacityFactor(), 0.0f);
        EXPECT_FLOAT_EQ(drop.textureTransform[0], 0.5f);
        EXPECT_FLOAT_EQ(drop.textureTransform[1], 0.5f);
        EXPECT_FLOAT_EQ(drop.textureTransform[2], windows[kind][0]) << "seed " << seed;
        EXPECT_FLOAT_EQ(drop.textureTransform[3], windows[kind][1]) << "seed " << seed;
        EXPECT_EQ(drop.RoutineCount(), 4u);
        if (kind == 0)
        {
            EXPECT_FLOAT_EQ(drop.SizeFactor(), 1.0f);
            // Turned by the initial angle alone.
            EXPECT_NEAR(drop.transform._12, std::sin(30 * 3.1415927f / 180), 1e-5f);
        }
        else
        {
            EXPECT_GE(drop.SizeFactor(), 0.5f);
            EXPECT_LE(drop.SizeFactor(), 0.8f);
            // The _12 entry of the rotation is the sine of the angle, and the arcsine gives it
            // back unambiguously below 90 degrees. Angle 30 with spread 10 must lie between 20 and
            // 40.
            const float degrees = std::asin(drop.transform._12) * 180 / 3.1415927f;
            EXPECT_GE(degrees, 20.0f - 1e-3f) << "seed " << seed;
            EXPECT_LE(degrees, 40.0f + 1e-3f) << "seed " << seed;
        }
        // Direction 0 and no speed: it starts ten sizes up-stream, along -x.
        EXPECT_FLOAT_EQ(drop.position.x, 50.0f - 100.0f);
        EXPECT_FLOAT_EQ(drop.position.y, 60.0f);
    }
    // Without this check the seeds might miss a kind, and its branch above would pass untested.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_GT(kinds[kind], 0) << "no seed gave kind " << kind;
}

TEST(QN_RainOnGlass, ADropOutsideThePaneDiesOnlyOnceItHasAppeared)
{
    auto mech = Pane(0);
    auto& rain = ControlOf<QN_RainOnGlass>(*mech);
    // The pointer is followed in the lines below, so the test has to stop here if it is null.
    ASSERT_TRUE(rain.interaction);
    QVI_Particle drop;
    drop.Init(D3DXVECTOR3(-50, 100, 0));
    drop.flags = kRainAppearing;
    // A drop starts ten sizes up-stream of its resting place and so may begin outside the pane.
    // Killing it while it appears would lose drops meant to settle near the edge.
    EXPECT_TRUE(rain.interaction->Apply(0.1f, drop)) << "an appearing drop died";
    drop.flags = 0;
    EXPECT_FALSE(rain.interaction->Apply(0.1f, drop)) << "a drop off the pane lived";
    // The edge itself belongs to the pane: both coordinates are at their lowest here and the drop
    // still lives.
    drop.position = D3DXVECTOR3(0, 0, 0);
    EXPECT_TRUE(rain.interaction->Apply(0.1f, drop)) << "a drop on the pane's corner died";
}

TEST(QN_RainOnGlass, WithoutFallSpeedDropsStayButTouchingOnesMerge)
{
    auto mech = Pane(0);
    auto& rain = ControlOf<QN_RainOnGlass>(*mech);
    QuorrixSeedRandom(3);
    float largest = 0.0f;
    // The first two drops rest about 4.5 pixels apart, while their sizes are 5 to 10 pixels, so
    // they touch. The third is far from both and must stay single.
    for (const D3DXVECTOR3& at : {D3DXVECTOR3(100, 100, 0), D3DXVECTOR3(104, 102, 0),
                                  D3DXVECTOR3(300, 200, 0)})
    {
        QVI_ParticleList::Holder drop(new QVI_Particle);
        drop->Init(at);
        rain.InitDrop(*drop);
        // Remembers the larger of the touching pair. Merging adds volumes, so the result must
        // exceed even that one, whichever of the two survives.
        if (at.x < 200)
            largest = std::max(largest, drop->SizeFactor());
        rain.particles.Append(drop);
    }
    // Half a second leaves room for the 0.15 second of settling and the 0.1 second of merging.
    for (int step = 0; step < 10; ++step)
        rain.Emit(0.05f);
    ASSERT_EQ(rain.particles.Size(), 2u) << "the touching drops did not merge";
    std::vector<D3DXVECTOR3> settled;
    for (const QVI_ParticleList::Holder& drop : rain.particles)
        settled.push_back(drop->position);
    for (int step = 0; step < 10; ++step)
        rain.Emit(0.05f);
    // The size is asserted before the loop indexes the saved positions, which also relies on the
    // list keeping its order.
    ASSERT_EQ(rain.particles.Size(), 2u);
    size_t i = 0;
    for (const QVI_ParticleList::Holder& drop : rain.particles)
    {
        EXPECT_EQ(drop->position, settled[i++]) << "a drop without fall speed moved";
        if (drop->position.x < 200)
            EXPECT_GT(drop->SizeFactor(), largest) << "the merged drop did not grow";
    }
}

TEST(QN_RainOnGlass, WarmsUpFifteenSecondsInTenths)
{
    CountingRain rain;
    rain.keepGuid = 1;
    rain.emitter.area.SetCentred(400, 300, D3DXVECTOR3(200, 150, 0));
    // The timing is left at its default here, not set to manual as in Pane, and the warm-up runs
    // within this call: no update follows before the steps are counted.
    auto mech = MakeMech(rain);
    // 0.1 s summed in single precision passes 15 at the 150th step.
    EXPECT_EQ(ControlOf<CountingRain>(*mech).steps, 150);
    EXPECT_FALSE(ControlOf<CountingRain>(*mech).particles.Empty());
}

TEST(QN_RainOnGlass, ReadsItsRecordAndItsCopySharesTheInteraction)
{
    QVI_ParticleSystemCtrl* base = nullptr;
    QN_RainOnGlass plain;
    plain.renderBlock.particleSize.value = 14;
    base = &plain;
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    w.archive.WriteRecordHeader(u"QN_RainOnGlass", 1);
    s.WriteUInt(150); // rate: 30 a second
    // Twelve floats are the x, y and z of the four corners, 10 to 21. The first and the last are
    // checked below, so a shifted read would show.
    for (int i = 0; i < 12; ++i)
        s.WriteFloat(static_cast<float>(10 + i));
    s.WriteUInt(7);  // fall speed
    s.WriteUInt(90); // direction
    // The qualified name bypasses the virtual call and writes the base part alone. A virtual call
    // would write a whole rain record into the middle of this one.
    base->QVI_ParticleSystemCtrl::Write(w.archive);
    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* rain = dynamic_cast<const QN_RainOnGlass*>(object.get());
    ASSERT_NE(rain, nullptr) << "\"QN_RainOnGlass\" is not registered";
    // Nothing may be left over, or the reader has taken fewer fields than the record holds.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FLOAT_EQ(rain->emission.rate.Result(), 30.0f);
    EXPECT_FLOAT_EQ(rain->emitter.area.corners[0].value.x, 10.0f);
    EXPECT_FLOAT_EQ(rain->emitter.area.corners[3].value.z, 21.0f);
    EXPECT_FLOAT_EQ(rain->fallSpeed.Result(), 7.0f);
    EXPECT_EQ(rain->fallDirection.value, 90u);
    EXPECT_EQ(rain->renderBlock.particleSize.value, 14u);

    // The copy recomputes the direction's axes: gravity up the screen at 90 degrees.
    const std::unique_ptr<QVI_ParticleSystemCtrl> copy = rain->Clone();
    // The direction 90 gives the axis (0, -1), as y grows down the screen, and the speed 7 scales
    // it to (0, -7).
    const D3DXVECTOR3 g = static_cast<const QN_RainOnGlass&>(*copy).Gravity();
    EXPECT_NEAR(g.x, 0.0f, 1e-5f);
    EXPECT_NEAR(g.y, -7.0f, 1e-5f);

    auto mech = Pane(5);
    const auto& attached = ControlOf<QN_RainOnGlass>(*mech);
    const int32_t holders = attached.interaction.UseCount();
    // The copy is kept in a variable so that it still holds its share of the routine when the
    // holders are counted again.
    const std::unique_ptr<QVI_ParticleSystemCtrl> shared = attached.Clone();
    EXPECT_EQ(attached.interaction.UseCount(), holders + 1) << "the copy made its own routine";

    Writer again;
    rain->Write(again.archive);
    EXPECT_EQ(again.Bytes(), w.Bytes()) << "the record changed on its way through";
}
