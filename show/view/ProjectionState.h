// The projection object of a screen view: the picture-position zoom and the placement of the
// picture's fit rectangle inside the view quad, read by the layer kinds and effects that map
// points through the zoom.
#pragma once

#include "document/platform/Platform.h"

#include <cstdint>

struct LayerFrame;

struct SurfaceSize
{
    uint32_t width = 0;
    uint32_t height = 0;
};

struct ProjectionUpdate
{
    int quadWidth = 0;
    int quadHeight = 0;
    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
    int picturePosition = 1;
    // Set for a pushed viewport: the quad's own units are the pixels.
    bool keepQuad = false;
    SurfaceSize backBuffer;
};

// The orthographic projection over a width x height target with y growing downward and z from
// -5000 to 5000. A target without area collapses every point to the origin instead of dividing
// by zero.
D3DXMATRIX OrthoOverTarget(float width, float height);

class ProjectionState
{
public:
    ProjectionState();

    void Update(const ProjectionUpdate& update);
    void SetZoom(float offsetX, float offsetY, float scaleX, float scaleY);

    // A point's coordinate mapped back through the zoom.
    float MapThroughZoomX(float x) const;
    float MapThroughZoomY(float y) const;

    const D3DXMATRIX& Placement() const { return m_placement; }
    const D3DXMATRIX& Zoom() const { return m_zoom; }
    const D3DXMATRIX& World() const { return m_world; }
    const D3DXMATRIX& View() const { return m_view; }
    const D3DXMATRIX& Projection() const { return m_projection; }
    // The glass-ball layer multiplies the first with the zoom matrix.
    D3DXMATRIX& FurtherMatrix(int index) { return m_further[index]; }
    float InverseZoomX() const { return m_inverseZoomX; }
    float InverseZoomY() const { return m_inverseZoomY; }
    float ZoomOffsetX() const { return m_zoomOffsetX; }
    float ZoomOffsetY() const { return m_zoomOffsetY; }
    int Type() const { return m_type; }
    int PictureWidth() const { return m_pictureWidth; }
    int PictureHeight() const { return m_pictureHeight; }
    float PixelsPerUnitX() const { return m_pixelsPerUnitX; }
    float PixelsPerUnitY() const { return m_pixelsPerUnitY; }
    float Scale() const { return m_scale; }
    int FitLeft() const { return m_fitLeft; }
    int FitTop() const { return m_fitTop; }
    int FitRight() const { return m_fitRight; }
    int FitBottom() const { return m_fitBottom; }

private:
    struct FitRect
    {
        float left, top, width, height;
    };

    void PlaceFit(const ProjectionUpdate& update);
    void SetPictureZoom(int picturePosition, const FitRect& fit);

    D3DXMATRIX m_placement;
    D3DXMATRIX m_zoom;
    D3DXMATRIX m_world;
    D3DXMATRIX m_view;
    D3DXMATRIX m_projection;
    float m_inverseZoomX = 1.0f;
    float m_inverseZoomY = 1.0f;
    float m_zoomOffsetX = 0.0f;
    float m_zoomOffsetY = 0.0f;
    // Never changed by the player; kept for the readers that map points through the zoom.
    float m_divisor = 1.0f;
    float m_extraOffsetY = 0.0f;
    float m_extraOffsetX = 0.0f;
    D3DXMATRIX m_further[2];
    int m_type = 1;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    float m_pixelsPerUnitX = 1.0f;
    float m_pixelsPerUnitY = 1.0f;
    float m_scale = 1.0f;
    int m_fitLeft = 0;
    int m_fitTop = 0;
    int m_fitRight = 0;
    int m_fitBottom = 0;
};

// A point of the back buffer mapped to the picture's pixels: its place across the frame's
// placement quad (corner 0 to corner 3 across, corner 1 to corner 2 down) times the picture's
// width and height, then back through the projection's zoom; z unchanged. Across a placement
// quad without width or height a point maps to an infinite or NaN place, inside no rectangle.
D3DXVECTOR3 MapViewPointToScreen(const LayerFrame& frame, const ProjectionState& projection,
                                 const D3DXVECTOR3& point);
