// The view object base: its rectangle as fractions and whole pixels of the current picture,
// and its clock.
#include "document/objects/RenderObject.h"
#include "document/resources/DocumentSlot.h"
#include "particles/controls/ViewObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class TestViewObject : public QN_ViewObjCtrl
{
public:
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override { return nullptr; }
};

class ViewObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeCurrentDocument(&m_document); }
    void TearDown() override { MakeCurrentDocument(nullptr); }

    void ShowPicture(int width, int height)
    {
        m_document.GetLayerFrame().pictureWidth = width;
        m_document.GetLayerFrame().pictureHeight = height;
    }

private:
    QVI_DocResManager m_document;
};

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
    const TestViewObject placed(copy);
    ExpectPixels(placed, 100, 400, 150, 300, "the kept fractions once a picture is there");
}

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
    object.AdvanceTime(0.55f);
    EXPECT_NEAR(object.Step(), 0.2f, 1e-6f) << "speed 100 runs at twice real time";
    object.speed.value = 0;
    const float frozen = object.RunningTime();
    object.AdvanceTime(0.7f);
    EXPECT_EQ(object.RunningTime(), frozen) << "speed 0 must freeze the clock";
}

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
