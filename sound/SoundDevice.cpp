/*
 * Keeps one DirectSound device and its looping primary buffer in a function-local static that the
 * functions below share. StartDirectSound has to succeed before GetSoundDevice gives anything but
 * null. The volume, suspend and resume functions test the primary buffer pointer first, so they do
 * nothing without one. Suspending leaves the volume at full, so a caller that wants another level
 * must set it again after resuming.
 */
#include "sound/SoundDevice.h"

#include "document/holders/ComPtr.h"

namespace
{
struct SoundDeviceState
{
    DX_ComPtr<IDirectSound8> device;
    DX_ComPtr<IDirectSoundBuffer> primary;
    DWORD focusFlag = 0;
    // A machine without a device is asked once, not at every reset.
    bool tried = false;
};

SoundDeviceState& State()
{
    static SoundDeviceState state;
    return state;
}

bool CreatePrimaryBuffer(SoundDeviceState& state)
{
    state.primary.Reset();
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(description);
    description.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | state.focusFlag;
    if (FAILED(state.device->CreateSoundBuffer(&description, &state.primary, nullptr)))
        return false;
    return SUCCEEDED(state.primary->Play(0, 0, DSBPLAY_LOOPING));
}
} // namespace

bool StartDirectSound(HWND window)
{
    SoundDeviceState& state = State();
    if (state.device)
        return true;
    if (state.tried)
        return false;
    state.tried = true;
    state.focusFlag = DSBCAPS_STICKYFOCUS;
    // Held locally until the cooperative level is set, so GetSoundDevice cannot hand out a half
    // set-up device.
    DX_ComPtr<IDirectSound8> device;
    if (FAILED(DirectSoundCreate8(nullptr, &device, nullptr)) ||
        FAILED(device->SetCooperativeLevel(window, DSSCL_NORMAL)))
        return false;
    state.device = std::move(device);
    // Sounds play without the primary buffer too; only the saver's volume needs it.
    CreatePrimaryBuffer(state);
    return true;
}

IDirectSound8* GetSoundDevice()
{
    return State().device.Get();
}

DWORD SoundFocusFlag()
{
    return State().focusFlag;
}

bool HasPrimaryBuffer()
{
    return static_cast<bool>(State().primary);
}

void SetPrimaryVolume(LONG volume)
{
    if (IDirectSoundBuffer* primary = State().primary.Get())
        primary->SetVolume(volume);
}

void SuspendPrimaryBuffer()
{
    if (IDirectSoundBuffer* primary = State().primary.Get())
    {
        primary->SetVolume(DSBVOLUME_MAX);
        primary->Stop();
    }
}

void ResumePrimaryBuffer()
{
    if (IDirectSoundBuffer* primary = State().primary.Get())
        primary->Play(0, 0, DSBPLAY_LOOPING);
}

LONG GetPrimaryVolume()
{
    LONG volume = 0;
    if (IDirectSoundBuffer* primary = State().primary.Get())
        primary->GetVolume(&volume);
    // 0 is also the value for full volume; only HasPrimaryBuffer tells the two cases apart.
    return volume;
}
