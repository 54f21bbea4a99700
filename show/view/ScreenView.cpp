/*
 * Turns the view quad, the visible picture size and the camera into the matrices that drawing and
 * hit-testing read. SetViewQuad places the view and its borders through PlaceView and then updates
 * the projection object. SetCameraView centres on the visible size stored by PlaceView, and
 * SetParallaxFactor scales the offset stored by SetCameraView, so they belong in that order before
 * ComposeWorld combines the results. The current view is kept per thread, and hit-testing reaches
 * it through a registered callback.
 */
#include "show/view/ScreenView.h"

#include "document/params/RectangleParam.h"

namespace
{
constexpr uint32_t kBorderColour = 0xff000000u;

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXMATRIX Translation(float x, float y)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, 0.0f);
    return m;
}

D3DXMATRIX Scaling(float x, float y)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, x, y, 1.0f);
    return m;
}

void SetCorners(ColorVertexXYZ* quad, const float (&corners)[kColorQuadVertices][2])
{
    for (int i = 0; i < kColorQuadVertices; ++i)
        quad[i] = {corners[i][0], corners[i][1], 0.0f, kBorderColour};
}

// Without a current view both outputs stay untouched and the caller gets false.
bool CurrentScreenMatrices(D3DXMATRIX& first, D3DXMATRIX& second)
{
    const ScreenView* view = CurrentViewSlot::Get();
    if (!view)
        return false;
    first = view->InverseView();
    second = view->SecondInverse();
    return true;
}

// Each thread sees its own pointer, null at first. The slot does not own the view, so it must be
// replaced or cleared before that view is destroyed.
thread_local ScreenView* t_currentView = nullptr;
} // namespace

ScreenView::ScreenView()
    : m_projection(Identity()), m_view(Identity()), m_inverseView(Identity()),
      m_placement(Identity()), m_secondInverse(Identity()), m_camera(Identity()),
      m_parallax(Identity())
{
    // The border array has no initialiser of its own, so it is filled here for readers that come
    // before the first placement.
    ResetBorders();
}

void ScreenView::SetViewQuad(const ViewQuadDesc& desc, float visibleWidth, float visibleHeight)
{
    const ScreenQuadVertex* v = desc.quad.vertices;
    // Each edge is taken from a single corner, which presumes an upright rectangle; a tilted quad
    // would lose its slant.
    const PictureRect viewQuad = {v[kBottomLeft].x, v[kTopLeft].y,
                                  v[kTopRight].x - v[kBottomLeft].x,
                                  v[kBottomRight].y - v[kTopLeft].y};
    PlaceView(viewQuad, visibleWidth, visibleHeight, desc.picturePosition, desc.renderTarget);
    m_pictureWidth = static_cast<float>(desc.pictureWidth);
    m_pictureHeight = static_cast<float>(desc.pictureHeight);
    ProjectionUpdate update;
    // The projection object works in whole units, so a width of 799.5 becomes 799 here, while
    // PlaceView above keeps the fraction.
    update.quadWidth = static_cast<int>(viewQuad.width);
    update.quadHeight = static_cast<int>(viewQuad.height);
    update.pictureWidth = desc.pictureWidth;
    update.pictureHeight = desc.pictureHeight;
    update.picturePosition = desc.picturePosition;
    update.keepQuad = desc.keepQuad;
    update.backBuffer = desc.backBuffer;
    m_projectionState.Update(update);
}

void ScreenView::PlaceView(const PictureRect& viewQuad, float visibleWidth, float visibleHeight,
                           int picturePosition, SurfaceSize renderTarget)
{
    m_visibleWidth = visibleWidth;
    m_visibleHeight = visibleHeight;
    m_viewQuadWidth = viewQuad.width;
    m_viewQuadHeight = viewQuad.height;
    m_picturePosition = picturePosition;
    m_targetWidth = static_cast<float>(renderTarget.width);
    m_targetHeight = static_cast<float>(renderTarget.height);
    m_projection = OrthoOverTarget(m_targetWidth, m_targetHeight);

    const PictureRect placed = PlacePictureRect(visibleWidth, visibleHeight, viewQuad.width,
                                                viewQuad.height, picturePosition);
    const float sx = SafeRatio(placed.width, visibleWidth);
    const float sy = SafeRatio(placed.height, visibleHeight);
    const float tx = viewQuad.x + placed.x;
    const float ty = viewQuad.y + placed.y;
    // Vectors multiply from the left, so scaling comes first. Fitting 400 x 300 into a 200 x 100
    // quad at the origin gives scale 1/3 and tx 33.3, which sends (400, 300) to (166.7, 100).
    m_view = Scaling(sx, sy) * Translation(tx, ty);
    // Inverted by hand so that a view without area maps back to nothing instead of failing.
    m_inverseView = Translation(-tx, -ty) * Scaling(SafeRatio(1.0f, sx), SafeRatio(1.0f, sy));
    PlaceBorders();
}

void ScreenView::PlaceBorders()
{
    // The bands surround the visible area in picture units and overlap at the corners, leaving no
    // gap there. For 400 x 300 the upper one covers x from -1000 to 1400 and y from -1000 to 0.
    const float w = m_visibleWidth;
    const float h = m_visibleHeight;
    const float r = kBorderReach;
    const float above[kColorQuadVertices][2] = {{w + r, -r}, {w + r, 0}, {-r, -r}, {-r, 0}};
    const float left[kColorQuadVertices][2] = {{-r, -r}, {0, -r}, {-r, h + r}, {0, h + r}};
    const float below[kColorQuadVertices][2] = {{-r, h + r}, {-r, h}, {w + r, h + r}, {w + r, h}};
    const float right[kColorQuadVertices][2] = {{w + r, h + r}, {w, h + r}, {w + r, -r}, {w, -r}};
    SetCorners(m_borders[0], above);
    SetCorners(m_borders[1], left);
    SetCorners(m_borders[2], below);
    SetCorners(m_borders[3], right);
}

void ScreenView::SetCameraView(uint32_t targetWidth, uint32_t targetHeight, float x, float y,
                               float zoom, bool cameraOn)
{
    m_cameraOn = cameraOn;
    // Brings the camera position to the origin, zooms about it, then moves it to the middle of the
    // visible area. With 400 x 300 visible, camera (100, 50) and zoom 2, the point (110, 50) lands
    // at (220, 150).
    m_camera = Translation(-x, -y) * Scaling(zoom, zoom) *
               Translation(m_visibleWidth / 2.0f, m_visibleHeight / 2.0f);
    // Zero when the camera stands at the target's centre. m_parallax is not rebuilt here, so it
    // keeps the old offset until SetParallaxFactor runs again.
    m_parallaxOffset = D3DXVECTOR3(static_cast<float>(targetWidth) / 2.0f - x,
                                   static_cast<float>(targetHeight) / 2.0f - y, 0.0f);
}

void ScreenView::SetParallaxFactor(float factor)
{
    // An offset of (100, 100) with factor 0.5 shifts by (50, 50); factor 0 leaves objects in
    // place.
    m_parallax = Translation(m_parallaxOffset.x * factor, m_parallaxOffset.y * factor);
}

D3DXMATRIX* ScreenView::ComposeWorld(D3DXMATRIX* out, const D3DXMATRIX& object) const
{
    // Exact units are already target pixels, so camera, placement and parallax are all skipped.
    if (m_picturePosition == kPictureExact)
    {
        *out = object;
        return out;
    }
    *out = object * (m_cameraOn ? m_camera : m_placement);
    // Parallax multiplies last, so the camera's zoom does not enlarge the shift.
    if (m_cameraOn)
        *out = *out * m_parallax;
    return out;
}

void ScreenView::ResetBorders()
{
    for (ColorVertexXYZ(&quad)[kColorQuadVertices] : m_borders)
    {
        for (ColorVertexXYZ& vertex : quad)
            vertex = {0.0f, 0.0f, 0.0f, kBorderColour};
    }
}

void ScreenView::GetPixelsPerUnit(float* x, float* y) const
{
    // Compares the view quad with the rectangle the picture takes in it, not with the picture's
    // own size. Fitting 400 x 300 into 200 x 100 gives x = 200 / 133.3 = 1.5 and y = 1; an empty
    // rectangle gives 0 for both.
    const float quadWidth = static_cast<float>(static_cast<int>(m_viewQuadWidth));
    const float quadHeight = static_cast<float>(static_cast<int>(m_viewQuadHeight));
    PictureRect placed = {0.0f, 0.0f, quadWidth, quadHeight};
    if (m_picturePosition == kPictureFit || m_picturePosition == kPictureFill)
        placed = PlacePictureRect(m_visibleWidth, m_visibleHeight, quadWidth, quadHeight,
                                  m_picturePosition);
    *x = SafeRatio(m_viewQuadWidth, placed.width);
    *y = SafeRatio(m_viewQuadHeight, placed.height);
}

ScreenView* CurrentViewSlot::Get()
{
    return t_currentView;
}

void CurrentViewSlot::Set(ScreenView* view)
{
    t_currentView = view;
    // The callback looks up the slot of whichever thread calls it, so it stays valid after the
    // slot is set to null and then reports false.
    SetScreenMatricesSource(&CurrentScreenMatrices);
}
