/*
 * Reduces an adapter's mode list to the entries worth offering, picks a starting mode from a list,
 * and walks down to lesser modes while attempts fail. ChooseFullscreenMode supplies a starting
 * index, which TryModesDownward can take as its first attempt, asking FindNextLowerMode for each
 * further one. Modes are passed around as indices, so these calls must share one unchanged list.
 * Several ties are settled by position, which makes the list's order part of the result.
 */
#include "shell/DisplayModes.h"

#include <algorithm>

namespace
{
constexpr uint32_t kMinModeWidth = 640;
constexpr uint32_t kMinModeHeight = 400;
// A software renderer runs fastest in the smallest mode, but 400 lines letterbox badly.
constexpr uint32_t kAvoidedSoftwareHeight = 400;

bool SameShape(const ModeRecord& a, const ModeRecord& b)
{
    return a.width == b.width && a.height == b.height && a.format == b.format;
}

// Format numbers run downward, so at one size R5G6B5 (23) comes before X8R8G8B8 (22). Equal modes
// compare false both ways, as the sort requires.
bool ModeBefore(const ModeRecord& a, const ModeRecord& b)
{
    if (a.width != b.width)
        return a.width < b.width;
    if (a.height != b.height)
        return a.height < b.height;
    return a.format > b.format;
}

uint64_t Area(const ModeRecord& mode)
{
    // Widened before multiplying, since 65536 x 65536 would wrap to 0 in 32 bits.
    return static_cast<uint64_t>(mode.width) * mode.height;
}

bool IsThirtyTwoBit(const ModeRecord& mode)
{
    return ColorBits(mode.format) == 32;
}

// Size and format must all match. A stored mode that the list does not contain gives none, and the
// automatic choice takes over.
std::optional<size_t> FindStoredMode(const std::vector<ModeRecord>& modes, const ModeRequest& stored)
{
    if (stored.width == 0)
        return std::nullopt;
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i].width == stored.width && modes[i].height == stored.height &&
            modes[i].format == stored.format)
            return i;
    return std::nullopt;
}

std::optional<size_t> FindSoftwareMode(const std::vector<ModeRecord>& modes)
{
    std::optional<size_t> choice;
    for (size_t i = 0; i < modes.size(); ++i)
    {
        const ModeRecord& mode = modes[i];
        if (mode.height == kAvoidedSoftwareHeight)
            continue;
        if (!choice || mode.height < modes[*choice].height)
            choice = i;
        else if (mode.height == modes[*choice].height && !IsSixteenBitFormat(modes[*choice].format))
            choice = i;
    }
    return choice;
}

// The first mode of the desktop's size is held as a fallback, and a later 32-bit one of that size
// ends the search. For formats 23 and then 22 the result is 22.
std::optional<size_t> FindDesktopSizedMode(const std::vector<ModeRecord>& modes, uint32_t width,
                                           uint32_t height)
{
    std::optional<size_t> choice;
    for (size_t i = 0; i < modes.size(); ++i)
    {
        const ModeRecord& mode = modes[i];
        if (mode.width != width || mode.height != height)
            continue;
        if (!choice)
            choice = i;
        else if (mode.format == DisplayFormat::X8R8G8B8 || mode.format == DisplayFormat::A8R8G8B8)
            return i;
    }
    return choice;
}

std::optional<size_t> FindLargestMode(const std::vector<ModeRecord>& modes)
{
    std::optional<size_t> choice;
    for (size_t i = 0; i < modes.size(); ++i)
    {
        if (!choice)
        {
            choice = i;
            continue;
        }
        const ModeRecord& mode = modes[i];
        const ModeRecord& best = modes[*choice];
        const bool sameSize = mode.width == best.width && mode.height == best.height;
        // Being larger in one direction is enough: 1600 x 900 replaces 1280 x 1024 although it is
        // lower.
        if (mode.width > best.width || mode.height > best.height ||
            (sameSize && ColorBits(mode.format) > ColorBits(best.format)))
            choice = i;
    }
    return choice;
}

// Among the smaller modes, the largest, with 32-bit modes preferred over 16-bit ones.
bool BetterLowerMode(const ModeRecord& candidate, const ModeRecord& choice)
{
    if (IsThirtyTwoBit(candidate) && !IsThirtyTwoBit(choice))
        return true;
    // Between two modes of the same depth, an equal area keeps the current choice.
    return Area(candidate) > Area(choice);
}
} // namespace

// This is not the opposite of a ColorBits result of 32: a format in neither list is false here and
// still counts as 16 there.
bool IsSixteenBitFormat(uint32_t format)
{
    switch (format)
    {
    case DisplayFormat::R5G6B5:
    case DisplayFormat::X1R5G5B5:
    case DisplayFormat::A1R5G5B5:
    case DisplayFormat::A4R4G4B4:
    case DisplayFormat::X4R4G4B4:
        return true;
    default:
        return false;
    }
}

uint32_t ColorBits(uint32_t format)
{
    switch (format)
    {
    case DisplayFormat::R8G8B8:
    case DisplayFormat::A8R8G8B8:
    case DisplayFormat::X8R8G8B8:
        return 32;
    default:
        return 16;
    }
}

std::vector<ModeRecord> KeepAdapterModes(const std::vector<ModeRecord>& listed)
{
    std::vector<ModeRecord> kept;
    for (const ModeRecord& mode : listed)
    {
        // Falling short in one direction is enough to drop a mode, so 1280 x 350 goes.
        if (mode.width < kMinModeWidth || mode.height < kMinModeHeight)
            continue;
        const bool known = std::any_of(kept.begin(), kept.end(),
                                       [&](const ModeRecord& k) { return SameShape(k, mode); });
        if (known)
            continue;
        // The limit applies in the order listed, before sorting. Once it is reached, all further
        // modes are ignored whatever their size.
        if (kept.size() == kMaxAdapterModes)
            break;
        kept.push_back({mode.width, mode.height, mode.format, 0, 0});
    }
    std::stable_sort(kept.begin(), kept.end(), ModeBefore);
    return kept;
}

std::vector<uint32_t> ModeFormats(const std::vector<ModeRecord>& kept, uint32_t desktopFormat)
{
    // Seeding the list with the desktop format keeps it from being added again: desktop 22 with
    // kept formats 23, 22, 23 gives 22, 23.
    std::vector<uint32_t> formats = {desktopFormat};
    for (const ModeRecord& mode : kept)
        if (std::find(formats.begin(), formats.end(), mode.format) == formats.end())
            formats.push_back(mode.format);
    return formats;
}

std::optional<size_t> ChooseFullscreenMode(const std::vector<ModeRecord>& modes,
                                           const FullscreenModeQuery& query)
{
    std::optional<size_t> choice = FindStoredMode(modes, query.stored);
    if (!choice)
        choice = query.softwareDevice
                     ? FindSoftwareMode(modes)
                     : FindDesktopSizedMode(modes, query.desktopWidth, query.desktopHeight);
    // Reached when the stored and automatic choices both found nothing, for example when no mode
    // has the desktop's size. FindLargestMode accepts the first entry outright, so only an empty
    // list ends with none.
    if (!choice)
        choice = FindLargestMode(modes);
    return choice;
}

std::optional<size_t> FindNextLowerMode(const std::vector<ModeRecord>& modes, size_t current)
{
    if (current >= modes.size())
        return std::nullopt;
    const ModeRecord& now = modes[current];
    // Color depth is given up before size: from 1024 x 768 in format 22 the next try is the first
    // 16-bit mode of 1024 x 768, if there is one.
    if (IsThirtyTwoBit(now))
        for (size_t i = 0; i < modes.size(); ++i)
            if (modes[i].width == now.width && modes[i].height == now.height &&
                !IsThirtyTwoBit(modes[i]))
                return i;

    std::optional<size_t> choice;
    for (size_t i = 0; i < modes.size(); ++i)
    {
        // The area must shrink strictly. Since the step above can only go from 32 to 16 bits at
        // one size, no mode comes round twice and the walk ends.
        if (Area(modes[i]) >= Area(now))
            continue;
        if (!choice || BetterLowerMode(modes[i], modes[*choice]))
            choice = i;
    }
    return choice;
}

FallbackResult TryModesDownward(const std::vector<ModeRecord>& modes, size_t first,
                                const std::function<HRESULT(const ModeRecord&)>& attempt)
{
    FallbackResult outcome;
    // With an empty list or a bad index no attempt is made, and the default E_FAIL result is
    // returned.
    if (first >= modes.size())
        return outcome;
    std::optional<size_t> index = first;
    while (index)
    {
        outcome.modeIndex = *index;
        outcome.fellBack = *index != first;
        outcome.result = attempt(modes[*index]);
        if (SUCCEEDED(outcome.result))
            break;
        index = FindNextLowerMode(modes, *index);
    }
    return outcome;
}

std::vector<uint32_t> WindowedFormatCandidates(uint32_t desktopFormat)
{
    // The desktop's format can appear twice: a desktop in format 22 gives 22, 21, 22, 25, 23.
    return {desktopFormat, DisplayFormat::A8R8G8B8, DisplayFormat::X8R8G8B8,
            DisplayFormat::A1R5G5B5, DisplayFormat::R5G6B5};
}
