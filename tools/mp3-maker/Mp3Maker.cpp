// mp3-maker: encodes the demo's harbour bell (HarbourBell.h) as an MP3 with the distribution's
// LAME library. A program of the build machine whatever the target, so that the Windows build
// needs no encoder of its own.
//   mp3-maker OUTPUT
#include "tools/mp3-maker/HarbourBell.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The bell's samples, 16-bit mono: each stroke a struck note and its overtone dying away.
std::vector<short> BellSamples()
{
    using namespace harbour_bell;
    const size_t count = static_cast<size_t>(kLengthSeconds * kSampleRate);
    std::vector<short> samples(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kSampleRate;
        double value = 0.0;
        for (const double start : kStrokes)
        {
            if (t < start)
                continue;
            const double since = t - start;
            const double envelope = kPeak * std::exp(-since / kDecaySeconds);
            value += envelope *
                     (std::sin(2.0 * kPi * kFrequency * since) +
                      kOvertoneShare * std::sin(4.0 * kPi * kFrequency * since)) /
                     (1.0 + kOvertoneShare);
        }
        samples[i] =
            static_cast<short>(std::lround(std::fmax(-1.0, std::fmin(1.0, value)) * 32767));
    }
    return samples;
}

// The MP3 of the samples: constant bit rate, mono, no tag frame, so every build writes the same.
bool Encode(const std::vector<short>& samples, std::vector<unsigned char>& mp3)
{
    using namespace harbour_bell;
    lame_global_flags* lame = lame_init();
    if (!lame)
        return false;
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kKilobitsPerSecond);
    lame_set_bWriteVbrTag(lame, 0);
    bool ok = lame_init_params(lame) >= 0;
    // What the library asks for: 1.25 bytes a sample and 7200 more.
    mp3.assign(samples.size() * 5 / 4 + 7200, 0);
    int written = 0;
    if (ok)
    {
        written = lame_encode_buffer(lame, samples.data(), samples.data(),
                                     static_cast<int>(samples.size()), mp3.data(),
                                     static_cast<int>(mp3.size()));
        ok = written >= 0;
    }
    if (ok)
    {
        const int flushed =
            lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
        ok = flushed >= 0;
        written += ok ? flushed : 0;
    }
    lame_close(lame);
    mp3.resize(ok ? static_cast<size_t>(written) : 0);
    return ok && !mp3.empty();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mp3-maker OUTPUT\n");
        return 2;
    }
    std::vector<unsigned char> mp3;
    if (!Encode(BellSamples(), mp3))
    {
        std::fprintf(stderr, "mp3-maker: the encoder failed\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    const bool written = out && std::fwrite(mp3.data(), 1, mp3.size(), out) == mp3.size();
    if (out && std::fclose(out) != 0)
        return 1;
    if (!written)
    {
        std::fprintf(stderr, "mp3-maker: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
