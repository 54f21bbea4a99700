// The radial rays: their record laid out by hand, the star's quads, its turn, the fading by the
// time line, the seeded random rays and what they leave of the shared random sequence.
#include "document/maths/Random.h"
#include "effects/generators/RadialRays.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace generator_test;
using timing_test::Bytes;

namespace
{
// Pixel coordinates near 400 come out of single-precision sines and cosines a few
// hundred-thousandths off, so positions are compared within this margin, while colours are
// compared exactly.
constexpr float kTolerance = 1e-3f;

// Every field distinct: length 100, width 10, count 4, image 1, random, seed 77, variation 30,
// rotation speed 50, swing mode, fade depth 40, swing 60.
Bytes RaysRecord(int version)
{
    // The order of the calls is the record's layout. The appended part supplies what the reading
    // test finds outside these fields: the position (4, 5, 6) and one image link.
    return Bytes()
        .Header(u"QN_RadialRays", version)
        .U32(100)
        .U32(10)
        .U32(4)
        .I32(1)
        .I32(1)
        .U32(77)
        .U32(30)
        .U32(50)
        .I32(2)
        .U32(40)
        .U32(60)
        .Append(StaticGeneratorRecord());
}

// Four opaque white rays of length 100 and width 10 at (400, 300), not random.
QN_RadialRays Star()
{
    QN_RadialRays rays;
    rays.position.value = D3DXVECTOR3(400, 300, 0);
    rays.rayLength.value = 100;
    rays.rayWidth.value = 10;
    rays.rayCount.value = 4;
    // Transparency 0 means alpha 255, so a full-strength ray has the vertex colour 0xFFFFFFFF.
    rays.colour1.colour.value = 0xFFFFFF;
    rays.colour1.transparency.SetValue(0);
    return rays;
}

// The corners are given in vertex order: 0 and 1 are the two sides of the near end, 2 and 3 the
// same two sides of the far end.
void ExpectCorners(const SpriteQuad& quad, const float (&xy)[4][2], const char* what)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(quad.vertices[i].x, xy[i][0], kTolerance) << what << " vertex " << i;
        EXPECT_NEAR(quad.vertices[i].y, xy[i][1], kTolerance) << what << " vertex " << i;
    }
}

void ExpectSameQuads(const std::vector<SpriteQuad>& a, const std::vector<SpriteQuad>& b,
                     const char* what)
{
    // The assertion leaves this helper at a size mismatch, before the loop could index past the
    // end of the shorter array.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t k = 0; k < a.size(); ++k)
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(a[k].vertices[i].x, b[k].vertices[i].x, kTolerance) << what << " ray " << k;
            EXPECT_NEAR(a[k].vertices[i].y, b[k].vertices[i].y, kTolerance) << what << " ray " << k;
            EXPECT_EQ(a[k].vertices[i].colour, b[k].vertices[i].colour) << what << " ray " << k;
        }
}

// The middle of a ray's far end.
D3DXVECTOR3 Tip(const SpriteQuad& quad)
{
    // Averaging the two far corners cancels the width: for ray 0 of the star, (500, 305) and (500,
    // 295) give (500, 300), the centre plus the length along the ray's direction.
    return D3DXVECTOR3((quad.vertices[2].x + quad.vertices[3].x) / 2,
                       (quad.vertices[2].y + quad.vertices[3].y) / 2, 0);
}

void StepFor(QN_RadialRays& rays, QN_ParticlesObj& object, int steps)
{
    // Update is given the time reached, not the time passed since the last step, so 60 steps end
    // at exactly 1.0 second.
    for (int step = 1; step <= steps; ++step)
        rays.Update(step / 60.0f, object);
}
} // namespace

TEST(RadialRays, ReadsEveryFieldOfItsRecordWhateverItsVersion)
{
    // Both versions carry the same fields in the same order, so one set of expectations serves for
    // the two.
    for (const int version : {1, 3})
    {
        QN_RadialRays rays;
        ASSERT_TRUE(ReadRecordInto(RaysRecord(version), rays)) << "version " << version;
        EXPECT_EQ(rays.rayLength.value, 100u);
        EXPECT_EQ(rays.rayWidth.value, 10u);
        EXPECT_EQ(rays.rayCount.value, 4u);
        EXPECT_EQ(rays.imageIndex.value, 1);
        EXPECT_EQ(rays.randomRays.value, 1);
        EXPECT_EQ(rays.seed.value, 77u);
        EXPECT_FLOAT_EQ(rays.lengthVariation.Result(), 0.7f) << "1 - 30 / 100, notified";
        EXPECT_EQ(rays.rotationSpeed.value, 50u) << "stored as it stands";
        EXPECT_EQ(rays.rotationMode.value, 2);
        EXPECT_FLOAT_EQ(rays.fadeDepth.Result(), 0.6f) << "1 - 40 / 100, notified";
        EXPECT_FLOAT_EQ(rays.swingAmplitude.Result(), 1.2f) << "60 x 0.02, notified";
        EXPECT_EQ(rays.position.value, D3DXVECTOR3(4, 5, 6));
        EXPECT_EQ(rays.imageLinks.size(), 1u);
        // The speed's scaled result is looked at in a clone, while the object just read is asked
        // for its raw 50 alone.
        const auto clone = rays.Clone();
        EXPECT_FLOAT_EQ(static_cast<QN_RadialRays&>(*clone).rotationSpeed.Result(), 1.0f)
            << "raw 50 x 0.02 in the runtime clone";
    }
}

TEST(RadialRays, WritesTheRecordItReadsAndIsReadByItsClassName)
{
    ExpectWrittenAsReadAndFoundByName<QN_RadialRays>(RaysRecord(1).Get());
    ExpectEveryCutRefused<QN_RadialRays>(RaysRecord(1).Get());
}

TEST(RadialRays, AnEvenStarSpreadsItsRaysRoundTheCentre)
{
    // The quads are copied because the star is a temporary that is gone at the end of the
    // statement. Intensity 1 leaves the rays at their full size.
    const std::vector<SpriteQuad> quads = Star().RayQuads(1.0f, 0);
    ASSERT_EQ(quads.size(), 4u);
    // Four rays lie 90 degrees apart, starting along +x and going on towards +y. Vertex 0 is the
    // centre plus half the width times (-sin, cos) of the ray's angle: (0, 5) for ray 0 and (-5,
    // 0) for ray 1.
    ExpectCorners(quads[0], {{400, 305}, {400, 295}, {500, 305}, {500, 295}}, "ray 0");
    ExpectCorners(quads[1], {{395, 300}, {405, 300}, {395, 400}, {405, 400}}, "ray 1");
    ExpectCorners(quads[2], {{400, 295}, {400, 305}, {300, 295}, {300, 305}}, "ray 2");
    ExpectCorners(quads[3], {{405, 300}, {395, 300}, {405, 200}, {395, 200}}, "ray 3");
    // In the picture u runs along the ray, from 0.01 at the centre to 0.99 at the tip, and v runs
    // across it.
    const float u[4] = {0.01f, 0.01f, 0.99f, 0.99f};
    const float v[4] = {0.99f, 0.01f, 0.99f, 0.01f};
    for (const SpriteQuad& quad : quads)
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(quad.vertices[i].u, u[i]) << "vertex " << i;
            EXPECT_EQ(quad.vertices[i].v, v[i]) << "vertex " << i;
            EXPECT_EQ(quad.vertices[i].colour, 0xFFFFFFFFu) << "vertex " << i;
        }
}

// The rays are rebuilt at every draw: in a new array each time, a steady frame allocated.
TEST(RadialRays, ARebuildMakesTheRaysInTheArrayOfTheLastAndLeavesNoneOfItsOwn)
{
    QN_RadialRays rays = Star();
    // This pointer is kept for comparison and is not read through. Three rays fit where four were,
    // so the rebuild has no need of a larger array.
    const SpriteQuad* firstArray = rays.RayQuads(1.0f, 0).data();
    rays.rayCount.value = 3;
    const std::vector<SpriteQuad>& rebuilt = rays.RayQuads(1.0f, 0);
    EXPECT_EQ(rebuilt.data(), firstArray);
    // The expected rays come from a second object: a further rebuild of the first would overwrite
    // the very array under test, and the comparison would be of that array with itself.
    QN_RadialRays three = Star();
    three.rayCount.value = 3;
    ExpectSameQuads(rebuilt, three.RayQuads(1.0f, 0), "three rays after four");
}

TEST(RadialRays, RandomRaysOfNoVariationAreTheEvenStar)
{
    QN_RadialRays random = Star();
    random.randomRays.value = 1;
    random.seed.value = 1234;
    // Variation 0 leaves the random draws no room, so each ray keeps the full length and the even
    // gap, and the seed chosen above does not matter.
    random.lengthVariation.SetValue(0);
    ExpectSameQuads(random.RayQuads(1.0f, 0), Star().RayQuads(1.0f, 0), "variation 0");
}

TEST(RadialRays, RandomRaysTakeTheirLengthsAndGapsFromTheSeed)
{
    QN_RadialRays rays = Star();
    rays.randomRays.value = 1;
    rays.seed.value = 99;
    rays.lengthVariation.SetValue(100); // lengths 0 to L, gaps 0 to two even steps
    // The shared generator is seeded differently before each rebuild, 5 here and 17 below. Equal
    // rays then show that they depend on the object's own seed and not on the state of the shared
    // sequence.
    QuorrixSeedRandom(5);
    const std::vector<SpriteQuad> first = rays.RayQuads(1.0f, 0);
    // This is the next shared value after the first rebuild, checked at the end of the test.
    const int after = QuorrixRand();
    QuorrixSeedRandom(17);
    const std::vector<SpriteQuad> second = rays.RayQuads(1.0f, 0);
    ExpectSameQuads(first, second, "two rebuilds");

    // The seed's draws, in the order a rebuild takes them: ray 0's length, the gap after it,
    // ray 1's length.
    QuorrixSeedRandom(99);
    // Each draw has a statement of its own to fix the order; within one expression the order of
    // the calls would not be guaranteed.
    const float b0 = QuorrixRandUnit();
    // The even step is a quarter turn, about 1.571 radians. A draw of 0.5 gives exactly that gap,
    // and a draw near 1 almost half a turn.
    const float gap = QuorrixRandUnit() * 2 * (6.2831855f / 4);
    const float b1 = QuorrixRandUnit();
    const D3DXVECTOR3 tip0 = Tip(first[0]);
    // Ray 0 starts at angle 0 whatever the draws, so its length shows in x alone and its tip stays
    // at y 300.
    EXPECT_NEAR(tip0.x, 400 + 100 * b0, kTolerance);
    EXPECT_NEAR(tip0.y, 300, kTolerance);
    const D3DXVECTOR3 tip1 = Tip(first[1]);
    EXPECT_NEAR(tip1.x, 400 + 100 * b1 * std::cos(gap), 0.01f);
    EXPECT_NEAR(tip1.y, 300 + 100 * b1 * std::sin(gap), 0.01f);

    // The shared sequence goes on from the one value the rebuild drew for itself.
    QuorrixSeedRandom(5);
    // A random rebuild does not resume the sequence of seed 5. It leaves the generator as if
    // seeded with that sequence's first value, which is what is replayed here.
    const int kept = QuorrixRand();
    QuorrixSeedRandom(static_cast<uint32_t>(kept));
    EXPECT_EQ(after, QuorrixRand());
}

TEST(RadialRays, EveryRebuildDrawsOneValueOfTheSharedSequence)
{
    // The count may not change what is drawn: no rays and too many rays cost the shared sequence
    // as much as four do. Otherwise the number of rays would shift the random values of whatever
    // draws next.
    const struct
    {
        const char* what;
        unsigned int count;
        int random;
    } cases[] = {
        {"four even rays", 4, 0},
        {"no rays", 0, 0},
        {"no random rays", 0, 1},
        {"more rays than a batch holds", kMaxSpritesPerArray + 1, 0},
    };
    for (const auto& c : cases)
    {
        QN_RadialRays rays = Star();
        rays.rayCount.value = c.count;
        rays.randomRays.value = c.random;
        QuorrixSeedRandom(8);
        const std::vector<SpriteQuad> quads = rays.RayQuads(1.0f, 0);
        const int after = QuorrixRand();
        QuorrixSeedRandom(8);
        const int kept = QuorrixRand();
        // Even rays use up one value and the sequence simply runs on. Random rays also reseed the
        // generator with that value, so the replay has to do the same before the comparison.
        if (c.random)
            QuorrixSeedRandom(static_cast<uint32_t>(kept));
        EXPECT_EQ(after, QuorrixRand()) << c.what;
        // A count above the batch limit yields no quads at all; it is not cut down to the limit.
        EXPECT_EQ(quads.size(), c.count <= kMaxSpritesPerArray ? c.count : 0u) << c.what;
    }
}

TEST(RadialRays, TheStarTurnsTurnsBackOrSwingsByItsRotationMode)
{
    // Raw 50 x 0.02 is factor 1, so mode 0 reaches 1 radian after one second and mode 1 the
    // opposite. Mode 2 gives the amplitude times the sine of that angle: raw 50 is 1 x sin 1 =
    // 0.841471, raw 100 twice that. The unknown mode 7 turns like mode 0 and ignores its swing
    // value.
    const struct
    {
        int mode;
        unsigned int swingRaw;
        float angle; // after one second at rotation speed raw 50 (factor 1)
    } cases[] = {
        {0, 0, 1.0f}, {1, 0, -1.0f}, {2, 50, 0.841471f}, {2, 100, 1.682942f}, {7, 50, 1.0f},
    };
    for (const auto& c : cases)
    {
        QN_RadialRays rays = Star();
        rays.rotationSpeed.SetValue(50);
        rays.rotationMode.value = c.mode;
        rays.swingAmplitude.SetValue(c.swingRaw);
        const auto object = MakeObject(rays);
        // The generator is fetched back from the object, and that one is stepped and measured, not
        // the local star.
        auto& attached = GeneratorOf<QN_RadialRays>(*object);
        StepFor(attached, *object, 60);
        EXPECT_NEAR(attached.RotationAngle(), c.angle, 1e-4f) << "mode " << c.mode;
        // Ray 0 lies at the rotation angle itself, which ties the angle to the drawn quads: 1
        // radian puts its tip at about (454.03, 384.15). An angle off by 1e-4 moves a tip 100
        // pixels out by 0.01, hence the wider margin.
        const D3DXVECTOR3 tip = Tip(attached.RayQuads(1.0f, 0)[0]);
        EXPECT_NEAR(tip.x, 400 + 100 * std::cos(c.angle), 0.01f) << "mode " << c.mode;
        EXPECT_NEAR(tip.y, 300 + 100 * std::sin(c.angle), 0.01f) << "mode " << c.mode;
    }
}

TEST(RadialRays, ASwingOfRaw50SpansOneRadianEachWay)
{
    QN_RadialRays rays = Star();
    rays.rotationSpeed.SetValue(50);
    rays.rotationMode.value = QN_RadialRays::kSwing;
    rays.swingAmplitude.SetValue(50);
    const auto object = MakeObject(rays);
    auto& attached = GeneratorOf<QN_RadialRays>(*object);
    float lowest = 0, highest = 0;
    // At factor 1 a swing takes 2 pi, about 6.28 seconds, so seven seconds contain both extremes.
    // A step lies within 1/120 second of each peak and misses it by under 0.00004, well inside the
    // tolerance.
    for (int step = 1; step <= 60 * 7; ++step)
    {
        attached.Update(step / 60.0f, *object);
        lowest = std::min(lowest, attached.RotationAngle());
        highest = std::max(highest, attached.RotationAngle());
    }
    EXPECT_NEAR(lowest, -1.0f, 1e-3f);
    EXPECT_NEAR(highest, 1.0f, 1e-3f);
}

TEST(RadialRays, TheTimeLineShrinksOrFadesTheRaysByTheFadeDepth)
{
    // The factor is 1 - depth x (1 - intensity), not below 0. Mode 0 applies it to length and
    // width: depth 60 % at 0 gives 0.4, so half width 2 and tip at 440. Mode 1 applies it to
    // alpha: 0.5 x 255 = 127.5, cut to 127. Depth 150 % at 0.2 would be -0.2 and is held at 0.
    const struct
    {
        const char* what;
        int timingMode;
        unsigned int fadeRaw;
        float intensity;
        float halfWidth, tipX; // of ray 0
        uint32_t alpha;
    } cases[] = {
        {"size, fading fully, half in", 0, 100, 0.5f, 2.5f, 450, 255},
        {"size, no fade depth", 0, 0, 0.0f, 5, 500, 255},
        {"size, fade depth 60 % at 0", 0, 60, 0.0f, 2, 440, 255},
        {"opacity, half in", 1, 100, 0.5f, 5, 500, 127},
        {"opacity, no fade depth", 1, 0, 0.0f, 5, 500, 255},
        {"clock mode ignores the line", 2, 100, 0.0f, 5, 500, 255},
        // Deeper than 100 %: held at nothing, not grown backwards or wrapped to visible.
        {"size, 150 % at 0", 0, 150, 0.0f, 0, 400, 255},
        {"opacity, 150 % at 0", 1, 150, 0.0f, 5, 500, 0},
        {"opacity, 150 % at 0.2", 1, 150, 0.2f, 5, 500, 0},
    };
    for (const auto& c : cases)
    {
        QN_RadialRays rays = Star();
        rays.fadeDepth.SetValue(c.fadeRaw);
        const SpriteQuad ray = rays.RayQuads(c.intensity, c.timingMode)[0];
        EXPECT_NEAR(ray.vertices[0].y - 300, c.halfWidth, kTolerance) << c.what;
        EXPECT_NEAR(300 - ray.vertices[1].y, c.halfWidth, kTolerance) << c.what;
        EXPECT_NEAR(Tip(ray).x, c.tipX, kTolerance) << c.what;
        EXPECT_EQ(ray.vertices[0].colour >> 24, c.alpha) << c.what;
        // Fading touches alpha alone; the colour stays white even where the ray has vanished.
        EXPECT_EQ(ray.vertices[3].colour & 0xFFFFFFu, 0xFFFFFFu) << c.what;
    }
}

TEST(RadialRays, AnAttachedStarHoldsItsRaysInOneBatchBuiltAtItsTimeLine)
{
    // There is one batch whatever the count. With no rays, or one more than a batch can hold, that
    // batch is there but empty.
    const struct
    {
        unsigned int count;
        uint32_t held;
    } cases[] = {{4, 4}, {0, 0}, {kMaxSpritesPerArray + 1, 0}};
    for (const auto& c : cases)
    {
        QN_RadialRays rays = Star();
        rays.rayCount.value = c.count;
        const auto object = MakeObject(rays);
        ASSERT_EQ(object->BatchCount(), 1u);
        EXPECT_EQ(object->counts[0], c.held) << c.count << " rays";
    }
}
