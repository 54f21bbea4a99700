// The quad that covers the screen or a rectangle of it: four vertices in triangle-strip order,
// bottom-left, top-left, bottom-right, top-right (screen y grows downward, so "bottom" has the
// larger y). Pure values: the vertex buffers that draw them live in QuadBuffer and ImageQuad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct ScreenQuadVertex
{
    float x, y, z, u, v;
};

// Corner indices in strip order.
enum ScreenQuadCorner
{
    kBottomLeft = 0,
    kTopLeft = 1,
    kBottomRight = 2,
    kTopRight = 3,
};

struct ScreenQuad
{
    static constexpr int kVertexCount = 4;

    ScreenQuad() { Reset(); }

    // Every x and y 0, every z 1.0, texture coordinates (0,1), (0,0), (1,1), (1,0).
    void Reset();

    // The corners of the rectangle (x, y, width, height); z and texture coordinates untouched.
    void SetRect(float x, float y, float width, float height);

    // Reset, then the corners of a back buffer of the given size.
    void FillViewport(uint32_t backBufferWidth, uint32_t backBufferHeight);

    // Every x times back-buffer width / width and every y times back-buffer height / height.
    // A zero width or height leaves that axis unscaled rather than making it infinite.
    void ScaleToScreen(float width, float height, uint32_t backBufferWidth,
                       uint32_t backBufferHeight);

    // Reset, then the picture placed in the box: Fit shows the whole picture centred with bars
    // on two sides; Fill covers the box, centred, cropping the picture. A picture or box with
    // no area gives the empty rectangle at the origin.
    void Fit(uint32_t pictureWidth, uint32_t pictureHeight, float boxWidth, float boxHeight);
    void Fill(uint32_t pictureWidth, uint32_t pictureHeight, float boxWidth, float boxHeight);

    // The rectangle as the corners give it.
    float Left() const { return vertices[kTopLeft].x; }
    float Top() const { return vertices[kTopLeft].y; }
    float Width() const { return vertices[kTopRight].x - vertices[kBottomLeft].x; }
    float Height() const { return vertices[kBottomRight].y - vertices[kTopLeft].y; }

    ScreenQuadVertex vertices[kVertexCount];
};

// The first frame's splash: a centred square whose side is two thirds of the back-buffer
// height, whatever the picture's aspect: side (int)(H x 2 / 3), top (int)((H - side) / 2), left
// (W - side) / 2 (not truncated); rhw 1, texture coordinates of the default quad.
ScreenQuad SplashSquare(uint32_t backBufferWidth, uint32_t backBufferHeight);

// What a viewport or render-target push saves: the view quad, and whether a viewport was
// active and which picture position the view had at that moment. A pop gives back exactly the
// enclosing view, so a viewport pushed inside a render-target pass or inside another viewport
// leaves the outer one as it was, and leaving the outermost push ends the nesting.
struct SavedView
{
    ScreenQuad quad;
    bool nested = false;
    int picturePosition = 1; // fit, the screen view's initial position
};

// The saved views of the viewport and render-target pushes, taken from the end. Every layer
// shares one (GetViewportStack).
class ViewportStack
{
public:
    void Push(const SavedView& view) { m_views.push_back(view); }
    // The newest entry, removed; nothing (and no change) when the stack is empty, so an
    // unpaired pop cannot take a view that is not there.
    std::optional<SavedView> Pop();
    bool Empty() const { return m_views.empty(); }
    size_t Size() const { return m_views.size(); }

private:
    std::vector<SavedView> m_views;
};

ViewportStack& GetViewportStack();
