/*
 * Clamps each setting to 100 before scaling it linearly in integers, so no product can overflow.
 */
#include "sound/SoundLevels.h"

#include <algorithm>

namespace
{
constexpr uint32_t kFull = 100;

int32_t Clamped(uint32_t value)
{
    // The minimum is taken while the value is still unsigned, so a huge value becomes 100 instead
    // of turning negative.
    return static_cast<int32_t>(std::min(value, kFull));
}

// x 0.4 toward zero, in integers: x 2 / 5 truncates toward zero for either sign.
int32_t TwoFifths(int32_t value)
{
    return value * 2 / 5;
}
} // namespace

int32_t WaveBufferVolume(uint32_t volume)
{
    return Clamped(volume) * 50 - 5000;
}

int32_t WaveBufferPan(uint32_t balance)
{
    // 50 gives 0, the centre.
    return Clamped(balance) * 100 - 5000;
}

int32_t Mp3Volume(uint32_t volume)
{
    return TwoFifths(Clamped(volume) * 100 - 10000);
}

int32_t Mp3Balance(uint32_t balance)
{
    // 25 gives 5000 - 10000 = -5000, then -2000.
    return TwoFifths(Clamped(balance) * 200 - 10000);
}

int32_t MusicVolume(uint32_t volume, bool muted)
{
    return muted ? kSilence : TwoFifths((Clamped(volume) - 100) * 100);
}

int32_t PrimaryVolume(uint32_t volume, bool muted)
{
    return muted ? kSilence : WaveBufferVolume(volume);
}
