/*
 * Feeds one ProjectionUpdate into a fresh ProjectionState and checks the values derived from it:
 * the integer fit rectangle, the scale, the pixels per unit, the zoom and the three matrices. The
 * quad, picture and back-buffer sizes go in together with the position, and the accessors are read
 * after that single Update. The first test covers the numbers by position, the next two follow the
 * zoom and placement matrices with traced points, and the last puts zero sizes through the same
 * path. Expected matrices are built with the helpers of MatrixChecks.h, whose products apply from
 * left to right.
 */
#include "show/view/ProjectionState.h"

#include "tests/showcore/MatrixChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Each call starts from a default state, so nothing of an earlier update can leak into a row. The
// state is returned by value and can be read without the update that made it.
ProjectionState Updated(int quadWidth, int quadHeight, uint32_t pictureWidth,
                        uint32_t pictureHeight, int position, bool keepQuad, SurfaceSize backBuffer)
{
    ProjectionUpdate update;
    update.quadWidth = quadWidth;
    update.quadHeight = quadHeight;
    update.pictureWidth = pictureWidth;
    update.pictureHeight = pictureHeight;
    update.picturePosition = position;
    update.keepQuad = keepQuad;
    update.backBuffer = backBuffer;
    ProjectionState state;
    state.Update(update);
    return state;
}
} // namespace

// The fit rectangle is the same for fit, fill and stretch: 800 x 400 at y 100 for a 1000 x 500
// picture in 800 x 600. The position changes the zoom instead. Fit keeps 1 on both axes, stretch
// takes 800 / 800 = 1 and 600 / 400 = 1.5, and fill uses the larger of these, 1.5, on both.
TEST(ProjectionState, FitRectangleScaleAndZoomByPosition)
{
    const struct
    {
        const char* fault;
        int quadWidth, quadHeight;
        uint32_t pictureWidth, pictureHeight;
        int position;
        bool keepQuad;
        SurfaceSize backBuffer;
        // Edges, not a size, and whole numbers: a 2:1 picture in the 1 x 1 quad would be 0.5 high,
        // and the row expects top and bottom both at 0.
        int left, top, right, bottom;
        // Scale is picture units per quad unit along the side that limits the fit: 1000 / 800 =
        // 1.25 for the wide picture, 1000 / 600 for the tall one. In the 800 x 600 rows pixelsX
        // and pixelsY are the quad's size over the fit's size, 600 / 400 = 1.5. The pushed
        // viewport gives 300 / 200 = 1.5 from its own 300, not from the back buffer's 1200. A fit
        // without height expects 0, not infinity.
        float scale, pixelsX, pixelsY, zoomX, zoomY;
    } cases[] = {
        {"fit of a wide picture: letterboxed, no zoom",
         800,
         600,
         1000,
         500,
         1,
         false,
         {800, 600},
         0,
         100,
         800,
         500,
         1.25f,
         1.0f,
         1.5f,
         1.0f,
         1.0f},
        {"fill zooms both axes to cover the height",
         800,
         600,
         1000,
         500,
         2,
         false,
         {800, 600},
         0,
         100,
         800,
         500,
         1.25f,
         1.0f,
         1.5f,
         1.5f,
         1.5f},
        {"stretch zooms each axis on its own",
         800,
         600,
         1000,
         500,
         0,
         false,
         {800, 600},
         0,
         100,
         800,
         500,
         1.25f,
         1.0f,
         1.5f,
         1.0f,
         1.5f},
        {"a tall picture: pillarboxed, scale from the height",
         800,
         600,
         500,
         1000,
         2,
         false,
         {800, 600},
         250,
         0,
         550,
         600,
         1000.0f / 600.0f,
         800.0f / 300.0f,
         1.0f,
         800.0f / 300.0f,
         800.0f / 300.0f},
        {"a unit view quad measured in back-buffer pixels",
         1,
         1,
         1000,
         500,
         1,
         false,
         {800, 600},
         0,
         0,
         1,
         0,
         1000.0f,
         1.0f,
         0.0f,
         1.0f,
         1.0f},
        {"a pushed viewport keeps its own pixels",
         400,
         300,
         1000,
         500,
         1,
         true,
         {1600, 1200},
         0,
         50,
         400,
         250,
         2.5f,
         1.0f,
         1.5f,
         1.0f,
         1.0f},
    };
    for (const auto& c : cases)
    {
        const ProjectionState s = Updated(c.quadWidth, c.quadHeight, c.pictureWidth,
                                          c.pictureHeight, c.position, c.keepQuad, c.backBuffer);
        EXPECT_EQ(s.FitLeft(), c.left) << c.fault;
        EXPECT_EQ(s.FitTop(), c.top) << c.fault;
        EXPECT_EQ(s.FitRight(), c.right) << c.fault;
        EXPECT_EQ(s.FitBottom(), c.bottom) << c.fault;
        EXPECT_FLOAT_EQ(s.Scale(), c.scale) << c.fault;
        EXPECT_FLOAT_EQ(s.PixelsPerUnitX(), c.pixelsX) << c.fault;
        EXPECT_FLOAT_EQ(s.PixelsPerUnitY(), c.pixelsY) << c.fault;
        // The state hands out the reciprocal of the zoom, so a zoom in the table must not be 0.
        EXPECT_FLOAT_EQ(s.InverseZoomX(), 1.0f / c.zoomX) << c.fault;
        EXPECT_FLOAT_EQ(s.InverseZoomY(), 1.0f / c.zoomY) << c.fault;
        EXPECT_EQ(s.Type(), c.position) << c.fault;
    }
}

TEST(ProjectionState, ZoomOffsetsCentreTheZoomedPicture)
{
    const ProjectionState s = Updated(800, 600, 1000, 500, 2, false, {800, 600});
    // (1 - 1.5) / 2 x 1000 / 1.5 and (1 - 1.5) / 2 x 500 / 1.5.
    EXPECT_NEAR(s.ZoomOffsetX(), -166.6667f, 1e-3);
    // The offset is applied before the scale. The left edge goes to (0 - 166.67) x 1.5 = -250 and
    // the right to (1000 - 166.67) x 1.5 = 1250, which leaves the centre at 500.
    EXPECT_NEAR(s.ZoomOffsetY(), -83.3333f, 1e-3);
    EXPECT_TRUE(MatrixNear(
        s.Zoom(), MakeTranslation(-166.6667f, -83.3333f) * MakeScaling(1.5f, 1.5f), 1e-3f));
    // This maps the other way, from zoomed to unzoomed: 1500 / 1.5 = 1000, less the offset of
    // -166.67.
    EXPECT_NEAR(s.MapThroughZoomX(1500.0f), 1000.0f + 166.6667f, 1e-2);
}

TEST(ProjectionState, PlacementScalesPictureUnitsIntoTheFit)
{
    const ProjectionState s = Updated(800, 600, 1000, 500, 1, false, {800, 600});
    // The scale is 1 / 1.25 = 0.8 and must come before the move: in the other order the 100 would
    // shrink to 80. The corner (1000, 500) lands on (800, 400 + 100).
    EXPECT_TRUE(MatrixNear(s.Placement(), MakeScaling(0.8f, 0.8f) * MakeTranslation(0, 100)));
    const D3DXVECTOR3 corner = MapPoint(s.Placement(), 1000, 500);
    EXPECT_NEAR(corner.x, 800.0f, 1e-3);
    EXPECT_NEAR(corner.y, 500.0f, 1e-3);
    // The quad's bottom right is clip (1, -1), since y grows downwards in the quad and upwards in
    // clip space.
    const D3DXVECTOR3 clip = MapPoint(s.Projection(), 800, 600);
    EXPECT_NEAR(clip.x, 1.0f, 1e-5) << "the projection spans the quad";
    EXPECT_NEAR(clip.y, -1.0f, 1e-5);
}

TEST(ProjectionState, ZeroSizesGiveNoNaN)
{
    const struct
    {
        const char* fault;
        int quadWidth, quadHeight;
        uint32_t pictureWidth, pictureHeight;
        SurfaceSize backBuffer;
    } cases[] = {
        {"no picture", 800, 600, 0, 0, {800, 600}},
        {"a picture without height", 800, 600, 1000, 0, {800, 600}},
        {"a quad without area", 0, 0, 1000, 500, {800, 600}},
        {"no back buffer", 800, 600, 1000, 500, {0, 0}},
    };
    for (const auto& c : cases)
    {
        // Positions 0 to 3 are run against every zero size, because each can take another path to
        // the zoom and so another division.
        for (int position = 0; position <= 3; ++position)
        {
            const ProjectionState s = Updated(c.quadWidth, c.quadHeight, c.pictureWidth,
                                              c.pictureHeight, position, false, c.backBuffer);
            EXPECT_TRUE(MatrixIsFinite(s.Placement())) << c.fault << " position " << position;
            EXPECT_TRUE(MatrixIsFinite(s.Zoom())) << c.fault << " position " << position;
            EXPECT_TRUE(MatrixIsFinite(s.Projection())) << c.fault << " position " << position;
            EXPECT_TRUE(std::isfinite(s.PixelsPerUnitX()) && std::isfinite(s.PixelsPerUnitY()))
                << c.fault << " position " << position;
            EXPECT_TRUE(std::isfinite(s.InverseZoomX()) && std::isfinite(s.ZoomOffsetX()))
                << c.fault << " position " << position;
        }
    }
}
