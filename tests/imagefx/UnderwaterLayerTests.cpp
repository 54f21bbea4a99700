// The underwater layer without a device: its record of both versions carries the embedded
// wobble's values, the layer always asks for its render target and covers the whole view, and
// its camera step drives the wobble's clock.
#include "imagefx/layers/UnderwaterLayer.h"
#include "show/view/ScreenView.h"
#include "tests/imagefx/LayerKindChecks.h"
#include "tests/slideshow/SlideTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using slide_test::ReadLayerBytes;
using slide_test::RecordBytes;

namespace
{
// The sixteen bytes all differ, so a part of the key stored in the wrong order or width fails the
// bytewise comparison after the round trip.
const GUID kKeyGuid = {0x12345678u, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Lays out a version 1 record by hand: the header, the raw speed, then the base layer's record.
// The stamp 41 comes after the speed, so finding it again shows that the reader took the right
// number of bytes before it.
std::vector<uint8_t> VersionOneRecord(unsigned int speedRaw)
{
    RecordBytes bytes;
    bytes.Archive().WriteRecordHeader(u"FakeUndervater", 1);
    bytes.Archive()->WriteUInt(speedRaw);
    QN_2D_Light base;
    base.BackgroundLink().SetValueQuietly({u"C:\\pictures\\reef.png", 41});
    base.QN_2D_Light::Write(bytes.Archive());
    return bytes.Bytes();
}

// A reader that stops short fails the expectation but still hands back its layer, so the caller's
// own checks run as well. A null result is left to the caller: dynamic_cast of null gives null,
// which its ASSERT_TRUE catches.
std::unique_ptr<QN_2D_Light> ReadWhole(const std::vector<uint8_t>& bytes)
{
    bool atEnd = false;
    auto layer = ReadLayerBytes(bytes, atEnd);
    EXPECT_TRUE(atEnd) << "the reader did not end at the record's end";
    return layer;
}

// Every value of the effect away from its default.
void Tune(QN_UnderwaterFX& effect)
{
    effect.name = u"Murky";
    effect.amplitude.SetValue(80);
    effect.wavelength.SetValue(20);
    effect.speed.SetValue(40);
    effect.effectMode.value = 1;
    effect.effectLink.SetValueQuietly({u"C:\\effects\\wobble.fxo", 9});
    effect.scale.SetValue(70);
    // Each corner gets its own position, corner 1 for example (10, 6, 0.5), so corners stored in
    // another order are noticed.
    for (int i = 0; i < MediaQuad::kCornerCount; ++i)
        effect.quad.corners[i].value = D3DXVECTOR3(10.0f * i, 5.0f + i, 0.5f);
    effect.integerValue.value = 6;
    effect.phase.SetValue(12);
    effect.key.guid = kKeyGuid;
    effect.key.name = u"mask";
    effect.key.flag = false;
}
} // namespace

TEST(UnderwaterRecord, CarriesEveryValueOfTheEffect)
{
    FakeUndervater layer;
    Tune(layer.Effect());
    layer.BackgroundLink().SetValueQuietly({u"C:\\pictures\\reef.png", 41});
    RecordBytes bytes;
    layer.Write(bytes.Archive());

    const auto read = ReadWhole(bytes.Bytes());
    // This pointer only borrows the layer; "read" owns it and must stay alive until the last
    // check.
    auto* underwater = dynamic_cast<FakeUndervater*>(read.get());
    ASSERT_TRUE(underwater) << "the registry did not make an underwater layer";
    const QN_UnderwaterFX& effect = underwater->Effect();
    EXPECT_EQ(effect.name, u"Murky");
    EXPECT_EQ(effect.amplitude.value, 80u);
    // The factors must be worked out anew from the raw values read: 80 gives 0.01 here and
    // wavelength 20 gives 0.041 below. Checking the raw values alone would miss a factor left at
    // its default.
    EXPECT_FLOAT_EQ(effect.amplitude.Result(), 80 * 0.000125f);
    EXPECT_EQ(effect.wavelength.value, 20u);
    EXPECT_FLOAT_EQ(effect.wavelength.Result(), 20 * 0.002f + 0.001f);
    EXPECT_EQ(effect.speed.value, 40u);
    EXPECT_FLOAT_EQ(effect.speed.Result(), 40.0f);
    EXPECT_EQ(effect.effectMode.value, 1);
    EXPECT_EQ(effect.effectLink.Value().path, u"C:\\effects\\wobble.fxo");
    EXPECT_EQ(effect.effectLink.Value().stamp, 9);
    EXPECT_EQ(effect.scale.value, 70u);
    for (int i = 0; i < MediaQuad::kCornerCount; ++i)
        EXPECT_EQ(effect.quad.corners[i].value, D3DXVECTOR3(10.0f * i, 5.0f + i, 0.5f))
            << "corner " << i;
    EXPECT_EQ(effect.integerValue.value, 6);
    EXPECT_EQ(effect.phase.value, 12u);
    EXPECT_EQ(std::memcmp(&effect.key.guid, &kKeyGuid, sizeof(GUID)), 0);
    EXPECT_EQ(effect.key.name, u"mask");
    EXPECT_FALSE(effect.key.flag);
    EXPECT_EQ(underwater->BackgroundLink().Stamp(), 41) << "the layer record after the effect";

    // The embedded effect listens to its own parameters, not to those of the record it took.
    underwater->Effect().amplitude.SetValue(10);
    // Raw 10 must give 0.00125; a factor still tied to another object's parameter would stay at
    // 0.01.
    EXPECT_FLOAT_EQ(underwater->Effect().amplitude.Result(), 10 * 0.000125f);
}

// Only version 1 held the speed alone: a record of any other version holds the whole effect.
TEST(UnderwaterRecord, EveryVersionButOneHoldsTheWholeEffect)
{
    // The versions lie on both sides of 1, so a reader that tested for "below 2" or "above 1"
    // instead of exactly 1 would fail for some of them.
    for (int version : {0, 2, 3, 100, -1})
    {
        FakeUndervater layer;
        Tune(layer.Effect());
        layer.BackgroundLink().SetValueQuietly({u"C:\\pictures\\reef.png", 41});
        RecordBytes bytes;
        // The header is written by hand because the layer's own Write takes no version. The effect
        // and then the base record follow in the order the reader expects.
        bytes.Archive().WriteRecordHeader(u"FakeUndervater", version);
        layer.Effect().Write(bytes.Archive());
        // The qualified call writes the base layer's part alone; the layer's own Write would add a
        // second header and effect.
        layer.QN_2D_Light::Write(bytes.Archive());

        const auto read = ReadWhole(bytes.Bytes());
        auto* underwater = dynamic_cast<FakeUndervater*>(read.get());
        ASSERT_TRUE(underwater) << "version " << version;
        EXPECT_EQ(underwater->Effect().name, u"Murky") << "version " << version;
        EXPECT_EQ(underwater->Effect().speed.value, 40u) << "version " << version;
        EXPECT_EQ(underwater->Effect().phase.value, 12u) << "version " << version;
        EXPECT_EQ(underwater->BackgroundLink().Stamp(), 41) << "version " << version;
    }
}

TEST(UnderwaterRecord, VersionOneHoldsTheSpeedAtTwiceTheEffectsScale)
{
    const struct
    {
        // The stored value is halved as an unsigned integer and rounds down: 51 gives 25 and 1
        // gives 0. The largest value must give 0x7FFFFFFF, which a signed halving of the same bits
        // would not.
        unsigned int stored, speed;
    } cases[] = {{100, 50}, {51, 25}, {1, 0}, {0, 0}, {0xFFFFFFFFu, 0x7FFFFFFFu}};
    for (const auto& c : cases)
    {
        const auto read = ReadWhole(VersionOneRecord(c.stored));
        auto* underwater = dynamic_cast<FakeUndervater*>(read.get());
        ASSERT_TRUE(underwater) << "stored " << c.stored;
        const QN_UnderwaterFX& effect = underwater->Effect();
        EXPECT_EQ(effect.speed.value, c.speed) << "stored " << c.stored;
        // The expected value goes through the same cast because a float cannot hold 0x7FFFFFFF
        // exactly and rounds it to 2147483648.
        EXPECT_FLOAT_EQ(effect.speed.Result(), static_cast<float>(c.speed))
            << "the speed factor did not follow the halved value, stored " << c.stored;
        // Version 1 stores nothing of the effect but its speed, so the other values must be those
        // of a new effect.
        EXPECT_EQ(effect.amplitude.value, 50u) << "the amplitude lost its default";
        EXPECT_EQ(effect.wavelength.value, 50u) << "the wavelength lost its default";
        EXPECT_EQ(effect.effectLink.Value().stamp, QN_UnderwaterFX::kBuiltInEffectId);
        EXPECT_EQ(underwater->BackgroundLink().Stamp(), 41) << "the layer record after the speed";
    }
}

TEST(UnderwaterRecord, RefusesCutRecords)
{
    FakeUndervater layer;
    RecordBytes bytes;
    layer.Write(bytes.Archive());
    // Both layouts are cut, the one the layer writes today and the hand-made version 1, since the
    // reader takes a different path through each.
    for (const std::vector<uint8_t>& record : {bytes.Bytes(), VersionOneRecord(30)})
    {
        imagefx_test::ExpectCutRecordsRefused(record, 3);
    }
}

TEST(UnderwaterLayer, AlwaysCapturesTheWholeView)
{
    FakeUndervater layer;
    EXPECT_TRUE(layer.NeedsRenderTarget());
    imagefx_test::ExpectCollectsTheWholeView(layer);
}

// At the default speed 25, one second of 0.1 s frames runs the wobble 25 units on: "time" 2.0.
TEST(UnderwaterLayer, TheCameraStepDrivesTheWobble)
{
    FakeUndervater layer;
    // AdvanceCamera takes the running time, not the length of a frame, so the calls pass 0.1, 0.2
    // and so on up to 1.0. The first step counts from time 0, which makes a full second and 25
    // units.
    for (int frame = 1; frame <= 10; ++frame)
        layer.AdvanceCamera(0.1f * static_cast<float>(frame));
    EXPECT_NEAR(layer.Effect().speed.Total(), 25.0f, 1e-4f);
    const auto values = layer.Effect().Parameters(1024, 768);
    // Parameters can come back empty, so this must hold before the values are dereferenced.
    ASSERT_TRUE(values);
    EXPECT_NEAR(values->time, 2.0f, 1e-5f);
}
