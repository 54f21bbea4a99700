// WAV files of generated tones: the demo document's music and sounds, and the test signals of
// the sound tests, whose frequencies and levels the tests measure back.
#pragma once

#include <cstdint>
#include <vector>

// One part of a tone file: a sine tone (frequency 0: silence) for some seconds.
struct TonePart
{
    double frequency;
    double seconds;
    double amplitude = 0.5;
};

// A 16-bit stereo PCM WAV at 44.1 kHz holding the parts in order.
std::vector<uint8_t> ToneWave(const std::vector<TonePart>& parts);
