// The controllers that move the items of the 3D objects: a butterfly's flight and its wings,
// the clock body's fixed placement and the clock hands. Each computes its frame's world matrix
// once a frame; the owner's clock (step and running time) has moved before.
#pragma once

#include "document/objects/Frame.h"
#include "document/params/Parameter.h"
#include "document/platform/PlatformServices.h"

#include <optional>

class QN_3D_Obj_Ctrl;
class QN_ClockConstructor;

class AC_ButterflyWing : public QN_AnimationBase
{
public:
    AC_ButterflyWing();
    // world := local x the wing's matrix; the frame's culling order follows the wing's side.
    void Apply(QN_Frame& frame) override;

    D3DXMATRIX wing;
    bool cullFlag = true;
};

// A quantity moving towards its target at its rate (per step unit).
struct SteeredValue
{
    float value = 0.0f;
    float target = 0.0f;
    float rate = 0.0f;

    // A new target, the rate's sign turned towards it (its size kept).
    void Aim(float newTarget);
    // One step towards the target, never past it.
    void StepTowards(float step);
};

class AC_Butterfly : public QN_AnimationBase
{
public:
    // Starts at a random point of the owner's view rectangle with a random heading (three
    // draws of the program's random sequence: x, y, heading), listening to the owner's size.
    // The two wings are handed to the wing frames, which own them.
    explicit AC_Butterfly(QN_3D_Obj_Ctrl& owner);

    void Apply(QN_Frame& frame) override;

    std::unique_ptr<AC_ButterflyWing> TakeFirstWing() { return std::move(m_ownedWings[0]); }
    std::unique_ptr<AC_ButterflyWing> TakeSecondWing() { return std::move(m_ownedWings[1]); }

    void OnSizeChanged(unsigned int size);
    // The four quantities, each one step towards its target.
    void StepTowards();
    // Turns and climbs back into the owner's view rectangle.
    void KeepInView();

    float flapAngle = 0.0f;
    float flapRate = 100.0f;
    float flapUpper = 55.0f;
    float flapLower = -55.0f;
    float x = 0.0f;
    float y = 0.0f;
    SteeredValue vertical{50.0f, 50.0f, 250.0f};
    SteeredValue heading;
    SteeredValue bank{0.0f, 0.0f, 50.0f};
    SteeredValue forward{50.0f, 50.0f, 350.0f};
    // 0 flapping, 1 gliding.
    int state = 0;
    int requestedState = 0;
    float lastDecision = 0.0f;
    D3DXMATRIX sizeMatrix;

private:
    void Flap();
    void ChangeState();
    void Decide();

    QN_3D_Obj_Ctrl& m_owner;
    AC_ButterflyWing* m_wings[2];
    std::unique_ptr<AC_ButterflyWing> m_ownedWings[2];
    D3DXMATRIX m_tilt;
    D3DXMATRIX m_mirror;
    ControlList<AC_Butterfly> m_listeners{this};
};

// The clock body: scaled by the owner's size and moved to its centre; the owner's rectangle
// is kept the square of that size around the centre.
class AC_Static : public QN_AnimationBase
{
public:
    explicit AC_Static(QN_ClockConstructor& owner);

    void Apply(QN_Frame& frame) override;

    void OnSizeChanged(unsigned int size);
    static void OnRectChanged(AC_Static* controller);

    D3DXMATRIX sizeMatrix;
    D3DXMATRIX positionMatrix;

private:
    void SnapSides();

    QN_ClockConstructor& m_owner;
    ControlList<AC_Static> m_listeners{this};
};

// A clock hand turned about Y by the local time; at rest without one.
class AC_ClockArrow : public QN_AnimationBase
{
public:
    explicit AC_ClockArrow(bool hourHand) : m_hourHand(hourHand) {}

    void Apply(QN_Frame& frame) override;

    // The hand's angle in degrees at the time.
    static float HandAngle(const LocalClockTime& time, bool hourHand);

private:
    bool m_hourHand;
};
