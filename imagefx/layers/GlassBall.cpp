/*
 * Computes the glass ball's textures, placement and transforms from plain numbers, without a
 * device. PlaceBall fits the backdrop picture into the view; the zoom, offsets and covered
 * fractions it yields are inputs of BallParamsFor and BallTransformsFor, and MaskPassTexture then
 * adapts the resulting texture matrix for the mask. GlassSwing and GlassScrollFraction turn a
 * running scroll total into a position within a cycle. The program's scroll clock is the only
 * state kept here between calls.
 */
#include "imagefx/layers/GlassBall.h"

#include "document/maths/Truncation.h"
#include "show/view/PictureRect.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kBumpRadius = 128;
constexpr double kSlopeScale = 16297.466;
constexpr int kMaskHalf = 512;
constexpr int64_t kMaskRadiusSquared = 258064; // 508 squared
constexpr float kScrollRate = 0.0625f;
constexpr float kQuarterTurn = 0.7853982f;
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 3000.0f;
constexpr float kEyeDistance = -600.0f;
constexpr float kBallHalf = 250.0f;

// The hemisphere's height over any texel, 0 outside its radius.
double HemisphereHeight(int x, int y)
{
    const int d = (x - kBumpRadius) * (x - kBumpRadius) + (y - kBumpRadius) * (y - kBumpRadius);
    return d <= kBumpRadius * kBumpRadius ? std::sqrt(double(kBumpRadius * kBumpRadius - d)) : 0.0;
}

bool InsideHemisphere(int x, int y)
{
    return (x - kBumpRadius) * (x - kBumpRadius) + (y - kBumpRadius) * (y - kBumpRadius) <=
           kBumpRadius * kBumpRadius;
}

int16_t Slope(double step)
{
    // atan stays within a quarter turn either way, so the product stays within about 25600 and
    // fits an int16; the cast drops the fraction towards zero.
    return static_cast<int16_t>(std::atan(step) * kSlopeScale);
}

uint8_t GradientChannel(int top, int bottom, uint32_t row)
{
    // Row 255 gives the bottom value exactly. The difference is taken in signed ints, so a channel
    // may also fall: from 100 to 0, row 51 gives 80.
    const float value = float(top) + float(bottom - top) * float(row) / 255.0f;
    return static_cast<uint8_t>(TruncateToInt32(value));
}

float Truncated(float value)
{
    return float(TruncateToInt32(value));
}

// The aspect of a picture, or the view's when the picture has no size.
float AspectOr(uint32_t width, uint32_t height, float viewAspect)
{
    return width > 0 && height > 0 ? float(width) / float(height) : viewAspect;
}

D3DXMATRIX Perspective(float aspect)
{
    D3DXMATRIX m;
    D3DXMatrixPerspectiveFovLH(&m, kQuarterTurn, aspect, kNearPlane, kFarPlane);
    return m;
}
} // namespace

std::vector<int16_t> GlassBumpTexels()
{
    std::vector<int16_t> texels(size_t(kGlassBumpSide) * kGlassBumpSide * 2, 0);
    for (int y = 0; y < int(kGlassBumpSide); ++y)
    {
        for (int x = 0; x < int(kGlassBumpSide); ++x)
        {
            if (!InsideHemisphere(x, y) || x == int(kGlassBumpSide) - 1)
                continue;
            const double h = HemisphereHeight(x, y);
            int16_t* texel = &texels[(size_t(y) * kGlassBumpSide + size_t(x)) * 2];
            // Heights come from the formula and not from stored texels, so asking for row 256
            // below the last row is harmless. At the centre (128, 128) the height is 128 and its
            // neighbour's about 127.996, which gives a slope of 63 in both channels; where the
            // surface rises towards the neighbour the slope is negative.
            texel[0] = Slope(h - HemisphereHeight(x + 1, y));
            texel[1] = Slope(h - HemisphereHeight(x, y + 1));
        }
    }
    return texels;
}

std::vector<uint8_t> GlassMaskTexels()
{
    std::vector<uint8_t> texels(size_t(kGlassMaskSide) * kGlassMaskSide);
    for (int row = 0; row < int(kGlassMaskSide); ++row)
    {
        for (int column = 0; column < int(kGlassMaskSide); ++column)
        {
            // The centre is texel 512, so in row 512 the columns 4 to 1020 are inside the disc and
            // columns 3 and 1021 are the first outside it.
            const int64_t x = column - kMaskHalf, y = row - kMaskHalf;
            texels[size_t(row) * kGlassMaskSide + size_t(column)] =
                x * x + y * y <= kMaskRadiusSquared ? 0 : 255;
        }
    }
    return texels;
}

std::vector<uint32_t> GlassGradientRows(COLORREF top, COLORREF bottom)
{
    std::vector<uint32_t> rows(kGlassGradientSide);
    for (uint32_t y = 0; y < kGlassGradientSide; ++y)
    {
        const uint32_t red = GradientChannel(GetRValue(top), GetRValue(bottom), y);
        const uint32_t green = GradientChannel(GetGValue(top), GetGValue(bottom), y);
        const uint32_t blue = GradientChannel(GetBValue(top), GetBValue(bottom), y);
        // A COLORREF holds red in its lowest byte, while the texel wants it above green and blue:
        // pure red 0x000000FF becomes 0x00FF0000.
        rows[y] = red << 16 | green << 8 | blue;
    }
    return rows;
}

unsigned int GlassSpeedOfOldRecord(unsigned int raw)
{
    // The 64-bit product keeps a large raw value from wrapping before the division. Raw 100 gives
    // 66 + 33 = 99.
    return static_cast<unsigned int>(2ull * raw / 3ull + 33ull);
}

BallParams BallParamsFor(unsigned int ballSize, unsigned int magnification, float fracY, float ky)
{
    const float s = float(ballSize);
    const float m = float(magnification) * 0.5f;
    BallParams params;
    params.eyeDistance = kEyeDistance / (s * 0.75f / 100.0f + 0.25f) / (fracY * ky);
    params.refractionDepth =
        (fracY * s * ky / 100.0f * 1.105f + 0.385f) * 1.05f * (m / 100.0f + 1.0f);
    params.swingAmplitude = m * 0.125f / 100.0f + 0.125f;
    return params;
}

BackdropScales BackdropScalesFor(int picturePosition, float fittedWidth, float fittedHeight,
                                 float viewWidth, float viewHeight, uint32_t pictureWidth,
                                 uint32_t pictureHeight)
{
    BackdropScales s;
    const float across = SafeRatio(fittedWidth, viewWidth);
    const float down = SafeRatio(fittedHeight, viewHeight);
    if (picturePosition == kPictureStretch)
    {
        s.sx = across;
        s.sy = down;
    }
    else if (picturePosition == kPictureFill)
        s.sx = s.sy = std::min(across, down);
    else
        return s;
    // A 400 x 400 picture fitted as 600 x 600 into an 800 x 600 view has across 0.75 and down 1.
    // Stretch then gives ox = -0.25 x 400 / 2 = -50 and oy = 0; fill uses 0.75 on both axes and
    // gives -50 twice.
    s.ox = (s.sx - 1.0f) * float(pictureWidth) / 2.0f;
    s.oy = (s.sy - 1.0f) * float(pictureHeight) / 2.0f;
    return s;
}

D3DXMATRIX BackdropZoom(const BackdropScales& s)
{
    const float zx = SafeRatio(1.0f, s.sx), zy = SafeRatio(1.0f, s.sy);
    D3DXMATRIX zoom;
    D3DXMatrixIdentity(&zoom);
    zoom._11 = zx;
    zoom._22 = zy;
    zoom._41 = s.ox * zx;
    zoom._42 = s.oy * zy;
    return zoom;
}

// A view without area places nothing: the placement keeps its neutral values.
BallPlacement PlaceBall(const BallPlacementInput& in)
{
    BallPlacement p;
    const float w = Truncated(in.quadWidth), h = Truncated(in.quadHeight);
    if (!(w > 0.0f && h > 0.0f))
        return p;
    const float pw = float(in.pictureWidth), ph = float(in.pictureHeight);
    PictureRect fitted = {0.0f, 0.0f, w, h};
    if (pw > 0.0f && ph > 0.0f)
    {
        const float c = ph / pw;
        // A picture relatively taller than the view takes its full height and is centred across;
        // otherwise it takes the full width. A 400 x 400 picture in 800 x 600 has c = 1 > 0.75, so
        // it is 600 wide and starts at x = 100.
        if (c > h / w)
            fitted = {(w - h / c) / 2.0f, 0.0f, h / c, h};
        else
            fitted = {0.0f, (h - w * c) / 2.0f, w, w * c};
    }
    p.scales = BackdropScalesFor(in.picturePosition, fitted.width, fitted.height, w, h,
                                 in.pictureWidth, in.pictureHeight);
    const BackdropScales& s = p.scales;
    const D3DXMATRIX zoom = BackdropZoom(s);
    ScreenQuad rect;
    rect.SetRect(fitted.x, fitted.y, fitted.width, fitted.height);
    if (!in.nested)
        rect.ScaleToScreen(in.quadWidth, in.quadHeight, in.backBufferWidth, in.backBufferHeight);
    const float x0 = rect.Left(), y0 = rect.Top();
    const float right = x0 + rect.Width(), bottom = y0 + rect.Height();

    p.kx = zoom._11;
    p.ky = zoom._22;
    // The matrix offsets are in picture pixels and are converted here to the rectangle's units.
    // For that 400 x 400 picture with stretch, nested, kx is 1.333 and offX is -66.7 x 600 / 400 =
    // -100, so the corners at 100 and 700 move to 0 and 800.
    p.offX = SafeRatio(zoom._41 * (right - x0), pw);
    p.offY = SafeRatio(zoom._42 * (bottom - y0), ph);
    p.backdrop = rect;
    for (ScreenQuadVertex& v : p.backdrop.vertices)
    {
        v.x = x0 + p.kx * (v.x - x0) + p.offX;
        v.y = y0 + p.ky * (v.y - y0) + p.offY;
    }
    const float coveredWidth = p.kx * (right - x0), coveredHeight = p.ky * (bottom - y0);
    // The added 1 counts a margin of at least one pixel on both sides when the rectangle starts at
    // 0, so a full cover stays just below 1: 800 / 802 = 0.998.
    p.fracX = coveredWidth / (coveredWidth + 2.0f * (Truncated(p.kx * x0) + 1.0f));
    p.fracY = coveredHeight / (coveredHeight + 2.0f * (Truncated(p.ky * y0) + 1.0f));

    const float px = SafeRatio(s.ox * s.sx * coveredWidth, pw);
    const float py = SafeRatio(s.oy * s.sy * coveredHeight, ph);
    const float xl = x0 + px, xr = x0 + s.sx * (right - x0) + px;
    const float yt = y0 + py, yb = y0 + s.sy * (bottom - y0) + py;
    // In fit the scales are 1 and px is 0, so a rectangle from 100 to 700 gives side bars 101
    // wide; the extra pixel makes up for what truncation drops.
    p.bars[0].SetRect(0.0f, 0.0f, Truncated(xl) + 1.0f, Truncated(yb - yt));
    p.bars[1].SetRect(xr, 0.0f, Truncated(xl) + 1.0f, Truncated(yb - yt));
    p.bars[2].SetRect(0.0f, 0.0f, Truncated(xr - xl), Truncated(yt) + 1.0f);
    p.bars[3].SetRect(0.0f, yb, Truncated(xr - xl), Truncated(yt) + 1.0f);
    return p;
}

void GlassScrollClock::Step(float time, float speed)
{
    // The first call only sets the time base and adds nothing; otherwise the whole time before it
    // would count as scrolling. A repeated step with the same time adds nothing either, so layers
    // sharing the clock do not speed it up within one frame time.
    if (!started)
    {
        previousTime = time;
        started = true;
    }
    total += (time - previousTime) * speed * kScrollRate;
    previousTime = time;
}

GlassScrollClock& ProgramScrollClock()
{
    static GlassScrollClock clock;
    return clock;
}

float GlassSwing(float total)
{
    const float s = total * 0.5f;
    // Totals 0, 0.5, 1 and 2 give 1, 0, -1 and 1. Taking floor rather than truncating keeps the
    // wave continuous for negative totals.
    return std::fabs((s - std::floor(s)) * 2.0f - 1.0f) * 2.0f - 1.0f;
}

float GlassScrollFraction(float total, int animationMode)
{
    const float e = total * (animationMode == 1 ? -0.5f : 0.5f);
    // The result lies from 0 up to 1 for either sign: a total of 0.5 gives 0.75 in mode 1 and 0.25
    // in any other mode.
    return e - std::floor(e);
}

void GlassScrollQuads(float fraction, float targetWidth, float targetHeight, ScreenQuad& a,
                      ScreenQuad& b)
{
    // With a fraction of 0.25 and a width of 800 the quads start at 200 and -600, so they meet at
    // 200 and together cover the target.
    a.SetRect(targetWidth * fraction, 0.0f, targetWidth, targetHeight);
    b.SetRect(targetWidth * (fraction - 1.0f), 0.0f, targetWidth, targetHeight);
}

// Divisions by the target and the covered fractions take 0 for a view without area; a
// background picture taller than wide (integer quotient 0) shifts as a square one does.
BallTransforms BallTransformsFor(const BallTransformInput& in)
{
    const float eye = in.params.eyeDistance;
    const float viewAspect = in.viewHeight > 0.0f ? in.viewWidth / in.viewHeight : 1.0f;
    float x0 = ((float(in.offset.x) + kBallHalf) * in.kx - kBallHalf +
                SafeRatio(SafeRatio(in.offX * 500.0f, in.targetWidth), in.fracX)) *
               (eye / kEyeDistance);
    // The divisor's sign is opposite to that of x0, which turns the downward offset into the
    // upward y of the world: at eye distance -600, without zoom or offsets, an offset of (100,
    // 100) gives (100, -100).
    float y0 = ((float(in.offset.y) + kBallHalf) * in.ky - kBallHalf +
                SafeRatio(SafeRatio(in.offY * 500.0f, in.targetHeight), in.fracY)) *
               (eye / -kEyeDistance);
    if (in.backdropMode == 1)
    {
        y0 *= in.fracY;
        x0 *= viewAspect * in.fracX;
    }
    float su = 0.0f, sv = 0.0f, depth = in.fracY;
    if (in.bumpPass)
    {
        // The halving is an integer division, unlike the one in BallParamsFor: magnification 51
        // counts as 25 and gives 1.25, and 100 gives 1.
        const float g = 1.5f - float(in.magnification / 2) * 0.02f * 0.5f;
        const uint32_t quotient = in.pictureHeight > 0 ? in.pictureWidth / in.pictureHeight : 0;
        const float q = float(std::max<uint32_t>(quotient, 1));
        su = in.params.swingAmplitude * in.swing - SafeRatio(x0, in.targetWidth) * g / q;
        sv = SafeRatio(y0, in.targetHeight) * g;
        depth = in.params.refractionDepth;
    }
    BallTransforms t;
    D3DXMatrixTranslation(&t.world, x0, y0, 0.0f);
    const D3DXVECTOR3 eyePoint(0.0f, 0.0f, eye), at(0.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&t.view, &eyePoint, &at, &up);
    t.projection = Perspective(viewAspect);
    const bool backdropAspect = !in.bumpPass && in.backdropMode != 0;
    const D3DXMATRIX p2 =
        Perspective(backdropAspect ? AspectOr(in.backdropWidth, in.backdropHeight, viewAspect)
                                   : AspectOr(in.pictureWidth, in.pictureHeight, viewAspect));
    const float distance =
        std::sqrt(t.view._41 * t.view._41 + t.view._42 * t.view._42 + t.view._43 * t.view._43);
    // The eye looks at the origin along z, so distance is the eye distance without its sign. _34
    // is 1 in this projection; distance 600 and depth 1 give about 601.2.
    const float d = p2._33 * distance * depth + p2._34;
    D3DXMatrixIdentity(&t.texture);
    t.texture._11 = SafeRatio(p2._11, d) * 0.5f;
    t.texture._22 = SafeRatio(p2._22, d) * -0.5f;
    // Only the horizontal shift is wrapped, which keeps it from growing; the 0.5 terms map the
    // projected range -1 to 1 onto 0 to 1, with v flipped by the negative scale.
    t.texture._41 = su - std::floor(su) + 0.5f;
    t.texture._42 = sv + 0.5f;
    return t;
}

D3DXMATRIX MaskPassTexture(const D3DXMATRIX& texture, const BallTransformInput& in)
{
    D3DXMATRIX t = texture;
    t._11 = SafeRatio(t._11, in.kx);
    t._22 = SafeRatio(t._22, in.ky);
    // The offset has to come off before the division by the zoom. With _41 = 0.5, offX = -100, a
    // covered width of 800 and kx = 1.333 the result is 0.625 / 1.333 = 0.469.
    t._41 = SafeRatio(t._41 - SafeRatio(in.offX, in.targetWidth * in.fracX), in.kx);
    t._42 = SafeRatio(t._42 - SafeRatio(in.offY, in.targetHeight * in.fracY), in.ky);
    return t;
}
