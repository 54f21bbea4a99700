// The turns and placements the 3D objects build their items' matrices from; angles in degrees.
#pragma once

#include "document/maths/Geometry.h"
#include "document/platform/Platform.h"

// D3DX matrices act on row vectors, so the left factor of a product comes first: TurnX(a) *
// Translation(x, y, z) turns, then moves.
inline D3DXMATRIX TurnX(float degrees)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationX(&turn, DegreesToRadians(degrees));
    return turn;
}

inline D3DXMATRIX TurnY(float degrees)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, DegreesToRadians(degrees));
    return turn;
}

// TurnZ(90) takes (1, 0, 0) to (0, 1, 0).
inline D3DXMATRIX TurnZ(float degrees)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, DegreesToRadians(degrees));
    return turn;
}

inline D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, x, y, z);
    return translation;
}

// One factor for all three axes keeps a sphere a sphere, its radius multiplied by the scale.
inline D3DXMATRIX UniformScaling(float scale)
{
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, scale, scale, scale);
    return scaling;
}
