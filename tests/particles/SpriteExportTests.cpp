// The frame export: segments of at most 11 steps or up to a phase change, a frame block at
// every key frame, and one entry per counted sprite in the consumer's units.
#include "tests/particles/SpriteFixture.h"

#include "show/view/ScreenView.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace sprite_test;

namespace
{
using SpriteExportTest = SpriteTest;

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The numbers of the entry's "tr:[...]" list.
std::vector<double> TransformOf(const std::string& entry)
{
    std::vector<double> numbers;
    const size_t open = entry.find("tr:[");
    const size_t close = entry.find(']', open);
    // A missing list gives no numbers, so a comparison with six expected values fails instead of
    // reading out of range.
    if (open == std::string::npos || close == std::string::npos)
        return numbers;
    std::string list = entry.substr(open + 4, close - open - 4);
    // The bound includes the list's size so that the last number, which no comma follows, is read
    // as well. Its end is clipped to the size and the next start lies one past it, which ends the
    // loop.
    for (size_t start = 0; start <= list.size();)
    {
        const size_t comma = std::min(list.find(',', start), list.size());
        numbers.push_back(std::strtod(list.substr(start, comma - start).c_str(), nullptr));
        start = comma + 1;
    }
    return numbers;
}

// The entry text with its transform list taken out.
std::string WithoutTransform(const std::string& entry)
{
    const size_t open = entry.find("tr:[");
    // The search is for the bracket with its comma, and both are removed, so the neighbours join
    // up as "cy:64,a:1}".
    const size_t close = entry.find("],", open);
    if (open == std::string::npos || close == std::string::npos)
        return entry;
    return entry.substr(0, open) + entry.substr(close + 2);
}
} // namespace

TEST_F(SpriteExportTest, ARunOfOnePhaseBreaksEveryElevenSteps)
{
    ParticleGeomArray array;
    array.Bind(control);
    SpriteExportState state;
    // Only step 25 passes true, which closes the last segment and the run. The lengths 11, 11 and
    // 3 add up to the 25 steps.
    for (int step = 1; step <= 25; ++step)
        array.ExportFrame(state, step == 25);
    EXPECT_EQ(state.segmentText, "[ [0,1,11],[1,2,11],[2,3,3] ]");
    // Three segments have four key frames, since each segment starts at the key frame where the
    // one before it ended. The pattern matches a block's opening with its first sprite, so it
    // counts blocks, not sprites.
    EXPECT_EQ(CountOf(state.frameText, "[ {"), 4u)
        << "a frame block per key frame: " << state.frameText;
    EXPECT_EQ(state.frameText.substr(0, 4), "[ [ ") << "the run's opening";
    EXPECT_EQ(state.frameText.substr(state.frameText.size() - 5), " ], ]") << "its closing";
    EXPECT_EQ(state.segmentIndex, 2);
}

TEST_F(SpriteExportTest, APhaseChangeEndsTheSegment)
{
    ParticleGeomArray array;
    array.Bind(control);
    SpriteExportState state;
    for (int step = 1; step <= 8; ++step)
    {
        // Step 5 is the first to see the new phase and still counts in the segment it ends, which
        // gives 5 steps. Steps 6 to 8 make up the second segment.
        if (step == 5)
            timeLine->Set(kPhaseFadingOut, 1.0f);
        array.ExportFrame(state, step == 8);
    }
    EXPECT_EQ(state.segmentText, "[ [0,1,5],[1,2,3] ]");
    EXPECT_EQ(CountOf(state.frameText, "[ {"), 3u);
}

TEST_F(SpriteExportTest, AFreshSpriteUnderAnIdentityView)
{
    ScreenView view;
    ASSERT_EQ(view.View(), [] {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        return identity;
    }()) << "precondition: a new view maps picture units unchanged";
    CurrentViewSlot::Set(&view);
    ParticleGeomArray array;
    array.Bind(control);
    MakeSquare(array, control);
    std::string text;
    array.WriteFrameText(text);
    // The slot holds the address of a local view, so it is cleared before the first assertion that
    // could leave the test early.
    CurrentViewSlot::Set(nullptr);

    // The sprite's centre is (100, 100) and its half extents are 32, so its corner is 68 and its
    // size 64. Full alpha prints as 1.
    const std::string expected = "{x:68,y:68,cx:64,cy:64,tr:[1,0,0,0,1,0],a:1},";
    ASSERT_EQ(text.substr(0, 2), "[ ");
    ASSERT_EQ(text.substr(text.size() - 3), " ],");
    // The five characters dropped are the two that open the block and the three that close it. The
    // entry keeps its own trailing comma.
    const std::string entry = text.substr(2, text.size() - 5);
    EXPECT_EQ(WithoutTransform(entry), WithoutTransform(expected)) << entry;
    // An inverse may give -0, which prints as "-0": compared as numbers.
    const std::vector<double> transform = TransformOf(entry);
    const std::vector<double> identityRows = {1, 0, 0, 0, 1, 0};
    EXPECT_EQ(transform, identityRows) << entry;
}

TEST_F(SpriteExportTest, EntriesFollowTheCountTheTimeLineAndTheView)
{
    control.count.value = 2;
    ScreenView view;
    CurrentViewSlot::Set(&view);
    ParticleGeomArray array;
    array.Bind(control);
    MakeSquare(array, control);
    // Half width 10 and the untouched half height 32 put the corner at 300.5 - 10 = 290.5 and 40 -
    // 32 = 8.
    array.Sprites()[1]->position = D3DXVECTOR3(300.5f, 40.0f, 0.0f);
    array.Sprites()[1]->halfWidth = 10.0f;
    timeLine->Set(kPhaseShown, 0.5f);
    // The count says one sprite while two exist: only the counted one is written.
    control.count.value = 1;
    std::string one;
    array.WriteFrameText(one);
    // Writing the value directly does not notify the array, so the second sprite is still there to
    // be written again.
    control.count.value = 2;
    std::string two;
    array.WriteFrameText(two);
    CurrentViewSlot::Set(nullptr);

    EXPECT_EQ(CountOf(one, "{x:"), 1u);
    ASSERT_EQ(CountOf(two, "{x:"), 2u);
    EXPECT_NE(two.find("a:0.498039}"), std::string::npos) << "alpha 127 / 255 in %g: " << two;
    EXPECT_NE(two.find("{x:290,y:8,cx:20,cy:64,"), std::string::npos)
        << "the corner (290.5, 8) truncates; the width is twice the half width: " << two;
}

TEST_F(SpriteExportTest, MoreCountedThanMadeWritesOnlyWhatExists)
{
    control.count.value = 2;
    ParticleGeomArray array;
    array.Bind(control);
    control.count.value = 9; // changed without telling the array
    std::string text;
    array.WriteFrameText(text);
    EXPECT_EQ(CountOf(text, "{x:"), 2u);
}
