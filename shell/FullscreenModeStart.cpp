/*
 * Picks a first mode from the stored choice, the device kind and the desktop size, hands it to the
 * downward search with the caller's attempt, and records a successful fall-back in the caller's
 * choice and, if given, the store.
 */
#include "shell/FullscreenModeStart.h"

FallbackResult StartFullscreenMode(const FullscreenStartDesc& desc, ScreenChoice& stored,
                                   const std::function<HRESULT(const ModeRecord&)>& attempt)
{
    // The modes pointer defaults to null and is dereferenced here, so callers must set it.
    const std::vector<ModeRecord>& modes = *desc.modes;
    FullscreenModeQuery query;
    query.stored = {stored.width, stored.height, stored.format};
    query.softwareDevice = desc.softwareDevice;
    query.desktopWidth = desc.desktopWidth;
    query.desktopHeight = desc.desktopHeight;
    const std::optional<size_t> first = ChooseFullscreenMode(modes, query);
    if (!first)
        return FallbackResult();

    const FallbackResult outcome = TryModesDownward(modes, *first, attempt);
    if (FAILED(outcome.result) || !outcome.fellBack)
        return outcome;
    const ModeRecord& used = modes[outcome.modeIndex];
    stored.width = used.width;
    stored.height = used.height;
    stored.format = used.format;
    if (desc.store)
        StoreFallbackMode(*desc.store, desc.monitorIndex, desc.adapterId, stored);
    return outcome;
}
