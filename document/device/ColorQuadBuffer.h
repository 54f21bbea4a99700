// The vertex buffer of an untransformed coloured quad: four XYZ|DIFFUSE vertices (64 bytes,
// drawn as a triangle strip of 2 primitives). The quad records keep the buffer and their
// counts; these make and edit the buffer.
#pragma once

#include "document/ColorQuadXYZ.h"
#include "document/ComPtr.h"
#include "document/Platform.h"

constexpr DWORD kColorQuadXYZFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Replaces (and releases) buffer with a new managed, write-only buffer of four vertices.
HRESULT CreateColorVertexBufferXYZ(IDirect3DDevice9* device,
                                   DX_ComPtr<IDirect3DVertexBuffer9>& buffer);

// Creates the buffer and writes the rectangle (x, y, w, h) in strip order, every vertex in
// colour (0xAARRGGBB).
HRESULT MakeColorRectXYZ(IDirect3DDevice9* device, DX_ComPtr<IDirect3DVertexBuffer9>& buffer,
                         float x, float y, float w, float h, D3DCOLOR colour);

// Each vertex takes colour's red, green and blue and keeps its alpha. Nothing without a
// buffer (S_FALSE) or when the lock fails.
HRESULT SetRGBXYZ(IDirect3DVertexBuffer9* buffer, D3DCOLOR colour);

// Alpha bytes of the vertices at (x, y + h), (x + w, y + h), (x, y), (x + w, y) := a, b, c, d
// x 255 (the truncated integer's low byte). Nothing without a buffer or when the lock fails.
HRESULT SetCornerAlphasXYZ(IDirect3DVertexBuffer9* buffer, float a, float b, float c, float d);
