// The one pseudo-random sequence of the process.
//
// Every object draws from this single generator in a fixed order, so a scene replays the same
// way from the same seed. It is a linear congruential generator with a 32-bit state and a
// 15-bit output, the same sequence on every build and compiler (the C library's rand() differs
// between platforms, so it is not used).
#pragma once

#include <cstdint>

// The largest value QuorrixRand() returns.
constexpr int kQuorrixRandMax = 32767;

// Sets the generator's state.
void QuorrixSeedRandom(uint32_t seed);

// Advances the state and returns the next value, 0 to 32767.
int QuorrixRand();

// The next draw as a fraction: QuorrixRand() / 32767 in single precision, so 0 and 1 are both
// reachable.
float QuorrixRandUnit();

// The next draw's lowest bit: true when the draw is odd. Coin flips and random signs take it.
bool QuorrixRandOdd();
