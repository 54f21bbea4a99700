/*
 * Checks the rotation helpers and random directions against worked results, using the D3DX
 * convention of row vectors multiplied from the left. Rotations are judged by where they send a
 * point or by their matrix elements. Random directions are made repeatable in two ways: a range
 * whose ends are equal, or a seed of 1 that fixes the draws of QuorrixRand.
 */
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"

#include <gtest/gtest.h>

namespace
{
// The tolerance allows for float sines and cosines, which do not come out as exact zeros at 90 or
// 180 degrees.
void ExpectVectorNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

void ExpectRowsNear(const D3DXMATRIX& m, const float (&rows)[2][2], const char* what)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(m.m[r][c], rows[r][c], 1e-6f) << what << " element " << r << c;
    // Everything outside the upper-left 2 x 2 is compared exactly: a turn about z has no part in
    // these elements, so not even rounding is accepted.
    const float rest[] = {m._13, m._14, m._23, m._24, m._31, m._32, m._34, m._41, m._42, m._43};
    for (float value : rest)
        EXPECT_EQ(value, 0.0f) << what;
    EXPECT_EQ(m._33, 1.0f) << what;
    EXPECT_EQ(m._44, 1.0f) << what;
}
} // namespace

TEST(Geometry, RotationAboutAxisThroughPointKeepsThePointFixed)
{
    // In the last case the origin less p is (-1, 0, 0), the half turn makes it (1, 0, 0) and
    // adding p gives (2, 0, 0). Adding p first and subtracting it last would give (-2, 0, 0).
    const struct
    {
        const char* fault;
        D3DXVECTOR3 point, axis, in, out;
        float degrees;
    } cases[] = {
        {"the pivot itself must not move", {5, 5, 0}, {0, 0, 1}, {5, 5, 0}, {5, 5, 0}, 90},
        {"turns about the pivot, not the origin", {5, 5, 0}, {0, 0, 1}, {6, 5, 0}, {5, 6, 0}, 90},
        {"a pivot at the origin is a plain turn", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 90},
        {"translations must be applied in the order -p, turn, +p",
         {1, 0, 0},
         {0, 0, 1},
         {0, 0, 0},
         {2, 0, 0},
         180},
    };
    for (const auto& c : cases)
    {
        D3DXMATRIX m;
        // The function returns its output pointer, as D3DX matrix functions do, so calls can be
        // nested.
        EXPECT_EQ(RotationAboutAxisThroughPoint(&m, c.point, c.degrees, c.axis), &m);
        D3DXVECTOR3 result;
        D3DXVec3TransformCoord(&result, &c.in, &m);
        ExpectVectorNear(result, c.out, c.fault);
    }
}

TEST(Geometry, RandomDirectionZTurnsByMinusTheAngle)
{
    // Equal limits leave the draw no influence, so the result is length x (cos, -sin) of the one
    // angle.
    const struct
    {
        const char* fault;
        float length, minDegrees, maxDegrees;
        D3DXVECTOR3 expected;
    } cases[] = {
        {"90 degrees turns clockwise, toward -y", 1, 90, 90, {0, -1, 0}},
        {"length scales the direction", 3, 180, 180, {-3, 0, 0}},
        {"-90 degrees turns toward +y", 2, -90, -90, {0, 2, 0}},
    };
    for (const auto& c : cases)
    {
        D3DXVECTOR3 out;
        RandomDirectionZ(&out, c.length, c.minDegrees, c.maxDegrees);
        ExpectVectorNear(out, c.expected, c.fault);
    }
}

TEST(Geometry, RandomDirectionsTakeTheirDrawsInOrder)
{
    QuorrixSeedRandom(1); // draws 41, 18467, 6334, ...
    D3DXVECTOR3 out;
    // A draw is scaled by 32767, its largest value, so over this range the draw itself is the
    // angle in degrees.
    RandomDirectionZ(&out, 1, 0, 32767);
    ExpectVectorNear(out, D3DXVECTOR3(0.7547096f, -0.6560590f, 0),
                     "one draw of 41 gives 41 degrees over a range of 32767");

    // Z angle from the first draw (41), Y angle from the second (18467): swapping them gives
    // (-0.0008, -0.9801, -0.1984).
    QuorrixSeedRandom(1);
    // Z is 41 / 32767 x 180 = 0.225 degrees and Y is 18467 / 32767 x 180 = 101.45 degrees. The
    // result is (cos Z sin Y, -sin Z, cos Z cos Y).
    RandomDirectionZY(&out, 1, 0, 180);
    ExpectVectorNear(out, D3DXVECTOR3(0.9801068f, -0.0039309f, -0.1984317f),
                     "the Z angle is drawn before the Y angle");
    EXPECT_EQ(QuorrixRand(), 6334) << "RandomDirectionZY takes exactly two draws";
}

TEST(Geometry, RotationBetweenVectorsTurnsAboutZOnly)
{
    // In the first case b = (0, 1) as a row vector picks out the second row, (1, 0), which is a.
    // Opposite vectors have a zero cross product just like parallel ones, so they also get the
    // identity and b is not turned onto a.
    const struct
    {
        const char* fault;
        D3DXVECTOR3 a, b;
        float rows[2][2];
    } cases[] = {
        {"x from y: rows (0, -1) and (1, 0)", {1, 0, 0}, {0, 1, 0}, {{0, -1}, {1, 0}}},
        {"the sine takes the sign of the cross product's z",
         {0, 1, 0},
         {1, 0, 0},
         {{0, 1}, {-1, 0}}},
        {"inputs are normalised first", {5, 0, 0}, {0, 0.5f, 0}, {{0, -1}, {1, 0}}},
        {"parallel vectors give the identity", {1, 1, 0}, {2, 2, 0}, {{1, 0}, {0, 1}}},
        {"opposite vectors give the identity", {1, 0, 0}, {-1, 0, 0}, {{1, 0}, {0, 1}}},
        {"a zero vector gives the identity", {0, 0, 0}, {0, 1, 0}, {{1, 0}, {0, 1}}},
    };
    for (const auto& c : cases)
    {
        D3DXMATRIX m;
        RotationBetweenVectors(&m, c.a, c.b);
        ExpectRowsNear(m, c.rows, c.fault);
    }
}

TEST(Geometry, RotationBetweenVectorsMapsBOntoA)
{
    const D3DXVECTOR3 a(1, 1, 0), b(-1, 0.25f, 0);
    D3DXMATRIX m;
    RotationBetweenVectors(&m, a, b);
    D3DXVECTOR3 mapped, unitA;
    D3DXVec3TransformNormal(&mapped, &b, &m);
    // A rotation keeps b's length, which differs from a's, so both are brought to unit length
    // before the directions are compared.
    D3DXVec3Normalize(&mapped, &mapped);
    D3DXVec3Normalize(&unitA, &a);
    ExpectVectorNear(mapped, unitA, "b's direction lands on a's");
}
