// A slide of one dark colour on the environment's device, for drawing scene objects of the
// effect library on it one at a time and reading back what they drew: picture pixels are
// back-buffer pixels.
#pragma once

#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tests/effects/EffectFiles.h"
#include "tests/particles_device/DeviceEnvironment.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class SlideObjectDrawing : public ::testing::Test
{
protected:
    static constexpr uint32_t kDark = 0x202020;

    // The document of the dark slide, its further pictures and stored files.
    void Load(const std::vector<scene_test::SolidPicture>& pictures,
              const std::vector<scene_test::StoredFile>& files,
              const std::vector<scene_test::StoredPicture>& drawn)
    {
        m_document = LoadedDocument();
        m_device = EnvironmentDevice();
        ASSERT_TRUE(m_device && m_device->Device());
        scene_test::MakeUnitCurrent(m_device->Device(), m_view);
        const size_t bytes = size_t(kTestDeviceWidth) * kTestDeviceHeight * 3;
        const auto document = scene_test::PictureDocument(
            {{QN_SafePtr<QN_2D_Light>(new QN_2D_Light),
              Picture{kTestDeviceWidth, kTestDeviceHeight, 3, std::vector<uint8_t>(bytes, 0x20)},
              0.0f, 100.0f, 1.0f}},
            pictures, files, drawn);
        ASSERT_EQ(ReadDocument(document.data(), document.size(), m_document), S_OK);
        frames.clear();
    }

    void TearDown() override
    {
        m_document = LoadedDocument();
        CurrentViewSlot::Set(nullptr);
    }

    // The object alone on the slide, stretched, drawn at each time; every frame kept, the last
    // answered.
    scene_test::Frame DrawWith(std::unique_ptr<QN_ABObj_Constructor> object,
                               const std::vector<float>& times)
    {
        QN_SlideContainer& slide = *Slide();
        slide.DrawnList().push_back(std::move(object));
        slide.Build();
        slide.SetPicturePosition(kPictureStretch);
        for (float time : times)
        {
            scene_test::DrawFrame(m_document, m_device->Device(), time);
            frames.push_back(scene_test::ReadFrame(*m_device));
        }
        return frames.back();
    }

    QN_SlideContainer* Slide() { return m_document.show->Slides()[0].Get(); }

    std::vector<scene_test::Frame> frames;

private:
    TestDevice* m_device = nullptr;
    ScreenView m_view;
    LoadedDocument m_document;
};
