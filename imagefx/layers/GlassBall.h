// The maths of the glass-ball layer: its generated textures (the hemisphere's bump map, the
// disc mask, the backdrop gradient), the ball's placement over the backdrop picture, the program's
// scroll clock and the transforms of the ball's passes. Portable.
#pragma once

#include "document/platform/Platform.h"
#include "show/quads/ScreenQuad.h"

#include <cstdint>
#include <vector>

// The ball's and the stand's vertex (XYZ | TEX2, 28 bytes): the second pair is not used; the
// picture's coordinates are generated from the camera-space position.
struct GlassVertex
{
    float x, y, z;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(GlassVertex) == 28, "XYZ|TEX2 vertex layout");

constexpr uint32_t kGlassBumpSide = 256;
constexpr uint32_t kGlassMaskSide = 1024;
constexpr uint32_t kGlassGradientSide = 256;

// The V16U16 slopes of a hemisphere of radius 128 over 256 x 256 texels, row by row, two int16
// (U, V) per texel: atan of the height step to the right and downwards, times 16297.466; zero
// outside the hemisphere and in the last column.
std::vector<int16_t> GlassBumpTexels();
// The A8 mask over 1024 x 1024 texels: 0 inside the disc of radius 508 about the centre, 255
// outside it.
std::vector<uint8_t> GlassMaskTexels();
// The gradient's colour (0x00RRGGBB, alpha 0) of each of its 256 rows, from the top colour to
// the bottom one (COLORREFs), each channel truncated.
std::vector<uint32_t> GlassGradientRows(COLORREF top, COLORREF bottom);

// A version 1 record's speed in the version 2 scale: floor(2 raw / 3) + 33.
unsigned int GlassSpeedOfOldRecord(unsigned int raw);

// Where the eye stands, how deep the picture is refracted, and how far it swings.
struct BallParams
{
    float eyeDistance = -600.0f;
    float refractionDepth = 1.0f;
    float swingAmplitude = 0.0f;
};
BallParams BallParamsFor(unsigned int ballSize, unsigned int magnification, float fracY, float ky);

// The inverse scales and offsets with which the backdrop picture is placed in the view (the
// camera off): fit 1 and 0; stretch each axis's fitted size over the view's; fill the smaller
// of the two for both axes; offsets (s - 1) x picture size / 2.
struct BackdropScales
{
    float sx = 1.0f, sy = 1.0f, ox = 0.0f, oy = 0.0f;
};
BackdropScales BackdropScalesFor(int picturePosition, float fittedWidth, float fittedHeight,
                                 float viewWidth, float viewHeight, uint32_t pictureWidth,
                                 uint32_t pictureHeight);
// The placement (zoom) matrix of the scales: translation by the offsets, then scaling by their
// reciprocals (none for a scale of 0).
D3DXMATRIX BackdropZoom(const BackdropScales& scales);

// What the placement of the ball over its backdrop needs from the view.
struct BallPlacementInput
{
    float quadWidth = 0.0f, quadHeight = 0.0f;
    uint32_t pictureWidth = 0, pictureHeight = 0; // the backdrop picture
    // The ball's picture position, which places the backdrop picture.
    int picturePosition = 1;
    // A viewport is pushed: the quad's units are the target's pixels already.
    bool nested = false;
    uint32_t backBufferWidth = 0, backBufferHeight = 0;
};

struct BallPlacement
{
    BackdropScales scales;
    // The fitted backdrop rectangle, zoomed about its top-left corner and moved by the offsets.
    ScreenQuad backdrop;
    float kx = 1.0f, ky = 1.0f, offX = 0.0f, offY = 0.0f;
    float fracX = 1.0f, fracY = 1.0f;
    // Left, right, top and bottom.
    ScreenQuad bars[4];
};
// The backdrop picture fitted into the quad keeping its aspect, and what the fit leaves
// uncovered. A backdrop without size fills the quad, without offsets.
BallPlacement PlaceBall(const BallPlacementInput& input);

// The scroll position every glass-ball layer of the program shares, and the time of its last
// step (taken from the first time it is given).
struct GlassScrollClock
{
    float total = 0.0f;
    float previousTime = 0.0f;
    bool started = false;

    // total += (time - previous) x speed x 0.0625, unclamped; the time becomes the previous.
    void Step(float time, float speed);
};
GlassScrollClock& ProgramScrollClock();

// The swing, a triangle wave from -1 to 1 of period 2 in the scroll total.
float GlassSwing(float total);
// How far the scroll quads are moved, as a fraction of the target: animation mode 1 scrolls one
// way, mode 2 the other.
float GlassScrollFraction(float total, int animationMode);
// The two scroll quads over a target of the given size: the picture shifted by the fraction,
// and the same shifted left by the target's width.
void GlassScrollQuads(float fraction, float targetWidth, float targetHeight, ScreenQuad& a,
                      ScreenQuad& b);

// What the transforms of a ball pass need.
struct BallTransformInput
{
    bool bumpPass = false;
    POINT offset = {0, 0};
    float kx = 1.0f, ky = 1.0f, offX = 0.0f, offY = 0.0f, fracX = 1.0f, fracY = 1.0f;
    BallParams params;
    float swing = 0.0f;
    // The current target (back buffer, or the pushed view) and the current view quad.
    float targetWidth = 0.0f, targetHeight = 0.0f;
    float viewWidth = 0.0f, viewHeight = 0.0f;
    int backdropMode = 0;
    unsigned int magnification = 0;
    uint32_t pictureWidth = 0, pictureHeight = 0;   // the layer's background picture
    uint32_t backdropWidth = 0, backdropHeight = 0; // the backdrop picture
};

struct BallTransforms
{
    D3DXMATRIX world, view, projection;
    // The texture-1 transform of the camera-space position (two coordinates).
    D3DXMATRIX texture;
};
BallTransforms BallTransformsFor(const BallTransformInput& input);
// The texture-1 transform of the mask pass: the backdrop's zoom and offsets undone.
D3DXMATRIX MaskPassTexture(const D3DXMATRIX& texture, const BallTransformInput& input);
