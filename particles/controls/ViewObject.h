// The scene-object base of everything placed in a rectangle of the slide's picture: the sprite
// effects, the effect-drawn sprite controls and the 3D objects. The rectangle is kept as
// fractions of the current layer's picture (the authority) and mirrored in whole pixels; the
// object also has a speed and the per-frame clock its subclasses move by.
//
// The picture size is always the current layer frame's, read at each use, never cached.
#pragma once

#include "document/objects/SceneObject.h"
#include "document/params/RectangleParam.h"
#include "document/params/TypedParameter.h"
#include "document/platform/Platform.h"

struct ScreenQuad;
struct SpriteParticle;

// The view rectangle's sides in pixels of the current picture, not rounded.
struct ViewEdges
{
    float left;
    float right;
    float top;
    float bottom;
};

class QN_ViewObjCtrl : public QN_ABObj_Constructor
{
public:
    // Clock speed in 1/50 units: 50 runs in real time.
    static constexpr unsigned int kDefaultSpeed = 50;
    static constexpr float kSpeedUnit = 0.02f;
    static constexpr float kMaxStep = 0.2f;
    // Records of version 1 have no speed and keep the default.
    static constexpr int kVersion = 2;

    // The whole picture, at real-time speed.
    QN_ViewObjCtrl();
    // The scene-object base, the speed, the fractions and the view flag; the pixel rectangle is
    // rebuilt from the fractions and the clock starts at 0.
    QN_ViewObjCtrl(const QN_ViewObjCtrl& other);
    QN_ViewObjCtrl& operator=(const QN_ViewObjCtrl&) = delete;

    // The clock: the step is the time since the last call (either way: a jump back still
    // steps forwards), at most 0.2 s, times the speed; the running time adds it up.
    void AdvanceTime(float now);
    // The pixel sides from the fractions and the current picture size; a side that changes
    // tells its listeners, which snap the fraction to the whole pixel.
    void UpdatePixelRect();
    // The clock starts again.
    void OnRestart() override;
    // The record: the pixel block, the fractions, the view flag, the speed, then the scene-object
    // base's record.
    void Write(OutArchive& archive) const override;
    // The record body after its class name and version; the pixel block is stored as read,
    // nobody told.
    bool Read(InArchive& archive, int version);

    // The rectangle in picture pixels as a reset quad (z, u and v keep the reset values), its
    // corners (left, bottom), (left, top), (right, bottom), (right, top) from the fractions and
    // the current picture size.
    virtual void GetViewQuad(ScreenQuad& quad) const;
    // Whether the point, in picture pixels, hits the object.
    virtual bool HitTest(float x, float y);

    // A point of the rectangle in picture pixels, z 0, from two draws of the program's random
    // sequence (the first for x).
    D3DXVECTOR3 RandomPoint() const;
    // The same within the rectangle shrunk on each side by the sprite's half extents. For a
    // sprite larger than the rectangle the range turns over and the point may lie outside it.
    D3DXVECTOR3 RandomPointInset(const SpriteParticle& sprite) const;
    // The fractions times the current picture's width and height.
    ViewEdges PixelEdges() const;

    float Step() const { return m_step; }
    float RunningTime() const { return m_runningTime; }
    float LastTime() const { return m_lastTime; }

    // x-min, x-max, y-min and y-max in pixels; the two further values play no part here.
    MediaRectangle pixelRect;
    MediaParamT<unsigned int> speed{kDefaultSpeed};
    // Stored and copied only.
    bool viewFlag = false;
    // Fractions of the picture width (left, right) and height (top, bottom).
    float left = 0.0f;
    float right = 1.0f;
    float top = 0.0f;
    float bottom = 1.0f;

private:
    // The pixel sides from the fractions, then a listener on each side that writes its fraction
    // back (binding runs each listener at once).
    void RegisterEdgeCallbacks();
    void LeftChanged(int pixels);
    void RightChanged(int pixels);
    void TopChanged(int pixels);
    void BottomChanged(int pixels);

    float m_step = 0.0f;
    float m_runningTime = 0.0f;
    ControlList<QN_ViewObjCtrl> m_listeners{this};
    float m_lastTime = 0.0f;
};
