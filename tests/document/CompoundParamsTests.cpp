/*
 * Checks parameters made of several values or carrying derived ones: a quad of four corners, a
 * rectangle with a hit test, a direction with two axes and a sector that draws random unit
 * vectors. The tests separate raw stores, which tell nobody, from notified changes, which update
 * derived state. Copies must arrive with that state already computed and without the original's
 * listeners. The hit test also depends on a view source installed for the whole program, which its
 * test replaces and finally clears.
 */
#include "document/params/DirectionParam.h"
#include "document/params/QuadParam.h"
#include "document/params/RectangleParam.h"
#include "document/maths/Random.h"
#include "tests/document/CountingListener.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

void ExpectNear(const D3DXVECTOR4& actual, const D3DXVECTOR4& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
}

} // namespace

TEST(MediaQuad, SetCentredPlacesTheCornersWithoutNotifying)
{
    MediaQuad quad;
    CountingListener listener;
    for (auto& corner : quad.corners)
        corner.AppendListener(&listener);
    // Half of each size goes to either side of the centre: x runs from 400 - 100 to 400 + 100, y
    // from 300 - 50 to 300 + 50. The centre's z goes to the corners unchanged.
    quad.SetCentred(200.0f, 100.0f, D3DXVECTOR3(400.0f, 300.0f, 7.0f));
    ExpectNear(quad.corners[0].value, D3DXVECTOR3(300, 250, 7), "corner 0 is not low x, low y");
    ExpectNear(quad.corners[1].value, D3DXVECTOR3(300, 350, 7), "corner 1 is not low x, high y");
    ExpectNear(quad.corners[2].value, D3DXVECTOR3(500, 250, 7), "corner 2 is not high x, low y");
    ExpectNear(quad.corners[3].value, D3DXVECTOR3(500, 350, 7), "corner 3 is not high x, high y");
    EXPECT_EQ(listener.calls, 0) << "SetCentred notified";

    MediaQuad copy(quad);
    ExpectNear(copy.corners[3].value, D3DXVECTOR3(500, 350, 7), "the copy lost a corner");
    EXPECT_EQ(copy.corners[0].ListenerCount(), 0u) << "the copy took the corner's listeners";
    // The listener is declared after the quad and so is destroyed before it; it is detached here
    // so that no corner still refers to it by then.
    for (auto& corner : quad.corners)
        corner.RemoveListener(&listener);
}

namespace
{
// The test's own view: render-target pixels back to picture units are first a translation by
// (-100, -50), then a halving. Applied the other way round the picture point would differ.
bool TestViewMatrices(D3DXMATRIX& first, D3DXMATRIX& second)
{
    D3DXMatrixTranslation(&first, -100.0f, -50.0f, 0.0f);
    D3DXMatrixScaling(&second, 0.5f, 0.5f, 1.0f);
    return true;
}

bool NoCurrentView(D3DXMATRIX&, D3DXMATRIX&)
{
    return false;
}
} // namespace

TEST(MediaRectangle, HitTestMapsThroughTheViewAndIncludesTheBorder)
{
    MediaRectangle rect;
    rect.left.value = 10;
    rect.right.value = 20;
    rect.top.value = 30;
    rect.bottom.value = 40;
    const struct
    {
        const char* fault;
        float x, y;
        // The point goes through both matrices before it is compared: (130, 120) moves to (30, 70)
        // and halves to (15, 35), inside 10..20 by 30..40. Borders count as inside, so 140 maps to
        // 20 and hits, while 140.1 maps to 20.05 and misses. The last row lies inside only if the
        // mapping is skipped.
        bool hit;
    } cases[] = {
        {"the centre missed", 130.0f, 120.0f, true},
        {"the left border missed", 120.0f, 120.0f, true},
        {"the right border missed", 140.0f, 120.0f, true},
        {"the top border missed", 130.0f, 110.0f, true},
        {"the bottom-right corner missed", 140.0f, 130.0f, true},
        {"just past the right hit", 140.1f, 120.0f, false},
        {"just above the top hit", 130.0f, 109.9f, false},
        {"the unmapped point was tested", 15.0f, 35.0f, false},
    };
    SetScreenMatricesSource(&TestViewMatrices);
    for (const auto& c : cases)
        EXPECT_EQ(rect.HitTest(c.x, c.y), c.hit) << c.fault;
    // A source that returns false and no source at all both mean a miss, even for the centre point
    // that hit above. Ending on nullptr also keeps the test view from reaching later tests.
    SetScreenMatricesSource(&NoCurrentView);
    EXPECT_FALSE(rect.HitTest(130.0f, 120.0f)) << "a hit without a current view";
    SetScreenMatricesSource(nullptr);
    EXPECT_FALSE(rect.HitTest(130.0f, 120.0f)) << "a hit before any view was installed";

    MediaRectangle copy(rect);
    EXPECT_EQ(copy.right.value, 20);
    // The edges were stored raw, so the original's undo controls never heard of 40. The copy must
    // take its undo value from the edge itself.
    EXPECT_EQ(copy.bottom.UndoControl().LastValue(), 40) << "the copy's undo value is stale";
}

TEST(MediaDirection, AxesFollowTheAngleThroughNotification)
{
    const struct
    {
        const char* fault;
        unsigned int degrees;
        D3DXVECTOR4 xAxis;
        // The x axis is (cos, sin) and the y axis (-sin, cos), so 90 degrees gives (0, 1) and (-1,
        // 0). The quarter turns show a wrong sign or swapped axes at once.
        D3DXVECTOR4 yAxis;
    } cases[] = {
        {"0 degrees is not the identity", 0, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"90 degrees turned the wrong way", 90, {0, 1, 0, 0}, {-1, 0, 0, 0}},
        {"180 degrees", 180, {-1, 0, 0, 0}, {0, -1, 0, 0}},
        {"270 degrees", 270, {0, -1, 0, 0}, {1, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        MediaDirection direction;
        direction.SetValue(c.degrees);
        ExpectNear(direction.XAxis(), c.xAxis, c.fault);
        ExpectNear(direction.YAxis(), c.yAxis, c.fault);
        MediaDirection constructed(c.degrees);
        ExpectNear(constructed.XAxis(), c.xAxis, "construction did not compute the axes");
    }

    MediaDirection direction;
    direction.value = 90; // a raw read: the axes wait for a notification
    ExpectNear(direction.XAxis(), {1, 0, 0, 0}, "a raw store moved the axes");
    direction.Notify(nullptr);
    ExpectNear(direction.XAxis(), {0, 1, 0, 0}, "Notify did not move the axes");
    MediaDirection copy(direction);
    ExpectNear(copy.YAxis(), {-1, 0, 0, 0}, "the copy's axes were not recomputed");
    EXPECT_EQ(copy.ListenerCount(), 2u) << "the copy has other listeners than undo and callback";
}

TEST(MediaSector, RandomVectorTurnsAgainstTheAxesWithinTheSpread)
{
    // With no spread the draw has a single possible result, whatever the seed. The y is negated
    // against the direction's own axes: 90 degrees gives (0, -1) here but an x axis of (0, 1)
    // there.
    MediaSector narrow(90, 0);
    QuorrixSeedRandom(5);
    ExpectNear(narrow.RandomVector(), D3DXVECTOR3(0, -1, 0),
               "without spread 90 degrees is not (cos, -sin) of the direction");

    MediaSector sector(90, 30);
    bool left = false;
    bool right = false;
    for (int i = 0; i < 200; ++i)
    {
        const D3DXVECTOR3 v = sector.RandomVector();
        // Negating y undoes the flip, so the angle can be compared with the sector's own 90
        // degrees. The spread of 30 applies to each side, which allows 60 to 120; the small margin
        // absorbs float rounding.
        const float degrees = std::atan2(-v.y, v.x) * 180.0f / 3.1415927f;
        EXPECT_GE(degrees, 60.0f - 1e-3f) << "a draw left the sector";
        EXPECT_LE(degrees, 120.0f + 1e-3f) << "a draw left the sector";
        EXPECT_NEAR(v.x * v.x + v.y * v.y, 1.0f, 1e-5f) << "not a unit vector";
        // Draws must turn up on both sides of the middle, beyond 5 degrees from it. A spread
        // applied to one side only would still pass the range checks above.
        left = left || degrees < 85.0f;
        right = right || degrees > 95.0f;
    }
    EXPECT_TRUE(left && right) << "the spread is used on one side only";
}
