/*
 * Checks D3DX vector, matrix and colour operations with inputs small enough to work out by hand.
 * Points pass through D3DXVec3TransformCoord as row vectors, v * M, so the left matrix of a
 * product acts first. The tests share no state, only the ExpectNear helper, and compare
 * transformed points within a tolerance because the trigonometry rounds.
 */
#include "document/platform/Platform.h"

#include <gtest/gtest.h>

namespace
{
void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}
} // namespace

// The same expectations hold for d3dx9 on Windows and for our stand-ins natively.
TEST(PlatformMath, RotationsFollowTheRowVectorConvention)
{
    const D3DXVECTOR3 unitX(1, 0, 0);
    D3DXMATRIX rotation;
    D3DXVECTOR3 out;

    // Row 1 of this matrix is (cos, sin, 0), so X becomes (0, 1, 0); the transposed, column-vector
    // form would give (0, -1, 0).
    D3DXMatrixRotationZ(&rotation, D3DX_PI / 2);
    D3DXVec3TransformCoord(&out, &unitX, &rotation);
    ExpectNear(out, D3DXVECTOR3(0, 1, 0), "+90 degrees about Z turns X into Y");

    // The axis has length 2, so the turn stays free of scaling only if the function normalises it
    // first.
    const D3DXVECTOR3 axisZ(0, 0, 2);
    D3DXMatrixRotationAxis(&rotation, &axisZ, D3DX_PI / 2);
    D3DXVec3TransformCoord(&out, &unitX, &rotation);
    ExpectNear(out, D3DXVECTOR3(0, 1, 0), "an unnormalised axis gives the same turn");

    D3DXMatrixRotationY(&rotation, D3DX_PI / 2);
    D3DXVec3TransformCoord(&out, &unitX, &rotation);
    ExpectNear(out, D3DXVECTOR3(0, 0, -1), "+90 degrees about Y turns X into -Z");
}

TEST(PlatformMath, TranslationAppliesAfterRotationInAProduct)
{
    D3DXMATRIX rotation, translation;
    D3DXMatrixRotationZ(&rotation, D3DX_PI / 2);
    D3DXMatrixTranslation(&translation, 10, 0, 0);
    // (1, 0, 0) turns into (0, 1, 0) and then moves to (10, 1, 0). The reverse product would move
    // first and end at (0, 11, 0).
    const D3DXMATRIX world = rotation * translation;
    const D3DXVECTOR3 unitX(1, 0, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &unitX, &world);
    ExpectNear(out, D3DXVECTOR3(10, 1, 0), "rotate, then move");
}

TEST(PlatformMath, InverseUndoesAndSingularFails)
{
    D3DXMATRIX m, inverse, product, identity, singular;
    D3DXMatrixRotationYawPitchRoll(&m, 0.3f, -0.7f, 1.1f);
    // Row 4 carries the translation, which leaves the determinant of the pure rotation at 1.
    m._41 = 5;
    m._42 = -2;
    float determinant = 0;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &m), nullptr);
    EXPECT_NEAR(determinant, 1.0f, 1e-5f);
    D3DXMatrixMultiply(&product, &m, &inverse);
    D3DXMatrixIdentity(&identity);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&product._11)[i], (&identity._11)[i], 1e-5f) << "element " << i;

    // The zero y scale makes the determinant 1 * 0 * 1 = 0. The call also passes null for the
    // determinant, which is optional.
    D3DXMatrixScaling(&singular, 1, 0, 1);
    EXPECT_EQ(D3DXMatrixInverse(&inverse, nullptr, &singular), nullptr);
}

TEST(PlatformMath, ColourConvertsToArgbWithRoundingAndClamping)
{
    // A channel of 0.5 scales to 127.5 and must become 128, which is 0x80; plain truncation would
    // give 0x7F.
    const struct { D3DXCOLOR colour; DWORD argb; const char* what; } cases[] = {
        {D3DXCOLOR(1, 0, 0, 1), 0xFFFF0000u, "red"},
        {D3DXCOLOR(0.5f, 0.5f, 0.5f, 0.5f), 0x80808080u, "halves round up"},
        {D3DXCOLOR(2, -1, 0, 1), 0xFFFF0000u, "out of range channels clamp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<DWORD>(c.colour), c.argb) << c.what;
    const D3DXCOLOR back(static_cast<DWORD>(0x80FF4000u));
    EXPECT_FLOAT_EQ(back.a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(back.g, 64 / 255.0f);
}

TEST(PlatformMath, LookAtAndPerspectiveMapTheViewCentre)
{
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0), point(0, 0, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 4.0f / 3.0f, 1.0f, 100.0f);
    const D3DXMATRIX viewProjection = view * projection;
    // The point lies 10 in front of the eye, so with planes at 1 and 100 its depth is 100/99 * (1
    // - 1/10), about 0.909.
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &point, &viewProjection);
    EXPECT_NEAR(out.x, 0, 1e-6f);
    EXPECT_NEAR(out.y, 0, 1e-6f);
    EXPECT_GT(out.z, 0);
    EXPECT_LT(out.z, 1);
}
