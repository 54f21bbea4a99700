// The controllers of the 3D objects' items: the butterfly's steering, its turns back into
// view and its glide, the wings, and the clock hands by the local time.
#include "document/platform/PlatformServices.h"
#include "document/resources/DocumentSlot.h"
#include "effects/objects3d/AnimationControllers.h"
#include "effects/objects3d/Butterflies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
// The 800 x 600 picture sets the bounds the tests step over: y 650 lies below the bottom edge and
// x 805 lies right of the side edge.
class ButterflyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_document.GetLayerFrame().pictureWidth = 800;
        m_document.GetLayerFrame().pictureHeight = 600;
        MakeCurrentDocument(&m_document);
    }
    // The current document is a member of this fixture, so it is given up here, before the fixture
    // is destroyed; otherwise the next test could find a document that is gone.
    void TearDown() override { MakeCurrentDocument(nullptr); }

    QN_ButterflyConstructor owner;

private:
    QVI_DocResManager m_document;
};

// Services whose clock shows a time the test sets; none when it sets nothing.
class FixedClock : public PlatformServices
{
public:
    // New identifiers still come from the default services, so a test that installs this clock
    // changes nothing about them.
    bool NewGuid(GUID& guid) override { return DefaultPlatformServices().NewGuid(guid); }
    std::optional<int64_t> FileModificationTime(const qvi_string&) override
    {
        return std::nullopt;
    }
    std::optional<LocalClockTime> LocalTime() override { return time; }

    std::optional<LocalClockTime> time;
};

// Compares exactly, with no tolerance, which suits a scale factor of 1 that needs no rounding.
bool IsIdentity(const D3DXMATRIX& m)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (m.m[row][column] != (row == column ? 1.0f : 0.0f))
                return false;
    return true;
}

// Allows 1e-5 for each element because the expected turns are built from a rounded pi and from
// sines and cosines.
void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const char* what)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], 1e-5f)
                << what << " [" << row << "][" << column << "]";
}
} // namespace

TEST(SteeredValue, StepsTowardsItsTargetAndNeverPastIt)
{
    const struct
    {
        // The members are value, target and rate in that order. With {0, 10, 100} a step of 0.05
        // moves 0.05 x 100 = 5, while a step of 0.5 would move 50 and is held at the target 10.
        SteeredValue start;
        float step;
        float expected;
        const char* fault;
    } cases[] = {
        {{0, 10, 100}, 0.05f, 5.0f, "a step short of the target moves by step x rate"},
        {{0, 10, 100}, 0.5f, 10.0f, "rising past the target stops on it"},
        {{10, 0, -100}, 0.5f, 0.0f, "falling past the target stops on it"},
        {{3, 3, 100}, 0.5f, 3.0f, "a value on its target stays"},
    };
    for (const auto& c : cases)
    {
        SteeredValue value = c.start;
        value.StepTowards(c.step);
        EXPECT_FLOAT_EQ(value.value, c.expected) << c.fault;
    }
    // Aim compares the new target with the value, which stays 50 here because no step is taken:
    // -25 lies below it and 300 above, so the same 350 is given first a minus and then a plus.
    SteeredValue aimed{50, 50, 350};
    aimed.Aim(-25);
    EXPECT_EQ(aimed.rate, -350.0f) << "a lower target turns the rate negative";
    aimed.Aim(300);
    EXPECT_EQ(aimed.rate, 350.0f) << "a higher one positive, its size kept";
}

TEST_F(ButterflyTest, OutsideItsViewItTurnsAndClimbsBackIn)
{
    AC_Butterfly flight(owner);
    flight.y = 650;
    flight.KeepInView();
    // Picture heights grow downwards, so a negative target with a negative rate means climbing.
    EXPECT_EQ(flight.vertical.target, -190.0f) << "below the bottom it rises";
    EXPECT_LT(flight.vertical.rate, 0.0f);
    EXPECT_EQ(flight.requestedState, 0) << "and flaps";

    flight.y = -10;
    flight.KeepInView();
    EXPECT_EQ(flight.vertical.target, 100.0f) << "above the top it sinks";
    EXPECT_GT(flight.vertical.rate, 0.0f);
    EXPECT_EQ(flight.requestedState, 1) << "and glides";

    // Both headings lead to the target 0, but 90 has to fall and -90 has to rise, so the two
    // passes cover both signs of the rate.
    for (const float heading : {90.0f, -90.0f})
    {
        // The height is put back inside the view so that the horizontal rule is tested by itself.
        flight.y = 300;
        flight.x = -5;
        // The turn starts at a rate of 10 and is expected at 350, so KeepInView sets the size of
        // the turning rate as well as its sign.
        flight.heading = {heading, heading, 10};
        flight.forward = {50, 50, 350};
        flight.KeepInView();
        EXPECT_EQ(flight.heading.target, 0.0f) << "left of the view it heads along +x";
        EXPECT_EQ(flight.heading.rate, heading > 0 ? -350.0f : 350.0f) << "from " << heading;
        EXPECT_EQ(flight.forward.target, 300.0f) << "and speeds up";
        EXPECT_GT(flight.forward.rate, 0.0f);
    }
    // Goes on from the last pass of the loop, so the height is still 300 and the heading was last
    // set to -90.
    flight.x = 805;
    flight.KeepInView();
    EXPECT_EQ(flight.heading.target, -180.0f) << "right of the view it heads back";
}

TEST_F(ButterflyTest, ItGlidesOnlyOnceItsWingsAreBelowHalfTheLowerLimit)
{
    AC_Butterfly flight(owner);
    flight.x = 400;
    flight.y = 300;
    // requestedState is only a wish, 1 for gliding and 0 for flapping; state follows it once the
    // wings are low enough. A limit of -27.5 as half means the lower limit is -55.
    flight.requestedState = 1;
    flight.flapRate = -160;
    QN_Frame body;
    // The owner's clock has not moved: the step is 0 and the wings stay where they are.
    flight.flapAngle = -27.0f;
    flight.Apply(body);
    EXPECT_EQ(flight.state, 0) << "-27 is not below -27.5";
    EXPECT_EQ(flight.flapUpper, 0.0f) << "the wings are held low meanwhile";
    flight.flapAngle = -28.0f;
    flight.Apply(body);
    EXPECT_EQ(flight.state, 1);
    // The rate drops from the -160 set above to a hundredth of it, with its sign kept.
    EXPECT_FLOAT_EQ(flight.flapRate, -1.6f) << "the wings move slowly in the glide";
}

TEST_F(ButterflyTest, ItsBodyStandsAtItsPositionAndItsSizeScalesIt)
{
    AC_Butterfly flight(owner);
    EXPECT_TRUE(IsIdentity(flight.sizeMatrix)) << "size 100 is the modelled size";
    flight.x = 123;
    flight.y = 45;
    QN_Frame body;
    flight.Apply(body);
    // D3DX matrices multiply row vectors, so the translation stands in the fourth row: _41, _42
    // and _43.
    EXPECT_FLOAT_EQ(body.world._41, 123.0f);
    EXPECT_FLOAT_EQ(body.world._42, 45.0f);
    EXPECT_FLOAT_EQ(body.world._43, 0.0f);
    // Goes through SetValue, and no Apply follows before the check: the change itself must reach
    // the flight's matrix, 250 / 100 = 2.5.
    owner.size.SetValue(250);
    EXPECT_FLOAT_EQ(flight.sizeMatrix._11, 2.5f) << "the flight listens to the owner's size";
    EXPECT_FLOAT_EQ(flight.sizeMatrix._33, 2.5f);
}

TEST_F(ButterflyTest, TheWingsBeatOppositeWaysAndFaceTheirOwnSide)
{
    auto flight = std::make_unique<AC_Butterfly>(owner);
    auto first = flight->TakeFirstWing();
    auto second = flight->TakeSecondWing();
    flight->x = 400;
    flight->y = 300;
    // The owner's clock stands still in this test, so Apply keeps the angle at exactly 30 and the
    // expected matrix can be built from it.
    flight->flapAngle = 30.0f;
    QN_Frame body;
    flight->Apply(body);
    EXPECT_TRUE(first->cullFlag) << "a raised first wing";
    EXPECT_FALSE(second->cullFlag);
    D3DXMATRIX turn;
    // Turns degrees into radians, 30 x 2 x pi / 360, about 0.5236.
    D3DXMatrixRotationZ(&turn, 30.0f * 2.0f * 3.1415927f / 360.0f);
    ExpectNear(first->wing, turn, "the first wing turned by the flap angle");
    D3DXMATRIX mirror;
    D3DXMatrixScaling(&mirror, -1, 1, 1);
    // With row vectors the left factor acts first: a point is turned by the flap angle and then
    // has its x negated, so one angle raises both wings on opposite sides.
    ExpectNear(second->wing, turn * mirror, "the second wing mirrored");
    QN_Frame wingFrame;
    // The local matrix is not the identity, so a world matrix that left it out would show.
    D3DXMatrixScaling(&wingFrame.local, 2, 2, 2);
    second->Apply(wingFrame);
    EXPECT_EQ(wingFrame.flag, 0) << "the frame's culling follows the wing's side";
    ExpectNear(wingFrame.world, wingFrame.local * second->wing, "local x wing");
}

TEST(ClockArrow, TurnsByTheLocalTimeAndRestsWithoutOne)
{
    // The hour hand turns 30 degrees an hour and half a degree a minute: 3 x 30 + 30 x 0.5 = 105.
    // The minute hand turns 6 degrees a minute: 30 x 6 = 180.
    EXPECT_FLOAT_EQ(AC_ClockArrow::HandAngle({3, 30, 0}, true), 105.0f);
    EXPECT_FLOAT_EQ(AC_ClockArrow::HandAngle({3, 30, 0}, false), 180.0f);
    // 15 mod 12 = 3 hours give 90 exactly, so the 30 seconds do not move the hour hand.
    EXPECT_FLOAT_EQ(AC_ClockArrow::HandAngle({15, 0, 30}, true), 90.0f) << "hours mod 12";
    EXPECT_FLOAT_EQ(AC_ClockArrow::HandAngle({15, 0, 30}, false), 3.0f) << "0.1 a second";

    FixedClock clock;
    // The clock is a local object, so the services it replaces are kept and put back at the end.
    // The checks in between are EXPECTs, which let the test run on to that line when they fail.
    PlatformServices* before = SetPlatformServices(&clock);
    QN_Frame hand;
    // The x and z scales differ, so local x turn and turn x local give different matrices and a
    // swapped order is caught.
    D3DXMatrixScaling(&hand.local, 0.01f, 1.0f, 0.3f);
    AC_ClockArrow hourHand(true);
    hourHand.Apply(hand);
    ExpectNear(hand.world, hand.local, "without a local time the hand rests");
    // The same controller is used again, which shows that the time is read at each Apply and not
    // kept from its construction.
    clock.time = LocalClockTime{3, 30, 0};
    hourHand.Apply(hand);
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 105.0f * 2.0f * 3.1415927f / 360.0f);
    ExpectNear(hand.world, hand.local * turn, "local x the turn about Y");
    SetPlatformServices(before);
}
