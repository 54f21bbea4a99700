/*
 * Tests the handling of display modes: filtering and sorting an adapter's list, choosing a start
 * mode, stepping down to a lower one and trying modes until one starts. Modes are built with M and
 * printed with Shape, so a failure shows width, height and format number. Expected modes are
 * mostly given as indexes into the list of the test, so inserting or moving an entry shifts the
 * expectations. The choosing tests rely on lists that are already in a fixed order, as the kept
 * lists are.
 */
#include "shell/DisplayModes.h"

#include <gtest/gtest.h>

namespace
{
using F = uint32_t;
constexpr F X8 = DisplayFormat::X8R8G8B8;
constexpr F A8 = DisplayFormat::A8R8G8B8;
constexpr F R565 = DisplayFormat::R5G6B5;
constexpr F X555 = DisplayFormat::X1R5G5B5;

ModeRecord M(uint32_t w, uint32_t h, F f)
{
    // The last two members stay zero, as these tests look only at size and format.
    return {w, h, f, 0, 0};
}

// Writes a mode as "640x480/22", where 22 is the number of format X8.
std::string Shape(const ModeRecord& m)
{
    return std::to_string(m.width) + "x" + std::to_string(m.height) + "/" + std::to_string(m.format);
}

std::string Shapes(const std::vector<ModeRecord>& modes)
{
    std::string text;
    for (const ModeRecord& m : modes)
        text += Shape(m) + " ";
    return text;
}
} // namespace

TEST(DisplayModes, KeepsOnlyModesOfAtLeast640By400)
{
    // Both limits are inclusive and both must hold: 639x480 fails on width alone and 800x399 on
    // height alone.
    const struct { const char* fault; ModeRecord mode; bool kept; } cases[] = {
        {"the smallest kept mode dropped", M(640, 400, X8), true},
        {"one column short kept", M(639, 480, X8), false},
        {"one line short kept", M(800, 399, X8), false},
        {"640 x 480 dropped", M(640, 480, X8), true},
        {"a tiny mode kept", M(320, 200, X8), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepAdapterModes({c.mode}).size(), c.kept ? 1u : 0u) << c.fault;
}

TEST(DisplayModes, ListsEachShapeOnceSortedByWidthHeightThenFormatDescending)
{
    // The adapter lists one shape per refresh rate; the saver keeps it once.
    const std::vector<ModeRecord> listed = {M(1024, 768, X8), M(800, 600, X8),  M(1024, 768, X8),
                                            M(1024, 600, X8), M(1024, 768, R565), M(800, 600, A8),
                                            M(640, 480, X8)};
    // Seven entries become six, because 1024x768 in X8 was listed twice. Width and height rise
    // while the format number falls, so at 1024x768 format 23 stands before 22.
    EXPECT_EQ(Shapes(KeepAdapterModes(listed)),
              "640x480/22 800x600/22 800x600/21 1024x600/22 1024x768/23 1024x768/22 ");
}

TEST(DisplayModes, KeepsAtMostOneHundredShapes)
{
    std::vector<ModeRecord> listed;
    // The widths run from 640 to 769. The first hundred end at 640 + 99 = 739, which the check
    // below expects as the last one kept.
    for (uint32_t i = 0; i < 130; ++i)
        listed.push_back(M(640 + i, 480, X8));
    const std::vector<ModeRecord> kept = KeepAdapterModes(listed);
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept.back().width, 739u) << "the first hundred listed are the ones kept";
}

TEST(DisplayModes, FormatListStartsWithTheDesktopFormat)
{
    const std::vector<ModeRecord> kept = {M(640, 480, X8), M(800, 600, R565), M(1024, 768, X8)};
    // The desktop format leads even though no kept mode uses it; the others follow in order of
    // first appearance, each once.
    EXPECT_EQ(ModeFormats(kept, A8), (std::vector<F>{A8, X8, R565}));
    EXPECT_EQ(ModeFormats(kept, X8), (std::vector<F>{X8, R565})) << "desktop format twice";
}

TEST(DisplayModes, ChoosesTheStartModeByThePreferenceRules)
{
    // Indexes 4 to 6 all have the desktop's size and differ only in format. The 16-bit one comes
    // first, so a search by size alone would stop at 4 instead of 5.
    const std::vector<ModeRecord> mixed = {M(640, 400, R565),  M(640, 480, R565), M(640, 480, X8),
                                           M(800, 600, X8),    M(1024, 768, X555), M(1024, 768, A8),
                                           M(1024, 768, X8), M(1280, 1024, X8)};
    const struct
    {
        const char* fault;
        std::vector<ModeRecord> modes;
        // An empty request means that no mode is stored. A stored mode counts only when the format
        // matches too: 800x600 in R565 is not in the list, so the third row goes on to the desktop
        // size and gets 5.
        ModeRequest stored;
        // A software device looks for a low height above 400 lines instead of the desktop size. In
        // the mixed list it takes 640x480 in R565 at index 1, and the 32-bit mode of equal height
        // after it does not replace that 16-bit choice.
        bool software;
        size_t expected;
    } cases[] = {
        {"stored mode ignored", mixed, {800, 600, X8}, false, 3},
        {"stored mode ignored by software", mixed, {800, 600, X8}, true, 3},
        {"stored format not compared", mixed, {800, 600, R565}, false, 5},
        {"hardware: desktop size, first 32-bit one ends the search", mixed, {}, false, 5},
        {"software: height 400 not avoided, or a 16-bit one replaced", mixed, {}, true, 1},
        {"software: a later mode of equal height not replacing a 32-bit choice",
         {M(800, 600, X8), M(1024, 600, X8)}, {}, true, 1},
        {"software: the 400-line mode chosen", {M(640, 400, X8), M(800, 600, X8)}, {},
         true, 1},
        {"hardware without the desktop size: widest and deepest",
         {M(640, 480, X8), M(800, 600, R565), M(800, 600, X8), M(720, 480, X8)}, {}, false, 2},
        {"software with only 400-line modes falls back to the largest",
         {M(640, 400, R565), M(720, 400, X8)}, {}, true, 1},
    };
    for (const auto& c : cases)
    {
        FullscreenModeQuery query;
        query.stored = c.stored;
        query.softwareDevice = c.software;
        query.desktopWidth = 1024;
        query.desktopHeight = 768;
        const auto chosen = ChooseFullscreenMode(c.modes, query);
        // Must be an ASSERT, since the next check dereferences chosen and uses it as an index,
        // also in its message.
        ASSERT_TRUE(chosen.has_value()) << c.fault;
        EXPECT_EQ(*chosen, c.expected) << c.fault << ": got " << Shape(c.modes[*chosen]);
    }
    EXPECT_FALSE(ChooseFullscreenMode({}, FullscreenModeQuery()).has_value());
}

TEST(DisplayModes, FindsTheNextLowerMode)
{
    const std::vector<ModeRecord> modes = {M(640, 480, R565), M(640, 480, X8), M(800, 600, X8),
                                           M(1024, 600, R565), M(1024, 768, R565), M(1024, 768, X8)};
    // From index 5 the 16-bit mode of the same size, 4, comes next. From 4, the 32-bit 800x600 is
    // a candidate, but 1024x600 in 16 bits is larger and wins with 3. From 2, with no twin, the
    // 32-bit 640x480 at 1 is preferred to its 16-bit twin at 0.
    const struct { const char* fault; size_t current; std::optional<size_t> next; } cases[] = {
        {"32-bit: the 16-bit mode of the same size comes first", 5, 4},
        {"16-bit: the larger 16-bit mode not replacing a 32-bit choice", 4, 3},
        {"no 16-bit twin: the largest smaller mode", 2, 1},
        {"from the 32-bit 640x480 its 16-bit twin", 1, 0},
        {"nothing below the smallest", 0, std::nullopt},
        {"an index past the list", 9, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindNextLowerMode(modes, c.current), c.next) << c.fault;

    // A 16-bit mode replaces a 32-bit choice only when larger: 1024x600 (16) beats 800x600 (32).
    EXPECT_EQ(FindNextLowerMode({M(800, 600, X8), M(1024, 600, R565), M(1280, 1024, R565)}, 2), 1u);
    // A 32-bit mode replaces a 16-bit choice even when smaller.
    EXPECT_EQ(FindNextLowerMode({M(1024, 600, R565), M(800, 600, X8), M(1280, 1024, R565)}, 2), 1u);
}

TEST(DisplayModes, TriesLowerModesUntilOneWorks)
{
    const std::vector<ModeRecord> modes = {M(640, 480, X8), M(800, 600, X8), M(1024, 768, X8)};
    const struct
    {
        const char* fault;
        uint32_t worksUpToWidth;
        HRESULT result;
        size_t mode;
        // Also true when every mode fails, so it tells that the first mode was left, not that
        // another one worked.
        bool fellBack;
        std::vector<uint32_t> tried;
    } cases[] = {
        {"the first mode works", 1024, S_OK, 2, false, {1024}},
        {"one step down", 800, S_OK, 1, true, {1024, 800}},
        {"nothing works: the last failure", 0, E_OUTOFMEMORY, 0, true, {1024, 800, 640}},
    };
    for (const auto& c : cases)
    {
        std::vector<uint32_t> tried;
        // Starts at index 2, the largest mode. The callback logs each width before answering, so
        // the order of the attempts can be checked as well as their outcome.
        const FallbackResult outcome = TryModesDownward(modes, 2, [&](const ModeRecord& m) {
            tried.push_back(m.width);
            return m.width <= c.worksUpToWidth ? S_OK : E_OUTOFMEMORY;
        });
        EXPECT_EQ(outcome.result, c.result) << c.fault;
        EXPECT_EQ(outcome.modeIndex, c.mode) << c.fault;
        EXPECT_EQ(outcome.fellBack, c.fellBack) << c.fault;
        EXPECT_EQ(tried, c.tried) << c.fault;
    }
}

TEST(DisplayModes, WindowedFormatsTriedDesktopFirst)
{
    // X8 appears twice because the desktop format is put before a fixed list without removing its
    // duplicate there.
    EXPECT_EQ(WindowedFormatCandidates(X8), (std::vector<F>{X8, A8, X8, DisplayFormat::A1R5G5B5,
                                                            DisplayFormat::R5G6B5}));
}

TEST(DisplayModes, ColourBitsOfFormats)
{
    // R8G8B8 counts as 32 bits like the formats with a fourth byte, so the formats here give only
    // 32 or 16.
    const struct { F format; uint32_t bits; bool sixteen; } cases[] = {
        {DisplayFormat::R8G8B8, 32, false}, {A8, 32, false}, {X8, 32, false},
        {R565, 16, true}, {X555, 16, true}, {DisplayFormat::A1R5G5B5, 16, true},
        {DisplayFormat::A4R4G4B4, 16, true}, {DisplayFormat::X4R4G4B4, 16, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ColorBits(c.format), c.bits) << c.format;
        EXPECT_EQ(IsSixteenBitFormat(c.format), c.sixteen) << c.format;
    }
}
