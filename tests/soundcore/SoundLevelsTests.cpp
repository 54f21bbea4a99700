/*
 * Checks how sound settings become device levels in hundredths of a decibel. Each row pairs a
 * mapping function with one input and its exact result, and a single loop runs them all. The rows
 * fix both ends of the scales, the centre of the balances, what oversized inputs give and what
 * muting does.
 */
#include "sound/SoundLevels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

TEST(SoundLevels, MapsSettingsToHundredthsOfADecibel)
{
    const struct
    {
        const char* fault;
        // Holds plain functions and lambdas alike; the lambdas bind the mute flag, so that the
        // two-argument mappings fit this one-argument form.
        std::function<int32_t(uint32_t)> map;
        uint32_t value;
        // Wave volume moves 50 per step, so 50 gives -2500; MP3 volume moves 40, so 1 gives -4000
        // + 40 = -3960. Inputs past 100 must give the same level as 100.
        int32_t expected;
    } cases[] = {
        {"WAV volume 0 is attenuated, not silent", WaveBufferVolume, 0, -5000},
        {"WAV volume 100 is full", WaveBufferVolume, 100, 0},
        {"WAV volume 50", WaveBufferVolume, 50, -2500},
        {"WAV volume above 100 would be refused by the device", WaveBufferVolume, 1000, 0},
        {"WAV volume 0xFFFFFFFF overflows x 50", WaveBufferVolume, 0xFFFFFFFFu, 0},
        {"WAV balance 0 is left", WaveBufferPan, 0, -5000},
        {"WAV balance 50 is centred", WaveBufferPan, 50, 0},
        {"WAV balance 100 is right", WaveBufferPan, 100, 5000},
        {"WAV balance past right", WaveBufferPan, 250, 5000},
        {"MP3 volume 0 is attenuated, not silent", Mp3Volume, 0, -4000},
        {"MP3 volume 100 is full", Mp3Volume, 100, 0},
        {"MP3 volume 1", Mp3Volume, 1, -3960},
        {"MP3 balance 0 is left", Mp3Balance, 0, -4000},
        {"MP3 balance 50 is centred", Mp3Balance, 50, 0},
        {"MP3 balance 100 is right", Mp3Balance, 100, 4000},
        {"music volume 100", [](uint32_t v) { return MusicVolume(v, false); }, 100, 0},
        {"music volume 50", [](uint32_t v) { return MusicVolume(v, false); }, 50, -2000},
        {"music volume 0", [](uint32_t v) { return MusicVolume(v, false); }, 0, -4000},
        {"music muted is silent", [](uint32_t v) { return MusicVolume(v, true); }, 100, -10000},
        {"music volume above 100", [](uint32_t v) { return MusicVolume(v, false); }, 180, 0},
        {"primary volume 0", [](uint32_t v) { return PrimaryVolume(v, false); }, 0, -5000},
        {"primary volume 100", [](uint32_t v) { return PrimaryVolume(v, false); }, 100, 0},
        {"primary muted is silent", [](uint32_t v) { return PrimaryVolume(v, true); }, 0, -10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.map(c.value), c.expected) << c.fault;
}
