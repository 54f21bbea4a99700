// How quads are laid out in indexed batches: the split of a quad count over batches that 16-bit
// indices can address, and the index pattern of independent quads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The vertex of every sprite and particle batch: position, ARGB colour (alpha in the top byte),
// texture coordinates; flexible vertex format XYZ | DIFFUSE | TEX1.
namespace DX_V
{
struct PCT
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(PCT) == 24, "XYZ|DIFFUSE|TEX1 vertex layout");
constexpr uint32_t kPCTFvf = 0x142;
} // namespace DX_V

// Quads one batch holds: 4 x 16383 = 65532 vertices stay addressable by 16-bit indices.
constexpr uint32_t kMaxQuadsPerBatch = 0x3fff;
// Quads one sprite array (QN_SpriteArrayT) can hold: 16384 x 4 = 65536 vertices, the reach of
// 16-bit indices.
constexpr uint32_t kMaxSpritesPerArray = 16384;
constexpr uint32_t kIndicesPerQuad = 6;
constexpr uint32_t kVerticesPerQuad = 4;
constexpr uint32_t kTrianglesPerQuad = 2;

// n / 16383 + 1 batches, batch i holding min(16383, n - 16383 i) quads; the last batch is empty
// when n is a whole multiple of 16383 (0 included).
std::vector<uint32_t> SplitQuadBatches(uint32_t quadCount);

// Quad k uses vertices 4k to 4k+3 and the triangles (4k, 4k+1, 4k+2) and (4k+2, 4k+1, 4k+3).
// Writes 6 indices per quad, each truncated to 16 bits; out holds at least 6 x quadCount.
void WriteQuadIndices(uint16_t* out, uint32_t quadCount);

// Index buffer bytes for quadCount quads, or 0 when the size does not fit 32 bits.
uint32_t QuadIndexBytes(uint32_t quadCount);
