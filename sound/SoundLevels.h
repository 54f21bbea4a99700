// The settings and object values (0 to 100) turned into the attenuations and pans of DirectSound
// and DirectShow, in hundredths of a decibel: 0 is full volume, -10000 silence. Values above 100
// count as 100, so no setting asks a device for more than full volume or a pan past one side.
#pragma once

#include <cstdint>

constexpr int32_t kSilence = -10000;

// A WAV sound object's buffer: volume x 50 - 5000; 0 gives -5000.
int32_t WaveBufferVolume(uint32_t volume);
// A WAV sound object's pan from its balance (0 left, 100 right): balance x 100 - 5000.
int32_t WaveBufferPan(uint32_t balance);
// An MP3 sound object's graph: (volume x 100 - 10000) x 0.4, toward zero; 0 gives -4000.
int32_t Mp3Volume(uint32_t volume);
// An MP3 sound object's balance: (balance x 200 - 10000) x 0.4, toward zero.
int32_t Mp3Balance(uint32_t balance);
// The playlist music: silence when muted, else (volume - 100) x 100 x 0.4; 50 gives -2000.
int32_t MusicVolume(uint32_t volume, bool muted);
// The sound device's primary buffer: silence when muted, else volume x 50 - 5000.
int32_t PrimaryVolume(uint32_t volume, bool muted);
