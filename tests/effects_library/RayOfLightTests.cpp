// The ray of light: its default cone, the three quads of a ray (fades along it and at the
// sides, the spread of its far end), the life fade, the jitter of its samples, the count of
// rays kept and written, and its record.
#include "document/maths/Random.h"
#include "effects/rays/RayOfLight.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace particle_test;

namespace
{
// An upright area: start edge y = 0 from x 100 (c2) to 300 (c0), end edge y = 400 from x 50
// (c3) to 350 (c1); the picture covers half its texture's width and all its height.
RayLook Look(float fadeIn, float fadeOut, float spread, float sideFade)
{
    return {D3DXVECTOR3(300, 0, 0), D3DXVECTOR3(350, 400, 0), D3DXVECTOR3(100, 0, 0),
            D3DXVECTOR3(50, 400, 0), 0.5f, 1.0f, sideFade, fadeIn, fadeOut, spread};
}

QVI_Particle Ray(float across, float width, float alpha)
{
    QVI_Particle ray;
    ray.Init(D3DXVECTOR3(across, 0, 0));
    ray.SizeFactor() = width;
    ray.OpacityFactor() = alpha;
    return ray;
}


// The ray's 12 vertices as WriteRayQuads writes them for a white, opaque block.
std::vector<DX_V::PCT> Quads(const QVI_Particle& ray, const RayLook& look)
{
    QN_RayOfLight rays;
    rays.timing.SetValue(QVI_SmartTiming::kManual);
    auto mech = MakeMech(rays);
    std::vector<DX_V::PCT> vertices(12);
    WriteRayQuads(ray, look, *mech, vertices.data());
    return vertices;
}

float Distance(const DX_V::PCT& a, const DX_V::PCT& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

uint32_t AlphaOf(const DX_V::PCT& vertex)
{
    return vertex.colour >> 24;
}

// A ray system of the given count, lifetime 10 s, attached; a 64 x 64 picture as its first.
std::unique_ptr<QVI_ParticleSystemMech> Rays(unsigned int count)
{
    QN_RayOfLight rays;
    rays.keepGuid = 1;
    rays.timing.SetValue(QVI_SmartTiming::kManual);
    rays.rayCount.value = count;
    rays.lifetime.value.SetValue(100);
    rays.width.value.SetValue(20);
    rays.area.SetCentred(200, 200, D3DXVECTOR3(200, 200, 0));
    auto mech = MakeMech(rays);
    ImageTextureInfo picture;
    picture.imageWidth = picture.textureWidth = 64;
    picture.imageHeight = picture.textureHeight = 64;
    ControlOf<QN_RayOfLight>(*mech).renderBlock.TextureRecords().assign(1, picture);
    return mech;
}
} // namespace

TEST(QN_RayOfLight, ANewRayGetsTheDefaultConeOfTheView)
{
    ScreenView view = ViewOfPicture(800, 600);
    CurrentView current(&view);
    QN_RayOfLight rays;
    rays.keepGuid = 0; // new, not read
    rays.timing.SetValue(QVI_SmartTiming::kManual);
    auto mech = MakeMech(rays);
    const MediaQuad& area = ControlOf<QN_RayOfLight>(*mech).area;
    const D3DXVECTOR3 expected[] = {{208, 60, 0}, {80, 540, 0}, {592, 60, 0}, {720, 540, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(area.corners[i].value.x, expected[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(area.corners[i].value.y, expected[i].y) << "corner " << i;
    }
}

TEST(QN_RayOfLight, WithoutFadesAlongItTheRayIsItsMiddleQuadAtFullColour)
{
    const std::vector<DX_V::PCT> v = Quads(Ray(0.5f, 10, 1), Look(0, 0, 1, 0));
    // The start quad runs from P1 = T to T, the end quad from B to P2 = B.
    EXPECT_FLOAT_EQ(Distance(v[4], v[5]), 0.0f) << "the start quad has a length";
    EXPECT_FLOAT_EQ(Distance(v[8], v[9]), 0.0f) << "the end quad has a length";
    // The middle from the end edge's middle (200, 400) to the start edge's (200, 0).
    EXPECT_FLOAT_EQ(v[0].y, 400.0f);
    EXPECT_FLOAT_EQ(v[1].y, 0.0f);
    EXPECT_NEAR((v[1].x + v[3].x) / 2, 200.0f, 1e-4f);
    EXPECT_NEAR(Distance(v[1], v[3]), 10.0f, 1e-4f) << "not the ray's width";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(AlphaOf(v[i]), 255u) << "the middle is not at full colour";
    // The picture's u extent across, its whole v extent along.
    EXPECT_FLOAT_EQ(v[2].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    EXPECT_FLOAT_EQ(v[1].v, 0.0f);
    // Both ends clear at the edges.
    for (int i : {5, 7, 8, 10})
        EXPECT_EQ(AlphaOf(v[i]), 0u) << "vertex " << i;
    EXPECT_EQ(AlphaOf(v[4]), 255u);
}

TEST(QN_RayOfLight, FadesAlongItsLengthSplitThePictureAtTheirFractions)
{
    const std::vector<DX_V::PCT> v = Quads(Ray(0.5f, 10, 1), Look(0.25f, 0.5f, 1, 0));
    // P1 a quarter of the way from the start edge, P2 half of the way from the end edge.
    EXPECT_NEAR(v[1].y, 100.0f, 1e-3f);
    EXPECT_NEAR(v[0].y, 200.0f, 1e-3f);
    EXPECT_FLOAT_EQ(v[1].v, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_NEAR(v[5].y, 0.0f, 1e-3f) << "the start quad does not reach the start edge";
    EXPECT_NEAR(v[8].y, 400.0f, 1e-3f) << "the end quad does not reach the end edge";
}

TEST(QN_RayOfLight, TheSideFadeDimsRaysNearTheSidesAndHidesThoseBeyond)
{
    QN_RayOfLight rays;
    rays.sideFade.SetValue(40);
    const float fade = rays.sideFade.Result();
    ASSERT_FLOAT_EQ(fade, 0.2f);
    const struct
    {
        const char* fault;
        float across, sideFade;
        uint32_t alpha;
    } cases[] = {
        {"half the fade from the c2 side: half the colour", 0.1f, fade, 128},
        {"a quarter of it from the c0 side", 0.95f, fade, 64},
        {"between the fades: whole", 0.5f, fade, 255},
        {"no side fade, on the edge: whole", 0.0f, 0.0f, 255},
        {"no side fade, the other edge: whole", 1.0f, 0.0f, 255},
        {"no side fade, beyond: nothing", -0.01f, 0.0f, 0},
        {"no side fade, beyond the other: nothing", 1.01f, 0.0f, 0},
        {"drifted out past the fade: nothing", -0.1f, fade, 0},
    };
    for (const auto& c : cases)
    {
        const std::vector<DX_V::PCT> v = Quads(Ray(c.across, 10, 1), Look(0, 0, 1, c.sideFade));
        EXPECT_NEAR(static_cast<int>(AlphaOf(v[0])), static_cast<int>(c.alpha), 1) << c.fault;
    }
    EXPECT_FLOAT_EQ(RaySideFactor(0.1f, 0.2f), 0.5f);
    EXPECT_FLOAT_EQ(RaySideFactor(0.95f, 0.2f), 0.25f);
}

TEST(QN_RayOfLight, ASpreadOfHundredMakesTheFarEndSixTimesAsWide)
{
    QN_RayOfLight rays;
    rays.spread.SetValue(100);
    EXPECT_FLOAT_EQ(rays.spread.Result(), 6.0f);
    EXPECT_FLOAT_EQ(QN_RayOfLight().spread.Result(), 1.0f) << "raw 0 is not parallel";
    const std::vector<DX_V::PCT> v = Quads(Ray(0.5f, 10, 1), Look(0, 0, 6, 0));
    EXPECT_NEAR(Distance(v[5], v[7]), 10.0f, 1e-3f);
    EXPECT_NEAR(Distance(v[8], v[10]), 60.0f, 1e-3f);
}

TEST(QN_RayOfLight, ARayFadesInOverHalfItsLifeAndOutOverTheOtherHalf)
{
    auto mech = Rays(1);
    auto& rays = ControlOf<QN_RayOfLight>(*mech);
    rays.lifetime.value.SetValue(20);
    rays.particles.Clear();
    rays.Emit(0.0f);
    ASSERT_EQ(rays.particles.Size(), 1u);
    QVI_Particle& ray = **rays.particles.begin();
    EXPECT_FLOAT_EQ(ray.OpacityFactor(), 0.0f);
    const struct
    {
        float step, alpha;
    } steps[] = {{0.5f, 0.5f}, {0.5f, 1.0f}, {0.5f, 0.5f}};
    for (const auto& s : steps)
    {
        rays.particles.Update(s.step);
        EXPECT_NEAR(ray.OpacityFactor(), s.alpha, 1e-5f) << "at age " << ray.Age();
    }
    rays.particles.Update(0.6f);
    EXPECT_TRUE(rays.particles.Empty()) << "outlived its 2 s";

    // The default lifetime sample is 0: the ray ends at its first step.
    rays.lifetime.value.SetValue(0);
    rays.Emit(0.0f);
    rays.particles.Update(0.1f);
    EXPECT_TRUE(rays.particles.Empty());
}

TEST(QVI_JitterParam, SamplesLieBetweenTheJitteredAndTheWholeValue)
{
    QVI_JitterParam param;
    param.value.SetValue(100);
    param.jitter.SetValue(50);
    QuorrixSeedRandom(11);
    float lowest = 1e9f, highest = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        const float sample = param.Sample();
        lowest = std::min(lowest, sample);
        highest = std::max(highest, sample);
    }
    EXPECT_GE(lowest, 50.0f);
    EXPECT_LE(highest, 100.0f);
    EXPECT_LT(lowest, 52.0f) << "the jitter does not reach half";
    EXPECT_GT(highest, 98.0f);
    param.jitter.SetValue(0);
    EXPECT_FLOAT_EQ(param.Sample(), 100.0f) << "no jitter, the value itself";
}

TEST(QN_RayOfLight, TheCountAddsRaysAtOnceAndWritesOnlyThoseItDraws)
{
    auto mech = Rays(2);
    auto& rays = ControlOf<QN_RayOfLight>(*mech);
    mech->Update(0.1f);
    EXPECT_EQ(rays.particles.Size(), 2u);
    EXPECT_EQ(mech->Count(0), 6u);
    rays.rayCount.value = 5;
    mech->Update(0.2f);
    EXPECT_EQ(rays.particles.Size(), 5u) << "the new rays were not added in that frame";
    EXPECT_EQ(mech->Count(0), 15u);

    // Fewer: no new rays, the first three written, the rest of the buffer left alone.
    DX_V::PCT* locked = mech->LockBatch(0);
    ASSERT_NE(locked, nullptr);
    for (uint32_t i = 9 * 4; i < 15 * 4; ++i)
        locked[i].x = -12345.0f;
    mech->UnlockBatch(0);
    rays.rayCount.value = 3;
    mech->Update(0.3f);
    EXPECT_EQ(rays.particles.Size(), 5u) << "rays went before their time";
    EXPECT_EQ(mech->Count(0), 9u);
    const std::vector<DX_V::PCT> v = BatchVertices(*mech, 0);
    ASSERT_GE(v.size(), 60u);
    EXPECT_NE(v[8 * 4].x, -12345.0f) << "a drawn ray was not written";
    for (uint32_t i = 9 * 4; i < 15 * 4; ++i)
        ASSERT_EQ(v[i].x, -12345.0f) << "a ray beyond the count was written";

    rays.rayCount.value = 1000000;
    EXPECT_EQ(rays.RayCount(), 5461u) << "a count beyond what one batch holds";
}

TEST(QN_RayOfLight, WithoutAPictureNoQuadsAreWritten)
{
    auto mech = Rays(2);
    auto& rays = ControlOf<QN_RayOfLight>(*mech);
    rays.renderBlock.TextureRecords().clear();
    mech->Update(0.1f);
    EXPECT_EQ(rays.particles.Size(), 2u);
    const std::vector<DX_V::PCT> v = BatchVertices(*mech, 0);
    ASSERT_GE(v.size(), 24u) << "no buffer for the two rays to look at";
    for (const DX_V::PCT& vertex : v)
        EXPECT_EQ(vertex.colour >> 24, 0u) << "a quad was written without a picture";
}

TEST(QN_RayOfLight, ReadsItsRecordThroughItsParameters)
{
    QN_RayOfLight plain;
    plain.renderBlock.particleSize.value = 17;
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    w.archive.WriteRecordHeader(u"QN_RayOfLight", 1);
    for (int i = 0; i < 12; ++i)
        s.WriteFloat(static_cast<float>(i + 1));
    s.WriteUInt(13); // count
    s.WriteUInt(20); // lifetime: 2 s
    s.WriteUInt(25); // its jitter: 0.75
    s.WriteUInt(30); // width
    s.WriteUInt(10); // its jitter: 0.9
    s.WriteUInt(500); // drift: 0.1
    s.WriteUInt(40);  // its jitter: 0.6
    s.WriteUInt(60);  // spread: 4
    s.WriteUInt(15);  // fade in: 0.15
    s.WriteUInt(35);  // fade out: 0.35
    s.WriteUInt(8);   // side fade: 0.04
    s.WriteInt(-77);
    plain.QVI_ParticleSystemCtrl::Write(w.archive);
    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* rays = dynamic_cast<const QN_RayOfLight*>(object.get());
    ASSERT_NE(rays, nullptr) << "\"QN_RayOfLight\" is not registered";
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_FLOAT_EQ(rays->area.corners[0].value.x, 1.0f);
    EXPECT_FLOAT_EQ(rays->area.corners[3].value.z, 12.0f);
    EXPECT_EQ(rays->rayCount.value, 13u);
    EXPECT_FLOAT_EQ(rays->lifetime.value.Result(), 2.0f);
    EXPECT_FLOAT_EQ(rays->lifetime.jitter.Result(), 0.75f);
    EXPECT_FLOAT_EQ(rays->width.value.Result(), 30.0f);
    EXPECT_FLOAT_EQ(rays->width.jitter.Result(), 0.9f);
    EXPECT_FLOAT_EQ(rays->drift.value.Result(), 0.1f);
    EXPECT_FLOAT_EQ(rays->drift.jitter.Result(), 0.6f);
    EXPECT_FLOAT_EQ(rays->spread.Result(), 4.0f);
    EXPECT_FLOAT_EQ(rays->fadeInLength.Result(), 0.15f);
    EXPECT_FLOAT_EQ(rays->fadeOutLength.Result(), 0.35f);
    EXPECT_FLOAT_EQ(rays->sideFade.Result(), 0.04f);
    EXPECT_EQ(rays->rayValue.value, -77);
    EXPECT_EQ(rays->renderBlock.particleSize.value, 17u);
    const std::unique_ptr<QVI_ParticleSystemCtrl> copy = rays->Clone();
    EXPECT_FLOAT_EQ(static_cast<const QN_RayOfLight&>(*copy).drift.value.Result(), 0.1f)
        << "the copy lost a scale";
    Writer again;
    rays->Write(again.archive);
    EXPECT_EQ(again.Bytes(), w.Bytes());
}
