#include "document/maths/Random.h"

namespace
{
// Starting state of the process before anyone seeds it (the C library's default seed).
uint32_t g_randomState = 1;
} // namespace

void QuorrixSeedRandom(uint32_t seed)
{
    g_randomState = seed;
}

int QuorrixRand()
{
    // Unsigned arithmetic wraps modulo 2^32 by definition.
    g_randomState = g_randomState * 214013u + 2531011u;
    return static_cast<int>((g_randomState >> 16) & 0x7fffu);
}

float QuorrixRandUnit()
{
    return static_cast<float>(QuorrixRand()) / static_cast<float>(kQuorrixRandMax);
}

bool QuorrixRandOdd()
{
    return (QuorrixRand() & 1) != 0;
}
