/*
 * Drives a ScreenView from a view quad, a picture size and a camera, and checks the matrices and
 * quads that come out. SetViewQuad or PlaceView fixes the view and projection, SetCameraView and
 * SetParallaxFactor supply what ComposeWorld adds to an object's matrix, and the accessors are
 * read last. Picture units go through View to render-target pixels and from there through
 * Projection to clip space; InverseView leads back. The hit test takes that way back through
 * CurrentViewSlot, which has to hold the view during the call. Most tests share one wide picture
 * in an 800 x 600 quad, so fit means a factor of 0.8 and 100 pixels of bar above and below.
 */
#include "show/view/ScreenView.h"

#include "document/params/RectangleParam.h"
#include "tests/showcore/MatrixChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A 1000 x 500 picture, all of it visible, in an 800 x 600 view quad at (x, y) on an 800 x 600
// target.
ScreenView ViewOfWidePicture(int position, float quadX = 0.0f, float quadY = 0.0f)
{
    ViewQuadDesc desc;
    desc.quad.SetRect(quadX, quadY, 800, 600);
    desc.pictureWidth = 1000;
    desc.pictureHeight = 500;
    desc.picturePosition = position;
    desc.renderTarget = {800, 600};
    desc.backBuffer = {800, 600};
    ScreenView view;
    // The last two arguments are the visible extents, apart from the picture size in the
    // description. Here they are equal; the zero-size test below passes them separately.
    view.SetViewQuad(desc, 1000, 500);
    return view;
}

// A rotation and a move together do not commute with the camera's scale and move, so a product
// taken in the wrong order in ComposeWorld gives a different matrix.
D3DXMATRIX SomeObjectMatrix()
{
    D3DXMATRIX rotation;
    D3DXMatrixRotationZ(&rotation, 0.3f);
    return rotation * MakeTranslation(12, -7, 3);
}
} // namespace

TEST(ScreenView, ViewMapsThePictureOntoItsPlacedRectangle)
{
    // Under fit the factor is 800 / 1000 = 0.8, so (1000, 500) lands on (800, 400 + 100). Under
    // fill it is 600 / 500 = 1.2, which gives (1200 - 200, 600). Stretch takes 0.8 across and 1.2
    // down.
    const struct
    {
        const char* fault;
        int position;
        float quadX, quadY;
        float left, top, right, bottom; // where picture corners (0,0) and (1000,500) land
    } cases[] = {
        {"fit: letterboxed at y 100", kPictureFit, 0, 0, 0, 100, 800, 500},
        {"fill: cropped at x -200", kPictureFill, 0, 0, -200, 0, 1000, 600},
        {"stretch: the whole quad", kPictureStretch, 0, 0, 0, 0, 800, 600},
        {"the view quad's own offset is added", kPictureFit, 30, 40, 30, 140, 830, 540},
    };
    for (const auto& c : cases)
    {
        const ScreenView view = ViewOfWidePicture(c.position, c.quadX, c.quadY);
        // Two opposite corners are enough to fix the scale and the offset on both axes.
        const D3DXVECTOR3 topLeft = MapPoint(view.View(), 0, 0);
        const D3DXVECTOR3 bottomRight = MapPoint(view.View(), 1000, 500);
        EXPECT_NEAR(topLeft.x, c.left, 1e-3) << c.fault;
        EXPECT_NEAR(topLeft.y, c.top, 1e-3) << c.fault;
        EXPECT_NEAR(bottomRight.x, c.right, 1e-3) << c.fault;
        EXPECT_NEAR(bottomRight.y, c.bottom, 1e-3) << c.fault;
        // Starts from the expected corner, not the computed one, so an error in View cannot cancel
        // out in its inverse.
        const D3DXVECTOR3 back = MapPoint(view.InverseView(), c.right, c.bottom);
        EXPECT_NEAR(back.x, 1000, 1e-2) << c.fault << ": the inverse maps back";
        EXPECT_NEAR(back.y, 500, 1e-2) << c.fault << ": the inverse maps back";
    }
}

// The projection takes render-target pixels, not picture units: its corners are (0, 0) and (800,
// 600), whatever the size of the picture.
TEST(ScreenView, ProjectionCoversTheRenderTargetWithYDown)
{
    const ScreenView view = ViewOfWidePicture(kPictureFit);
    const D3DXVECTOR3 topLeft = MapPoint(view.Projection(), 0, 0);
    const D3DXVECTOR3 bottomRight = MapPoint(view.Projection(), 800, 600);
    EXPECT_NEAR(topLeft.x, -1.0f, 1e-5);
    EXPECT_NEAR(topLeft.y, 1.0f, 1e-5) << "the top of the target is clip y +1";
    EXPECT_NEAR(bottomRight.x, 1.0f, 1e-5);
    EXPECT_NEAR(bottomRight.y, -1.0f, 1e-5);
}

// Effects that place lines in picture-relative units divide by the size of the target the view
// was last placed on: a render-target pass of another size must replace it, and its end
// restore it.
TEST(ScreenView, KeepsTheSizeOfTheTargetItWasLastPlacedOn)
{
    ScreenView view = ViewOfWidePicture(kPictureFit);
    EXPECT_EQ(view.TargetWidth(), 800.0f);
    EXPECT_EQ(view.TargetHeight(), 600.0f);
    const PictureRect pass = {0, 0, 2400, 1800};
    view.PlaceView(pass, 1000, 500, kPictureExact, {2400, 1800});
    EXPECT_EQ(view.TargetWidth(), 2400.0f) << "the pass's target";
    EXPECT_EQ(view.TargetHeight(), 1800.0f) << "the pass's target";
    // Nothing is pushed or popped here. The earlier size comes back by placing the view again with
    // it, so code that ends a pass has to keep the values it needs for this call.
    view.PlaceView({0, 0, 800, 600}, 1000, 500, kPictureFit, {800, 600});
    EXPECT_EQ(view.TargetWidth(), 800.0f) << "the back buffer again";
    EXPECT_EQ(view.TargetHeight(), 600.0f) << "the back buffer again";
}

// ComposeWorld has two outcomes: the object matrix unchanged, or object x camera x parallax. The
// position decides as well as the camera switch, and kPictureExact wins over a camera that is on.
TEST(ScreenView, ComposeWorldByCameraAndPosition)
{
    const D3DXMATRIX object = SomeObjectMatrix();
    const struct
    {
        const char* fault;
        int position;
        bool cameraOn;
        bool expectCameraAndParallax;
    } cases[] = {
        {"camera off: the object matrix itself", kPictureFit, false, false},
        {"position 3: the object matrix even with the camera on", kPictureExact, true, false},
        {"camera on: object x camera x parallax", kPictureFit, true, true},
    };
    for (const auto& c : cases)
    {
        ScreenView view = ViewOfWidePicture(c.position);
        view.SetCameraView(1000, 500, 300, 200, 1.5f, c.cameraOn);
        // Set in the rows without a camera too, which shows that the parallax is left out together
        // with the camera.
        view.SetParallaxFactor(0.5f);
        D3DXMATRIX world;
        view.ComposeWorld(&world, object);
        // Moves the camera's point (300, 200) to the origin, scales by 1.5 around it and puts it
        // at the picture's centre (500, 250).
        const D3DXMATRIX camera =
            MakeTranslation(-300, -200) * MakeScaling(1.5f, 1.5f) * MakeTranslation(500, 250);
        // The parallax is the camera's distance from the centre times the factor: (500 - 300) x
        // 0.5 = 100 and (250 - 200) x 0.5 = 25. It comes after the camera and so is not scaled by
        // the zoom.
        const D3DXMATRIX parallax = MakeTranslation((500 - 300) * 0.5f, (250 - 200) * 0.5f);
        const D3DXMATRIX expected = c.expectCameraAndParallax ? object * camera * parallax : object;
        EXPECT_TRUE(MatrixNear(world, expected)) << c.fault;
    }
}

// With the camera at (500, 250) the moves of -500 and +500 cancel and the scale is 1. The distance
// from the centre is 0, so the parallax offset is 0 whatever the factor.
TEST(ScreenView, CentredCameraAtZoomOneIsTheIdentity)
{
    ScreenView view = ViewOfWidePicture(kPictureFit);
    view.SetCameraView(1000, 500, 500, 250, 1.0f, true);
    EXPECT_TRUE(MatrixNear(view.Camera(), MakeIdentity()));
    EXPECT_EQ(view.ParallaxOffset().x, 0.0f);
    EXPECT_EQ(view.ParallaxOffset().y, 0.0f);
    EXPECT_EQ(view.ParallaxOffset().z, 0.0f);
}

TEST(ScreenView, BorderBandsSurroundTheVisibleArea)
{
    const ScreenView view = ViewOfWidePicture(kPictureFit);
    // W and H are the visible size and R is how far the bands reach outwards, all in picture
    // units, so the bands move and scale with the view.
    const float W = 1000, H = 500, R = 1000;
    // Indexed by band, vertex and axis. The inner edges lie exactly on the picture, at y 0, x 0, y
    // H and x W, and the bands overlap at the outer corners. The order of the bands and of their
    // vertices is part of what is checked, so a change to either must be made here too.
    const float expected[4][4][2] = {{{W + R, -R}, {W + R, 0}, {-R, -R}, {-R, 0}},        // above
                                     {{-R, -R}, {0, -R}, {-R, H + R}, {0, H + R}},        // left
                                     {{-R, H + R}, {-R, H}, {W + R, H + R}, {W + R, H}},  // below
                                     {{W + R, H + R}, {W, H + R}, {W + R, -R}, {W, -R}}}; // right
    for (int b = 0; b < ScreenView::kBorderCount; ++b)
    {
        for (int i = 0; i < kColorQuadVertices; ++i)
        {
            const ColorVertexXYZ& v = view.BorderQuad(b)[i];
            EXPECT_EQ(v.x, expected[b][i][0]) << "border " << b << " vertex " << i;
            EXPECT_EQ(v.y, expected[b][i][1]) << "border " << b << " vertex " << i;
            EXPECT_EQ(v.color, 0xff000000u) << "bands are opaque black";
        }
    }
    // Through the view, the band above ends exactly where the letterboxed picture starts.
    EXPECT_NEAR(MapPoint(view.View(), 0, 0).y, 100.0f, 1e-3);
    // -1000 x 0.8 + 100 = -700, far above the target's top edge at 0.
    EXPECT_NEAR(MapPoint(view.View(), -R, -R).y, 100.0f - R * 0.8f, 1e-2)
        << "the band reaches over the letterbox bar (100 pixels) and beyond";

    // A separate view, so the const one above keeps its bands. Resetting pulls in the positions
    // but leaves the colour opaque black.
    ScreenView reset = ViewOfWidePicture(kPictureFit);
    reset.ResetBorders();
    for (int b = 0; b < ScreenView::kBorderCount; ++b)
    {
        for (int i = 0; i < kColorQuadVertices; ++i)
        {
            EXPECT_EQ(reset.BorderQuad(b)[i].x, 0.0f) << "reset gives the empty rectangle";
            EXPECT_EQ(reset.BorderQuad(b)[i].color, 0xff000000u);
        }
    }
}

// The smaller the placed rectangle, the larger the value: a height of 400 gives 600 / 400 = 1.5. A
// cropped picture goes below 1, 800 / 1200 = 0.667, and is not raised to 1.
TEST(ScreenView, PixelsPerUnitFollowThePlacedRectangle)
{
    const struct
    {
        const char* fault;
        int position;
        float x, y;
    } cases[] = {
        {"fit: 800 / 800 and 600 / 400", kPictureFit, 1.0f, 1.5f},
        {"fill: 800 / 1200 and 600 / 600", kPictureFill, 800.0f / 1200.0f, 1.0f},
        {"stretch: the whole quad", kPictureStretch, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        const ScreenView view = ViewOfWidePicture(c.position);
        float x = 0, y = 0;
        view.GetPixelsPerUnit(&x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << c.fault;
        EXPECT_FLOAT_EQ(y, c.y) << c.fault;
    }
}

// Each row takes away one kind of size and runs the whole chain from the view quad to the world
// matrix. Finite values are all that is asked for, so the rows do not fix which matrix stands in
// for an empty view.
TEST(ScreenView, ZeroSizesGiveEmptyGeometryNotNaN)
{
    const struct
    {
        const char* fault;
        uint32_t pictureWidth, pictureHeight;
        float visibleWidth, visibleHeight, quadWidth, quadHeight;
        uint32_t targetWidth, targetHeight;
    } cases[] = {
        {"no visible area (a camera with zero extents)", 1000, 500, 0, 0, 800, 600, 800, 600},
        {"no picture", 0, 0, 0, 0, 800, 600, 800, 600},
        {"a view quad without area", 1000, 500, 1000, 500, 0, 0, 800, 600},
        {"no render target", 1000, 500, 1000, 500, 800, 600, 0, 0},
    };
    for (const auto& c : cases)
    {
        for (int position : {kPictureStretch, kPictureFit, kPictureFill})
        {
            ViewQuadDesc desc;
            desc.quad.SetRect(0, 0, c.quadWidth, c.quadHeight);
            desc.pictureWidth = c.pictureWidth;
            desc.pictureHeight = c.pictureHeight;
            desc.picturePosition = position;
            desc.renderTarget = {c.targetWidth, c.targetHeight};
            desc.backBuffer = {c.targetWidth, c.targetHeight};
            ScreenView view;
            view.SetViewQuad(desc, c.visibleWidth, c.visibleHeight);
            // The camera is on, so that ComposeWorld goes through the camera and parallax
            // products; with it off the identity would come back and prove nothing.
            view.SetCameraView(c.pictureWidth, c.pictureHeight, 0, 0, 1.0f, true);
            D3DXMATRIX world;
            view.ComposeWorld(&world, MakeIdentity());
            EXPECT_TRUE(MatrixIsFinite(view.View())) << c.fault << " position " << position;
            // A scale of 0 has no inverse, so a division by the determinant would show here as an
            // infinity or a NaN.
            EXPECT_TRUE(MatrixIsFinite(view.InverseView())) << c.fault << " position " << position;
            EXPECT_TRUE(MatrixIsFinite(view.Projection())) << c.fault << " position " << position;
            EXPECT_TRUE(MatrixIsFinite(world)) << c.fault << " position " << position;
            EXPECT_TRUE(MatrixIsFinite(view.ProjectionObject().Placement())) << c.fault;
            EXPECT_TRUE(MatrixIsFinite(view.ProjectionObject().Zoom())) << c.fault;
            float x = 0, y = 0;
            view.GetPixelsPerUnit(&x, &y);
            EXPECT_TRUE(std::isfinite(x) && std::isfinite(y))
                << c.fault << " position " << position;
        }
    }
}

// HitTest takes render-target pixels, while the rectangle's edges are in picture units. The view
// set in the slot supplies the way from one to the other, so the slot must be filled before the
// first call.
TEST(ScreenView, RectanglesHitTestThroughTheCurrentView)
{
    ScreenView view = ViewOfWidePicture(kPictureFit);
    MediaRectangle rect;
    rect.left.value = 0;
    rect.right.value = 100;
    rect.top.value = 0;
    rect.bottom.value = 100;
    CurrentViewSlot::Set(&view);
    // Render-target (40, 140) is picture (50, 50) under fit: 1.25 units per pixel, 100 down.
    EXPECT_TRUE(rect.HitTest(40, 140)) << "a point inside the rectangle in picture units";
    // (40 - 100) x 1.25 = -75, above the rectangle's top edge at 0.
    EXPECT_FALSE(rect.HitTest(40, 40)) << "the letterbox bar above the picture is no hit";
    EXPECT_FALSE(rect.HitTest(100, 140)) << "render-target x 100 is picture x 125";
    // The slot is reached through a static call and outlives this test's local view, so it is
    // emptied before the view goes away. The same step sets up the last check.
    CurrentViewSlot::Set(nullptr);
    EXPECT_FALSE(rect.HitTest(40, 140)) << "without a current view nothing is hit";
}
