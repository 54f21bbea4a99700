// The lightning: its records of both versions, the shape of a bolt (passes, smoothing, side
// branches, widths, brightness keys), when a new bolt is built, its brightness by phase and the
// quads of its core and glow layers.
#include "document/maths/Random.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/TimeLineHolder.h"
#include "effects/generators/Lightning.h"
#include "show/quads/BatchLayout.h"
#include "tests/effects_library/GeneratorEffectRecords.h"
#include "tests/effects_library/HeapCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace generator_test;
using effect_records::Bytes;

namespace
{
// Core 8, passes 3, jitter 25, seed 77, branch length 60, angle 50, taper 20, branches 4, 3, 2;
// version 1: the times 300, 400, 500, 1000, 2000, 6, 7; flicker 30, glow 20, new shape 1.
Bytes LightningRecord(int version)
{
    // Both versions share every field except the seven times, so one set of expectations can check
    // either record. The shared generator part is appended last, after the lightning's own fields.
    Bytes bytes = Bytes().Header(u"QN_LightningGN", version);
    bytes.U32(8).U32(3).U32(25).U32(77).U32(60).U32(50).U32(20).U32(4).U32(3).U32(2);
    // Version 1 keeps its times between the third-level branch count and the flicker. A version 2
    // record goes straight on to the flicker, so a reader that mistook the version would misread
    // every field from here on.
    if (version == 1)
        bytes.U32(300).U32(400).U32(500).U32(1000).U32(2000).U32(6).U32(7);
    bytes.U32(30).U32(20).I32(1);
    return bytes.Append(effect_records::StringGenerator());
}

// A bolt from (100, 300) to (700, 300) with the given passes and no branches.
QN_LightningGN MakeBolt(unsigned int passCount)
{
    // The line is level and 600 long, so any height a test finds in the bolt comes from jitter or
    // forks. Fields that tests read through Result() are set with SetValue, which brings the
    // derived value up to date; plain fields are assigned directly.
    QN_LightningGN lightning;
    lightning.start.value = D3DXVECTOR3(100, 300, 0);
    lightning.end.value = D3DXVECTOR3(700, 300, 0);
    lightning.passes.value = passCount;
    lightning.jitter.SetValue(50);
    lightning.coreWidth.value = 10;
    lightning.glowWidth.value = 30;
    lightning.seed.value = 5;
    return lightning;
}

// Counts the forks below the given branch at all depths, without counting the branch itself. An
// empty branch on a point means no fork there. A bolt with two forks, one of them forked once
// more, gives (1 + 1) + (1 + 0) = 3.
size_t Branches(const BoltBranch& branch)
{
    size_t count = 0;
    for (const BoltPoint& point : branch)
        count += point.branch.empty() ? 0 : 1 + Branches(point.branch);
    return count;
}

// Counts the branches of three or more points, this time including the one passed in. The
// recursion therefore adds no 1 of its own: each call counts its own branch. Two points make a
// single segment, which gets no end piece.
size_t LongBranches(const BoltBranch& branch)
{
    size_t count = branch.size() >= 3 ? 1 : 0;
    for (const BoltPoint& point : branch)
        count += point.branch.empty() ? 0 : LongBranches(point.branch);
    return count;
}

// Flattens the bolt depth first, a fork's points straight after the point it leaves. The positions
// are copies, so a list taken before Regenerate can still be compared with the bolt built after
// it.
std::vector<D3DXVECTOR3> Positions(const BoltBranch& branch)
{
    std::vector<D3DXVECTOR3> positions;
    for (const BoltPoint& point : branch)
    {
        positions.push_back(point.position);
        for (const D3DXVECTOR3& p : Positions(point.branch))
            positions.push_back(p);
    }
    return positions;
}

// Every point of the bolt in drawing order, each side branch after its fork, with its depth.
struct PointRecord
{
    D3DXVECTOR3 position;
    float width;
    float brightness;
    int depth;
    // The floats are compared exactly: the same seed and settings must repeat the same arithmetic,
    // so even a tiny difference means that something of the former bolt leaked into the new one.
    bool operator==(const PointRecord& other) const
    {
        return position == other.position && width == other.width &&
               brightness == other.brightness && depth == other.depth;
    }
};

// Appends to both outputs without clearing them, so callers pass empty ones. The node set keeps
// the addresses of the points, which are only compared later to see whether storage was reused,
// never followed.
void RecordPoints(const BoltBranch& branch, int depth, std::vector<PointRecord>& records,
                  std::set<const BoltPoint*>& nodes)
{
    for (const BoltPoint& point : branch)
    {
        records.push_back({point.position, point.width, point.brightness, depth});
        nodes.insert(&point);
        RecordPoints(point.branch, depth + 1, records, nodes);
    }
}

// Gives the timing a new scripted line, which it then owns, so that a test can name the phase and
// intensity instead of finding a clock time that leads to them.
void SetPhase(QN_LightningGN& lightning, int phase, float intensity)
{
    lightning.timing.SetTimeLine(std::make_unique<timing_test::ScriptedLine>(phase, intensity));
}
} // namespace

// Reads one record per version and checks the fields against the raw numbers, then checks that
// shortened records are refused and that a version 1 record survives being written and read again.
TEST(LightningRecord, ReadsBothVersionsAndTheFirstTurnsItsTimesIntoARandomLine)
{
    for (int version : {1, 2})
    {
        QN_LightningGN lightning;
        ASSERT_TRUE(ReadRecordInto(LightningRecord(version), lightning)) << version;
        EXPECT_EQ(lightning.coreWidth.value, 8u);
        EXPECT_EQ(lightning.passes.value, 3u);
        EXPECT_FLOAT_EQ(lightning.jitter.Result(), 0.1f) << "raw 25 x 0.004, notified";
        EXPECT_EQ(lightning.seed.value, 77u);
        EXPECT_FLOAT_EQ(lightning.branchLength.Result(), 0.6f);
        EXPECT_FLOAT_EQ(lightning.branchAngle.Result(), 0.7853982f) << "raw 50: 45 degrees";
        EXPECT_FLOAT_EQ(lightning.taper.Result(), 0.8f) << "1 - raw 20 / 100";
        EXPECT_EQ(lightning.firstLevelBranches.value, 4u);
        EXPECT_EQ(lightning.secondLevelBranches.value, 3u);
        EXPECT_EQ(lightning.thirdLevelBranches.value, 2u);
        EXPECT_FLOAT_EQ(lightning.flicker.Result(), 0.3f);
        EXPECT_EQ(lightning.glowWidth.value, 20u);
        EXPECT_EQ(lightning.newShapeEachFlash.value, 1);
        EXPECT_EQ(lightning.start.value, D3DXVECTOR3(10, 20, 30));
        EXPECT_EQ(lightning.end.value, D3DXVECTOR3(40, 50, 60));
        effect_records::ExpectTexturedBase(lightning, 1, "lightning");
        // The cast gives null when the current line is of another kind. That is no error for
        // version 2, so the pointer is tested only after the version 2 case has left the loop.
        const auto* line = dynamic_cast<const QVI_RandomTimeLine*>(lightning.timing.Current());
        if (version == 2)
        {
            EXPECT_EQ(lightning.timing.Type(), QVI_SmartTiming::kContinuous) << "kept as read";
            continue;
        }
        ASSERT_NE(line, nullptr) << "version 1: a random line";
        EXPECT_EQ(lightning.timing.Type(), QVI_SmartTiming::kRandom);
        // The line must be both the current one and the one stored under the random type, as one
        // object and not two equal copies.
        EXPECT_EQ(lightning.timing.StoredLine(QVI_SmartTiming::kRandom).Get(), line);
        // With the times numbered from T0, T3 is 1000 and T4 is 2000, giving a hidden time between
        // 100 and 200. The shown time has T2, 500, at both ends, so it is fixed at 50.
        EXPECT_EQ(line->hiddenRange.minimum.value, 100u) << "T3 / 10";
        EXPECT_EQ(line->hiddenRange.maximum.value, 200u) << "T4 / 10";
        EXPECT_EQ(line->shownRange.minimum.value, 50u) << "T2 / 10";
        EXPECT_EQ(line->shownRange.maximum.value, 50u) << "T2 / 10";
        EXPECT_FLOAT_EQ(line->fadeIn.Seconds(), 0.3f) << "T0 / 10 hundredths";
        EXPECT_FLOAT_EQ(line->fadeOut.Seconds(), 0.4f) << "T1 / 10 hundredths, notified";
    }
    for (int version : {1, 2})
        effect_records::ExpectEveryCutRefused<QN_LightningGN>(LightningRecord(version).Get(),
                                                             "lightning");
    // The version 1 bytes cannot be compared with what is written, which is version 2. The object
    // is therefore written, read and written again, and the two written records must match byte
    // for byte.
    QN_LightningGN read;
    ASSERT_TRUE(ReadRecordInto(LightningRecord(1), read));
    QN_LightningGN again;
    ASSERT_TRUE(ReadRecordInto(RecordOf(read), again)) << "written as version 2";
    EXPECT_EQ(RecordOf(again), RecordOf(read));
    // The bytes stay in a named vector because the buffer is given a bare pointer to them, which
    // must hold while the archive reads.
    const std::vector<uint8_t> bytes = RecordOf(read);
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    // Here no object is supplied: the archive has to make one from the class name in the record's
    // header.
    EXPECT_NE(dynamic_cast<QN_LightningGN*>(archive.ReadObjectByClassName().get()), nullptr);
}

TEST(LightningShape, NoPassesGiveAStraightSegmentTo067OfTheWayWithAStartPieceAndNoEndPiece)
{
    QN_LightningGN lightning = MakeBolt(0);
    lightning.Regenerate();
    ASSERT_EQ(lightning.bolt.size(), 2u);
    EXPECT_EQ(lightning.bolt.front().position, D3DXVECTOR3(100, 300, 0));
    // Smoothing also acts on a bolt without passes: the end is pulled back to 0.67 of the segment,
    // x = 100 + 402 = 502. Both ends lie at y = 300, so the height does not change.
    EXPECT_NEAR(lightning.bolt.back().position.x, 100 + 0.67f * 600, 1e-3f);
    EXPECT_NEAR(lightning.bolt.back().position.y, 300, 1e-4f);
    BoltQuads quads;
    lightning.BuildQuads(quads);
    EXPECT_EQ(quads.cores.size(), 2u) << "start piece and the segment";
    EXPECT_EQ(quads.glows.size(), 1u);
}

TEST(LightningShape, EachPassDoublesThePointsAndTheSmoothingDoublesThemAgain)
{
    // Halving every segment p times gives 2^p + 1 points, and smoothing turns n points into 2(n -
    // 1), hence 2^(p + 1). Three passes give 9 points, then 16. Twelve give 4097, then 8192, and
    // 1000 passes give the same because the count is capped.
    const struct
    {
        unsigned int passes;
        size_t points;
    } cases[] = {{1, 4}, {2, 8}, {3, 16}, {6, 128}, {12, 8192}, {1000, 8192}};
    for (const auto& c : cases)
    {
        QN_LightningGN lightning = MakeBolt(c.passes);
        lightning.Regenerate();
        EXPECT_EQ(lightning.bolt.size(), c.points) << c.passes << " passes (at most 12)";
        BoltQuads quads;
        lightning.BuildQuads(quads);
        // A bolt of 8192 points has 8191 segments and so 8193 core quads. The glow layer has the
        // segments alone.
        EXPECT_EQ(quads.cores.size(), c.points - 1 + 2) << "segments, start and end piece";
        EXPECT_EQ(quads.glows.size(), c.points - 1);
    }
}

TEST(LightningShape, TheSmoothingPullsEachPointTowardsTheOldPreviousOne)
{
    BoltBranch branch;
    for (float x : {0.0f, 100.0f, 100.0f})
    {
        BoltPoint point;
        // The third point is told from the second, which has the same x, by the two points already
        // in the branch; it alone gets y = 100, making a right-angled corner.
        point.position = D3DXVECTOR3(x, x == 100.0f && branch.size() == 2 ? 100.0f : 0.0f, 0);
        branch.push_back(point);
    }
    BoltBranch spare;
    SmoothBranch(branch, spare); // (0,0) (100,0) (100,100)
    // The first segment gives its start and the point at 0.67. Each later one gives the points at
    // 0.33 and 0.67, so the corner (100, 0) is cut off and the end (100, 100) is not reached:
    // three points become four.
    const std::vector<D3DXVECTOR3> expected = {
        {0, 0, 0}, {67, 0, 0}, {100, 33, 0}, {100, 67, 0}}; // 0.67 from the old previous points
    ASSERT_EQ(branch.size(), expected.size());
    size_t i = 0;
    for (const BoltPoint& point : branch)
    {
        EXPECT_NEAR(point.position.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(point.position.y, expected[i].y, 1e-3f) << i;
        ++i;
    }
}

TEST(LightningShape, AFixedShapeRepeatsItsBoltAndANewShapeDoesNot)
{
    for (int flag : {0, 1})
    {
        QN_LightningGN lightning = MakeBolt(4);
        lightning.firstLevelBranches.value = 3;
        lightning.secondLevelBranches.value = 2;
        lightning.branchLength.SetValue(50);
        lightning.branchAngle.SetValue(30);
        lightning.newShapeEachFlash.value = flag;
        // The shared generator is seeded once, before the first bolt only. A fixed shape must
        // repeat by going back to the lightning's own seed, while a new shape draws on from where
        // the first bolt left the sequence.
        QuorrixSeedRandom(1234);
        lightning.Regenerate();
        const std::vector<D3DXVECTOR3> first = Positions(lightning.bolt);
        lightning.Regenerate();
        EXPECT_EQ(Positions(lightning.bolt) == first, flag == 0) << "flag " << flag;
    }
}

// A bolt is built at every flash, a few thousand points: made on the heap, each flash's frame
// allocated for every one of them.
TEST(LightningShape, ANewBoltIsBuiltInThePointsOfTheLastAsIfAfresh)
{
    const auto branched = [](unsigned int passCount) {
        QN_LightningGN lightning = MakeBolt(passCount);
        lightning.firstLevelBranches.value = 3;
        lightning.secondLevelBranches.value = 3;
        lightning.thirdLevelBranches.value = 4;
        lightning.branchLength.SetValue(60);
        lightning.branchAngle.SetValue(30);
        lightning.taper.SetValue(40);
        return lightning;
    };
    QN_LightningGN lightning = branched(5);
    std::vector<PointRecord> first;
    std::set<const BoltPoint*> firstNodes;
    // The five-pass bolt comes first because it is the larger: the later bolts, of five and three
    // passes, can then find all their points among its nodes.
    lightning.Regenerate();
    RecordPoints(lightning.bolt, 0, first, firstNodes);
    // At most three first-level forks are possible, so more than three branches prove that deeper
    // levels are present and their storage is tested too.
    ASSERT_GT(Branches(lightning.bolt), 3u) << "side branches of side branches";
    for (unsigned int passCount : {5u, 3u})
    {
        lightning.passes.value = passCount;
        lightning.Regenerate();
        std::vector<PointRecord> again;
        std::set<const BoltPoint*> nodes;
        RecordPoints(lightning.bolt, 0, again, nodes);
        // A lightning that has never built a bolt serves as the reference, so widths, keys or
        // forks left over in reused points would show as a difference.
        QN_LightningGN fresh = branched(passCount);
        fresh.Regenerate();
        std::vector<PointRecord> afresh;
        std::set<const BoltPoint*> freshNodes;
        RecordPoints(fresh.bolt, 0, afresh, freshNodes);
        EXPECT_TRUE(again == afresh) << passCount << " passes";
        // std::includes needs both ranges sorted in the same order, which the two sets of pointers
        // provide. Any address outside the first set would be a newly made point.
        EXPECT_TRUE(std::includes(firstNodes.begin(), firstNodes.end(), nodes.begin(),
                                  nodes.end()))
            << passCount << " passes: every point in a node of the first bolt";
    }
}

TEST(LightningShape, SideBranchesFollowTheSlotCounts)
{
    const struct
    {
        const char* fault;
        unsigned int first, second, third;
        bool branched, subBranched;
    } cases[] = {
        {"no first level: no branches whatever the others", 0, 5, 5, false, false},
        {"no second level: first-level branches alone", 3, 0, 5, true, false},
        {"all three levels", 3, 3, 6, true, true},
    };
    for (const auto& c : cases)
    {
        QN_LightningGN lightning = MakeBolt(5);
        lightning.firstLevelBranches.value = c.first;
        lightning.secondLevelBranches.value = c.second;
        lightning.thirdLevelBranches.value = c.third;
        lightning.branchLength.SetValue(60);
        lightning.Regenerate();
        const size_t branches = Branches(lightning.bolt);
        // First-level forks are counted directly on the main branch, so a total above this number
        // can only come from side branches of side branches.
        size_t firstLevel = 0;
        for (const BoltPoint& point : lightning.bolt)
            firstLevel += point.branch.empty() ? 0 : 1;
        EXPECT_EQ(branches > 0, c.branched) << c.fault;
        EXPECT_EQ(branches > firstLevel, c.subBranched) << c.fault;
        // The slot count is an upper limit, not an exact number, since slots that fall on the same
        // point share one fork.
        EXPECT_LE(firstLevel, c.first) << c.fault;
        BoltQuads quads;
        lightning.BuildQuads(quads);
        EXPECT_EQ(quads.glows.size(), QN_LightningGN::CountSegments(lightning.bolt)) << c.fault;
        // The single 1 is the main branch's start piece, which Branches leaves out. LongBranches
        // already includes the main branch, so its end piece needs no extra term.
        EXPECT_EQ(quads.cores.size(), QN_LightningGN::CountSegments(lightning.bolt) + 1 +
                                          branches + LongBranches(lightning.bolt) - 0)
            << c.fault << ": a start piece per branch, an end piece per long one";
    }
}

TEST(LightningShape, TwoSlotsOnOnePointForkOneBranch)
{
    // With no passes and no second level, the only draws are the two slots' indices (rand mod
    // 2 each, after the reseed), then the sign and reach of each fork.
    for (bool same : {true, false})
    {
        // Looks for a seed whose first two draws fall on the same point, or on different ones. A
        // bolt without passes has two points, hence the remainder by 2: draws leaving 0 and 0 meet
        // on the first point, 0 and 1 do not.
        uint32_t seed = 1;
        for (;; ++seed)
        {
            QuorrixSeedRandom(seed);
            const int a = QuorrixRand() % 2;
            const int b = QuorrixRand() % 2;
            if ((a == b) == same)
                break;
        }
        QN_LightningGN lightning = MakeBolt(0);
        // The lightning reseeds from this value, so its slots draw the same two indices the search
        // has just seen. A further draw made before them would break the match.
        lightning.seed.value = seed;
        lightning.firstLevelBranches.value = 2;
        lightning.branchLength.SetValue(50);
        lightning.Regenerate();
        EXPECT_EQ(Branches(lightning.bolt), same ? 1u : 2u) << "seed " << seed;
    }
}

TEST(LightningShape, TheTaperNarrowsABranchTowardsItsEndAndTheKeyFallsToZero)
{
    for (unsigned int taperRaw : {0u, 100u})
    {
        QN_LightningGN lightning = MakeBolt(2);
        lightning.taper.SetValue(taperRaw);
        lightning.Regenerate();
        const size_t n = lightning.bolt.size();
        // k counts down to 0 at the last point. With 8 points and full taper the widths run 7/8,
        // 6/8 and so on to 0, while the keys run 7/7, 6/7 to 0: the width is divided by n, the key
        // by n - 1.
        size_t k = n - 1;
        for (const BoltPoint& point : lightning.bolt)
        {
            const float expectedWidth = taperRaw == 0 ? 1.0f : static_cast<float>(k) / n;
            EXPECT_NEAR(point.width, expectedWidth, 1e-5f) << "taper " << taperRaw << " k " << k;
            EXPECT_NEAR(point.brightness, static_cast<float>(k) / (n - 1), 1e-5f);
            // The decrement after the last point wraps the unsigned k, but the loop ends before it
            // is used again.
            --k;
        }
    }
}

TEST(LightningBrightness, FollowsThePhaseOfTheTimeLine)
{
    // Fading out at 0.5 gives 0.25, the square. Fading in depends on the key: at the same
    // intensity a point with key 0.75 is already full while one with 0.25 is still dim. As keys
    // fall from start to end, the bolt lights up from its start.
    const struct
    {
        int phase;
        float intensity, key, expected;
    } cases[] = {
        {kPhaseFadingOut, 0.5f, 0.9f, 0.25f}, {kPhaseFadingIn, 0.5f, 0.75f, 1.0f},
        {kPhaseFadingIn, 0.5f, 0.25f, 0.252f}, {kPhaseHidden, 0.3f, 1.0f, 0.3f},
        {kPhaseShown, 0.2f, 0.0f, 1.0f}, // no flicker: full
    };
    for (const auto& c : cases)
    {
        QN_LightningGN lightning = MakeBolt(0);
        SetPhase(lightning, c.phase, c.intensity);
        EXPECT_NEAR(lightning.Brightness(c.key), c.expected, 1e-5f) << "phase " << c.phase;
    }
    // The flicker takes away a share of the brightness that follows the noise: twice the depth
    // takes away twice as much at the same moment.
    QN_LightningGN shallow = MakeBolt(0);
    QN_LightningGN deep = MakeBolt(0);
    shallow.flicker.SetValue(20);
    deep.flicker.SetValue(40);
    SetPhase(shallow, kPhaseShown, 1.0f);
    SetPhase(deep, kPhaseShown, 1.0f);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        // Brightness takes its moment from lastTime, so setting it on both keeps them at the same
        // place in the noise. If the shallow one is then at 0.9, the deep one must be at 0.8.
        shallow.lastTime = deep.lastTime = i * 0.01f;
        const float b = shallow.Brightness(0.5f);
        EXPECT_NEAR(1.0f - deep.Brightness(0.5f), 2.0f * (1.0f - b), 1e-4f) << i;
        lowest = std::min(lowest, b);
        highest = std::max(highest, b);
    }
    // Without this check a noise that stood still at zero would pass the loop above, since twice
    // nothing is nothing.
    EXPECT_GT(highest - lowest, 0.05f) << "the noise moves it over two seconds";
}

TEST(LightningUpdate, BuildsANewBoltEachTimeTheLineComesOutOfHiding)
{
    QN_LightningGN lightning = MakeBolt(3);
    lightning.newShapeEachFlash.value = 1;
    QN_ParticlesObj object(nullptr);
    // The first frame counts as coming out of hiding, as there is no bolt yet. The last goes from
    // hidden straight to shown, so a new bolt must not depend on a fade-in being seen.
    const int phases[] = {kPhaseFadingIn, kPhaseShown, kPhaseFadingOut, kPhaseHidden, kPhaseShown};
    const bool expectNew[] = {true, false, false, false, true};
    std::vector<D3DXVECTOR3> last;
    for (size_t i = 0; i < std::size(phases); ++i)
    {
        // The line itself is replaced in each frame, so the lightning has to remember the former
        // phase on its own to notice the change.
        SetPhase(lightning, phases[i], 1.0f);
        lightning.Update(10.0f + i, object);
        EXPECT_EQ(lightning.lastTime, 10.0f + i) << "unclamped";
        const std::vector<D3DXVECTOR3> now = Positions(lightning.bolt);
        // What the bolt holds while hidden is left open, so the fourth entry of expectNew is not
        // used.
        if (phases[i] != kPhaseHidden)
            EXPECT_EQ(now != last, expectNew[i]) << "frame " << i;
        last = now;
    }
    const auto clone = lightning.Clone();
    auto& copy = static_cast<QN_LightningGN&>(*clone);
    EXPECT_EQ(Positions(copy.bolt), last) << "the bolt copied";
    // Emptying the original shows whether the copy shares its points, which the comparison before
    // it could not tell.
    lightning.bolt.clear();
    EXPECT_EQ(Positions(copy.bolt), last) << "deep: the copy keeps its own";
}

TEST(LightningQuads, JointsAreWeldedAndTheTextureRepeatsByTheLengthOverTheCoreWidth)
{
    QN_LightningGN lightning = MakeBolt(2);
    lightning.images.push_back(PictureOfSize(64, 32));
    lightning.images.back().ratio = 0.5f;
    lightning.Regenerate();
    BoltQuads quads;
    lightning.BuildQuads(quads);
    // cores: start piece, segment 0, segment 1, ..., end piece before the last segment.
    ASSERT_EQ(quads.glows.size(), 7u);
    // Vertex 2 lies at a segment's end and vertex 0 at the next one's start. Positions and u are
    // compared exactly, so that neither a gap nor a jump in the texture can open at a joint.
    for (size_t k = 0; k + 1 < quads.glows.size(); ++k)
    {
        const DX_V::PCT& a = quads.glows[k].vertices[2];
        const DX_V::PCT& b = quads.glows[k + 1].vertices[0];
        EXPECT_EQ(a.x, b.x) << "joint " << k;
        EXPECT_EQ(a.y, b.y) << "joint " << k;
        EXPECT_EQ(quads.glows[k].vertices[2].u, quads.glows[k + 1].vertices[0].u);
    }
    const BoltPoint& p0 = lightning.bolt.front();
    const BoltPoint& p1 = *std::next(lightning.bolt.begin());
    const D3DXVECTOR3 d = p1.position - p0.position;
    // The 10 is the core width from MakeBolt. A segment 40 long at full width gives 40 / 10 = 4,
    // and with the ratio 0.5 the texture moves on by u = 2.
    const float f = std::sqrt(d.x * d.x + d.y * d.y) / 10.0f * p1.width;
    // Index 1 is the first segment, as the start piece takes index 0 in the cores.
    EXPECT_NEAR(quads.cores[1].vertices[2].u, 0.5f * f, 1e-4f) << "r x |J - I| / W x J.width";
    EXPECT_EQ(quads.cores[0].vertices[2].u, 0.25f) << "the start piece: half the ratio";
    // The top byte of the colour is its alpha.
    EXPECT_EQ(quads.cores[0].vertices[2].colour >> 24, 0u) << "fading to nothing";
}

TEST(LightningQuads, ACoreWidthOf0AndABranchOfNoLengthGiveNoNaN)
{
    QN_LightningGN lightning = MakeBolt(2);
    lightning.images.push_back(PictureOfSize(64, 64));
    lightning.images.back().ratio = 1.0f;
    // Together with the equal ends below, this makes both the length and the width it is divided
    // by zero, the case in which an unguarded division gives NaN.
    lightning.coreWidth.value = 0;
    lightning.end.value = lightning.start.value;
    lightning.firstLevelBranches.value = 2;
    lightning.Regenerate();
    BoltQuads quads;
    lightning.BuildQuads(quads);
    ASSERT_FALSE(quads.cores.empty());
    for (const auto* layer : {&quads.cores, &quads.glows})
        for (const SpriteQuad& quad : *layer)
            for (const DX_V::PCT& v : quad.vertices)
                EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.u));
    // Only the glows are checked for u = 0 because they hold nothing but segments; the cores also
    // have start and end pieces, whose u is not a repeat along a segment.
    for (const SpriteQuad& quad : quads.glows)
        for (const DX_V::PCT& v : quad.vertices)
            EXPECT_EQ(v.u, 0.0f) << "no repeat along segments of no core width";
}

TEST(LightningShape, NoForkTakesTheCoreBatchPastWhatItHolds)
{
    // Twelve passes: the main branch takes 8193 core quads, a side branch of eleven passes
    // 4097, one of ten 2049: only a few forks fit beside the main branch.
    QN_LightningGN lightning = MakeBolt(12);
    lightning.firstLevelBranches.value = 50;
    lightning.secondLevelBranches.value = 100000; // more slots than any batch could draw
    lightning.thirdLevelBranches.value = 100000;
    lightning.branchLength.SetValue(50);
    lightning.Regenerate();
    BoltQuads quads;
    lightning.BuildQuads(quads);
    EXPECT_LE(quads.cores.size(), kMaxSpritesPerArray);
    // At least one fork must remain, so the limit cannot be kept simply by dropping them all.
    EXPECT_GE(Branches(lightning.bolt), 1u);
    EXPECT_LT(Branches(lightning.bolt), 10u) << "the slots ask for hundreds of thousands";
}

// A storm builds each bolt in the storage of the last: its points and its side branches' slots.
// Once its largest bolt has been built (four shapes, one after another), a flash allocates
// nothing.
TEST(LightningShape, AFlashAllocatesNothingOnceTheStormsBoltsHaveBeenSeen)
{
    if (!HeapCount::Available())
        GTEST_SKIP() << "this build cannot count allocations";
    QN_LightningGN lightning = MakeBolt(5);
    lightning.firstLevelBranches.value = 4;
    lightning.secondLevelBranches.value = 6;
    lightning.thirdLevelBranches.value = 9;
    lightning.branchLength.SetValue(60);
    lightning.branchAngle.SetValue(30);
    // The shape must follow the shared generator, or the seeds below would have no effect and all
    // the flashes would build one and the same bolt.
    lightning.newShapeEachFlash.value = 1;
    const uint32_t shapes[] = {11, 12, 13, 14};
    size_t firstFlashes = 0;
    for (uint32_t shape : shapes)
    {
        QuorrixSeedRandom(shape);
        // The counter is made after the seeding and anew for each flash, so it covers the one
        // Regenerate call.
        const HeapCount count;
        lightning.Regenerate();
        firstFlashes += count.Allocations();
    }
    ASSERT_GT(Branches(lightning.bolt), 4u) << "side branches of side branches";
    // If the first bolts counted nothing, the counter would not be working and the zeros expected
    // below would prove nothing.
    EXPECT_GT(firstFlashes, 0u) << "the first bolts were counted";
    for (int flash = 0; flash < 20; ++flash)
    {
        // The flashes go round the same four seeds, so none asks for a larger bolt than those
        // already built. A new seed could need more storage and rightly allocate.
        QuorrixSeedRandom(shapes[flash % 4]);
        const HeapCount count;
        lightning.Regenerate();
        EXPECT_EQ(count.Allocations(), 0u) << "flash " << flash;
    }
}
