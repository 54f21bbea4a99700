/*
 * Fits the whole picture inside the view quad, then derives from that fit rectangle the placement
 * matrix and a zoom about the picture's centre that depends on the picture position. Update runs
 * the chain: PlaceFit stores the rectangle and scale, SetPictureZoom works out the zoom, and
 * SetZoom keeps it both as a matrix and as offsets with inverse scales. MapViewPointToScreen reads
 * those offsets and inverse scales, so its results follow the latest Update or SetZoom.
 */
#include "show/view/ProjectionState.h"

#include "show/view/PictureRect.h"

#include "document/resources/LayerFrame.h"

namespace
{
constexpr float kNearPlane = -5000.0f;
constexpr float kFarPlane = 5000.0f;

D3DXMATRIX Identity()
{
    // The default constructor of D3DXMATRIX leaves the elements unset, so they are filled before
    // use.
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Left-handed look-at from (0, 0, -1) to the origin with y up.
D3DXMATRIX FrontView()
{
    // Seen from here x and y stay as they are and z grows by 1.
    const D3DXVECTOR3 eye(0.0f, 0.0f, -1.0f);
    const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX m;
    D3DXMatrixLookAtLH(&m, &eye, &at, &up);
    return m;
}

// Scaling (sx, sy, 1) followed by translation (tx, ty, 0).
D3DXMATRIX ScaleThenTranslate(float sx, float sy, float tx, float ty)
{
    D3DXMATRIX scaling;
    D3DXMATRIX translation;
    D3DXMatrixScaling(&scaling, sx, sy, 1.0f);
    D3DXMatrixTranslation(&translation, tx, ty, 0.0f);
    return scaling * translation;
}
} // namespace

D3DXMATRIX OrthoOverTarget(float width, float height)
{
    D3DXMATRIX m;
    if (width != 0.0f && height != 0.0f)
        return *D3DXMatrixOrthoOffCenterLH(&m, 0.0f, width, height, 0.0f, kNearPlane, kFarPlane);
    // x and y collapse to 0 while z keeps the usual depth mapping: scale 1 / 10000 and offset 0.5,
    // so z = 0 still lands at 0.5.
    D3DXMatrixScaling(&m, 0.0f, 0.0f, 1.0f / (kFarPlane - kNearPlane));
    m._43 = kNearPlane / (kNearPlane - kFarPlane);
    return m;
}

ProjectionState::ProjectionState()
    : m_placement(Identity()), m_zoom(Identity()), m_world(Identity()), m_view(FrontView()),
      m_projection(Identity()), m_further{Identity(), Identity()}
{
}

void ProjectionState::Update(const ProjectionUpdate& update)
{
    m_type = update.picturePosition;
    m_pictureWidth = static_cast<int>(update.pictureWidth);
    m_pictureHeight = static_cast<int>(update.pictureHeight);
    m_projection = OrthoOverTarget(static_cast<float>(update.quadWidth),
                                   static_cast<float>(update.quadHeight));
    const bool hasArea = update.quadWidth > 0 && update.quadHeight > 0 && update.pictureWidth > 0 &&
                         update.pictureHeight > 0;
    // PlaceFit divides by the picture and quad sizes, so a zero size must stop here; the reset
    // keeps the rectangle and zoom of an earlier update from lingering.
    if (!hasArea)
    {
        m_fitLeft = m_fitTop = m_fitRight = m_fitBottom = 0;
        m_scale = 1.0f;
        m_pixelsPerUnitX = m_pixelsPerUnitY = 1.0f;
        m_placement = Identity();
        SetZoom(0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    PlaceFit(update);

    const float a = static_cast<float>(update.quadWidth);
    const float b = static_cast<float>(update.quadHeight);
    // The fit rectangle in the pixels the zoom works in: the back buffer's, unless the quad is
    // a pushed viewport whose units are already pixels.
    const float A = update.keepQuad ? a : static_cast<float>(update.backBuffer.width);
    const float B = update.keepQuad ? b : static_cast<float>(update.backBuffer.height);
    // Converts quad units to pixels: an 800 wide quad over a 1600 wide back buffer doubles left
    // and width.
    const FitRect fit = {m_fitLeft * A / a, m_fitTop * B / b, (m_fitRight - m_fitLeft) * A / a,
                         (m_fitBottom - m_fitTop) * B / b};
    m_pixelsPerUnitX = SafeRatio(A, fit.width);
    m_pixelsPerUnitY = SafeRatio(B, fit.height);
    // m_scale counts picture pixels per quad unit, so its inverse shrinks the picture to the fit
    // rectangle before the move.
    m_placement = ScaleThenTranslate(1.0f / m_scale, 1.0f / m_scale, static_cast<float>(m_fitLeft),
                                     static_cast<float>(m_fitTop));
    SetPictureZoom(update.picturePosition, fit);
}

void ProjectionState::PlaceFit(const ProjectionUpdate& update)
{
    const float a = static_cast<float>(update.quadWidth);
    const float b = static_cast<float>(update.quadHeight);
    const float pw = static_cast<float>(update.pictureWidth);
    const float ph = static_cast<float>(update.pictureHeight);
    const float ratio = ph / pw;
    float width = a;
    float height = b;
    // A 1600 x 900 picture in an 800 x 600 quad has ratio 0.5625 against 0.75, so it spans the
    // width: height 450, top 75, scale 2.
    if (ratio <= b / a)
    {
        height = a * ratio;
        m_fitLeft = 0;
        m_fitTop = static_cast<int>((b - height) / 2.0f);
        m_scale = pw / a;
    }
    else
    {
        width = b / ratio;
        m_fitLeft = static_cast<int>((a - width) / 2.0f);
        m_fitTop = 0;
        m_scale = ph / b;
    }
    // Right and bottom start from the truncated left and top and are truncated again, so the
    // stored edges are whole units.
    m_fitRight = static_cast<int>(static_cast<float>(m_fitLeft) + width);
    m_fitBottom = static_cast<int>(static_cast<float>(m_fitTop) + height);
}

void ProjectionState::SetPictureZoom(int picturePosition, const FitRect& fit)
{
    // With equal margins, 2 * left + width is the full extent, so the ratio tells how far the fit
    // must grow to reach both edges: top 150 and height 900 give 1200 / 900 = 1.333.
    const float acrossX = SafeRatio(2.0f * fit.left + fit.width, fit.width);
    const float acrossY = SafeRatio(2.0f * fit.top + fit.height, fit.height);
    float zoomX = 1.0f;
    float zoomY = 1.0f;
    // A left of 0 is taken to mean that the gap lies above and below, so the vertical ratio then
    // drives both axes and keeps the proportions.
    if (picturePosition == kPictureFill)
        zoomX = zoomY = fit.left == 0.0f ? acrossY : acrossX;
    else if (picturePosition == kPictureStretch || picturePosition == kPictureExact)
    {
        zoomX = acrossX;
        zoomY = acrossY;
    }
    const float pw = static_cast<float>(m_pictureWidth);
    const float ph = static_cast<float>(m_pictureHeight);
    // The offset applies before the scaling, hence the division by the zoom: 1600 pixels at 1.333
    // give -200, and the centre 800 goes to 600 * 1.333 = 800, unmoved.
    SetZoom(SafeRatio((1.0f - zoomX) / 2.0f * pw, zoomX),
            SafeRatio((1.0f - zoomY) / 2.0f * ph, zoomY), zoomX, zoomY);
}

void ProjectionState::SetZoom(float offsetX, float offsetY, float scaleX, float scaleY)
{
    m_zoomOffsetX = offsetX;
    m_zoomOffsetY = offsetY;
    m_inverseZoomX = SafeRatio(1.0f, scaleX);
    m_inverseZoomY = SafeRatio(1.0f, scaleY);
    D3DXMATRIX translation;
    D3DXMATRIX scaling;
    D3DXMatrixTranslation(&translation, offsetX, offsetY, 0.0f);
    D3DXMatrixScaling(&scaling, scaleX, scaleY, 1.0f);
    m_zoom = translation * scaling;
}

float ProjectionState::MapThroughZoomX(float x) const
{
    // Undoes m_zoom while the divisor is 1 and the extra offset 0: with scale 1.333 and offset
    // -200, 0 maps to 200 and 1600 to 1400.
    return x * m_inverseZoomX / m_divisor - (m_zoomOffsetX / m_divisor + m_extraOffsetX);
}

float ProjectionState::MapThroughZoomY(float y) const
{
    return y * m_inverseZoomY / m_divisor - (m_zoomOffsetY / m_divisor + m_extraOffsetY);
}

D3DXVECTOR3 MapViewPointToScreen(const LayerFrame& frame, const ProjectionState& projection,
                                 const D3DXVECTOR3& point)
{
    const LayerFrame::Vertex* q = frame.placement;
    // The fraction is not clamped, so a point outside the quad maps outside the picture.
    const float across =
        static_cast<float>(frame.pictureWidth) * (point.x - q[0].x) / (q[3].x - q[0].x);
    const float down =
        static_cast<float>(frame.pictureHeight) * (point.y - q[1].y) / (q[2].y - q[1].y);
    return D3DXVECTOR3(projection.MapThroughZoomX(across), projection.MapThroughZoomY(down),
                       point.z);
}
