// Comparisons of D3DX matrices and points for the picture-pipeline tests.
#pragma once

#include "document/platform/Platform.h"

#include <gtest/gtest.h>

#include <cmath>

// D3DX maps row vectors, so a product applies its left factor first: MakeTranslation(...) *
// MakeScaling(...) moves the point and then scales it.
inline D3DXMATRIX MakeTranslation(float x, float y, float z = 0.0f)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// The default z of 1 leaves depth alone and keeps the matrix invertible as long as x and y are not
// 0.
inline D3DXMATRIX MakeScaling(float x, float y, float z = 1.0f)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, x, y, z);
    return m;
}

inline D3DXMATRIX MakeIdentity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Stops at the first element out of tolerance and names it by row and column counted from 1, as
// D3DX names its elements _11 to _44. The tolerance is absolute, so expectations in the hundreds
// may need a wider one than the default.
inline ::testing::AssertionResult MatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected,
                                             float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // Written as a negated <= so that a NaN fails: each comparison with NaN is false, and
            // a plain > would let it pass.
            if (!(std::fabs(actual.m[r][c] - expected.m[r][c]) <= tolerance))
                return ::testing::AssertionFailure()
                       << "element (" << r + 1 << ", " << c + 1 << ") is " << actual.m[r][c]
                       << ", expected " << expected.m[r][c];
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixIsFinite(const D3DXMATRIX& m)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            if (!std::isfinite(m.m[r][c]))
                return ::testing::AssertionFailure()
                       << "element (" << r + 1 << ", " << c + 1 << ") is " << m.m[r][c];
        }
    }
    return ::testing::AssertionSuccess();
}

// The point (x, y, 0) through m, as D3DX maps a vertex.
inline D3DXVECTOR3 MapPoint(const D3DXMATRIX& m, float x, float y)
{
    // TransformCoord takes w as 1 and divides the result by the transformed w.
    const D3DXVECTOR3 in(x, y, 0.0f);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &m);
    return out;
}
