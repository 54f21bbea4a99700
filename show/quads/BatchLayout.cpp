/*
 * Splits quad counts into batches that 16-bit indices can address, and fills and sizes the index
 * data. Each quad owns four vertices, so its indices follow from its number alone.
 */
#include "show/quads/BatchLayout.h"

#include <algorithm>
#include <limits>

std::vector<uint32_t> SplitQuadBatches(uint32_t quadCount)
{
    // For 20000 quads this gives 20000 / 16383 + 1 = 2 batches, of 16383 and 3617. The subtraction
    // below cannot wrap, because i never exceeds quadCount / 16383.
    std::vector<uint32_t> batches(quadCount / kMaxQuadsPerBatch + 1);
    for (size_t i = 0; i < batches.size(); ++i)
        batches[i] = std::min<uint32_t>(kMaxQuadsPerBatch,
                                        quadCount - static_cast<uint32_t>(i) * kMaxQuadsPerBatch);
    return batches;
}

void WriteQuadIndices(uint16_t* out, uint32_t quadCount)
{
    for (uint32_t k = 0; k < quadCount; ++k)
    {
        // Quad 1 gets 4, 5, 6, 6, 5, 7. Quad 16383 ends at index 65535; from quad 16384 on, the
        // cast would wrap round to the first vertices.
        const uint32_t base = 4 * k;
        const uint32_t quad[kIndicesPerQuad] = {base,     base + 1, base + 2,
                                                base + 2, base + 1, base + 3};
        for (uint32_t i = 0; i < kIndicesPerQuad; ++i)
            out[kIndicesPerQuad * k + i] = static_cast<uint16_t>(quad[i]);
    }
}

uint32_t QuadIndexBytes(uint32_t quadCount)
{
    constexpr uint64_t kBytesPerQuad = kIndicesPerQuad * sizeof(uint16_t);
    // The product is taken in 64 bits so that overflow can be seen: 357913941 quads need
    // 4294967292 bytes and fit, one quad more answers 0.
    const uint64_t bytes = static_cast<uint64_t>(quadCount) * kBytesPerQuad;
    return bytes > std::numeric_limits<uint32_t>::max() ? 0 : static_cast<uint32_t>(bytes);
}
