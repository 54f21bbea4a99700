// The demo's MP3: a harbour bell struck three times over the lighthouse slide, long enough that
// the slide plays it once. The maker encodes it, the sound tests listen for it.
#pragma once

namespace harbour_bell
{
// The bell's note (D5) and its one overtone, an octave up at a third of the strength.
constexpr double kFrequency = 587.33;
constexpr double kOvertoneShare = 1.0 / 3.0;
// The strokes' starts, in seconds; each dies away with this time constant.
constexpr double kStrokes[] = {0.5, 4.5, 8.5};
constexpr double kDecaySeconds = 0.8;
// The whole file: the slide's fade in, display and fade out.
constexpr double kLengthSeconds = 14.0;
// A stroke's peak, of full scale.
constexpr double kPeak = 0.5;
constexpr int kSampleRate = 22050;
constexpr int kKilobitsPerSecond = 48;
} // namespace harbour_bell
