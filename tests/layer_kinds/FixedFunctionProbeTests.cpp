// What the fixed-function layer kinds (lake, glass ball) need of the device, probed on the one
// the tests run on: the bump-environment stage with V8U8 and V16U16 bump maps under a set 2 x 2
// matrix, stage-1 coordinates generated from the camera-space position through a
// two-coordinate texture transform, A8 alpha carried through the stages, untransformed vertices
// with two coordinate sets, and D3DX's copy of a colour normal map into V8U8.
//
// Each probe draws the feature and, beside it, the same picture with the expected coordinates
// written into the vertices, and compares the two read-backs.
#include "document/holders/ComPtr.h"
#include "tests/device/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{
constexpr UINT kSide = 64;

// Untransformed vertex with two coordinate sets (XYZ | TEX2, 28 bytes), the lake's and the
// glass ball's vertex.
struct Vertex2
{
    float x, y, z, u0, v0, u1, v1;
};
static_assert(sizeof(Vertex2) == 28, "XYZ|TEX2 vertex layout");
constexpr DWORD kFvfXYZTex2 = D3DFVF_XYZ | D3DFVF_TEX2;

struct Shift
{
    float du, dv;
};

using TexelWriter = std::function<void(uint8_t* row, UINT y)>;

DX_ComPtr<IDirect3DTexture9> MakeTexture(IDirect3DDevice9* device, UINT side, D3DFORMAT format,
                                         const TexelWriter& write)
{
    DX_ComPtr<IDirect3DTexture9> texture;
    if (FAILED(device->CreateTexture(side, side, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr)))
        return {};
    D3DLOCKED_RECT locked = {};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return {};
    for (UINT y = 0; y < side; ++y)
        write(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, y);
    texture->UnlockRect(0);
    return texture;
}

// Red rises with u and green with v, four steps a texel: a shift of the coordinates shows as a
// shift of red and green.
DX_ComPtr<IDirect3DTexture9> GradientTexture(IDirect3DDevice9* device)
{
    return MakeTexture(device, kSide, D3DFMT_A8R8G8B8, [](uint8_t* row, UINT y) {
        auto* texels = reinterpret_cast<uint32_t*>(row);
        for (UINT x = 0; x < kSide; ++x)
            texels[x] = 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | 0x40;
    });
}

// One offset in every texel of a small bump map.
DX_ComPtr<IDirect3DTexture9> ConstantBumpMap(IDirect3DDevice9* device, D3DFORMAT format, int du,
                                             int dv)
{
    return MakeTexture(device, 4, format, [=](uint8_t* row, UINT) {
        for (UINT x = 0; x < 4; ++x)
        {
            if (format == D3DFMT_V8U8)
            {
                row[2 * x] = static_cast<uint8_t>(static_cast<int8_t>(du));
                row[2 * x + 1] = static_cast<uint8_t>(static_cast<int8_t>(dv));
            }
            else
            {
                auto* texel = reinterpret_cast<int16_t*>(row) + 2 * x;
                texel[0] = static_cast<int16_t>(du);
                texel[1] = static_cast<int16_t>(dv);
            }
        }
    });
}

// The screen in world units: x 0 to 64 right, y 0 to 64 down, the eye at the origin.
void OrthoScreen(IDirect3DDevice9* device)
{
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, float(kSide), float(kSide), 0.0f, 0.0f, 1.0f);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

void DefaultStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (DWORD stage = 0; stage < 2; ++stage)
    {
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
        device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device->SetTexture(stage, nullptr);
    }
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// The quad over the whole screen; set 1 runs from (0, 0) to (1, 1) moved by the shift.
void DrawQuad(IDirect3DDevice9* device, Shift set1)
{
    const float s = float(kSide);
    const Vertex2 quad[4] = {
        {0, s, 0.5f, 0, 1, set1.du, 1 + set1.dv},
        {0, 0, 0.5f, 0, 0, set1.du, set1.dv},
        {s, s, 0.5f, 1, 1, 1 + set1.du, 1 + set1.dv},
        {s, 0, 0.5f, 1, 0, 1 + set1.du, set1.dv},
    };
    device->SetFVF(kFvfXYZTex2);
    device->BeginScene();
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2));
    device->EndScene();
}

struct Picture
{
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;

    int Channel(UINT x, UINT y, int shift) const
    {
        return static_cast<int>((pixels[y * width + x] >> shift) & 0xFF);
    }
};

Picture Read(const TestDevice& device)
{
    Picture picture;
    EXPECT_EQ(device.ReadRenderTarget(picture.pixels, picture.width, picture.height), S_OK);
    return picture;
}

// The largest channel difference over the inner part of the screen (the edges clamp).
int InnerDifference(const Picture& a, const Picture& b)
{
    int largest = 0;
    for (UINT y = 8; y < kSide - 8; ++y)
    {
        for (UINT x = 8; x < kSide - 8; ++x)
        {
            for (int shift : {16, 8, 0})
                largest =
                    std::max(largest, std::abs(a.Channel(x, y, shift) - b.Channel(x, y, shift)));
        }
    }
    return largest;
}

// Stage 1 shows the gradient through its own coordinates.
void GradientOnStageOne(IDirect3DDevice9* device, IDirect3DTexture9* gradient)
{
    device->SetTexture(1, gradient);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// The reference: stage 0 passes the diffuse colour on, stage 1 shows the gradient at the given
// coordinates.
Picture ReferenceDraw(TestDevice& device, IDirect3DTexture9* gradient, Shift set1)
{
    IDirect3DDevice9* d = device.Device();
    DefaultStates(d);
    OrthoScreen(d);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    GradientOnStageOne(d, gradient);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawQuad(d, set1);
    return Read(device);
}

void SetBumpMatrix(IDirect3DDevice9* device, const float (&m)[4])
{
    const D3DTEXTURESTAGESTATETYPE entries[4] = {D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01,
                                                 D3DTSS_BUMPENVMAT10, D3DTSS_BUMPENVMAT11};
    for (int i = 0; i < 4; ++i)
    {
        DWORD bits = 0;
        std::memcpy(&bits, &m[i], sizeof(bits));
        device->SetTextureStageState(0, entries[i], bits);
    }
}

Picture BumpedDraw(TestDevice& device, IDirect3DTexture9* gradient, IDirect3DTexture9* bump,
                   const float (&matrix)[4])
{
    IDirect3DDevice9* d = device.Device();
    DefaultStates(d);
    OrthoScreen(d);
    d->SetTexture(0, bump);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    SetBumpMatrix(d, matrix);
    GradientOnStageOne(d, gradient);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawQuad(d, {0, 0});
    return Read(device);
}
} // namespace

// u' = u + M00 du + M10 dv and v' = v + M01 du + M11 dv; the offsets are signed fractions of the
// format's full scale.
TEST(FixedFunctionProbe, BumpEnvironmentMappingShiftsStageOneByTheMatrix)
{
    const struct
    {
        const char* name;
        D3DFORMAT format;
        int du, dv;
        float scale; // full scale of one offset
        float matrix[4];
    } cases[] = {
        {"V8U8 under the glass ball's matrix", D3DFMT_V8U8, 64, -32, 127.0f, {0.2f, 0, 0, 0.25f}},
        {"V8U8 with only M01 set", D3DFMT_V8U8, 100, 0, 127.0f, {0, 0.2f, 0, 0}},
        {"V8U8 with only M10 set", D3DFMT_V8U8, 0, 100, 127.0f, {0, 0, 0.2f, 0}},
        {"V16U16 under the glass ball's matrix",
         D3DFMT_V16U16,
         16384,
         -8192,
         32767.0f,
         {0.2f, 0, 0, 0.25f}},
        {"V16U16 under a turned matrix",
         D3DFMT_V16U16,
         20000,
         10000,
         32767.0f,
         {0.1f, -0.15f, 0.15f, 0.1f}},
    };
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    D3DCAPS9 caps = {};
    ASSERT_EQ(device.Device()->GetDeviceCaps(&caps), S_OK);
    ASSERT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) << "no bump-environment stage";
    const DX_ComPtr<IDirect3DTexture9> gradient = GradientTexture(device.Device());
    ASSERT_TRUE(gradient);
    for (const auto& c : cases)
    {
        const DX_ComPtr<IDirect3DTexture9> bump =
            ConstantBumpMap(device.Device(), c.format, c.du, c.dv);
        ASSERT_TRUE(bump) << c.name << ": the bump map cannot be made";
        const float du = c.du / c.scale, dv = c.dv / c.scale;
        const Shift expected = {c.matrix[0] * du + c.matrix[2] * dv,
                                c.matrix[1] * du + c.matrix[3] * dv};
        const Picture reference = ReferenceDraw(device, gradient.Get(), expected);
        const Picture unshifted = ReferenceDraw(device, gradient.Get(), {0, 0});
        const Picture bumped = BumpedDraw(device, gradient.Get(), bump.Get(), c.matrix);
        EXPECT_LE(InnerDifference(bumped, reference), 6) << c.name;
        EXPECT_GT(InnerDifference(bumped, unshifted), 12) << c.name << ": nothing moved";
    }
}

// The glass ball's stage 1: coordinates from the camera-space position (index 1), two of them
// through the texture-1 transform: u = x m11 + y m21 + m41, v = x m12 + y m22 + m42.
TEST(FixedFunctionProbe, CameraSpacePositionThroughATwoCoordinateTransform)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    IDirect3DDevice9* d = device.Device();
    const DX_ComPtr<IDirect3DTexture9> gradient = GradientTexture(d);
    ASSERT_TRUE(gradient);
    const struct
    {
        const char* name;
        float offsetU, offsetV;
        float viewShiftX; // the camera moves, so camera space is not world space
    } cases[] = {
        {"the screen's own coordinates", 0.0f, 0.0f, 0.0f},
        {"shifted by the transform's last row", 0.25f, -0.125f, 0.0f},
        {"under a view that moves the camera", 0.0f, 0.0f, 16.0f},
    };
    for (const auto& c : cases)
    {
        // Camera-space x is world x minus the view's shift; the reference writes what that
        // gives into set 1.
        const Shift expected = {c.offsetU - c.viewShiftX / kSide, c.offsetV};
        const Picture reference = ReferenceDraw(device, gradient.Get(), expected);
        DefaultStates(d);
        OrthoScreen(d);
        D3DXMATRIX view, projection, texture;
        D3DXMatrixTranslation(&view, -c.viewShiftX, 0.0f, 0.0f);
        D3DXMatrixOrthoOffCenterLH(&projection, -c.viewShiftX, kSide - c.viewShiftX, float(kSide),
                                   0.0f, 0.0f, 1.0f);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_PROJECTION, &projection);
        D3DXMatrixIdentity(&texture);
        texture._11 = 1.0f / kSide;
        texture._22 = 1.0f / kSide;
        texture._41 = c.offsetU;
        texture._42 = c.offsetV;
        d->SetTransform(D3DTS_TEXTURE1, &texture);
        d->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | 1);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        GradientOnStageOne(d, gradient.Get());
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Set 1 of the vertices holds nonsense: only the generated coordinates may show.
        DrawQuad(d, {0.5f, 0.5f});
        EXPECT_LE(InnerDifference(Read(device), reference), 6) << c.name;
    }
}

// The glass ball's mask pass: stage 0 takes the alpha of an A8 texture, stage 1 the colour of
// its own texture, and blending lets the colour through only where the mask's alpha is 255.
TEST(FixedFunctionProbe, AnA8MaskCarriesItsAlphaPastStageOne)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    IDirect3DDevice9* d = device.Device();
    const DX_ComPtr<IDirect3DTexture9> mask = MakeTexture(d, 4, D3DFMT_A8, [](uint8_t* row, UINT) {
        for (UINT x = 0; x < 4; ++x)
            row[x] = x < 2 ? 0 : 255;
    });
    ASSERT_TRUE(mask) << "no A8 texture";
    const DX_ComPtr<IDirect3DTexture9> red =
        MakeTexture(d, 4, D3DFMT_A8R8G8B8, [](uint8_t* row, UINT) {
            for (UINT x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(row)[x] = 0x00FF0000; // alpha 0: only the mask's counts
        });
    ASSERT_TRUE(red);
    DefaultStates(d);
    OrthoScreen(d);
    d->SetTexture(0, mask.Get());
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTexture(1, red.Get());
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    DrawQuad(d, {0, 0});
    const Picture drawn = Read(device);
    for (UINT y : {8u, 32u, 56u})
    {
        EXPECT_EQ(drawn.pixels[y * kSide + 8] & 0xFFFFFF, 0x0000FFu)
            << "alpha 0 covered, row " << y;
        EXPECT_EQ(drawn.pixels[y * kSide + 56] & 0xFFFFFF, 0xFF0000u)
            << "alpha 255 let through, row " << y;
    }
}

// The lake's normal map reaches the bump stage as V8U8. Whether D3DX's copy of a colour normal
// map (biased x, y in red and green) gives the signed offsets the colours stand for: read back.
// A D3DX that cannot convert into V8U8 at all is reported as skipped: the lake writes its V8U8
// texels itself.
TEST(FixedFunctionProbe, D3dxCopiesANormalMapIntoV8U8)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    IDirect3DDevice9* d = device.Device();
    const uint8_t reds[4] = {0, 64, 128, 255};
    const DX_ComPtr<IDirect3DTexture9> colours =
        MakeTexture(d, 4, D3DFMT_A8R8G8B8, [&](uint8_t* row, UINT) {
            for (UINT x = 0; x < 4; ++x)
                reinterpret_cast<uint32_t*>(row)[x] =
                    0xFF0000FFu | uint32_t(reds[x]) << 16 | 0x8000;
        });
    ASSERT_TRUE(colours);
    DX_ComPtr<IDirect3DTexture9> bump;
    ASSERT_EQ(D3DXCreateTexture(d, 4, 4, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &bump), S_OK);
    DX_ComPtr<IDirect3DSurface9> from, to;
    ASSERT_EQ(colours->GetSurfaceLevel(0, &from), S_OK);
    ASSERT_EQ(bump->GetSurfaceLevel(0, &to), S_OK);
    const HRESULT copied = D3DXLoadSurfaceFromSurface(to.Get(), nullptr, nullptr, from.Get(),
                                                      nullptr, nullptr, D3DX_FILTER_NONE, 0);
    if (copied == E_NOTIMPL)
        GTEST_SKIP() << "D3DX cannot convert A8R8G8B8 into V8U8 here (E_NOTIMPL)";
    ASSERT_EQ(copied, S_OK);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(bump->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    int8_t u[4], v[4];
    for (int x = 0; x < 4; ++x)
    {
        u[x] = static_cast<int8_t>(static_cast<uint8_t*>(locked.pBits)[2 * x]);
        v[x] = static_cast<int8_t>(static_cast<uint8_t*>(locked.pBits)[2 * x + 1]);
    }
    bump->UnlockRect(0);
    // A colour c stands for the signed value 2 c / 255 - 1.
    for (int x = 0; x < 4; ++x)
    {
        const float wanted = (2.0f * reds[x] / 255.0f - 1.0f) * 127.0f;
        EXPECT_NEAR(u[x], wanted, 2.0f) << "red " << int(reds[x]);
        EXPECT_NEAR(v[x], 0.0f, 2.0f) << "green 128 is no offset";
    }
}
