// Shared pieces of the flow, rain and screen-edge tests: an 800 x 600 picture in a current
// document, a sprite placed by hand, and frames of a tenth of a second on the view clock.
#pragma once

#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "effects/sprites/Flow.h"
#include "particles/sprites/SpriteParticle.h"

#include <gtest/gtest.h>

namespace flow_test
{
class FlowTest : public ::testing::Test
{
protected:
    static constexpr int kPictureWidth = 800;
    static constexpr int kPictureHeight = 600;
    static constexpr float kFrameStep = 0.1f;

    void SetUp() override
    {
        QuorrixSeedRandom(1);
        MakeCurrentDocument(&m_document);
        m_document.GetLayerFrame().pictureWidth = kPictureWidth;
        m_document.GetLayerFrame().pictureHeight = kPictureHeight;
    }
    void TearDown() override { MakeCurrentDocument(nullptr); }

    // A square sprite of half extent `half` at (x, y), unscaled, going the flow's way with no
    // wobble, at no edge.
    static SpriteParticle SpriteAt(float x, float y, float half)
    {
        SpriteParticle sprite;
        sprite.position = D3DXVECTOR3(x, y, 0.0f);
        sprite.halfWidth = half;
        sprite.halfHeight = half;
        sprite.motion[0] = D3DXVECTOR3(1.0f, 1.0f, 0.0f);
        return sprite;
    }

    // A flow to the right at 100 pixels a second, as its runtime copy sees it.
    static QN_FlowConstructor RightwardFlow()
    {
        QN_FlowConstructor flow;
        flow.speed = 100.0f;
        return QN_FlowConstructor(flow);
    }

    // One frame a tenth of a second on: the clock, then the sprite moved, as the sprite array
    // does it (the event flag cleared first).
    static void Frame(QN_FlowConstructor& flow, SpriteParticle& sprite)
    {
        AdvanceClock(flow);
        flow.eventFlag = false;
        flow.UpdateParticle(sprite);
    }

    static void AdvanceClock(QN_ViewObjCtrl& owner)
    {
        owner.AdvanceTime(owner.LastTime() + kFrameStep);
    }

private:
    QVI_DocResManager m_document;
};
} // namespace flow_test
