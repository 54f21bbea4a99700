// The fixture of the tests that look at the demo document's objects on their slides: the
// saver's own scene on a small test device, played on the test's own clock.
#pragma once

#include "show/scene/MonitorScene.h"
#include "tests/device/TestDevice.h"

#include <gtest/gtest.h>

class QN_SlideContainer;

namespace scene_test
{
class DemoShowTest : public ::testing::Test
{
protected:
    static constexpr UINT kWidth = 256, kHeight = 192;
    // The test clock's frame while a slide is looked at.
    static constexpr float kFrame = 0.05f;

    void SetUp() override;

    // Plays on until the named slide shows, then `settle` seconds more (past its fade-in);
    // null when the slide never comes.
    const QN_SlideContainer* ShowSlide(const char16_t* name, float settle = 1.0f);
    // Plays frames for the seconds.
    void Play(float seconds);

    TestDevice m_device{kWidth, kHeight};
    MonitorScene m_scene;
    float m_time = 0.0f;
};
} // namespace scene_test
