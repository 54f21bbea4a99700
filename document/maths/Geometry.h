// Rotation and direction helpers shared by the particle engine, the image effects and the
// effect library. Matrices follow the Direct3D row-vector convention; angles are in degrees.
#pragma once

#include "document/platform/Platform.h"

// The value of pi the program converts angles with.
constexpr float kQuorrixPi = 3.1415927f;

// degrees x 2 x pi / 360, in single precision.
float DegreesToRadians(float degrees);

// The turn about Z by an angle in radians, as D3DXMatrixRotationZ makes it.
D3DXMATRIX RotationZ(float radians);

// Translation(-point) x RotationAxis(axis, degrees) x Translation(point): a turn about the line
// through point along axis.
D3DXMATRIX* RotationAboutAxisThroughPoint(D3DXMATRIX* out, const D3DXVECTOR3& point, float degrees,
                                          const D3DXVECTOR3& axis);

// (length, 0, 0) turned about Z by minus an angle drawn uniformly between minDegrees and
// maxDegrees. Takes one draw.
D3DXVECTOR3* RandomDirectionZ(D3DXVECTOR3* out, float length, float minDegrees, float maxDegrees);

// As RandomDirectionZ, then turned about Y by a second draw within +-(max - min) / 2 degrees.
// Takes two draws, the Z angle first.
D3DXVECTOR3* RandomDirectionZY(D3DXVECTOR3* out, float length, float minDegrees, float maxDegrees);

// The turn about Z that maps b's direction onto a's for vectors in the XY plane; the identity
// for parallel or zero vectors.
D3DXMATRIX* RotationBetweenVectors(D3DXMATRIX* out, const D3DXVECTOR3& a, const D3DXVECTOR3& b);
