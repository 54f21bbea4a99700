// The process-wide DirectSound device that the WAV sound objects play through, and its primary
// buffer, whose volume is the saver's sound volume. A machine without a sound device has
// neither: the saver then runs silently.
#pragma once

#include "document/platform/Platform.h"

#include <dsound.h>

// Creates the device and starts its primary buffer looping; once per run. True when the device
// exists (also from an earlier call); false when there is no sound device, which is not an
// error of the saver.
bool StartDirectSound(HWND window);
// Null without a device.
IDirectSound8* GetSoundDevice();
// The focus flag every buffer of the program is created with.
DWORD SoundFocusFlag();
bool HasPrimaryBuffer();
// The primary buffer's volume, in hundredths of a decibel; nothing without one.
void SetPrimaryVolume(LONG volume);
// Before a device reset or at shut-down: full volume and stopped.
void SuspendPrimaryBuffer();
// After a reset: looping again.
void ResumePrimaryBuffer();
// The primary buffer's volume now; 0 without one.
LONG GetPrimaryVolume();
