// A render unit's projection, view and picture-position state: the bridge between the picture's
// own units (the pixels of the slide's background picture, in which every scene object is
// placed) and the render target. The layer sets it through the camera; every draw reads it.
//
// Portable: the sizes of the device's surfaces come in with each call, and the device side
// (show/view/ScreenViewDevice.h) sets the transforms and draws the borders from these values.
#pragma once

#include "document/maths/ColourQuad.h"
#include "document/platform/Platform.h"
#include "show/view/PictureRect.h"
#include "show/view/ProjectionState.h"
#include "show/quads/ScreenQuad.h"

#include <cstdint>

// What the layer hands the camera, and the camera the screen view, when the view quad is set.
struct ViewQuadDesc
{
    ScreenQuad quad;
    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
    int picturePosition = kPictureFit;
    // The layer's nested-viewport flag: the quad is the pushed view, not the back buffer.
    bool keepQuad = false;
    // Render target 0 and the back buffer of the current device.
    SurfaceSize renderTarget;
    SurfaceSize backBuffer;
};

class ScreenView
{
public:
    static constexpr int kBorderCount = 4;
    // How far beyond the visible area the black bands reach, in picture units.
    static constexpr float kBorderReach = 1000.0f;

    ScreenView();

    // Places the picture's visible part in the view quad and updates the projection object.
    void SetViewQuad(const ViewQuadDesc& desc, float visibleWidth, float visibleHeight);
    // The view quad's rectangle, the visible part of the picture and the picture position.
    void PlaceView(const PictureRect& viewQuad, float visibleWidth, float visibleHeight,
                   int picturePosition, SurfaceSize renderTarget);
    // The camera's matrix for its position (x, y) and zoom over a target of the given size.
    void SetCameraView(uint32_t targetWidth, uint32_t targetHeight, float x, float y, float zoom,
                       bool cameraOn);
    // The parallax of an object: a translation by the parallax offset times factor.
    void SetParallaxFactor(float factor);

    // The world matrix for drawing an object placed by the object matrix.
    D3DXMATRIX* ComposeWorld(D3DXMATRIX* out, const D3DXMATRIX& object) const;

    // Every border quad becomes the empty rectangle in opaque black.
    void ResetBorders();
    // Render-target pixels per picture unit.
    void GetPixelsPerUnit(float* x, float* y) const;

    const D3DXMATRIX& Projection() const { return m_projection; }
    const D3DXMATRIX& View() const { return m_view; }
    const D3DXMATRIX& InverseView() const { return m_inverseView; }
    const D3DXMATRIX& Placement() const { return m_placement; }
    const D3DXMATRIX& SecondInverse() const { return m_secondInverse; }
    const D3DXMATRIX& Camera() const { return m_camera; }
    const D3DXMATRIX& Parallax() const { return m_parallax; }
    const D3DXVECTOR3& ParallaxOffset() const { return m_parallaxOffset; }
    float VisibleWidth() const { return m_visibleWidth; }
    float VisibleHeight() const { return m_visibleHeight; }
    float PictureWidth() const { return m_pictureWidth; }
    float PictureHeight() const { return m_pictureHeight; }
    float ViewQuadWidth() const { return m_viewQuadWidth; }
    float ViewQuadHeight() const { return m_viewQuadHeight; }
    // The pixel size of the target the view was last placed on (0 before any placement).
    float TargetWidth() const { return m_targetWidth; }
    float TargetHeight() const { return m_targetHeight; }
    bool CameraOn() const { return m_cameraOn; }
    int PicturePositionMode() const { return m_picturePosition; }
    const ColorVertexXYZ* BorderQuad(int index) const { return m_borders[index]; }
    ProjectionState& ProjectionObject() { return m_projectionState; }
    const ProjectionState& ProjectionObject() const { return m_projectionState; }

private:
    void PlaceBorders();

    D3DXMATRIX m_projection;
    D3DXMATRIX m_view;
    D3DXMATRIX m_inverseView;
    D3DXMATRIX m_placement;
    D3DXMATRIX m_secondInverse;
    D3DXMATRIX m_camera;
    D3DXMATRIX m_parallax;
    D3DXVECTOR3 m_parallaxOffset{0.0f, 0.0f, 0.0f};
    float m_visibleWidth = 0.0f;
    float m_visibleHeight = 0.0f;
    float m_pictureWidth = 0.0f;
    float m_pictureHeight = 0.0f;
    float m_viewQuadWidth = 0.0f;
    float m_viewQuadHeight = 0.0f;
    float m_targetWidth = 0.0f;
    float m_targetHeight = 0.0f;
    bool m_cameraOn = false;
    ColorVertexXYZ m_borders[kBorderCount][kColorQuadVertices];
    int m_picturePosition = kPictureFit;
    ProjectionState m_projectionState;
};

// The thread-local slot that holds the current unit's screen view (null when none is current).
// Making a view current also lets rectangle parameters hit-test through it.
class CurrentViewSlot
{
public:
    static ScreenView* Get();
    static void Set(ScreenView* view);
};
