// What the sprite tests share: a current document whose layer shows a picture of a known size,
// a time line the test scripts, and a recording sprite control of 64-pixel sprites.
#pragma once

#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "particles/sprites/SpriteGeometry.h"
#include "tests/document/TimingTestSupport.h"
#include "tests/particles/SpriteTestControls.h"

#include <gtest/gtest.h>

namespace sprite_test
{
class SpriteTest : public ::testing::Test
{
protected:
    static constexpr int kPictureWidth = 640;
    static constexpr int kPictureHeight = 480;
    static constexpr unsigned int kSpriteSize = 64;

    void SetUp() override
    {
        QuorrixSeedRandom(1);
        MakeCurrentDocument(&m_document);
        m_document.GetLayerFrame().pictureWidth = kPictureWidth;
        m_document.GetLayerFrame().pictureHeight = kPictureHeight;
        control.size.value = kSpriteSize;
        auto line = std::make_unique<timing_test::ScriptedLine>(kPhaseShown, 1.0f);
        timeLine = line.get();
        control.timing.SetTimeLine(std::move(line));
    }
    void TearDown() override { MakeCurrentDocument(nullptr); }

    // Every sprite of the array square (an image of ratio 1) and fresh.
    static void MakeSquare(ParticleGeomArray& array, const QN_BaseSpriteProp& owner)
    {
        for (const auto& sprite : array.Sprites())
            sprite->InitGeometryForRatio(owner, 1.0f);
    }

    TestSpriteControl control;
    timing_test::ScriptedLine* timeLine = nullptr;

private:
    QVI_DocResManager m_document;
};
} // namespace sprite_test
