// The DirectSound buffer a WAV sound object plays, shared by the object's copies.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

#include <dsound.h>

struct WaveBuffer
{
    DX_ComPtr<IDirectSoundBuffer8> sound;
};
