// A point of the back buffer mapped to the picture's pixels through the layer frame's placement
// and the zoom.
#include "document/resources/LayerFrame.h"
#include "show/view/ProjectionState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// An 800 x 600 picture placed over x 100 to 500 and y 50 to 350 of the back buffer.
LayerFrame PlacedFrame()
{
    LayerFrame frame;
    frame.pictureWidth = 800;
    frame.pictureHeight = 600;
    frame.placement[0] = {100, 350, 1, 0, 1}; // bottom left
    frame.placement[1] = {100, 50, 1, 0, 0};  // top left
    frame.placement[2] = {500, 350, 1, 1, 1}; // bottom right
    frame.placement[3] = {500, 50, 1, 1, 0};  // top right
    return frame;
}
} // namespace

TEST(MapViewPointToScreen, ScalesAcrossThePlacementThenMapsBackThroughTheZoom)
{
    const struct
    {
        const char* what;
        float offsetX, offsetY, scaleX, scaleY;
        D3DXVECTOR3 point, expected;
    } cases[] = {
        {"no zoom: the placement's corner", 0, 0, 1, 1, {100, 50, 7}, {0, 0, 7}},
        {"no zoom: a quarter across, half down", 0, 0, 1, 1, {200, 200, 0}, {200, 300, 0}},
        // 200 x 0.5 - 30 and 300 x 0.25 - 40.
        {"zoomed 2 and 4, offset 30 and 40", 30, 40, 2, 4, {200, 200, 0}, {70, 35, 0}},
    };
    for (const auto& c : cases)
    {
        ProjectionState projection;
        projection.SetZoom(c.offsetX, c.offsetY, c.scaleX, c.scaleY);
        const D3DXVECTOR3 mapped = MapViewPointToScreen(PlacedFrame(), projection, c.point);
        EXPECT_FLOAT_EQ(mapped.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(mapped.y, c.expected.y) << c.what;
        EXPECT_EQ(mapped.z, c.expected.z) << c.what;
    }
}

TEST(MapViewPointToScreen, APlacementWithoutAreaMapsNowhereInThePicture)
{
    const LayerFrame unplaced; // every corner at x 0 and y 0
    const D3DXVECTOR3 mapped =
        MapViewPointToScreen(unplaced, ProjectionState(), D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(std::isfinite(mapped.x));
    EXPECT_FALSE(std::isfinite(mapped.y));
}
