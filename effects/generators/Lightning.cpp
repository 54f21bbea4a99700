/*
 * Grows a random branching polyline and turns it into textured core and glow quads. Regenerate
 * first shares out the side-branch slots, then GenerateBranch subdivides, smooths and tapers a
 * branch and calls ForkAt, which calls GenerateBranch again for each side branch. Update does this
 * only when the line comes out of hiding, but rebuilds the quads each time, since brightness
 * changes with time and phase. All random draws come from one sequence, so their order is part of
 * the shape that a fixed seed gives. Points, slots and quads are kept in members and reused from
 * bolt to bolt.
 */
#include "effects/generators/Lightning.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Noise.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/LegacyTiming.h"
#include "document/timelines/TimeLineHolder.h"
#include "document/timelines/Timing.h"
#include "effects/generators/MaskedLayers.h"
#include "particles/generators/ParticlesObject.h"
#include "particles/render/QuadVertices.h"
#include "show/quads/BatchLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr float kJitterScale = 0.004f;
constexpr float kBranchLengthScale = 0.01f;
constexpr float kBranchAngleScale = 0.015707964f;
constexpr float kTaperScale = -0.01f;
constexpr float kTaperOffset = 1.0f;
constexpr float kFlickerScale = 0.01f;
constexpr float kSmoothing = 0.67f;
constexpr float kEndPieceNarrowing = 0.7f;
constexpr int kLegacyTimes = 7;

// Initialising this constant does the registering. The name has to equal the one Write puts in the
// record header.
const bool g_lightningRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_LightningGN>>(
    ClassRegistry::Instance(), u"QN_LightningGN");

float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A point of no distance gives no direction rather than NaN.
D3DXVECTOR3 UnitOr0(const D3DXVECTOR3& v)
{
    const float length = Length(v);
    return length > 0.0f ? v / length : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// Points of a branch of the passes after smoothing.
size_t PointsAfter(int32_t passCount)
{
    // Passes double the segments of a two-point line, and smoothing turns m points into 2m - 2: 3
    // passes give 9 points, then 16. Forks can arrive with a negative pass count, which counts as
    // 0 and gives 2 points. ForkAt relies on this matching what GenerateBranch really builds.
    const size_t before = (size_t{1} << std::max(passCount, 0)) + 1;
    return 2 * before - 2;
}

// Batch 0 quads of a branch of n points: its segments, its start piece and, from three points
// on, its end piece.
size_t CoreQuadsOf(size_t n)
{
    // 16 points need 15 segments, a start piece and an end piece, 17 in all; 2 points need only 2
    // quads. This has to agree with what DrawBranch pushes.
    return n - 1 + 1 + (n >= 3 ? 1 : 0);
}

uint32_t ClampedSlots(unsigned int count)
{
    return std::min<uint32_t>(count, QN_LightningGN::kMaxSlots);
}

void SetTexCoords(SpriteQuad& quad, float u0, float u1, float v0, float v1)
{
    quad.vertices[0].u = u0;
    quad.vertices[0].v = v0;
    quad.vertices[1].u = u0;
    quad.vertices[1].v = v1;
    quad.vertices[2].u = u1;
    quad.vertices[2].v = v0;
    quad.vertices[3].u = u1;
    quad.vertices[3].v = v1;
}

// The first two vertices at the colour, the far two at its red, green and blue with alpha 0.
void SetFadingColour(SpriteQuad& quad, uint32_t argb)
{
    quad.vertices[0].colour = argb;
    quad.vertices[1].colour = argb;
    // Keeping the colour and clearing only the alpha makes the piece fade out without darkening
    // towards its far edge.
    quad.vertices[2].colour = argb & 0x00FFFFFFu;
    quad.vertices[3].colour = argb & 0x00FFFFFFu;
}

// Moves both vertices to their midpoint, which closes the gap or overlap where two segments meet
// at an angle. Colours and texture coordinates stay as they are.
void Weld(DX_V::PCT& a, DX_V::PCT& b)
{
    const float x = (a.x + b.x) / 2.0f;
    const float y = (a.y + b.y) / 2.0f;
    const float z = (a.z + b.z) / 2.0f;
    a.x = b.x = x;
    a.y = b.y = y;
    a.z = b.z = z;
}

// The core and glow quads of the segment I-J, and its texture factor F.
struct SegmentPair
{
    SpriteQuad core;
    SpriteQuad glow;
    float factor;
};

SegmentPair SegmentQuads(const BoltPoint& i, const BoltPoint& j, float coreWidth, float glowWidth)
{
    const D3DXVECTOR3 delta = j.position - i.position;
    const float length = Length(delta);
    // Core and glow share the centre line and differ only in width. The factor is measured on the
    // core for both: a length of 20 at core width 10 and a j width of 0.5 gives 1.
    SegmentPair pair;
    pair.core = BuildSegmentQuad(i.position, delta, i.width * coreWidth, j.width * coreWidth, length);
    pair.glow = BuildSegmentQuad(i.position, delta, i.width * glowWidth, j.width * glowWidth, length);
    // A core width of 0 would make the texture repeat infinite.
    pair.factor = coreWidth > 0.0f ? length / coreWidth * j.width : 0.0f;
    return pair;
}

// The point inserted before `where`, in the first node of `spare` when it has one. A spare
// node's side branch was emptied when it was given back.
BoltBranch::iterator InsertPoint(BoltBranch& list, BoltBranch::iterator where,
                                 const BoltPoint& point, BoltBranch& spare)
{
    if (spare.empty())
        return list.insert(where, point);
    // Splicing moves the node without allocating and keeps its iterator valid, so it can be filled
    // and returned afterwards. The assignment replaces all of the old point, its branch included.
    const auto node = spare.begin();
    list.splice(where, spare, node);
    *node = point;
    return node;
}

// Every point of the branch and of its side branches moved to the end of `spare`.
void GiveBackPoints(BoltBranch& branch, BoltBranch& spare)
{
    // Side branches go first, while their owners are still reachable, so that their nodes are kept
    // for reuse too. The branch is left empty.
    for (BoltPoint& point : branch)
        GiveBackPoints(point.branch, spare);
    spare.splice(spare.end(), branch);
}
} // namespace

void SmoothBranch(BoltBranch& list, BoltBranch& spare)
{
    if (list.size() < 2)
        return;
    // The old positions are carried along so that each move is measured on the unsmoothed line.
    // Points at 0, 3 and 6 become 0, 2.01, 3.99 and 5.01: the first stays, while the last stops
    // short of the end. Inserted points have default width and brightness until GenerateBranch
    // sets them.
    D3DXVECTOR3 previous = list.front().position;
    for (auto q = std::next(list.begin()); q != list.end();)
    {
        const D3DXVECTOR3 old = q->position;
        q->position = previous + kSmoothing * (old - previous);
        const auto r = std::next(q);
        if (r == list.end())
            return;
        BoltPoint between;
        between.position = r->position + kSmoothing * (old - r->position);
        InsertPoint(list, r, between, spare);
        previous = old;
        q = r;
    }
}

QN_LightningGN::QN_LightningGN()
{
    jitter.SetMapping(kJitterScale, 0.0f);
    branchLength.SetMapping(kBranchLengthScale, 0.0f);
    branchAngle.SetMapping(kBranchAngleScale, 0.0f);
    taper.SetMapping(kTaperScale, kTaperOffset);
    flicker.SetMapping(kFlickerScale, 0.0f);
}

void QN_LightningGN::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_LightningGN", kVersion);
    WriteParam(archive, coreWidth);
    WriteParam(archive, passes);
    WriteParam(archive, jitter);
    WriteParam(archive, seed);
    WriteParam(archive, branchLength);
    WriteParam(archive, branchAngle);
    WriteParam(archive, taper);
    WriteParam(archive, firstLevelBranches);
    WriteParam(archive, secondLevelBranches);
    WriteParam(archive, thirdLevelBranches);
    WriteParam(archive, flicker);
    WriteParam(archive, glowWidth);
    WriteParam(archive, newShapeEachFlash);
    QN_StringGenerator::Write(archive);
}

bool QN_LightningGN::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, coreWidth, ParamRead::Raw) ||
        !ReadParam(archive, passes, ParamRead::Raw) ||
        !ReadParam(archive, jitter, ParamRead::Notifying) ||
        !ReadParam(archive, seed, ParamRead::Raw) ||
        !ReadParam(archive, branchLength, ParamRead::Notifying) ||
        !ReadParam(archive, branchAngle, ParamRead::Notifying) ||
        !ReadParam(archive, taper, ParamRead::Notifying) ||
        !ReadParam(archive, firstLevelBranches, ParamRead::Raw) ||
        !ReadParam(archive, secondLevelBranches, ParamRead::Raw) ||
        !ReadParam(archive, thirdLevelBranches, ParamRead::Raw))
        return false;
    // These times sit between the branch counts and the flicker in version 1 records. All seven
    // have to be read, even those not used, or the fields after them would be read from the wrong
    // place.
    uint32_t legacy[kLegacyTimes] = {};
    if (version == 1)
    {
        for (uint32_t& time : legacy)
        {
            if (!archive->ReadUInt(time))
                return false;
        }
    }
    int baseVersion = 0;
    if (!ReadParam(archive, flicker, ParamRead::Notifying) ||
        !ReadParam(archive, glowWidth, ParamRead::Raw) ||
        !ReadParam(archive, newShapeEachFlash, ParamRead::Raw) ||
        !archive.ReadRecordHeader(baseVersion) || !QN_StringGenerator::Read(archive, baseVersion))
        return false;
    if (version == 1)
    {
        // Fade-in, fade-out, shown, hidden minimum and maximum; the last two are not used.
        const LegacyRandomTimes times{legacy[3], legacy[4], legacy[2],
                                      legacy[2], legacy[0], legacy[1]};
        // Done last, so a record that fails part way never gets here and the base class's read
        // cannot overwrite the result.
        ApplyLegacyRandomTimes(times, LegacyLineType::Random, timing);
    }
    return true;
}

std::unique_ptr<QN_ParticleGenerator> QN_LightningGN::Clone() const
{
    return std::make_unique<QN_LightningGN>(*this);
}

void QN_LightningGN::Update(float time, QN_ParticlesObj& object)
{
    lastTime = time;
    // The flag turns a phase into an event: the first update that is not hidden builds a bolt, and
    // later ones keep it until the line has been hidden again.
    if (timing.Current()->GetPhase() == kPhaseHidden)
        shown = false;
    else if (!shown)
    {
        Regenerate();
        shown = true;
    }
    BuildVertices(object);
}

void QN_LightningGN::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    DrawMaskedLayers(layer, *this, object, CoresAndGlowsOfTheFirstPicture());
}

bool QN_LightningGN::NeedsBackground() const
{
    return CanDrawMaskedLayers(*this);
}

void QN_LightningGN::Attach(QN_ParticlesObj& object)
{
    QN_TexParticleGenerator::Attach(object);
    // Gives BuildVertices a bolt to work on even if the first updates find the line hidden.
    Regenerate();
    AcquireMaskTarget();
    object.SetBatchCount(2);
}

void QN_LightningGN::Regenerate()
{
    // Seeding has to come before LayOutSlots, which makes the first draws.
    if (newShapeEachFlash.value == 0)
        QuorrixSeedRandom(seed.value);
    // The old points are handed back before the new bolt grows, so it can take their nodes. The
    // quad count restarts with it.
    GiveBackPoints(bolt, m_sparePoints.list);
    m_plannedQuads = 0;
    const SlotRange firstLevel = LayOutSlots();
    // Limited while still unsigned, so a huge setting becomes kMaxPasses and not a negative
    // number.
    const int32_t passCount = static_cast<int32_t>(std::min<unsigned int>(passes.value, kMaxPasses));
    GenerateBranch(start.value, end.value, bolt, Growth{passCount, 1.0f, 1.0f}, firstLevel);
}

SlotRange QN_LightningGN::LayOutSlots()
{
    const uint32_t first = ClampedSlots(firstLevelBranches.value);
    const uint32_t second = ClampedSlots(secondLevelBranches.value);
    const uint32_t third = ClampedSlots(thirdLevelBranches.value);
    std::vector<BranchSlot>& table = m_slots.table;
    table.clear();
    // Without a first level nothing can fork, so the table stays empty and no random number is
    // used.
    if (first == 0)
        return {};
    std::vector<uint32_t>& thirdCounts = m_slots.thirdCounts;
    // Third-level slots are only counted per second-level slot here, since their places in the
    // table depend on the second level's order. The cast to unsigned before % keeps the remainder
    // in range.
    thirdCounts.assign(second, 0);
    if (second != 0)
    {
        for (uint32_t i = 0; i < third; ++i)
            ++thirdCounts[static_cast<uint32_t>(QuorrixRand()) % second];
    }
    std::vector<uint32_t>& parents = m_slots.parents;
    parents.resize(second);
    for (uint32_t& parent : parents)
        parent = static_cast<uint32_t>(QuorrixRand()) % first;
    // Without a second level the third has nowhere to fall.
    const uint32_t thirdLevel = second != 0 ? third : 0;
    // The table was cleared above, so the resize makes each slot anew, with index -1 and no
    // children, in storage it already has.
    table.resize(first + second + thirdLevel);
    for (const uint32_t parent : parents)
        ++table[parent].children.count;
    // Turns the counts into start positions. With 2 first-level slots and 3 second-level ones
    // whose parents are 1, 0, 1, slot 0 gets its child at 2 and slot 1 gets its two from 3 on. The
    // counts go back to 0 to serve as fill positions below.
    uint32_t next = first;
    for (uint32_t i = 0; i < first; ++i)
    {
        SlotRange& children = table[i].children;
        children.first = next;
        next += children.count;
        children.count = 0;
    }
    // Each first-level slot's second-level slots in the order they were drawn, as they fell.
    for (uint32_t j = 0; j < second; ++j)
    {
        SlotRange& siblings = table[parents[j]].children;
        // In that example the second-level slots land at 3, 2 and 4. With third-level counts of 2,
        // 0 and 1, their children start at 5, 7 and 7, and the table ends at 8.
        table[siblings.first + siblings.count++].children = {next, thirdCounts[j]};
        next += thirdCounts[j];
    }
    return {0, first};
}

// Each pass puts a midpoint into every segment and pushes it sideways in the x-y plane, in
// proportion to the segment's length, so later passes add ever finer detail. The list needs at
// least one point on entry.
void QN_LightningGN::Subdivide(BoltBranch& list, int32_t passCount, float width)
{
    for (int32_t pass = 0; pass < passCount; ++pass)
    {
        for (auto p = list.begin(); std::next(p) != list.end();)
        {
            const auto q = std::next(p);
            // Between (0, 0) and (10, 0), a d of 0.1 with s = 1 puts the midpoint at (5, -1). The
            // distance is drawn before the side, and swapping the two would change the shapes of
            // fixed seeds.
            const float d = QuorrixRandUnit() * jitter.Result();
            const float s = QuorrixRandOdd() ? -1.0f : 1.0f;
            const D3DXVECTOR3& a = p->position;
            const D3DXVECTOR3& b = q->position;
            BoltPoint middle;
            middle.position = D3DXVECTOR3((a.x + b.x) / 2.0f + d * s * (b.y - a.y),
                                          (a.y + b.y) / 2.0f - d * s * (b.x - a.x),
                                          (a.z + b.z) / 2.0f);
            middle.width = width;
            InsertPoint(list, q, middle, m_sparePoints.list);
            // Steps over the point just inserted, so a pass splits only the segments it started
            // with.
            p = q;
        }
    }
}

void QN_LightningGN::GenerateBranch(const D3DXVECTOR3& a, const D3DXVECTOR3& c, BoltBranch& list,
                                    const Growth& growth, SlotRange slots)
{
    BoltPoint ends;
    ends.width = growth.width;
    ends.position = a;
    InsertPoint(list, list.end(), ends, m_sparePoints.list);
    ends.position = c;
    InsertPoint(list, list.end(), ends, m_sparePoints.list);
    Subdivide(list, growth.passes, growth.width);
    SmoothBranch(list, m_sparePoints.list);
    const size_t n = list.size();
    // Counted before any fork is tried, so that ForkAt sees this branch's own quads as taken.
    m_plannedQuads += CoreQuadsOf(n);
    // These pointers stay valid through the recursion because the table is not resized while the
    // bolt grows.
    BranchSlot* const slotsBegin = m_slots.table.data() + slots.first;
    BranchSlot* const slotsEnd = slotsBegin + slots.count;
    for (BranchSlot* slot = slotsBegin; slot != slotsEnd; ++slot)
        slot->index = static_cast<int32_t>(static_cast<uint32_t>(QuorrixRand()) % n);
    const D3DXVECTOR3 u = UnitOr0(a - c);
    // At right angles to the branch in the x-y plane; ForkAt uses it to turn side branches away to
    // either side.
    const D3DXVECTOR3 side(u.y, -u.x, 0.0f);
    const float t = taper.Result();
    // The walk runs from the end to the start. With width 1, a taper of 0.5 and 16 points, the end
    // gets 0.5 and each step adds 0.03125, so the start gets 0.96875.
    float w = t * growth.width;
    size_t k = 0;
    for (auto point = list.rbegin(); point != list.rend(); ++point, ++k)
    {
        // Width and brightness have to be set before ForkAt, which passes them on as the side
        // branch's starting values. The end has k = 0 and so brightness 0; the start gets the
        // branch's full brightness.
        point->width = w;
        point->brightness = growth.brightness / static_cast<float>(n - 1) * static_cast<float>(k);
        const int32_t index = static_cast<int32_t>(n - 1 - k);
        const BranchSlot* const slot = std::find_if(
            slotsBegin, slotsEnd, [index](const BranchSlot& s) { return s.index == index; });
        if (slot != slotsEnd)
            ForkAt(*point, c, side, growth.passes - 1, slot->children);
        w += (1.0f - t) * growth.width / static_cast<float>(n);
        if (w > 1.0f)
            w = 1.0f;
    }
}

void QN_LightningGN::ForkAt(BoltPoint& fork, const D3DXVECTOR3& c, const D3DXVECTOR3& side,
                            int32_t passCount, SlotRange slots)
{
    // A fork whose branch would take batch 0 past what it holds is not made.
    if (m_plannedQuads + CoreQuadsOf(PointsAfter(passCount)) > kMaxSpritesPerArray)
        return;
    // Aims at the end of the parent branch, which for deeper levels is not the end of the bolt.
    const D3DXVECTOR3 v = c - fork.position;
    const float length = Length(v);
    const float s = QuorrixRandOdd() ? -1.0f : 1.0f;
    // The length varies from half to the full setting: 100 units from the end, a setting of 0.5
    // and t = 0.8 give a branch of about 40.
    const float t = QuorrixRandUnit() * 0.5f + 0.5f;
    const float angle = branchAngle.Result();
    const D3DXVECTOR3 reach = v * std::cos(angle) + side * (length * s * std::sin(angle));
    const D3DXVECTOR3 branchEnd = fork.position + t * branchLength.Result() * reach;
    GenerateBranch(fork.position, branchEnd, fork.branch,
                   Growth{passCount, fork.width, fork.brightness}, slots);
}

float QN_LightningGN::Brightness(float b) const
{
    const QVI_Timing& line = *timing.Current();
    const float intensity = line.GetIntensity();
    switch (line.GetPhase())
    {
    case kPhaseFadingOut:
        // Squaring makes the bolt dim quickly at first: half the intensity gives a quarter of the
        // brightness.
        return intensity * intensity;
    case kPhaseShown:
    {
        // The noise depends only on the time, so the whole bolt flickers together. With a flicker
        // of 0.4, noise of -1 gives 1, 0 gives 0.8 and 1 gives 0.6.
        const float noise =
            static_cast<float>(ValueNoise1D(4, static_cast<double>(lastTime) * 1000.0, 75.0, 0.5));
        return 1.0f - (noise + 1.0f) * flicker.Result() / 2.0f;
    }
    case kPhaseFadingIn:
        // A point is fully lit once intensity + b passes 1, so the start, with b near 1, lights
        // first. Before that it ramps up from 0 at a sum of 0.666: b = 0.5 at intensity 0.4 gives
        // (0.9 - 0.666) x 3 = 0.702.
        return intensity > 1.0f - b ? 1.0f : (intensity + b - 0.666f) * 3.0f;
    default:
        return intensity;
    }
}

size_t QN_LightningGN::CountSegments(const BoltBranch& branch)
{
    // An empty list would make the unsigned size() - 1 wrap.
    if (branch.empty())
        return 0;
    size_t segments = branch.size() - 1;
    for (const BoltPoint& point : branch)
        segments += CountSegments(point.branch);
    return segments;
}

void QN_LightningGN::BuildQuads(BoltQuads& quads) const
{
    // Clearing keeps the storage, so rebuilding the quads on each update seldom allocates.
    quads.cores.clear();
    quads.glows.clear();
    DrawBranch(bolt, 0.0f, quads);
}

void QN_LightningGN::DrawBranch(const BoltBranch& branch, float u, BoltQuads& quads) const
{
    if (branch.size() < 2)
        return;
    const float wCore = static_cast<float>(coreWidth.value);
    const float wGlow = static_cast<float>(glowWidth.value);
    // Without a picture the texture coordinates do not advance along the bolt.
    const float r = images.empty() ? 0.0f : images.front().ratio;
    const COLORREF core = colour1.colour.value;
    const float coreAlpha = colour1.Alpha() / 255.0f;
    const float glowAlpha = colour2.Alpha() / 255.0f;

    auto i = branch.begin();
    auto j = std::next(i);
    // Side branches are pushed ahead of the segment that starts or ends at their fork, each with
    // its texture starting at 0. The first point is handled here and the others as j in the loop,
    // so each is drawn once.
    if (!i->branch.empty())
        DrawBranch(i->branch, 0.0f, quads);
    SegmentPair current = SegmentQuads(*i, *j, wCore, wGlow);

    const float w = wCore * i->width;
    // Half a width long and pointing away from the second point. Since it runs backwards, its v
    // coordinates are the other way round from the segments'.
    SpriteQuad startPiece =
        BuildSegmentQuad(i->position, UnitOr0(i->position - j->position) * (w / 2.0f), w, w, w / 2.0f);
    SetTexCoords(startPiece, u, u + 0.5f * r, 0.0f, 1.0f);
    SetFadingColour(startPiece, SpriteColour(core, Brightness(i->brightness) * coreAlpha));
    quads.cores.push_back(startPiece);

    for (;;)
    {
        const float a = r * current.factor;
        if (!j->branch.empty())
            DrawBranch(j->branch, 0.0f, quads);
        SetTexCoords(current.core, u, u + a, 1.0f, 0.0f);
        SetTexCoords(current.glow, u, u + a, 1.0f, 0.0f);
        // A segment takes one brightness, that of its starting point, over its whole length.
        const float bright = Brightness(i->brightness);
        SetQuadColour(current.core, SpriteColour(core, bright * coreAlpha));
        SetQuadColour(current.glow, SpriteColour(colour2.colour.value, bright * glowAlpha));
        u += a;
        const auto k = std::next(j);
        SegmentPair next{};
        if (k != branch.end())
        {
            next = SegmentQuads(*j, *k, wCore, wGlow);
            // Welding needs the next segment's quads already, and has to happen before the current
            // ones are copied into the lists. The next segment carries its welded vertices into
            // the following round.
            Weld(current.core.vertices[2], next.core.vertices[0]);
            Weld(current.core.vertices[3], next.core.vertices[1]);
            Weld(current.glow.vertices[2], next.glow.vertices[0]);
            Weld(current.glow.vertices[3], next.glow.vertices[1]);
            // The end piece is made one round early, while the last segment is still `next`, so a
            // branch of two points gets none.
            if (std::next(k) == branch.end())
            {
                const float we = wCore * k->width;
                SpriteQuad endPiece =
                    BuildSegmentQuad(k->position, UnitOr0(k->position - j->position) * (0.7f * we),
                                     we, kEndPieceNarrowing * we, kEndPieceNarrowing * we);
                // u has reached the start of the last segment, so that segment's share is added to
                // continue the texture at its end.
                const float u2 = u + r * next.factor;
                SetTexCoords(endPiece, u2, u2 + kEndPieceNarrowing * r, 1.0f, 0.0f);
                // Uses j's brightness, as the last segment does; the last point's own is 0 and
                // would fade the piece out with it.
                SetFadingColour(endPiece, SpriteColour(core, Brightness(j->brightness) * coreAlpha));
                quads.cores.push_back(endPiece);
            }
        }
        quads.cores.push_back(current.core);
        quads.glows.push_back(current.glow);
        if (k == branch.end())
            return;
        current = next;
        i = j;
        j = k;
    }
}

void QN_LightningGN::BuildVertices(QN_ParticlesObj& object)
{
    BuildQuads(m_quads);
    const auto held = [](size_t n) {
        // Cut to one past the limit before narrowing, so that an oversized count cannot wrap to a
        // small one.
        return static_cast<uint32_t>(std::min<size_t>(n, kMaxSpritesPerArray + 1));
    };
    // Both batches are resized before the test for no quads, so an empty bolt also removes the
    // previous quads.
    if (!object.ResizeBatch(0, held(m_quads.cores.size())) ||
        !object.ResizeBatch(1, held(m_quads.glows.size())) || m_quads.cores.empty())
        return;
    const bool coresLocked = object.LockBatch(0);
    // Quads are written only with both batches locked; if the second lock fails, the first is
    // still released below.
    const bool glowsLocked = coresLocked && object.LockBatch(1);
    if (glowsLocked)
    {
        for (size_t k = 0; k < m_quads.cores.size(); ++k)
            object.SetQuad(0, k, m_quads.cores[k]);
        for (size_t k = 0; k < m_quads.glows.size(); ++k)
            object.SetQuad(1, k, m_quads.glows[k]);
        object.UnlockBatch(1);
    }
    if (coresLocked)
        object.UnlockBatch(0);
}
