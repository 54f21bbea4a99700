// The view object base: its rectangle as fractions and whole pixels of the current picture,
// its quad and random points, and its clock.
#include "document/maths/Random.h"
#include "document/objects/RenderObject.h"
#include "document/resources/DocumentSlot.h"
#include "particles/controls/ViewObject.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/quads/ScreenQuad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Gives the tests a view object they can create; it has no runtime object to offer.
class TestViewObject : public QN_ViewObjCtrl
{
public:
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override { return nullptr; }
};

class ViewObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeCurrentDocument(&m_document); }
    // The document is a member of the fixture, so the current pointer is cleared before the
    // document is destroyed.
    void TearDown() override { MakeCurrentDocument(nullptr); }

    // Sets the size that fractions are measured against. The tests call it before they create,
    // copy or update an object, as those are the moments when whole pixels are worked out.
    void ShowPicture(int width, int height)
    {
        m_document.GetLayerFrame().pictureWidth = width;
        m_document.GetLayerFrame().pictureHeight = height;
    }

private:
    QVI_DocResManager m_document;
};

// Note the order of the arguments: left and right first, then top and bottom.
void ExpectPixels(const QN_ViewObjCtrl& object, int left, int right, int top, int bottom,
                  const char* fault)
{
    EXPECT_EQ(object.pixelRect.left.value, left) << fault;
    EXPECT_EQ(object.pixelRect.right.value, right) << fault;
    EXPECT_EQ(object.pixelRect.top.value, top) << fault;
    EXPECT_EQ(object.pixelRect.bottom.value, bottom) << fault;
}
} // namespace

TEST_F(ViewObjectTest, ADefaultObjectCoversTheWholePicture)
{
    ShowPicture(640, 480);
    TestViewObject object;
    ExpectPixels(object, 0, 640, 0, 480, "the default rectangle");
    EXPECT_EQ(object.speed.value, 50u);
    EXPECT_EQ(object.right, 1.0f);
    EXPECT_EQ(object.bottom, 1.0f);
}

// Snapping works both ways. 0.3333 of 100 is 33.33, which becomes pixel 33, and the fraction is
// then set to 33 / 100 = 0.33. The second update must leave that side alone while bottom moves to
// 0.5 x 200 = 100.
TEST_F(ViewObjectTest, AFractionSnapsToAWholePixel)
{
    ShowPicture(100, 200);
    TestViewObject object;
    object.left = 0.3333f;
    object.UpdatePixelRect();
    EXPECT_EQ(object.pixelRect.left.value, 33);
    EXPECT_FLOAT_EQ(object.left, 0.33f) << "the fraction did not follow the whole pixel";
    object.bottom = 0.5f;
    object.UpdatePixelRect();
    EXPECT_EQ(object.pixelRect.bottom.value, 100) << "height x bottom";
    EXPECT_FLOAT_EQ(object.left, 0.33f) << "an unchanged side changed its fraction";
}

// Binding the edge listeners divides each side by the picture size: before any layer placed a
// picture that size is 0, which made every fraction a NaN and lost the rectangle.
TEST_F(ViewObjectTest, WithoutAPictureTheFractionsStay)
{
    ShowPicture(0, 0);
    TestViewObject object;
    object.left = 0.25f;
    object.top = 0.5f;
    // Copied while the picture size is still 0, so the copy constructor goes through the same case
    // as the plain one.
    const TestViewObject copy(object);
    for (const QN_ViewObjCtrl* o :
         {static_cast<const QN_ViewObjCtrl*>(&object), static_cast<const QN_ViewObjCtrl*>(&copy)})
    {
        EXPECT_FALSE(std::isnan(o->right)) << "a fraction became NaN";
        EXPECT_EQ(o->right, 1.0f);
        EXPECT_EQ(o->bottom, 1.0f);
    }
    EXPECT_EQ(copy.left, 0.25f);
    EXPECT_EQ(copy.top, 0.5f);
    ShowPicture(400, 300);
    // Copying again with a picture in place turns the kept fractions into pixels: 0.25 x 400 = 100
    // and 0.5 x 300 = 150.
    const TestViewObject placed(copy);
    ExpectPixels(placed, 100, 400, 150, 300, "the kept fractions once a picture is there");
}

// Each row starts from the time the row before it left, so their order matters. The step is the
// size of the gap without its sign, cut to 0.2 s: from 1.0 back to 0.5 gives 0.2, from 0.5 back to
// 0.45 gives 0.05. The particle systems' own clock differs here and steps 0 when time goes back.
TEST_F(ViewObjectTest, TheClockStepsForwardsAtMostAFifthOfASecond)
{
    TestViewObject object;
    const struct
    {
        const char* fault;
        float now;
        float step;
    } steps[] = {
        {"a first step", 0.1f, 0.1f},
        {"a gap above 0.2 s", 1.0f, 0.2f},
        {"a jump back by 0.5 s steps forwards", 0.5f, 0.2f},
        {"a jump back by 0.05 s", 0.45f, 0.05f},
    };
    float total = 0.0f;
    for (const auto& s : steps)
    {
        object.AdvanceTime(s.now);
        total += s.step;
        EXPECT_NEAR(object.Step(), s.step, 1e-6f) << s.fault;
        EXPECT_NEAR(object.RunningTime(), total, 1e-6f) << s.fault;
    }
    object.speed.value = 100;
    // The gap from 0.45 is 0.1 s. Raw speed 50 is real time, so 100 doubles it to 0.2.
    object.AdvanceTime(0.55f);
    EXPECT_NEAR(object.Step(), 0.2f, 1e-6f) << "speed 100 runs at twice real time";
    object.speed.value = 0;
    const float frozen = object.RunningTime();
    object.AdvanceTime(0.7f);
    EXPECT_EQ(object.RunningTime(), frozen) << "speed 0 must freeze the clock";
}

// The copy keeps the settings but not the running state. Its pixels are worked out afresh: left
// 0.5 gives 200 in the picture now 400 wide, not the 100 it had in the old one of 200.
TEST_F(ViewObjectTest, ACopyStartsItsClockAndRebuildsItsPixels)
{
    ShowPicture(200, 100);
    TestViewObject object;
    object.left = 0.5f;
    object.speed.value = 75;
    object.viewFlag = true;
    object.AdvanceTime(0.1f);
    ShowPicture(400, 100);
    const TestViewObject copy(object);
    EXPECT_EQ(copy.RunningTime(), 0.0f);
    EXPECT_EQ(copy.LastTime(), 0.0f);
    EXPECT_EQ(copy.speed.value, 75u);
    EXPECT_TRUE(copy.viewFlag);
    ExpectPixels(copy, 200, 400, 0, 100, "the copy's pixels from the current picture");
}

// The last time is cleared with the rest, so the next gap is measured from 0 and not from the time
// before the restart.
TEST_F(ViewObjectTest, ARestartClearsTheClock)
{
    TestViewObject object;
    object.AdvanceTime(0.1f);
    object.AdvanceTime(0.2f);
    object.OnRestart();
    EXPECT_EQ(object.RunningTime(), 0.0f);
    EXPECT_EQ(object.Step(), 0.0f);
    EXPECT_EQ(object.LastTime(), 0.0f);
    EXPECT_FALSE(object.HitTest(1.0f, 1.0f)) << "the base hits nothing";
}

// The corners come left before right and bottom before top within each side, the order a triangle
// strip needs. The positions are fractions of the picture, such as 0.25 x 800 = 200 and 0.9 x 600
// = 540.
TEST_F(ViewObjectTest, TheViewQuadIsTheRectangleInStripOrderOverAResetQuad)
{
    ShowPicture(800, 600);
    TestViewObject object;
    object.left = 0.25f;
    object.right = 0.75f;
    object.top = 0.1f;
    object.bottom = 0.9f;
    ScreenQuad quad;
    quad.SetRect(1.0f, 2.0f, 3.0f, 4.0f);
    // Fills the quad with stale values, so that a z of 1 afterwards shows it was reset and not
    // merely moved.
    for (ScreenQuadVertex& vertex : quad.vertices)
        vertex.z = vertex.u = vertex.v = 7.0f;
    object.GetViewQuad(quad);
    const struct
    {
        const char* corner;
        float x, y, u, v;
    } corners[] = {
        {"left, bottom", 200.0f, 540.0f, 0.0f, 1.0f},
        {"left, top", 200.0f, 60.0f, 0.0f, 0.0f},
        {"right, bottom", 600.0f, 540.0f, 1.0f, 1.0f},
        {"right, top", 600.0f, 60.0f, 1.0f, 0.0f},
    };
    for (int i = 0; i < ScreenQuad::kVertexCount; ++i)
    {
        const ScreenQuadVertex& vertex = quad.vertices[i];
        EXPECT_FLOAT_EQ(vertex.x, corners[i].x) << corners[i].corner;
        EXPECT_FLOAT_EQ(vertex.y, corners[i].y) << corners[i].corner;
        EXPECT_EQ(vertex.z, 1.0f) << corners[i].corner << ": the quad was not reset";
        EXPECT_EQ(vertex.u, corners[i].u) << corners[i].corner;
        EXPECT_EQ(vertex.v, corners[i].v) << corners[i].corner;
    }
}

// The first two draws after seeding with 1 are 41 and 18467: x takes the first.
TEST_F(ViewObjectTest, RandomPointsTakeXFirstAndTheInsetShrinksByTheHalfExtents)
{
    ShowPicture(800, 600);
    TestViewObject object;
    SpriteParticle sprite;
    sprite.halfWidth = 100.0f;
    sprite.halfHeight = 50.0f;
    const struct
    {
        const char* what;
        bool inset;
        float x, y;
    } cases[] = {
        {"a point of the rectangle", false, 1.001f, 338.15f},
        {"a point inset by 100 and 50", true, 100.75f, 331.79f},
    };
    for (const auto& c : cases)
    {
        // Seeding again for each case gives both the same two draws. 41 / 32767 of 800 is 1.001
        // and 18467 / 32767 of 600 is 338.15. With the inset, x runs from 100 to 700 and y from 50
        // to 550, giving 100.75 and 331.79.
        QuorrixSeedRandom(1);
        const D3DXVECTOR3 point = c.inset ? object.RandomPointInset(sprite) : object.RandomPoint();
        EXPECT_NEAR(point.x, c.x, 0.005f) << c.what;
        EXPECT_NEAR(point.y, c.y, 0.005f) << c.what;
        EXPECT_EQ(point.z, 0.0f) << c.what;
        // 6334 is the third draw after seed 1, so it comes up here only if the point took two.
        EXPECT_EQ(QuorrixRand(), 6334) << c.what << ": not exactly two draws";
    }
}

// The rectangle spans 40 to 60, narrower than the sprite's 60. The inset moves the left end to 40
// + 30 = 70 and the right end to 60 - 30 = 30, and the ends are neither swapped nor clamped.
TEST_F(ViewObjectTest, AnInsetPointOfASpriteWiderThanTheRectangleLiesOutsideIt)
{
    ShowPicture(100, 100);
    TestViewObject object;
    object.left = 0.4f;
    object.right = 0.6f;
    SpriteParticle sprite;
    sprite.halfWidth = 30.0f;
    QuorrixSeedRandom(1);
    const D3DXVECTOR3 point = object.RandomPointInset(sprite);
    // The range runs from 70 down to 30: the first draw, 41 / 32767, lands just below 70.
    EXPECT_NEAR(point.x, 69.95f, 0.005f);
    EXPECT_GT(point.x, 60.0f) << "the reversed range was not applied as it is";
}
