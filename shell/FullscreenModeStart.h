// Bringing a full-screen device up: the start mode, the fall-back to lower modes, and the
// stored choice that remembers a fall-back so the next run starts where this one succeeded.
#pragma once

#include "shell/DisplayModes.h"
#include "shell/SettingsStore.h"

#include <functional>
#include <vector>

struct FullscreenStartDesc
{
    const std::vector<ModeRecord>* modes = nullptr; // the chosen device's modes
    bool softwareDevice = false;
    uint32_t desktopWidth = 0;
    uint32_t desktopHeight = 0;
    SettingsStore* store = nullptr; // none: the fall-back is remembered for this run only
    int monitorIndex = 0;
    GUID adapterId = {};
};

// Tries the start mode (the stored choice when the device lists it) and then each next lower
// one. When only a lower mode worked, it becomes the stored choice and is written to the
// monitor's "Screen %d" subkey. E_FAIL when the device has no modes.
FallbackResult StartFullscreenMode(const FullscreenStartDesc& desc, ScreenChoice& stored,
                                   const std::function<HRESULT(const ModeRecord&)>& attempt);
