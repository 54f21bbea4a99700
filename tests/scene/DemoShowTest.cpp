#include "tests/scene/DemoShowTest.h"

#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

namespace scene_test
{
namespace
{
// The slides before the one looked at are passed in longer steps.
constexpr float kApproachStep = 0.25f;
// Every slide of the demo has come by then: one cycle of the show is shorter.
constexpr float kLastArrival = 600.0f;
} // namespace

void DemoShowTest::SetUp()
{
    ASSERT_TRUE(m_device.Device()) << m_device.Describe();
    m_scene.MakeCurrent(m_device.Device());
}

const QN_SlideContainer* DemoShowTest::ShowSlide(const char16_t* name, float settle)
{
    for (; m_time < kLastArrival; m_time += kApproachStep)
    {
        if (m_scene.Render(m_time, kPictureFit) != S_OK)
            return nullptr;
        const QN_SlideContainer* slide = m_scene.Show() ? m_scene.Show()->CurrentSlide() : nullptr;
        if (slide && slide->name.value == name)
            break;
    }
    if (m_time >= kLastArrival)
        return nullptr;
    Play(settle);
    return m_scene.Show()->CurrentSlide();
}

void DemoShowTest::Play(float seconds)
{
    for (const float until = m_time + seconds; m_time < until; m_time += kFrame)
        ASSERT_EQ(m_scene.Render(m_time, kPictureFit), S_OK);
}
} // namespace scene_test
