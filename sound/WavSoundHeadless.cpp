// Without a sound device (the portable build) a WAV sound object is read, written and switched
// like any other, and stays silent.
#include "sound/WavSound.h"

struct WaveBuffer
{
};

void QN_WAV_Constructor::LoadWave() {}

bool QN_WAV_Constructor::HasBuffer() const
{
    return false;
}

void QN_WAV_Constructor::Start() {}

void QN_WAV_Constructor::Stop() {}

void QN_WAV_Constructor::Update(float) {}

void QN_WAV_Constructor::PlayOnceFromStart() {}
