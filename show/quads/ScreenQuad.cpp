/*
 * Places a four-corner quad on the screen and keeps the stack of saved views. Placement has two
 * stages: Reset restores z, rhw-style 1 and the default texture coordinates, then SetRect moves
 * only x and y, so a quad can be placed again without losing its texture mapping. FillViewport,
 * Fit and Fill run both stages; ScaleToScreen instead multiplies whatever corners are already
 * there.
 */
#include "show/quads/ScreenQuad.h"

#include "show/view/PictureRect.h"

namespace
{
// Indexed by ScreenQuadCorner. The bottom corners have v 1, so v grows downward like screen y and
// the picture stands upright.
constexpr float kDefaultUV[ScreenQuad::kVertexCount][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};

void PlaceRect(ScreenQuad& quad, const PictureRect& rect)
{
    quad.Reset();
    quad.SetRect(rect.x, rect.y, rect.width, rect.height);
}
} // namespace

void ScreenQuad::Reset()
{
    for (int i = 0; i < kVertexCount; ++i)
        vertices[i] = {0.0f, 0.0f, 1.0f, kDefaultUV[i][0], kDefaultUV[i][1]};
}

void ScreenQuad::SetRect(float x, float y, float width, float height)
{
    const float corners[kVertexCount][2] = {
        {x, y + height}, {x, y}, {x + width, y + height}, {x + width, y}};
    for (int i = 0; i < kVertexCount; ++i)
    {
        vertices[i].x = corners[i][0];
        vertices[i].y = corners[i][1];
    }
}

void ScreenQuad::FillViewport(uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    Reset();
    SetRect(0.0f, 0.0f, static_cast<float>(backBufferWidth), static_cast<float>(backBufferHeight));
}

void ScreenQuad::ScaleToScreen(float width, float height, uint32_t backBufferWidth,
                               uint32_t backBufferHeight)
{
    // The scaling is about the origin, so positions move as well as sizes: with width 960 on a
    // 1920 back buffer, a left edge at 100 goes to 200. Calling it twice scales twice.
    const float sx = width == 0.0f ? 1.0f : static_cast<float>(backBufferWidth) / width;
    const float sy = height == 0.0f ? 1.0f : static_cast<float>(backBufferHeight) / height;
    for (ScreenQuadVertex& vertex : vertices)
    {
        vertex.x *= sx;
        vertex.y *= sy;
    }
}

void ScreenQuad::Fit(uint32_t pictureWidth, uint32_t pictureHeight, float boxWidth, float boxHeight)
{
    PlaceRect(*this,
              PlacePictureRect(static_cast<float>(pictureWidth), static_cast<float>(pictureHeight),
                               boxWidth, boxHeight, kPictureFit));
}

void ScreenQuad::Fill(uint32_t pictureWidth, uint32_t pictureHeight, float boxWidth,
                      float boxHeight)
{
    PlaceRect(*this,
              PlacePictureRect(static_cast<float>(pictureWidth), static_cast<float>(pictureHeight),
                               boxWidth, boxHeight, kPictureFill));
}

ScreenQuad SplashSquare(uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    const float height = static_cast<float>(backBufferHeight);
    // On a 1280 x 800 back buffer the side is 533, the top 133 (from 133.5) and the left 373.5.
    const int side = static_cast<int>(height * 2.0f / 3.0f);
    const int top = static_cast<int>((height - static_cast<float>(side)) / 2.0f);
    const float left = (static_cast<float>(backBufferWidth) - static_cast<float>(side)) / 2.0f;
    ScreenQuad quad;
    quad.SetRect(left, static_cast<float>(top), static_cast<float>(side), static_cast<float>(side));
    return quad;
}

std::optional<SavedView> ViewportStack::Pop()
{
    if (m_views.empty())
        return std::nullopt;
    // Copied out first, because pop_back ends the life of the element that back() refers to.
    SavedView top = m_views.back();
    m_views.pop_back();
    return top;
}

ViewportStack& GetViewportStack()
{
    static ViewportStack stack;
    return stack;
}
