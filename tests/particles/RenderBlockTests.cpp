/*
 * Builds render-block record bodies by hand and checks how a block reads, writes and copies them,
 * then how it starts particles and moves its clocks on. BodyOfVersion lays out a body for versions
 * 1 to 7 from a BodyFields, and the read, write, cut-short and listener tests start from it. Most
 * particle tests set percentages on a block, call InitParticle with a lifetime of one second and
 * step the particle with Age. A scaled field has a raw value and a factor derived from it:
 * SetValue brings both up to date, while assigning to value leaves the factor as it was.
 */
#include "document/maths/Random.h"
#include "document/objects/FileLink.h"
#include "particles/core/Particle.h"
#include "particles/render/RenderBlock.h"
#include "tests/document/CountingListener.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace particle_test;

namespace
{
const qvi_string kPicture = u"C:\\pictures\\dot.png";

// Distinct values for every field of the record, none a default.
struct BodyFields
{
    qvi_string picturesName = u"Dots";
    qvi_string picturePath = kPicture;
    int64_t pictureStamp = 77;
    uint32_t picturesNumber = 9;
    qvi_string effectPath = u"common_res.dll";
    int64_t effectStamp = 185;
    uint32_t animationSpeed = 3, particleSize = 12, transparency = 40;
    // The three texture flags, each a value of its own so that a swap of two shows.
    int32_t animationMode = 2, verticalMirror = 3, horizontalMirror = 4;
    int32_t colour = 0x123456;
    // In stream order: size fade-in, size fade-out start, opacity fade-in, opacity fade-out start.
    // The values are percentages of the lifetime, and each fade-out starts after its fade-in ends.
    uint32_t fades[4] = {11, 60, 12, 70};
    uint32_t sizeJitter = 5, opacityJitter = 6, spinSpeed = 20, spinJitter = 7;
    int32_t spinDirection = 2, blendMode = 1;
    // In stream order: start size, end size, start opacity, end opacity.
    uint32_t startEnd[4] = {21, 22, 23, 24};
    int32_t orientation = 1;
    uint32_t initialAngle = 45, angleSpread = 15;
    int32_t glowMode = 3, glowColour = 0x0000FF, glowPasses = 4;
    uint32_t blurQuality = 30, glowBrightness = 150;
};

// The record body of the given render-block version, field by field as the
// record table names them.
std::vector<uint8_t> BodyOfVersion(int version, const BodyFields& f)
{
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    // The version checks add up rather than exclude each other: a version 4 body holds the blocks
    // for 2, 3 and 4. Version 7 is the odd one, since its two fields sit among the oldest ones and
    // not at the end, so the reader has to know the version before it takes the first field.
    if (version >= 7)
        s.WriteWString(f.picturesName);
    // One picture link follows, a path and its stamp; the read test expects a list of exactly one.
    s.WriteInt(1);
    s.WriteWString(f.picturePath);
    s.WriteInt64(f.pictureStamp);
    if (version >= 7)
        s.WriteUInt(f.picturesNumber);
    s.WriteWString(f.effectPath);
    s.WriteInt64(f.effectStamp);
    s.WriteUInt(f.animationSpeed);
    s.WriteInt(f.animationMode);
    s.WriteInt(f.verticalMirror);
    s.WriteInt(f.horizontalMirror);
    s.WriteUInt(f.particleSize);
    s.WriteInt(f.colour);
    s.WriteUInt(f.transparency);
    if (version >= 2)
    {
        for (uint32_t fade : f.fades)
            s.WriteUInt(fade);
        s.WriteUInt(f.sizeJitter);
        s.WriteUInt(f.opacityJitter);
        s.WriteInt(f.spinDirection);
        s.WriteUInt(f.spinSpeed);
        s.WriteUInt(f.spinJitter);
        s.WriteInt(f.blendMode);
    }
    if (version >= 3)
        for (uint32_t value : f.startEnd)
            s.WriteUInt(value);
    if (version >= 4)
    {
        s.WriteInt(f.orientation);
        s.WriteUInt(f.initialAngle);
        s.WriteUInt(f.angleSpread);
    }
    if (version >= 5)
    {
        s.WriteInt(f.glowMode);
        s.WriteUInt(f.blurQuality);
        s.WriteInt(f.glowColour);
        s.WriteUInt(f.glowBrightness);
        s.WriteInt(f.glowPasses);
    }
    // The blur effect link, filled with a path and stamp that the block must not keep. When the
    // block is written again, its built-in link stands here instead.
    if (version >= 6)
    {
        s.WriteWString(u"elsewhere.dll");
        s.WriteInt64(999);
    }
    return w.Bytes();
}

// The particle after steps of dt seconds of its routines.
void Age(QVI_Particle& particle, float seconds, float dt = 0.01f)
{
    // Stopping half a step early keeps the rounding error that builds up in t from adding or
    // losing a step: for 0.3 s the limit is 0.295, so t runs from 0 to 0.29 and makes 30 steps.
    for (float t = 0.0f; t < seconds - dt / 2; t += dt)
        particle.ApplyRoutines(dt);
}
} // namespace

TEST(ParticleRenderBlock, ReadsTheFieldsEachVersionCarries)
{
    const BodyFields f;
    const ParticleRenderBlock defaults;
    for (int version = 1; version <= 7; ++version)
    {
        SCOPED_TRACE("render-block version " + std::to_string(version));
        std::vector<uint8_t> bytes = BodyOfVersion(version, f);
        bytes.push_back(0xEE); // a sentinel the body must leave unread
        Reader reader(bytes);
        ParticleRenderBlock block;
        ASSERT_TRUE(block.Read(reader.archive, version));
        // Exactly the sentinel must be left. None left would mean that the reader took a field of
        // a later version, more than one that it skipped a field of this one.
        EXPECT_EQ(reader.Remaining(), 1u) << "the reader did not stop at the body's end";

        ASSERT_EQ(block.pictures.value.links.size(), 1u);
        EXPECT_EQ(block.pictures.value.links[0].Path(), f.picturePath);
        EXPECT_EQ(block.pictures.value.links[0].Stamp(), f.pictureStamp);
        EXPECT_EQ(block.pictures.value.name, version >= 7 ? f.picturesName : qvi_string());
        EXPECT_EQ(block.pictures.value.number, version >= 7 ? 9 : 0);
        EXPECT_EQ(block.effectLink.Stamp(), f.effectStamp);
        EXPECT_EQ(block.animationSpeed.value, f.animationSpeed);
        EXPECT_EQ(block.animationMode.value, f.animationMode);
        EXPECT_EQ(block.verticalMirror.value, f.verticalMirror);
        EXPECT_EQ(block.horizontalMirror.value, f.horizontalMirror);
        EXPECT_EQ(block.particleSize.value, f.particleSize);
        EXPECT_EQ(block.colour.colour.value, static_cast<COLORREF>(f.colour));
        EXPECT_EQ(block.colour.transparency.value, f.transparency);

        const bool fades = version >= 2;
        EXPECT_EQ(block.sizeFadeIn.value, fades ? f.fades[0] : 0u);
        // A version without the fade fields must leave the defaults in place, and a fade-out start
        // of 100 % puts the fade-out at the moment of death, so such a block does not fade out.
        EXPECT_EQ(block.sizeFadeOutStart.value, fades ? f.fades[1] : 100u);
        EXPECT_EQ(block.opacityFadeIn.value, fades ? f.fades[2] : 0u);
        EXPECT_EQ(block.opacityFadeOutStart.value, fades ? f.fades[3] : 100u);
        EXPECT_EQ(block.sizeJitter.value, fades ? f.sizeJitter : 0u);
        EXPECT_EQ(block.opacityJitter.value, fades ? f.opacityJitter : 0u);
        EXPECT_EQ(block.spinDirection.value, fades ? f.spinDirection : 0);
        EXPECT_EQ(block.spinSpeed.value, fades ? f.spinSpeed : 0u);
        EXPECT_EQ(block.spinJitter.value, fades ? f.spinJitter : 0u);
        EXPECT_EQ(block.blendMode.value, fades ? f.blendMode : 0);
        const bool startEnd = version >= 3;
        EXPECT_EQ(block.startSize.value, startEnd ? f.startEnd[0] : 0u);
        EXPECT_EQ(block.endSize.value, startEnd ? f.startEnd[1] : 0u);
        EXPECT_EQ(block.startOpacity.value, startEnd ? f.startEnd[2] : 0u);
        EXPECT_EQ(block.endOpacity.value, startEnd ? f.startEnd[3] : 0u);

        // Before the angle fields the quads spin exactly when there is a spin speed
        // (raw 20).
        const int orientation = version >= 4 ? f.orientation : (fades ? 2 : 0);
        EXPECT_EQ(block.orientation.value, orientation);
        EXPECT_EQ(block.initialAngle.value, version >= 4 ? f.initialAngle : 0u);
        EXPECT_EQ(block.angleSpread.value, version >= 4 ? f.angleSpread : 0u);

        const bool glow = version >= 5;
        EXPECT_EQ(block.glowMode.value, glow ? f.glowMode : 0);
        EXPECT_EQ(block.blurQuality.value, glow ? f.blurQuality : 50u);
        EXPECT_EQ(block.glowColour.value, glow ? 0x0000FFu : 0x00FFFFu);
        EXPECT_EQ(block.glowBrightness.value, glow ? f.glowBrightness : 100u);
        EXPECT_EQ(block.glowPasses.value, glow ? f.glowPasses : 2);
        // No version's body carries the shape name, so reading must leave it at its default.
        EXPECT_EQ(block.shapeName.value, defaults.shapeName.value);
    }
}

TEST(ParticleRenderBlock, ReadsWhatItWritesAndNamesTheBuiltInBlurEffect)
{
    Reader source(BodyOfVersion(7, BodyFields{}));
    ParticleRenderBlock written;
    ASSERT_TRUE(written.Read(source.archive, 7));

    Writer w;
    written.Write(w.archive);
    Writer blurLink;
    WriteFileLink(blurLink.archive, QN_FileLink3(202, u"common_res.dll"));
    const std::vector<uint8_t>& bytes = w.Bytes();
    const std::vector<uint8_t>& tail = blurLink.Bytes();
    ASSERT_GE(bytes.size(), tail.size());
    // The link is the last thing in the record, so comparing as many bytes from the end as the
    // link takes is enough. The size check before this keeps the subtraction within the vector.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - tail.size()))
        << "the blur effect link is not written as (\"common_res.dll\", 202)";

    // Everything but the discarded blur link comes back as it was read.
    std::vector<uint8_t> expected = BodyOfVersion(7, BodyFields{});
    // Written just to learn how many bytes the discarded link takes. The cut below relies on
    // WriteFileLink using as many as the WriteWString and WriteInt64 calls in BodyOfVersion.
    Writer elsewhere;
    WriteFileLink(elsewhere.archive, QN_FileLink3(FileLinkValue{u"elsewhere.dll", 999}));
    expected.resize(expected.size() - elsewhere.Bytes().size());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(bytes, expected);
}

TEST(ParticleRenderBlock, ARecordCutShortFails)
{
    const std::vector<uint8_t> whole = BodyOfVersion(7, BodyFields{});
    // Runs through each length from an empty record to one byte short of the whole, so a read that
    // goes unchecked shows up at the cut that falls inside it.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        Reader reader(std::vector<uint8_t>(whole.begin(), whole.begin() + size));
        ParticleRenderBlock block;
        EXPECT_FALSE(block.Read(reader.archive, 7)) << "cut at byte " << size;
    }
}

TEST(ParticleRenderBlock, ReadingNotifiesTheFieldsTheTableSays)
{
    // The listeners outlive the block, whose parameters tell them when they go.
    CountingListener transparency, fadeIn, startSize, brightness, size, spin;
    Reader reader(BodyOfVersion(7, BodyFields{}));
    ParticleRenderBlock block;
    // The listeners are attached after construction and before Read, so the counts hold the
    // notifications of the read alone.
    block.colour.transparency.AppendListener(&transparency);
    block.sizeFadeIn.AppendListener(&fadeIn);
    block.startSize.AppendListener(&startSize);
    block.glowBrightness.AppendListener(&brightness);
    block.particleSize.AppendListener(&size);
    block.spinSpeed.AppendListener(&spin);
    ASSERT_TRUE(block.Read(reader.archive, 7));
    EXPECT_EQ(transparency.calls, 1) << "the transparency is a notifying read";
    EXPECT_EQ(fadeIn.calls, 1);
    EXPECT_EQ(startSize.calls, 1);
    EXPECT_EQ(brightness.calls, 1);
    EXPECT_EQ(size.calls, 0) << "the particle size is a raw read";
    EXPECT_EQ(spin.calls, 0) << "the spin speed is a raw read";
}

TEST(ParticleRenderBlock, ACopyRecomputesScaledValuesAndKeepsTheClocksButNoResources)
{
    ParticleRenderBlock source;
    source.spinSpeed.value = 40; // a raw read: the source's own factor is stale
    source.animationSpeed.Advance(1.0f);
    // Leaves the clock at 1.1 s, a state that a newly made block does not have, so a copy that
    // starts its clocks afresh is told apart.
    source.animationSpeed.Advance(1.1f);
    source.blurQuality.value = 70;
    source.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(kPicture)));
    // Reset makes one texture record for the picture link. Without a record in the source, the
    // check for an empty list in the copy would prove nothing.
    source.Reset();
    ASSERT_EQ(source.TextureRecords().size(), 1u);

    const ParticleRenderBlock copy(source);
    EXPECT_FLOAT_EQ(copy.spinSpeed.Result(), 2.0f) << "raw 40 x 0.05 not recomputed";
    EXPECT_FLOAT_EQ(copy.animationSpeed.LastTime(), 1.1f) << "the animation clock was not copied";
    EXPECT_FLOAT_EQ(copy.animationSpeed.Total(), source.animationSpeed.Total());
    EXPECT_EQ(copy.blurQuality.value, 70u);
    EXPECT_EQ(copy.pictures.value.links.size(), 1u);
    EXPECT_TRUE(copy.TextureRecords().empty()) << "texture records are the runtime clone's own";
    EXPECT_FALSE(copy.Effect());
}

TEST(ParticleRenderBlockInit, SizeGrowsOverTheFadeInAndIsKeptToDeath)
{
    ParticleRenderBlock block;
    // With a lifetime of 1 s the fade-in lasts 0.19 s, so an age of about 0.095 s is half way
    // through it and 0.2 s is just past its end.
    block.sizeFadeIn.SetValue(19);
    block.sizeFadeOutStart.SetValue(100);
    block.startSize.SetValue(0);
    QVI_Particle particle;
    block.InitParticle(particle, 1.0f);
    EXPECT_FLOAT_EQ(particle.SizeFactor(), 0.0f) << "start size 0: nothing at birth";
    Age(particle, 0.095f);
    EXPECT_NEAR(particle.SizeFactor(), 0.5f, 0.03f) << "half way through the fade-in";
    Age(particle, 0.105f);
    EXPECT_NEAR(particle.SizeFactor(), 1.0f, 1e-4f) << "full size after 19 % of the lifetime";
    // Brings the age to about 0.99 s, just short of death, where a wrongly started fade-out would
    // show.
    Age(particle, 0.79f);
    EXPECT_NEAR(particle.SizeFactor(), 1.0f, 1e-4f) << "fade-out start 100 keeps it to death";
}

TEST(ParticleRenderBlockInit, AFadeOutNotAfterTheFadeInZeroesEveryStartAndEnd)
{
    ParticleRenderBlock block;
    // Equal percentages are the edge of the rule: a fade-out that starts at the very moment the
    // fade-in ends already counts as not after it.
    for (UINTSclaleTo<float>* fade : {&block.sizeFadeIn, &block.sizeFadeOutStart,
                                      &block.opacityFadeIn, &block.opacityFadeOutStart})
        fade->SetValue(50);
    block.startSize.SetValue(30);
    block.endSize.SetValue(40);
    block.startOpacity.SetValue(20);
    block.endOpacity.SetValue(60);
    QVI_Particle particle;
    block.InitParticle(particle, 1.0f);
    EXPECT_FLOAT_EQ(particle.SizeFactor(), 0.0f) << "start size 30 % was not taken as 0";
    EXPECT_FLOAT_EQ(particle.OpacityFactor(), 0.0f) << "start opacity 20 % was not taken as 0";
    // Both size fades meet at 0.5 s, so the size peaks here and falls at once.
    Age(particle, 0.5f);
    EXPECT_NEAR(particle.SizeFactor(), 1.0f, 0.03f);
    // At 0.99 s a fall from 1 at 0.5 s to 0 at 1 s has 0.02 left, which the tolerance of 0.03
    // allows. An end size of 40 % would give about 0.41.
    Age(particle, 0.49f);
    EXPECT_NEAR(particle.SizeFactor(), 0.0f, 0.03f) << "end size 40 % was not taken as 0";
    EXPECT_NEAR(particle.OpacityFactor(), 0.0f, 0.03f) << "end opacity 60 % was not taken as 0";
}

TEST(ParticleRenderBlockInit, StartAndEndValuesWhenTheFadeOutComesLater)
{
    ParticleRenderBlock block;
    block.sizeFadeIn.SetValue(10);
    block.sizeFadeOutStart.SetValue(50);
    block.opacityFadeIn.SetValue(10);
    block.opacityFadeOutStart.SetValue(50);
    block.startSize.SetValue(30);
    block.endSize.SetValue(40);
    block.startOpacity.SetValue(20);
    block.endOpacity.SetValue(60);
    QVI_Particle particle;
    block.InitParticle(particle, 1.0f);
    EXPECT_FLOAT_EQ(particle.SizeFactor(), 0.3f);
    EXPECT_FLOAT_EQ(particle.OpacityFactor(), 0.2f);
    // At 0.3 s the particle is between the end of the fade-in at 0.1 s and the start of the
    // fade-out at 0.5 s, so the size rests at 1.
    Age(particle, 0.3f);
    EXPECT_NEAR(particle.SizeFactor(), 1.0f, 1e-4f);
    // At 0.99 s the size is 0.4 + 0.6 x 0.02 = 0.412 and the opacity 0.6 + 0.4 x 0.02 = 0.608,
    // both within 0.02 of their end values.
    Age(particle, 0.69f);
    EXPECT_NEAR(particle.SizeFactor(), 0.4f, 0.02f) << "not moving to the end size by death";
    EXPECT_NEAR(particle.OpacityFactor(), 0.6f, 0.02f);
    // Counted after both fade-ins have ended, so a finished routine must stay in the particle's
    // list.
    EXPECT_EQ(particle.RoutineCount(), 5u) << "the lifetime and four fade routines";
}

TEST(ParticleRenderBlockInit, SpinFollowsTheDirectionAndTheTurnTheAngles)
{
    // A fixed seed makes the draws below repeat from run to run, so the bounds on the random
    // direction cannot fail now and then.
    QuorrixSeedRandom(7);
    ParticleRenderBlock block;
    const struct
    {
        const char* fault;
        int direction;
        float spin;
    } cases[] = {
        {"positive", 0, 1.0f}, {"negative", 1, -1.0f}, {"another value leaves it", 5, 0.0f}};
    for (const auto& c : cases)
    {
        block.spinDirection.value = c.direction;
        QVI_Particle particle;
        // Set to zero first, so that the case with direction 5 shows that InitParticle did not
        // write the spin at all.
        particle.Spin() = 0.0f;
        block.InitParticle(particle, 1.0f);
        EXPECT_FLOAT_EQ(particle.Spin(), c.spin) << c.fault;
    }

    block.spinDirection.value = ParticleLook::kSpinRandom;
    int negative = 0;
    for (int i = 0; i < 40; ++i)
    {
        QVI_Particle particle;
        block.InitParticle(particle, 1.0f);
        ASSERT_FLOAT_EQ(std::fabs(particle.Spin()), 1.0f);
        negative += particle.Spin() < 0.0f ? 1 : 0;
    }
    // Of 40 draws about 20 should be negative. The bounds are wide because they look for a
    // direction stuck on one sign and do not measure how even the draws are.
    EXPECT_GT(negative, 5) << "random direction never turned negative";
    EXPECT_LT(negative, 35) << "random direction never stayed positive";

    block.initialAngle.value = 90;
    QVI_Particle turned;
    block.InitParticle(turned, 1.0f);
    // Turning the x axis shows the sign of the angle: at -90 degrees it lands on -y, at +90 it
    // would land on +y.
    D3DXVECTOR3 axis(1, 0, 0);
    D3DXVec3TransformCoord(&axis, &axis, &turned.transform);
    EXPECT_NEAR(axis.x, 0.0f, 1e-5f) << "90 degrees is a rotation by -90 about Z";
    EXPECT_NEAR(axis.y, -1.0f, 1e-5f);
}

TEST(ParticleRenderBlockInit, JitterKeepsEachScaleBetweenItsValueAndOne)
{
    QuorrixSeedRandom(11);
    ParticleRenderBlock block;
    block.sizeJitter.SetValue(40);
    // A start size of 100 % with no fade-in and no fade-out takes the fades out of the size
    // factor. What remains at birth is the jitter scale, between 1 - 0.40 = 0.6 and 1.
    block.startSize.SetValue(100);
    block.sizeFadeOutStart.SetValue(100);
    block.sizeFadeIn.SetValue(0);
    float smallest = 1.0f, largest = 0.0f;
    // 200 draws are enough to come near both ends of the range, which the inner bounds 0.65 and
    // 0.95 ask for.
    for (int i = 0; i < 200; ++i)
    {
        QVI_Particle particle;
        block.InitParticle(particle, 1.0f);
        smallest = std::min(smallest, particle.SizeFactor());
        largest = std::max(largest, particle.SizeFactor());
    }
    EXPECT_GE(smallest, 0.6f);
    EXPECT_LT(smallest, 0.65f) << "a jitter of 40 % never came near 0.6";
    EXPECT_LE(largest, 1.0f);
    EXPECT_GT(largest, 0.95f);
}

TEST(ParticleRenderBlock, NeedsTheBackgroundForGlowModeTwoOnly)
{
    ParticleRenderBlock block;
    const struct
    {
        int mode;
        bool needs;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases)
    {
        block.glowMode.value = c.mode;
        EXPECT_EQ(block.NeedsBackground(), c.needs) << "glow mode " << c.mode;
    }
}

TEST(ParticleRenderBlock, BlendModesOtherThanNormalAndSumDrawNormally)
{
    ParticleRenderBlock block;
    const struct
    {
        // The modes 2 and -1 lie outside the two known values and must fall back to normal
        // blending.
        int mode;
        const char* technique;
    } cases[] = {{0, "BlendNormal"}, {1, "BlendSum"}, {2, "BlendNormal"}, {-1, "BlendNormal"}};
    for (const auto& c : cases)
    {
        block.blendMode.value = c.mode;
        EXPECT_STREQ(block.BlendTechnique(), c.technique) << "blend mode " << c.mode;
    }
}

TEST(ParticleRenderBlock, TimeStepRunsBothClocksAndTheFramesEitherWay)
{
    ParticleRenderBlock block;
    block.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(kPicture)));
    block.Reset();
    ImageTextureInfo& record = block.TextureRecords()[0];
    // Filled in by hand after Reset has made the record, since the frame steps below need three
    // frames. Each frame lasts 1 ms, far less than a time step, and still one TimeStep moves just
    // one frame on.
    record.frames.durations = {0.001f, 0.001f, 0.001f};
    block.animationSpeed.SetValue(100); // factor 1
    block.spinSpeed.SetValue(20);       // 1 radian a second

    // TimeStep takes the time of the clock, not a length: 0.1 counts as a step of 0.1 s because
    // the clocks start at 0.
    block.TimeStep(0.1f);
    EXPECT_FLOAT_EQ(block.spinSpeed.Total(), 0.1f);
    EXPECT_EQ(record.frameIndex, 1u) << "forwards: the next frame";
    block.animationMode.value = 1;
    block.TimeStep(0.2f);
    EXPECT_EQ(record.frameIndex, 0u) << "backwards: the previous frame";
    block.TimeStep(0.3f);
    EXPECT_EQ(record.frameIndex, 2u) << "backwards from the first frame wraps to the last";
    // The gap from 0.3 to 5.0 s counts as 0.2 s, so the total is 0.1 + 0.1 + 0.1 + 0.2 = 0.5.
    block.TimeStep(5.0f);
    EXPECT_FLOAT_EQ(block.animationSpeed.Total(), 0.5f) << "a gap steps at most 0.2 s";
}
