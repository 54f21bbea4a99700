// Checks that every layer kind's portable tests share.
#pragma once

#include "show/layer/Layer.h"
#include "show/view/ScreenView.h"
#include "tests/slideshow/SlideTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace imagefx_test
{
// A layer kind draws over its whole view: over a 320 x 200 view quad at the origin it collects
// that quad as its one rectangle.
inline void ExpectCollectsTheWholeView(QN_2D_Light& layer)
{
    ScreenView view;
    CurrentViewSlot::Set(&view);
    ScreenQuad quad;
    quad.SetRect(0, 0, 320, 200);
    layer.SetViewQuad(quad);
    std::vector<ViewRect> rects;
    EXPECT_TRUE(layer.CollectRects(rects));
    CurrentViewSlot::Set(nullptr);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 0.0f);
    EXPECT_EQ(rects[0].top, 0.0f);
    EXPECT_EQ(rects[0].width, 320.0f);
    EXPECT_EQ(rects[0].height, 200.0f);
}

// No cut of a layer kind's record, taken every step bytes, reads as a layer.
inline void ExpectCutRecordsRefused(const std::vector<uint8_t>& record, size_t step)
{
    for (size_t cut = 1; cut < record.size(); cut += step)
    {
        const std::vector<uint8_t> shorter(record.begin(), record.begin() + cut);
        bool atEnd = false;
        EXPECT_FALSE(slide_test::ReadLayerBytes(shorter, atEnd)) << "a record cut at " << cut;
    }
}
} // namespace imagefx_test
