/*
 * Builds rotation matrices and random direction vectors on top of D3DX. Angles arrive in degrees
 * and pass through DegreesToRadians before D3DX sees them, except in RotationZ, which takes
 * radians. The random helpers draw from the shared QuorrixRand sequence, so the number and order
 * of their draws affect every later draw.
 */
#include "document/maths/Geometry.h"

#include "document/maths/Random.h"

#include <cmath>

namespace
{
// One draw as a fraction in double precision, as the direction helpers take it.
double DrawFraction()
{
    return QuorrixRand() / static_cast<double>(kQuorrixRandMax);
}

float DrawAngle(float minDegrees, float maxDegrees)
{
    // Equal bounds still take a draw, so the sequence advances the same way whatever the angles
    // are.
    return static_cast<float>(minDegrees + DrawFraction() * (maxDegrees - minDegrees));
}
} // namespace

float DegreesToRadians(float degrees)
{
    return degrees * 2.0f * kQuorrixPi / 360.0f;
}

D3DXMATRIX RotationZ(float radians)
{
    D3DXMATRIX rotation;
    D3DXMatrixRotationZ(&rotation, radians);
    return rotation;
}

D3DXMATRIX* RotationAboutAxisThroughPoint(D3DXMATRIX* out, const D3DXVECTOR3& point, float degrees,
                                          const D3DXVECTOR3& axis)
{
    D3DXMATRIX toOrigin, rotation, back;
    D3DXMatrixTranslation(&toOrigin, -point.x, -point.y, -point.z);
    D3DXMatrixRotationAxis(&rotation, &axis, DegreesToRadians(degrees));
    D3DXMatrixTranslation(&back, point.x, point.y, point.z);
    // With row vectors the leftmost matrix acts first: point moves to the origin, the turn happens
    // there, and the last product moves it back. Swapping the factors would turn about another
    // line.
    D3DXMatrixMultiply(out, &toOrigin, &rotation);
    D3DXMatrixMultiply(out, out, &back);
    return out;
}

D3DXVECTOR3* RandomDirectionZ(D3DXVECTOR3* out, float length, float minDegrees, float maxDegrees)
{
    const D3DXVECTOR3 start(length, 0.0f, 0.0f);
    D3DXMATRIX rotation;
    // The minus sign turns positive angles toward negative y: length 2 at 90 degrees gives about
    // (0, -2, 0).
    D3DXMatrixRotationZ(&rotation, -DegreesToRadians(DrawAngle(minDegrees, maxDegrees)));
    D3DXVec3TransformCoord(out, &start, &rotation);
    return out;
}

D3DXVECTOR3* RandomDirectionZY(D3DXVECTOR3* out, float length, float minDegrees, float maxDegrees)
{
    RandomDirectionZ(out, length, minDegrees, maxDegrees);
    const float spread = maxDegrees - minDegrees;
    const D3DXVECTOR3 turned = *out;
    D3DXMATRIX rotation;
    // The range 30 to 90 has a spread of 60, so this turn lies between -30 and 30 degrees.
    D3DXMatrixRotationY(&rotation, DegreesToRadians(DrawAngle(-spread / 2.0f, spread / 2.0f)));
    D3DXVec3TransformCoord(out, &turned, &rotation);
    return out;
}

D3DXMATRIX* RotationBetweenVectors(D3DXMATRIX* out, const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXMatrixIdentity(out);
    D3DXVECTOR3 unitA, unitB, cross;
    D3DXVec3Normalize(&unitA, &a);
    D3DXVec3Normalize(&unitB, &b);
    D3DXVec3Cross(&cross, &unitA, &unitB);
    float sine = D3DXVec3Length(&cross);
    // Written as a negated comparison so that a NaN length also leaves the identity.
    if (!(sine > 0.0f))
        return out;
    // A length has no sign, so the turning sense comes from cross.z. For a = (1, 0, 0) and b = (0,
    // 1, 0) the sine is 1 and the cosine 0, and the matrix takes b to (1, 0, 0).
    sine = std::copysign(sine, cross.z);
    const float cosine = D3DXVec3Dot(&unitA, &unitB);
    out->_11 = cosine;
    out->_12 = -sine;
    out->_21 = sine;
    out->_22 = cosine;
    return out;
}
