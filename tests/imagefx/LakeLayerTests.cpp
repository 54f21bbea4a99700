// The lake layer without a device: the mirror band, its bump coordinates, the tint and haze
// rectangles, the turning bump matrix, the wave normal map and the record.
#include "imagefx/layers/LakeLayer.h"
#include "tests/imagefx/LayerKindChecks.h"
#include "tests/slideshow/SlideTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using slide_test::ReadLayerBytes;
using slide_test::RecordBytes;

namespace
{
// The nested record of the base layer, which ends both the version 1 record and, through the
// layer's own Write, the current one. Tests recognise it by the stamp 21.
void WriteBaseRecord(OutArchive& archive)
{
    archive.WriteRecordHeader(u"QN_2D_Light", 3);
    archive->WriteWString(u"C:\\pictures\\shore.png");
    archive->WriteInt64(21);
    QNM_Camera().Write(archive);
}

// A fixed GUID with varied bytes: the last eight run 1, 18, 35 up to 7 * 17 + 1 = 120. Bytes that
// were swapped or dropped on the way through a record would not compare equal.
GUID SomeGuid()
{
    GUID guid = {};
    guid.Data1 = 0x12345678;
    guid.Data2 = 0x9ABC;
    guid.Data3 = 0xDEF0;
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<unsigned char>(i * 17 + 1);
    return guid;
}

// Version 1 stores the key and then the base record, with none of the lake's values between them.
// The key's flag is false because a new layer has it true.
std::vector<uint8_t> VersionOneRecord()
{
    RecordBytes bytes;
    bytes.Archive().WriteRecordHeader(u"FakeLake2D", 1);
    RenderTextureKey key;
    key.guid = SomeGuid();
    key.name = u"waves";
    key.flag = false;
    WriteRenderTextureKey(bytes.Archive(), key);
    WriteBaseRecord(bytes.Archive());
    return bytes.Bytes();
}

// 32-bit pixels 0xAARRGGBB whose red channel holds the heights.
std::vector<uint8_t> RedHeights(uint32_t width, uint32_t height, uint8_t (*red)(uint32_t, uint32_t))
{
    // Tightly packed rows of four bytes a pixel, so callers pass width * 4 as the pitch.
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            // Pixels are little-endian, so the bytes lie in the order blue, green, red, alpha, and
            // the height goes to byte 2.
            uint8_t* bgra = &pixels[(size_t(y) * width + x) * 4];
            bgra[2] = red(x, y);
            bgra[1] = 77; // green and blue are not heights
            bgra[0] = 200;
            bgra[3] = 255;
        }
    }
    return pixels;
}

// The texels travel as unsigned bytes but hold signed components. The cast restores the sign: 0x95
// is 149 as stored and -107 as a slope.
int8_t Signed(uint8_t byte)
{
    return static_cast<int8_t>(byte);
}
} // namespace

TEST(LakeGeometry, TheBottomBandMirrorsTheBandAboveTheHorizon)
{
    // Raw 25 gives 0.5 - 25 / 200 = 0.375, the part of the height that is lake. The horizon is
    // then at 768 * (1 - 0.375) = 480.
    const float b = LakeFraction(25);
    EXPECT_FLOAT_EQ(b, 0.375f);
    const MirrorGeometry g = MirrorGeometryFor(1024, 768, b);
    EXPECT_FLOAT_EQ(g.topLeft.y, 480.0f);
    EXPECT_FLOAT_EQ(g.topRight.y, 480.0f);
    EXPECT_FLOAT_EQ(g.bottomLeft.y, 768.0f);
    EXPECT_FLOAT_EQ(g.bottomRight.x, 1024.0f);
    // The band shown runs from v = 1 - b = 0.625 at the horizon up to 1 - 2b = 0.25 at the near
    // edge. As v falls while y grows, the picture stands on its head.
    EXPECT_FLOAT_EQ(g.topLeft.v, 0.625f) << "the horizon shows the row just above it";
    EXPECT_FLOAT_EQ(g.bottomLeft.v, 0.25f) << "the near edge shows the farthest row";
    EXPECT_FLOAT_EQ(g.bottomRight.u, 1.0f);

    LakeVertices vertices{};
    // The vertices are filled in two calls: positions and mirror coordinates come from the
    // geometry, the bump coordinates from the extent alone. Both are needed before the comparison;
    // here the bump coordinates run from 0.01 to the extent of 1.
    SetLakePositions(g, vertices);
    SetLakeBumpCoords(1.0f, vertices);
    // (top-left, bottom-left, bottom-right), (top-left, bottom-right, top-right).
    const float expected[6][7] = {
        {0, 480, 0, 0.01f, 0.01f, 0, 0.625f}, {0, 768, 0, 0.01f, 1, 0, 0.25f},
        {1024, 768, 0, 1, 1, 1, 0.25f},       {0, 480, 0, 0.01f, 0.01f, 0, 0.625f},
        {1024, 768, 0, 1, 1, 1, 0.25f},       {1024, 480, 0, 1, 0.01f, 1, 0.625f},
    };
    // Two triangles share the diagonal from top left to bottom right, so vertices 0 and 3, and 2
    // and 4, have to agree in all seven fields.
    for (size_t i = 0; i < 6; ++i)
    {
        const LakeVertex& v = vertices[i];
        const float got[7] = {v.x, v.y, v.z, v.bumpU, v.bumpV, v.mirrorU, v.mirrorV};
        for (int k = 0; k < 7; ++k)
            EXPECT_FLOAT_EQ(got[k], expected[i][k]) << "vertex " << i << " field " << k;
    }
}

TEST(LakeGeometry, TintCoversTheLakeAndHazeRisesFromTheHorizon)
{
    // The tint starts at the horizon and covers the rest: 768 * 0.375 = 288 rows from 480 down to
    // 768.
    const ColourRect tint = TintRect(1024, 768, 0.375f);
    EXPECT_FLOAT_EQ(tint.y, 480.0f);
    EXPECT_FLOAT_EQ(tint.height, 288.0f);
    EXPECT_FLOAT_EQ(tint.width, 1024.0f);
    const ColourRect haze = HazeRect(1024, 768, 0.375f, 7);
    EXPECT_FLOAT_EQ(haze.y, 480.0f);
    // The haze is anchored at the horizon and its height is negative, -7, so y is its lower edge.
    // Code that takes y for the top would be wrong here.
    EXPECT_FLOAT_EQ(haze.y + haze.height, 473.0f) << "the haze reaches 7 pixels up";
    EXPECT_FLOAT_EQ(haze.width, 1024.0f);
}

TEST(LakeGeometry, FractionRawValuesAboveAHundredGiveNoLake)
{
    // The fraction is 0.5 - raw / 200, cut off at 0: raw 250 would give -0.75. At the upper end,
    // 0.5, the mirrored band reaches v = 1 - 2 * 0.5 = 0, the picture's first row.
    EXPECT_FLOAT_EQ(LakeFraction(0), 0.5f);
    EXPECT_FLOAT_EQ(LakeFraction(100), 0.0f);
    EXPECT_FLOAT_EQ(LakeFraction(250), 0.0f) << "a negative fraction would mirror upwards";
    EXPECT_FALSE(HasLake(768, LakeFraction(100))) << "b = 0 divides the haze band by 0";
    EXPECT_FALSE(HasLake(0, 0.375f)) << "a picture without height has no lake";
    EXPECT_TRUE(HasLake(768, 0.375f));
}

TEST(LakeBump, TheMatrixTurnsWithTheRunningTime)
{
    FakeLake2D lake;
    // The call at time 0 starts the clock, and a hundred steps of 0.1 s follow. Each stays below
    // the limit for one step, so the full 10 s count.
    for (int step = 0; step <= 100; ++step)
        lake.AdvanceCamera(step * 0.1f);
    // The angle is in radians and grows by 4.5 a second: 10 s make 45. The matrix is that rotation
    // scaled by 0.04.
    const float c = std::cos(45.0f) * 0.04f, s = std::sin(45.0f) * 0.04f;
    const BumpMatrix2& m = lake.BumpMatrix();
    EXPECT_NEAR(m.m11, c, 1e-5f);
    EXPECT_NEAR(m.m12, -s, 1e-5f);
    EXPECT_NEAR(m.m21, s, 1e-5f);
    EXPECT_NEAR(m.m22, c, 1e-5f);

    FakeLake2D stalled;
    stalled.AdvanceCamera(0.0f);
    // The jump of 5 s counts as 0.2 s, so the angle is 0.2 * 4.5 = 0.9; uncut it would be 22.5.
    stalled.AdvanceCamera(5.0f); // one step of at most 0.2 s
    EXPECT_NEAR(stalled.BumpMatrix().m11, std::cos(0.9f) * 0.04f, 1e-6f);
}

// The mirror copy's size is bounded where the copy is made (ImageQuad::LoadScaledCopy).
TEST(LakeLayer, TintAlphasFromTheirRawValues)
{
    FakeLake2D lake;
    EXPECT_FLOAT_EQ(lake.TintAlphaNear(), 0.248f);
    // The horizon's alpha is the near one times a fading factor, here 0.248 * 0.42 = 0.10416.
    EXPECT_NEAR(lake.TintAlphaHorizon(), 0.10416f, 1e-6f);
    EXPECT_FALSE(lake.DrawsLake()) << "no picture without a device";
}

TEST(LakeNormalMap, AFlatPictureGivesUprightNormals)
{
    // The height is 90 and not 0, to show that differences between neighbours count and not the
    // height itself.
    const std::vector<uint8_t> pixels =
        RedHeights(8, 4, [](uint32_t, uint32_t) -> uint8_t { return 90; });
    const WaveNormalMap map(pixels.data(), 8, 4, 8 * 4, 25.0f);
    const std::vector<uint8_t> texels = map.V8U8Texels();
    ASSERT_EQ(texels.size(), 8u * 4u * 2u);
    for (uint8_t texel : texels)
        EXPECT_EQ(texel, 0);
    const D3DXVECTOR3 normal = map.Normal(3, 2);
    EXPECT_FLOAT_EQ(normal.z, 1.0f);
}

// Red rises by one step a pixel along x: the slope is amplitude / 255 everywhere but where the
// heights wrap, and the normals lean against it.
TEST(LakeNormalMap, ARampLeansTheNormalsAgainstItsSlopeAndWraps)
{
    const uint32_t w = 16, h = 4;
    const std::vector<uint8_t> pixels = RedHeights(
        w, h, [](uint32_t x, uint32_t) -> uint8_t { return static_cast<uint8_t>(x * 16); });
    const float amplitude = 25.0f;
    const WaveNormalMap map(pixels.data(), w, h, w * 4, amplitude);
    const float slope = 16.0f / 255.0f * amplitude;
    const float length = std::sqrt(slope * slope + 1.0f);
    const std::vector<uint8_t> texels = map.V8U8Texels();
    // The first and last columns are left out because one of their neighbours lies across the
    // seam. Inside, the heights on both sides differ by 32 over two pixels, which makes the 16 a
    // pixel used for slope.
    for (uint32_t x = 1; x + 1 < w; ++x)
    {
        const D3DXVECTOR3 n = map.Normal(x, 2);
        EXPECT_NEAR(n.x, -slope / length, 1e-5f) << "column " << x;
        EXPECT_NEAR(n.y, 0.0f, 1e-6f);
        // Each texel is two bytes, U before V, scaled by 127. The slope is 1.5686 and the length
        // 1.8603, so U is about -107; the tolerance of 1 allows for rounding.
        EXPECT_NEAR(Signed(texels[(2 * w + x) * 2]), -slope / length * 127.0f, 1.0f);
        EXPECT_EQ(texels[(2 * w + x) * 2 + 1], 0);
    }
    // Column 0 reaches across the seam to column 15, 240 high: a steep step down.
    const float wrapped = (16.0f - 240.0f) / 255.0f / 2.0f * amplitude;
    // The difference is (16 - 240) / 2 = -112, a slope of about -10.98. It falls, so the normal
    // leans the other way, to about +0.996.
    EXPECT_NEAR(map.Normal(0, 0).x, -wrapped / std::sqrt(wrapped * wrapped + 1.0f), 1e-5f);

    // The same ramp turned by 90 degrees, on a map 4 wide and 16 high. If x and y, or width and
    // height, were mixed up, the square-looking cases would hide it but this one would not.
    const std::vector<uint8_t> across = RedHeights(
        4, 16, [](uint32_t, uint32_t y) -> uint8_t { return static_cast<uint8_t>(y * 16); });
    const WaveNormalMap down(across.data(), 4, 16, 4 * 4, amplitude);
    EXPECT_NEAR(down.Normal(1, 5).y, -slope / length, 1e-5f) << "rows slope along v";
    EXPECT_NEAR(down.Normal(1, 5).x, 0.0f, 1e-6f);
}

TEST(LakeNormalMap, ReadsRowsThroughThePitch)
{
    // Three rows of three pixels, each row padded to 16 bytes; one height at (2, 1).
    std::vector<uint8_t> pixels(48, 0);
    // Row 1, pixel 2, red: 16 + 8 + 2 = 26. A reader that took rows to be 3 * 4 = 12 bytes long
    // would find this byte at (0, 2) instead.
    pixels[16 + 2 * 4 + 2] = 255;
    const WaveNormalMap map(pixels.data(), 3, 3, 16, 10.0f);
    const float slope = 1.0f / 2.0f * 10.0f;
    EXPECT_NEAR(map.Normal(1, 1).x, -slope / std::sqrt(slope * slope + 1.0f), 1e-5f);
    // Row 0 has row 1 below it and, by wrapping, row 2 above, so the slope is again (1 - 0) / 2 *
    // 10 = 5.
    EXPECT_NEAR(map.Normal(2, 0).y, -slope / std::sqrt(slope * slope + 1.0f), 1e-5f);
}

TEST(LakeRecord, WritesWhatItReads)
{
    FakeLake2D lake;
    lake.waveExtent.SetValue(150);
    lake.speed.SetValue(80);
    lake.lakeFraction.SetValue(40);
    lake.fadeAlpha.SetValue(60);
    lake.tintAlpha.SetValue(50);
    lake.tintFade.SetValue(20);
    lake.waveAmplitude.value = 40;
    lake.hazeHeight.value = 12;
    lake.mirrorSize.value = 2;
    lake.lakeColour.value = 0x00804020;
    lake.key.guid = SomeGuid();
    lake.key.name = u"lake waves";
    lake.key.flag = false;
    lake.BackgroundLink().SetValueQuietly({u"C:\\pictures\\shore.png", 21});
    RecordBytes bytes;
    lake.Write(bytes.Archive());

    bool atEnd = false;
    const auto read = ReadLayerBytes(bytes.Bytes(), atEnd);
    auto* copy = dynamic_cast<FakeLake2D*>(read.get());
    ASSERT_TRUE(copy) << "the registry did not make a lake layer";
    EXPECT_TRUE(atEnd);
    EXPECT_FLOAT_EQ(copy->waveExtent.Result(), 1.5f);
    EXPECT_EQ(copy->speed.value, 80u);
    EXPECT_FLOAT_EQ(copy->speed.Result(), 1.6f) << "the speed did not follow its stored value";
    // Raw 40 gives 0.5 - 40 / 200 = 0.3.
    EXPECT_FLOAT_EQ(copy->Fraction(), 0.3f);
    EXPECT_FLOAT_EQ(copy->fadeAlpha.Result(), 0.6f);
    EXPECT_FLOAT_EQ(copy->TintAlphaNear(), 0.4f);
    // The fade of 20 takes a fifth off the near alpha: 0.4 * (1 - 0.2) = 0.32.
    EXPECT_FLOAT_EQ(copy->TintAlphaHorizon(), 0.32f);
    EXPECT_EQ(copy->waveAmplitude.value, 40u);
    EXPECT_EQ(copy->hazeHeight.value, 12u);
    EXPECT_EQ(copy->mirrorSize.value, 2);
    EXPECT_EQ(copy->lakeColour.value, 0x00804020u);
    // A GUID has no padding, so comparing its 16 bytes is the same as comparing its fields.
    EXPECT_EQ(std::memcmp(&copy->key.guid, &lake.key.guid, sizeof(GUID)), 0);
    EXPECT_EQ(copy->key.name, u"lake waves");
    EXPECT_FALSE(copy->key.flag);
    EXPECT_EQ(copy->BackgroundLink().Stamp(), 21);

    // Both layouts are tried, since version 1 goes from the key straight to the base record and so
    // runs out at other places.
    for (const std::vector<uint8_t>& record : {bytes.Bytes(), VersionOneRecord()})
    {
        imagefx_test::ExpectCutRecordsRefused(record, 5);
    }
}

TEST(LakeRecord, VersionOneHoldsTheKeyAlone)
{
    bool atEnd = false;
    const auto read = ReadLayerBytes(VersionOneRecord(), atEnd);
    auto* lake = dynamic_cast<FakeLake2D*>(read.get());
    ASSERT_TRUE(lake);
    EXPECT_TRUE(atEnd);
    const GUID guid = SomeGuid();
    EXPECT_EQ(std::memcmp(&lake->key.guid, &guid, sizeof(GUID)), 0);
    EXPECT_EQ(lake->key.name, u"waves");
    EXPECT_FLOAT_EQ(lake->Fraction(), 0.375f) << "the values keep their defaults";
    EXPECT_EQ(lake->lakeColour.value, FakeLake2D::kDefaultColour);
    // The background link is stored behind the key, so the right stamp shows that no bytes were
    // taken for values that version 1 does not have.
    EXPECT_EQ(lake->BackgroundLink().Stamp(), 21);
}

TEST(LakeLayer, EachLayerHasAKeyOfItsOwn)
{
    FakeLake2D first, second;
    // The GUIDs must differ from construction on, without any call to renew them.
    EXPECT_NE(std::memcmp(&first.key.guid, &second.key.guid, sizeof(GUID)), 0);
    EXPECT_TRUE(first.key.flag);
    EXPECT_TRUE(first.key.name.empty());
}
