// A quad of four vertices {x, y, z, u, v} in triangle-strip order: bottom-left, top-left,
// bottom-right, top-right (screen y grows downward, so "bottom" has the larger y).
#pragma once

struct ScreenQuadVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 1.0f;
    float u = 0.0f;
    float v = 0.0f;
};

struct ScreenQuad
{
    ScreenQuadVertex vertices[4];

    ScreenQuad() { Reset(); }

    // Every x and y 0, every z 1, texture coordinates (0,1), (0,0), (1,1), (1,0).
    void Reset();
};
