// The image-effect base without a device: its clock, its record in every version, the waves of
// the effects with a motion, the rectangle it reports, the grid it lays over the picture and
// the "Scale" values it sends.
#include "tests/imagefx/TestEffects.h"

#include "document/archive/ResourceBuffer.h"
#include "document/maths/GridGeometry.h"
#include "imagefx/base/EffectRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imagefx_test;

namespace
{
// What a record of every version may carry, each field away from its default.
struct StoredFields
{
    // The speed's result equals its raw value, so this one must act as 7.0.
    unsigned int speedRaw = 7;
    int mode = 1;
    GUID keyGuid = {0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
    qvi_string keyName = u"mask";
    // A new key has its flag set, so false is the value that proves the flag was read.
    bool keyFlag = false;
    FileLinkValue link = {u"common_res.dll", 77};
    // The result is raw / 50: 30 stands for a Scale of 0.6, and the default 50 for 1.0.
    unsigned int scaleRaw = 30;
    // The order is top left, bottom left, top right, bottom right, which puts corners 0 and 3 at
    // opposite ends of a diagonal.
    D3DXVECTOR3 corners[4] = {{10, 20, 0}, {10, 220, 0}, {310, 20, 0}, {310, 220, 0}};
    int integerValue = 5;
    // The raw phase counts hundredths of a full turn: 25 * 0.0628318 = 1.5708, a quarter turn.
    unsigned int phaseRaw = 25;
    qvi_string objectName = u"fx";
};

// The record as the table of its fields lays it out, by version, then the sentinel.
std::vector<uint8_t> RecordOfVersion(int version, const StoredFields& f)
{
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(u"QN_FX_Constructor", version);
        archive->WriteUInt(f.speedRaw);
        archive->WriteInt(f.mode);
        archive.WriteGuid(f.keyGuid);
        archive->WriteWString(f.keyName);
        archive->WriteBool(f.keyFlag);
        archive->WriteWString(f.link.path);
        archive->WriteInt64(f.link.stamp);
        // Later versions put their fields between those of version 1 and the scene-object record.
        // An older record is therefore no prefix of a newer one, and a reader that ignored the
        // version would take the start of the scene-object record for a scale.
        if (version >= 2)
            archive->WriteUInt(f.scaleRaw);
        if (version >= 3)
        {
            for (const D3DXVECTOR3& corner : f.corners)
            {
                archive->WriteFloat(corner.x);
                archive->WriteFloat(corner.y);
                archive->WriteFloat(corner.z);
            }
            archive->WriteInt(f.integerValue);
        }
        if (version >= 4)
            archive->WriteUInt(f.phaseRaw);
        // The scene-object part comes from a throwaway effect through a qualified call. The
        // effect's own Write would nest a whole effect record here instead.
        CountingEffect base;
        base.name = f.objectName;
        base.QN_ABObj_Constructor::Write(archive);
        // Follows the record directly, so a reader finds it only after consuming exactly the bytes
        // that were written. One field too many or too few shows up even if the read itself
        // reports success.
        archive->WriteInt(kSentinel);
    });
}

// Reads into an effect the caller has made, so a test can give it values beforehand and see which
// of them the read replaces. The version handed to Read decides which fields it expects.
bool ReadInto(CountingEffect& effect, const std::vector<uint8_t>& bytes)
{
    return ReadRecordThenSentinel(
        bytes, [&](InArchive& archive, int version) { return effect.Read(archive, version); });
}
} // namespace

TEST(ImageEffect, DefaultsOfANewEffect)
{
    const CountingEffect effect;
    // Needed for the comparison of the GUIDs: one constant GUID for all effects would still pass
    // the check against an empty one.
    const CountingEffect other;
    EXPECT_FLOAT_EQ(effect.speed.Result(), 1.0f);
    EXPECT_EQ(effect.effectMode.value, 0) << "re-draws the background picture";
    EXPECT_TRUE(effect.effectLink.Path().empty());
    EXPECT_EQ(effect.scale.value, 50u);
    EXPECT_FLOAT_EQ(effect.scale.Result(), 1.0f);
    EXPECT_EQ(effect.phase.value, 0u);
    EXPECT_FLOAT_EQ(effect.phase.Result(), 0.0f);
    EXPECT_TRUE(effect.key.name.empty());
    EXPECT_TRUE(effect.key.flag);
    EXPECT_FALSE(effect.key.guid == GUID{}) << "the key needs a GUID of its own";
    EXPECT_FALSE(effect.key.guid == other.key.guid) << "two effects share one mask slot";
    EXPECT_FALSE(effect.QueryA());
    EXPECT_FALSE(effect.Grid().vertexBuffer);
}

TEST(ImageEffect, FrameStepIsClampedAndRestartsOnABackwardJump)
{
    // A step is the time since the last call, held between 0 and 0.2 s, times the speed. At speed
    // 2, 0.1 s gives 0.2, a jump back gives 0, and 3 s count as 0.2 s and give 0.4.
    const struct
    {
        const char* fault;
        float first, second;
        float step; // at speed 2
    } cases[] = {
        {"an ordinary frame", 1.0f, 1.1f, 0.2f},
        {"a backward jump must give no step", 5.0f, 4.0f, 0.0f},
        {"a 3 s pause gives one step of 0.2 s x speed", 1.0f, 4.0f, 0.4f},
    };
    for (const auto& c : cases)
    {
        CountingEffect effect;
        effect.speed.SetValue(2);
        effect.AdvanceTime(c.first);
        // The first call may already have added a step of its own, so the total is judged by its
        // growth from here.
        const float before = effect.speed.Total();
        effect.AdvanceTime(c.second);
        EXPECT_NEAR(effect.speed.Step(), c.step, 1e-5) << c.fault;
        EXPECT_NEAR(effect.speed.Total() - before, c.step, 1e-5) << c.fault;
        effect.OnRestart();
        EXPECT_EQ(effect.speed.Total(), 0.0f) << "a restart zeroes the running time";
        // The time is now 1.2 or 4.1, more than 0.2 s away from 0, so all three cases end with the
        // same clamped step of 0.2 * 2 = 0.4.
        effect.AdvanceTime(c.second + 0.1f);
        EXPECT_NEAR(effect.speed.Step(), 0.4f, 1e-5)
            << "after a restart the step counts from time 0, clamped";
    }
}

TEST(ImageEffect, ReadsEveryVersionOfItsRecord)
{
    const StoredFields stored;
    // Fields a version lacks must end at their defaults: Scale at 1.0 in version 1, the corner and
    // the integer at 0 in versions 1 and 2.
    const struct
    {
        int version;
        float scale;    // result
        float corner3x; // quad corner 3
        int integerValue;
        unsigned int phaseRaw; // a preset phase must be cleared below version 4
    } cases[] = {
        {1, 1.0f, 0.0f, 0, 0},
        {2, 0.6f, 0.0f, 0, 0},
        {3, 0.6f, 310.0f, 5, 0},
        {4, 0.6f, 310.0f, 5, 25},
    };
    for (const auto& c : cases)
    {
        CountingEffect effect;
        // On a fresh effect the phase is 0 anyway, and a reader that left it alone would pass for
        // versions 1 to 3. The 40 makes such a reader fail.
        effect.phase.SetValue(40);
        ASSERT_TRUE(ReadInto(effect, RecordOfVersion(c.version, stored)))
            << "version " << c.version << " read out of step";
        EXPECT_EQ(effect.speed.value, 7u) << c.version;
        EXPECT_EQ(effect.effectMode.value, 1) << c.version;
        EXPECT_TRUE(effect.key.guid == stored.keyGuid) << c.version;
        EXPECT_EQ(effect.key.name, u"mask") << c.version;
        EXPECT_FALSE(effect.key.flag) << c.version;
        EXPECT_TRUE(effect.effectLink.Value() == stored.link) << c.version;
        EXPECT_NEAR(effect.scale.Result(), c.scale, 1e-6) << c.version;
        EXPECT_EQ(effect.quad.corners[3].value.x, c.corner3x) << c.version;
        EXPECT_EQ(effect.integerValue.value, c.integerValue) << c.version;
        EXPECT_EQ(effect.phase.value, c.phaseRaw) << c.version;
        EXPECT_NEAR(effect.phase.Result(), c.phaseRaw * 0.0628318f, 1e-6)
            << c.version << ": the phase must follow its raw value";
        EXPECT_EQ(effect.name, u"fx") << c.version << ": the scene-object record";
        // The speed's result is asked of a clone because a clone does the running:
        // CreateRuntimeObject leaves the document's effect alone and works on a copy.
        const auto clone = effect.Clone();
        EXPECT_FLOAT_EQ(clone->speed.Result(), 7.0f)
            << c.version << ": a speed read without notification must act in the clone";
    }
}

TEST(ImageEffect, WritesTheRecordItReads)
{
    StoredFields stored;
    CountingEffect effect;
    ASSERT_TRUE(ReadInto(effect, RecordOfVersion(4, stored)));
    // Comparing whole byte streams catches a wrong order, a wrong width or a wrong version number,
    // which a comparison of fields read back by the same class could miss.
    const std::vector<uint8_t> written = WrittenWithSentinel(effect);
    EXPECT_EQ(written, RecordOfVersion(4, stored)) << "fields out of the record's order";
    CountingEffect reread;
    ASSERT_TRUE(ReadInto(reread, written));
    EXPECT_EQ(WrittenWithSentinel(reread), written);
}

TEST(ImageEffect, RecordCutShortFailsTheRead)
{
    const std::vector<uint8_t> whole = RecordOfVersion(4, StoredFields());
    // The cuts fall early, somewhat later and 8 bytes before the end. The last one leaves most of
    // the record intact, so only a reader that keeps checking to the end refuses it.
    for (const size_t cut : {size_t{12}, size_t{40}, whole.size() - 8})
    {
        CountingEffect effect;
        EXPECT_FALSE(ReadInto(effect, std::vector<uint8_t>(whole.begin(), whole.begin() + cut)))
            << "cut at " << cut;
    }
}

TEST(ImageEffect, WaveformsOfTheMotionModes)
{
    CountingEffect moving;
    // Phase and running time are both non-zero here, so the zeroes below come from the kind and
    // not from an argument of 0.
    moving.phase.SetValue(10);
    moving.AdvanceTime(0.0f);
    moving.AdvanceTime(0.15f);
    for (const int kind : {0, 1, 5})
        EXPECT_EQ(moving.Waveform(kind), 0.0f) << "kind " << kind << " has no wave";

    // This clock is not advanced, which leaves the phase of 25, or 1.5708, as the one input to
    // both waves.
    CountingEffect quarterTurn;
    quarterTurn.phase.SetValue(25);
    EXPECT_NEAR(quarterTurn.Waveform(3), 1.0f, 1e-5) << "sin (1.5708)";
    // The fraction of 1.5708 is 0.5708, its complement g is 0.4292, and 4g - 1 = 0.7168. The same
    // phase that brings the sine to its peak thus leaves the triangle short of it.
    EXPECT_NEAR(quarterTurn.Waveform(2), 0.7168f, 1e-4)
        << "the triangle adds the phase to the cycle count: g = 0.4292";
}

TEST(ImageEffect, ReportsTheRectangleOfItsQuad)
{
    const ViewRect view = {0, 0, 800, 600};
    CountingEffect effect;
    std::vector<ViewRect> rects;
    effect.CollectRects(rects, view);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 0.0f);
    EXPECT_EQ(rects[0].top, 0.0f);
    EXPECT_EQ(rects[0].width, 0.0f) << "the default quad, not the view";
    EXPECT_EQ(rects[0].height, 0.0f) << "the default quad, not the view";

    // Corners 1 and 2 stay as they were: the rectangle is taken from the diagonal, 310 - 10 = 300
    // wide and 220 - 20 = 200 high.
    effect.quad.corners[0].value = D3DXVECTOR3(10, 20, 0);
    effect.quad.corners[3].value = D3DXVECTOR3(310, 220, 0);
    // Emptied so that the count of 1 below speaks for the second call alone.
    rects.clear();
    effect.CollectRects(rects, view);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 10.0f);
    EXPECT_EQ(rects[0].top, 20.0f);
    EXPECT_EQ(rects[0].width, 300.0f);
    EXPECT_EQ(rects[0].height, 200.0f);
}

TEST(ImageEffect, RenewedKeyIsANewEmptyKey)
{
    CountingEffect effect;
    // Name and flag are moved off their defaults first; otherwise a RenewKey that replaced nothing
    // but the GUID would pass.
    effect.key.name = u"old";
    effect.key.flag = false;
    const GUID old = effect.key.guid;
    effect.RenewKey();
    EXPECT_FALSE(effect.key.guid == old);
    EXPECT_TRUE(effect.key.name.empty());
    EXPECT_TRUE(effect.key.flag);
}

TEST(ImageEffect, GridSpansTheQuadInPictureCoordinates)
{
    MediaQuad quad;
    quad.corners[0].value = D3DXVECTOR3(0, 0, 0);
    quad.corners[1].value = D3DXVECTOR3(0, 200, 0);
    quad.corners[2].value = D3DXVECTOR3(400, 0, 0);
    quad.corners[3].value = D3DXVECTOR3(400, 200, 0);
    // The result is optional and is dereferenced below, hence the assertion right after it.
    const auto corners = GridCornersOverPicture(quad, 400, 200);
    ASSERT_TRUE(corners);
    // Two by two cells need 3 * 3 vertices. Vertex 4 is the middle one at (200, 100), where u =
    // 200 / 400 and v = 100 / 200 are both 0.5.
    GridVertex vertices[9];
    ASSERT_TRUE(FillGridVertices(vertices, 9, 2, 2, *corners));
    const GridVertex& centre = vertices[4];
    EXPECT_FLOAT_EQ(centre.x, 200.0f);
    EXPECT_FLOAT_EQ(centre.y, 100.0f);
    EXPECT_FLOAT_EQ(centre.u, 0.5f);
    EXPECT_FLOAT_EQ(centre.v, 0.5f);
    EXPECT_FLOAT_EQ(vertices[8].u, 1.0f) << "corner 3 is the last vertex";
    EXPECT_FLOAT_EQ(vertices[8].v, 1.0f) << "corner 3 is the last vertex";

    EXPECT_FALSE(GridCornersOverPicture(quad, 0, 200)) << "no layer frame: u = x / 0";
    EXPECT_FALSE(GridCornersOverPicture(quad, 400, 0)) << "no layer frame: v = y / 0";
}

TEST(ImageEffect, ScaleValuesNeverCarryInfinity)
{
    const struct
    {
        const char* fault;
        int64_t width, height;
        float s;
        bool sent;
        // In order: width / height / s, 1 / s, s * height / width, and s. For 400 x 200 at 0.5
        // that makes 4, 2, 0.25 and 0.5. Each refused case has one of these divisors at 0.
        float values[4];
    } cases[] = {
        {"a 2:1 picture at Scale 1", 400, 200, 1.0f, true, {2.0f, 1.0f, 0.5f, 1.0f}},
        {"Scale divides the texture scale", 400, 200, 0.5f, true, {4.0f, 2.0f, 0.25f, 0.5f}},
        {"a picture of height 0", 400, 0, 1.0f, false, {}},
        {"a picture of width 0", 0, 200, 1.0f, false, {}},
        {"a Scale of raw 0", 400, 200, 0.0f, false, {}},
    };
    for (const auto& c : cases)
    {
        const auto values = EffectScaleValues(c.width, c.height, c.s);
        // Must stop on a mismatch, since the loop dereferences values on the strength of c.sent
        // alone.
        ASSERT_EQ(values.has_value(), c.sent) << c.fault;
        for (int i = 0; c.sent && i < 4; ++i)
            EXPECT_FLOAT_EQ((*values)[i], c.values[i]) << c.fault << ", value " << i;
    }
}

TEST(ImageEffect, RuntimeObjectForwardsToItsClone)
{
    CountingEffect effect;
    const std::unique_ptr<QVI_RenderObj> runtime = effect.CreateRuntimeObject();
    // A cast to a reference throws when the type is another one, so a wrong runtime object fails
    // here and not later through a null pointer.
    auto& brush = dynamic_cast<QN_BrushObj&>(*runtime);
    auto& clone = dynamic_cast<CountingEffect&>(brush.Effect());
    EXPECT_NE(&clone, &effect);
    EXPECT_EQ(clone.attaches, 1) << "the runtime object attaches its clone once";
    EXPECT_EQ(effect.attaches, 0) << "the document's object is never attached";
    EXPECT_EQ(brush.GetKind(), 4);

    // The update at time 0 gives the clock its starting point. The next one adds 0.1 s, which is
    // under the limit of 0.2 s and so counts in full at speed 1.
    brush.Update(0.0f);
    brush.Update(0.1f);
    EXPECT_NEAR(clone.speed.Total(), 0.1f, 1e-6) << "the clock goes to the clone";
    QN_2D_Light layer;
    brush.Draw(layer);
    EXPECT_EQ(clone.draws, 1);
    // The number is arbitrary; it only has to reach the clone unchanged.
    brush.RuntimeHookA(17);
    EXPECT_EQ(clone.hookArgument, 17);
}
