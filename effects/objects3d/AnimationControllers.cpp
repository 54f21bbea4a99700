/*
 * Computes the world matrices of animated mesh frames: a wandering butterfly with its two wings, a
 * body fixed at its rectangle's centre, and clock hands turned to the local time. The butterfly's
 * Apply does the most: it poses the body, passes matrices to the wing controllers, moves the
 * position, steps the steered values and then picks the next behaviour. A wing's Apply uses the
 * matrix last set by the butterfly, so it shows the current beat only if it runs afterwards. D3DX
 * matrices act from left to right, so the order of the factors matters throughout.
 */
#include "effects/objects3d/AnimationControllers.h"

#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "effects/objects3d/Clock.h"
#include "effects/objects3d/MeshObjects.h"
#include "effects/objects3d/Turns.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The butterfly's tilt towards the viewer, 10 degrees about X.
constexpr float kTiltRadians = 0.17453294f;
// Below this forward speed the butterfly pitches up, by up to kPitchUpDegrees when it stands.
constexpr float kSlowSpeed = 100.0f;
constexpr float kPitchUpDegrees = 15.0f;
// The heading lag past which the butterfly banks into the turn, and how far.
constexpr float kBankThreshold = 5.0f;
constexpr float kBankAngle = 25.0f;
// Wing beats: degrees per step unit per unit of rate, and the rates of the down and up strokes.
constexpr float kFlapSpeed = 7.0f;
constexpr float kDownStrokeRate = -160.0f;
constexpr float kUpStrokeRate = 100.0f;
// Seconds of running time between two decisions.
constexpr float kDecisionInterval = 0.25f;

// centre + offset held to the side values a rectangle can store.
int SideAt(int centre, int64_t offset)
{
    // Added in 64 bits, because a centre near the int limits plus half the size would overflow an
    // int.
    const int64_t side = static_cast<int64_t>(centre) + offset;
    if (side > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (side < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(side);
}
} // namespace

AC_ButterflyWing::AC_ButterflyWing()
{
    D3DXMatrixIdentity(&wing);
}

void AC_ButterflyWing::Apply(QN_Frame& frame)
{
    frame.world = frame.local * wing;
    frame.flag = cullFlag ? 1 : 0;
}

void SteeredValue::Aim(float newTarget)
{
    target = newTarget;
    // Only the sign of the rate changes, so it points at the target at the same speed: going from
    // 10 to 4 at a rate of 350 makes it -350.
    rate = newTarget > value ? std::fabs(rate) : -std::fabs(rate);
}

void SteeredValue::StepTowards(float step)
{
    if (value == target)
        return;
    value += step * rate;
    // Stops exactly on the target after an overshoot: from 100 towards 120 at a rate of 350, a
    // step of 0.1 would reach 135 and is set to 120. Other code compares value and target for
    // equality and relies on this.
    if ((rate > 0.0f && value > target) || (rate < 0.0f && value < target))
        value = target;
}

AC_Butterfly::AC_Butterfly(QN_3D_Obj_Ctrl& owner) : m_owner(owner)
{
    for (int i = 0; i < 2; ++i)
    {
        m_ownedWings[i] = std::make_unique<AC_ButterflyWing>();
        m_wings[i] = m_ownedWings[i].get();
    }
    const D3DXVECTOR3 start = owner.RandomPoint();
    x = start.x;
    y = start.y;
    const float startHeading = QuorrixRandUnit() * 360.0f;
    // Value and target start equal, so the heading counts as settled and Decide may turn the
    // butterfly straight away.
    heading = {startHeading, startHeading, 350.0f};
    D3DXMatrixRotationX(&m_tilt, kTiltRadians);
    D3DXMatrixScaling(&m_mirror, -1.0f, 1.0f, 1.0f);
    m_listeners.BindMember(owner.size, &AC_Butterfly::OnSizeChanged);
}

void AC_Butterfly::OnSizeChanged(unsigned int size)
{
    // The size is a percentage here: 50 draws the butterfly at half scale.
    sizeMatrix = UniformScaling(static_cast<float>(size) / 100.0f);
}

void AC_Butterfly::StepTowards()
{
    const float step = m_owner.Step();
    for (SteeredValue* quantity : {&vertical, &bank, &heading, &forward})
        quantity->StepTowards(step);
}

// Steers back once the position has passed a limit, each limit being a fraction of the picture:
// with a height of 1000 and a top of 0.1, it acts at y below 100. The position is not clamped, so
// the butterfly can stay outside for a while as it turns round.
void AC_Butterfly::KeepInView()
{
    const LayerFrame& picture = GetCurrentLayerFrame();
    const float width = static_cast<float>(picture.pictureWidth);
    const float height = static_cast<float>(picture.pictureHeight);
    if (y < height * m_owner.top)
    {
        requestedState = 1;
        vertical.Aim(100.0f);
    }
    else if (y > height * m_owner.bottom)
    {
        requestedState = 0;
        vertical.Aim(-190.0f);
    }
    float newHeading = 0.0f;
    // Heading 0 flies towards +x and -180 towards -x, so each side sends it back inwards. Between
    // the two limits the heading and forward speed are left alone.
    if (x < width * m_owner.left)
        newHeading = 0.0f;
    else if (x > width * m_owner.right)
        newHeading = -180.0f;
    else
        return;
    // Decide may have left a turning rate as low as 50; the way back uses the fast one.
    heading.rate = 350.0f;
    heading.Aim(newHeading);
    forward.Aim(300.0f);
}

void AC_Butterfly::Flap()
{
    // The limits are tested after the move, so a beat can overshoot by one step before it
    // reverses. A step of 0.01 on the down stroke moves the wings by 0.01 x 7 x -160 = -11.2
    // degrees.
    flapAngle += m_owner.Step() * kFlapSpeed * flapRate;
    if (flapAngle > flapUpper)
        flapRate = kDownStrokeRate;
    if (flapAngle < flapLower)
        flapRate = kUpStrokeRate;
}

// Brings state into line with requestedState. A glide may take several frames to begin: until the
// wings are low enough state stays as it was, so Apply calls this again and makes no new decision
// meanwhile.
void AC_Butterfly::ChangeState()
{
    if (requestedState == 1)
    {
        // The wings come down first; the glide starts once they are well below level.
        flapUpper = 0.0f;
        if (flapAngle < 0.5f * flapLower)
        {
            state = 1;
            // Slows the wings to a hundredth of their rate, moving down: 160 becomes -1.6.
            flapRate = std::fabs(flapRate) / -100.0f;
        }
        return;
    }
    flapUpper = -flapLower;
    state = 0;
    // At a forward speed of 300 the new rate falls between -160 and 50; at 20 or less the wings
    // start with a firm up stroke.
    flapRate = forward.value > 20.0f
                   ? QuorrixRandUnit() * (forward.value / 3.0f + 110.0f) - 160.0f
                   : 160.0f;
}

void AC_Butterfly::Decide()
{
    // Three of the five outcomes land in the default case, so turning is tried most often. It
    // happens only while flapping and with the last turn complete; otherwise the choice changes
    // nothing but still restarts the waiting time.
    switch (QuorrixRand() % 5)
    {
    case 0:
        requestedState = 0;
        vertical.Aim(QuorrixRandUnit() * 190.0f - 190.0f);
        break;
    case 1:
        requestedState = 1;
        vertical.Aim(QuorrixRandUnit() * 50.0f + 100.0f);
        break;
    case 2:
        requestedState = 0;
        forward.Aim(QuorrixRandUnit() * 325.0f - 25.0f);
        break;
    default:
        if (state == 0 && heading.value == heading.target)
        {
            // Turn back the other way or straighten out, at a random turning rate.
            const bool towardsLeft = !QuorrixRandOdd();
            const float turnRate = QuorrixRandUnit() * 300.0f + 50.0f;
            // Gives 155 to 205 degrees, roughly towards -x, or -25 to 25, roughly towards +x.
            const float newHeading = QuorrixRandUnit() * 50.0f + (towardsLeft ? 155.0f : -25.0f);
            heading.rate = turnRate;
            heading.Aim(newHeading);
        }
        break;
    }
    lastDecision = m_owner.RunningTime();
}

void AC_Butterfly::Apply(QN_Frame& frame)
{
    const float step = m_owner.Step();
    const D3DXMATRIX headingTurn = TurnY(heading.value);
    // The factors multiplied on the left below act on the mesh before this turn, so tilt, bank and
    // pitch are relative to the body and not to the view.
    D3DXMATRIX world = headingTurn * frame.local;
    const float lag = heading.value - heading.target;
    if (lag < -kBankThreshold)
        bank.Aim(kBankAngle);
    else if (lag > kBankThreshold)
        bank.Aim(-kBankAngle);
    if (forward.value < kSlowSpeed)
        world = TurnX((1.0f - forward.value / kSlowSpeed) * kPitchUpDegrees) * world;
    world = m_tilt * world;
    world = TurnZ(bank.value) * world;
    // A completed bank is sent back to level. While the heading still lags, the test above aims it
    // at the bank again in the next frame.
    if (bank.value - bank.target == 0.0f)
        bank.Aim(0.0f);
    Flap();
    // The body bobs with the wings.
    world = Translation(0.0f, flapAngle * -3.0f / 45.0f, 0.0f) * world;
    m_wings[0]->wing = TurnZ(flapAngle);
    // The second wing is the first one mirrored in x, so a single flap angle drives both.
    m_wings[1]->wing = m_wings[0]->wing * m_mirror;
    // Mirroring reverses the winding of the triangles, so the two wings need opposite flags; at
    // exactly 0 neither is set.
    m_wings[0]->cullFlag = flapAngle > 0.0f;
    m_wings[1]->cullFlag = flapAngle < 0.0f;
    // Only the horizontal part of the heading moves the butterfly.
    const D3DXVECTOR3 ahead(forward.value, 0.0f, 0.0f);
    D3DXVECTOR3 velocity;
    D3DXVec3TransformCoord(&velocity, &ahead, &headingTurn);
    x += velocity.x * step;
    y += vertical.value * step;
    world = world * Translation(x, y, 0.0f);
    // Stepped after the pose is built, so this frame shows the old values and the next one the
    // new.
    StepTowards();
    KeepInView();
    if (requestedState != state)
        ChangeState();
    else if (m_owner.RunningTime() - lastDecision > kDecisionInterval)
        Decide();
    // The scale acts first, about the butterfly's own origin, so changing the size does not shift
    // its position.
    frame.world = sizeMatrix * world;
}

AC_Static::AC_Static(QN_ClockConstructor& owner) : m_owner(owner)
{
    m_listeners.BindMember(owner.size, &AC_Static::OnSizeChanged);
    m_listeners.BindCallback(owner.rectangle, &AC_Static::OnRectChanged);
    // Set directly, so that Apply has a position and a scale before either value changes.
    positionMatrix = Translation(static_cast<float>(owner.rectangle.firstExtra.value),
                                 static_cast<float>(owner.rectangle.secondExtra.value), 0.0f);
    sizeMatrix = UniformScaling(static_cast<float>(owner.size.value));
}

// Makes the rectangle a square of the object's size around its centre. The half is a whole number:
// a size of 101 around 300 gives 250 to 350. OnRectChanged listens to this rectangle and calls
// this method, so a store here that notified it would lead straight back in.
void AC_Static::SnapSides()
{
    MediaRectangle& rect = m_owner.rectangle;
    const int64_t half = m_owner.size.value / 2;
    const int centreX = rect.firstExtra.value;
    const int centreY = rect.secondExtra.value;
    StoreQuietlyWithUndo(rect.left, SideAt(centreX, -half));
    StoreQuietlyWithUndo(rect.right, SideAt(centreX, half));
    StoreQuietlyWithUndo(rect.top, SideAt(centreY, -half));
    StoreQuietlyWithUndo(rect.bottom, SideAt(centreY, half));
}

void AC_Static::OnSizeChanged(unsigned int size)
{
    SnapSides();
    sizeMatrix = UniformScaling(static_cast<float>(size));
}

void AC_Static::OnRectChanged(AC_Static* controller)
{
    controller->SnapSides();
    const MediaRectangle& rect = controller->m_owner.rectangle;
    controller->positionMatrix = Translation(static_cast<float>(rect.firstExtra.value),
                                             static_cast<float>(rect.secondExtra.value), 0.0f);
}

void AC_Static::Apply(QN_Frame& frame)
{
    // The position comes last and is therefore not scaled by the size.
    frame.world = sizeMatrix * frame.local * positionMatrix;
}

float AC_ClockArrow::HandAngle(const LocalClockTime& time, bool hourHand)
{
    const float minutes = static_cast<float>(time.minutes);
    if (hourHand)
        return (static_cast<float>(time.hours % 12) + minutes / 60.0f) * 30.0f;
    return (static_cast<float>(time.seconds) / 60.0f + minutes) * 6.0f;
}

void AC_ClockArrow::Apply(QN_Frame& frame)
{
    const std::optional<LocalClockTime> now = GetPlatformServices().LocalTime();
    if (!now)
    {
        // Without a local time the hand rests in its unturned position.
        frame.world = frame.local;
        return;
    }
    frame.world = frame.local * TurnY(HandAngle(*now, m_hourHand));
}
