// The waterfall and cloud effects without a device: their records read by class name, the
// waterfall's layers and noise drift over time, and what the cloud sends of its transform, its
// drift and where its quad lies.
#include "tests/imagefx/TestEffects.h"

#include "imagefx/sky/CloudEffect.h"
#include "imagefx/water/WaterfallEffect.h"

#include <gtest/gtest.h>

#include <array>

using namespace imagefx_test;

namespace
{
// Speed raw 125 for a tenth of a second: running time 0.25 at the speed scale 0.02.
void RunToAQuarter(QN_FX_Constructor& effect)
{
    // Set before the clock runs, because the speed weighs the time that passes: 125 * 0.02 * 0.1 s
    // = 0.25. The step to 0 gives the clock its starting point. An effect with another speed scale
    // ends at another running time.
    effect.speed.SetValue(125);
    effect.AdvanceTime(0.0f);
    effect.AdvanceTime(0.1f);
}

// The record of a direction-based effect: its own header and fields, then the direction's
// record (amount raw 13, angle 14).
template <class WriteFields>
std::vector<uint8_t> DirectedRecord(const char16_t* className, int version, WriteFields fields)
{
    // The caller's fields go between the header and the direction's record. The sentinel at the
    // end lets the reading side notice a record that was read too short or too long.
    return Written([&](OutArchive& archive) {
        archive.WriteRecordHeader(className, version);
        fields(archive);
        // Serves only to carry a direction part; the qualified Write below stores that part and
        // none of the waterfall's own fields.
        QN_WaterfallFX base;
        base.amount.SetValue(13);
        base.angle.SetValue(14);
        base.QN_DirectionBased::Write(archive);
        archive->WriteInt(kSentinel);
    });
}

// The layer count goes in unchecked, as a record could hold it; Attach is what bounds the number
// of layers made.
QN_WaterfallFX Waterfall(unsigned int layers)
{
    QN_WaterfallFX waterfall;
    waterfall.layerCount.value = layers;
    waterfall.amount.SetValue(100);
    waterfall.translucencyFactor.SetValue(20);
    return waterfall;
}
} // namespace

TEST(Waterfall, RecordRoundTripsByClassName)
{
    QN_WaterfallFX waterfall = Waterfall(3);
    waterfall.noiseAmplitude.SetValue(7);
    waterfall.fourthValue.SetValue(8);
    waterfall.threshold.SetValue(9);
    waterfall.noiseLink.SetValueQuietly({u"C:\\Test\\noise.png", 12});
    waterfall.baseColour.value = 0x123456;
    waterfall.drawingSwitch.value = 1;
    waterfall.angle.SetValue(90);
    // A writer and a reader that agreed on the same wrong order would still pass a round trip. The
    // record laid out by hand further down pins the order itself.
    ExpectRoundTrip(waterfall, "waterfall");
    const std::vector<uint8_t> whole = WrittenWithSentinel(waterfall);
    // Two cuts fall early in the record. The last one removes more than the sentinel and so takes
    // a piece of the record's own end, which must be refused as well.
    for (const size_t cut : {size_t{30}, size_t{60}, whole.size() - 8})
        EXPECT_FALSE(
            ReadAs<QN_WaterfallFX>(std::vector<uint8_t>(whole.begin(), whole.begin() + cut)))
            << "cut at " << cut;
}

TEST(Waterfall, DefaultsOfANewWaterfall)
{
    const QN_WaterfallFX waterfall;
    EXPECT_FLOAT_EQ(waterfall.translucencyFactor.Result(), 1.0f);
    EXPECT_FLOAT_EQ(waterfall.threshold.Result(), 1.0f);
    EXPECT_FLOAT_EQ(waterfall.noiseAmplitude.Result(), 0.0f);
    EXPECT_NEAR(waterfall.speed.Result(), 0.02f, 1e-7);
    // The scale turns raw values into amounts: raw 100, as the helper sets it, stands for 0.4.
    EXPECT_FLOAT_EQ(waterfall.amount.Scale(), 0.004f);
    EXPECT_TRUE(waterfall.effectLink.Path().empty()) << "no built-in effect";
}

TEST(Waterfall, LayersSlideAndFadeInTurn)
{
    QN_WaterfallFX waterfall = Waterfall(2);
    TextureHolder noMask;
    // Attach makes the layers from the layer count, so it has to come before the clock steps that
    // move them. The empty holder stands for an effect without a mask.
    waterfall.Attach(noMask);
    RunToAQuarter(waterfall);
    // Amount raw 100 is 0.4; translucency factor raw 20 is 0.8; direction (1, 0).
    const struct
    {
        // A layer's shift is its phase times the amount, against the direction: 0.25 * 0.4 gives
        // -0.1 and 0.75 * 0.4 gives -0.3. Both phases lie equally far from the middle of the
        // cycle, so both layers show half of the 0.8.
        float shiftX, translucency;
    } expected[] = {{-0.1f, 0.4f}, {-0.3f, 0.4f}};
    // Must hold before the loop indexes the layers.
    ASSERT_EQ(waterfall.Layers().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const WaterfallLayer& layer = waterfall.Layers()[i];
        EXPECT_NEAR(layer.shiftX, expected[i].shiftX, 1e-6)
            << "layer " << i << ": phase 0.25 + i / 2";
        EXPECT_NEAR(layer.shiftY, 0.0f, 1e-6) << "layer " << i;
        EXPECT_NEAR(layer.translucency, expected[i].translucency, 1e-6) << "layer " << i;
    }
    // The noise moves by the running time and not by a layer's phase: -0.1 * 0.25 / 1 = -0.025.
    EXPECT_NEAR(waterfall.NoiseShift()[0], -0.025f, 1e-7) << "-0.1 T / Scale 1";
    EXPECT_NEAR(waterfall.NoiseShift()[1], 0.0f, 1e-7);
}

TEST(Waterfall, NoiseHoldsAtAScaleOfZero)
{
    QN_WaterfallFX waterfall = Waterfall(1);
    RunToAQuarter(waterfall);
    const std::array<float, 2> before = waterfall.NoiseShift();
    // The noise shift is divided by the scale. At 0 the next step has to keep the shift it had,
    // which is why the two are compared for exact equality below.
    waterfall.scale.SetValue(0);
    waterfall.AdvanceTime(0.2f);
    EXPECT_EQ(waterfall.NoiseShift(), before) << "a Scale of 0 would put the noise at infinity";
}

// A document's layer count is a bare word: it must not ask for any amount of memory.
TEST(Waterfall, LayerCountIsCappedWhenAttached)
{
    QN_WaterfallFX waterfall = Waterfall(0xFFFFFFFFu);
    TextureHolder noMask;
    waterfall.Attach(noMask);
    // The bound applies to the layers made and not to the stored count, so saving the document
    // again writes the value it came with.
    EXPECT_EQ(waterfall.Layers().size(), QN_WaterfallFX::kMaxLayers);
    EXPECT_EQ(waterfall.layerCount.value, 0xFFFFFFFFu) << "the record keeps what it held";
}

TEST(Cloud, RecordRoundTripsByClassName)
{
    QN_CloudFX cloud;
    cloud.firstColour.value = 0x102030;
    cloud.secondColour.value = 0x405060;
    cloud.cloudLink.SetValueQuietly({u"C:\\Test\\clouds.png", 3});
    cloud.secondLink.SetValueQuietly({u"C:\\Test\\other.png", 4});
    cloud.threshold.SetValue(5);
    cloud.density.SetValue(6);
    cloud.transform.a.SetValue(7);
    cloud.transform.b.SetValue(8);
    cloud.transform.c.SetValue(9);
    cloud.transform.flip.value = 1;
    cloud.transform.d.SetValue(10);
    cloud.transform.e.SetValue(11);
    cloud.angle.SetValue(45);
    ExpectRoundTrip(cloud, "cloud");
    const std::vector<uint8_t> whole = WrittenWithSentinel(cloud);
    // The cut at 90 lies deeper than the waterfall's second one, since the cloud's record is
    // longer: it holds two links and the transform's fields.
    for (const size_t cut : {size_t{30}, size_t{90}, whole.size() - 8})
        EXPECT_FALSE(ReadAs<QN_CloudFX>(std::vector<uint8_t>(whole.begin(), whole.begin() + cut)))
            << "cut at " << cut;
}

TEST(Cloud, DefaultsOfANewCloud)
{
    const QN_CloudFX cloud;
    // The cloud's scales are its own: the speed factor of 0.001 is a twentieth of the waterfall's
    // 0.02, so the same raw speed drifts far more slowly.
    EXPECT_NEAR(cloud.scale.Result(), 0.4f, 1e-7) << "raw 50 at 0.008";
    EXPECT_NEAR(cloud.speed.Result(), 0.001f, 1e-9);
    EXPECT_FLOAT_EQ(cloud.threshold.Result(), 1.0f);
    EXPECT_FLOAT_EQ(cloud.density.Result(), 0.0f);
    EXPECT_TRUE(cloud.effectLink.Path().empty()) << "no built-in effect";
}

TEST(Cloud, TransformTiltsShiftsAndFlips)
{
    const struct
    {
        const char* what;
        unsigned int a, b, c;
        int flip;
        // With the flip, the factor -1 and the offset 1 turn a texture height v into 1 - v, which
        // keeps it within the picture. Raw 30 enters the horizontal offset as -0.3.
        CloudTransformValues expected;
    } cases[] = {
        {"all raw 0: the identity", 0, 0, 0, 0, {0.0f, 1.0f, 0.0f, {1, 1, 0, 0}}},
        {"flipped, shifted by c 0.3", 0, 0, 30, 1, {0.0f, 1.0f, 0.0f, {1, -1, -0.3f, 1}}},
        {"a 2.0 and b 1.0", 50, 4, 0, 0, {0.5f, 1.5f, 1.0f, {1, 1, 0, 0}}},
    };
    for (const auto& c : cases)
    {
        // A new block for each case, so nothing carries over; the two values the cases leave out,
        // d and e, stay at their defaults.
        CloudTransformParams block;
        block.a.SetValue(c.a);
        block.b.SetValue(c.b);
        block.c.SetValue(c.c);
        block.flip.value = c.flip;
        const CloudTransformValues values = block.Values();
        EXPECT_NEAR(values.pxTransform, c.expected.pxTransform, 1e-6) << c.what;
        EXPECT_NEAR(values.pyTransformH, c.expected.pyTransformH, 1e-6) << c.what;
        EXPECT_NEAR(values.pyTransformZ, c.expected.pyTransformZ, 1e-6) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(values.texShift[i], c.expected.texShift[i], 1e-6) << c.what << ", " << i;
    }
}

TEST(Cloud, MaskShiftPlacesTheQuadOnThePicture)
{
    QN_CloudFX cloud;
    // The four numbers are width, left, height and top as shares of the picture, so a quad that
    // covers it gives 1, 0, 1, 0.
    cloud.quad.SetCentred(400, 300, D3DXVECTOR3(200, 150, 0));
    const auto whole = cloud.MaskShiftOver(400, 300);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, (std::array<float, 4>{1, 0, 1, 0})) << "a quad over the whole picture";
    // The quad reaches from 200 to 300 across and from 0 to 150 down. On a picture of 400 by 300
    // that is width 100 / 400 = 0.25, left 200 / 400 = 0.5, height 150 / 300 = 0.5 and top 0.
    cloud.quad.SetCentred(100, 150, D3DXVECTOR3(250, 75, 0));
    const auto part = cloud.MaskShiftOver(400, 300);
    ASSERT_TRUE(part);
    EXPECT_EQ(*part, (std::array<float, 4>{0.25f, 0.5f, 0.5f, 0})) << "width, left, height, top";
    // The shares are divided by the picture's size, so a width of 0 must give no result instead of
    // an infinite one.
    EXPECT_FALSE(cloud.MaskShiftOver(0, 300)) << "a picture without size";
}

// Angle 90 points up the picture, direction (0, -1); the clock's factor is 0.125 at the cloud's
// speed scale, so the running time is 0.0125.
TEST(Cloud, DriftsAgainstItsDirection)
{
    QN_CloudFX cloud;
    cloud.angle.SetValue(90);
    RunToAQuarter(cloud);
    // The value is the distance drifted up to the running time, not a rate: it grows as the clock
    // runs.
    const std::array<float, 2> velocity = cloud.Velocity();
    EXPECT_NEAR(velocity[0], 0.0f, 1e-7);
    EXPECT_NEAR(velocity[1], 0.0125f, 1e-7) << "(-dx T, -dy T)";
}

// The waterfall's record laid out by hand from its table, every field a value of its own.
TEST(Waterfall, EachFieldOfTheRecordIsReadFromItsPlace)
{
    const auto waterfall =
        ReadAs<QN_WaterfallFX>(DirectedRecord(u"QN_WaterfallFX", 1, [](OutArchive& a) {
            // The order of these writes is the record's layout. Changing it to suit the reader
            // would hide the very mistake the test looks for.
            a->WriteUInt(51);                        // translucency factor
            a->WriteUInt(4);                         // layer count
            a->WriteUInt(53);                        // noise amplitude
            a->WriteUInt(54);                        // fourth value
            a->WriteUInt(55);                        // threshold
            a->WriteWString(u"C:\\Test\\noise.png"); // noise map
            // A file link takes two entries, the path and then a 64-bit stamp; leaving one out
            // puts every later field out of step.
            a->WriteInt64(56);
            a->WriteInt(0x00575859); // base colour
            a->WriteInt(1);          // drawing switch
        }));
    ASSERT_TRUE(waterfall) << "read out of step";
    EXPECT_EQ(waterfall->translucencyFactor.value, 51u);
    EXPECT_EQ(waterfall->layerCount.value, 4u);
    EXPECT_EQ(waterfall->noiseAmplitude.value, 53u);
    EXPECT_EQ(waterfall->fourthValue.value, 54u);
    EXPECT_EQ(waterfall->threshold.value, 55u);
    EXPECT_EQ(waterfall->noiseLink.Value().path, u"C:\\Test\\noise.png");
    EXPECT_EQ(waterfall->noiseLink.Value().stamp, 56);
    EXPECT_EQ(waterfall->baseColour.value, 0x00575859u);
    EXPECT_EQ(waterfall->drawingSwitch.value, 1);
    // The direction's record follows the waterfall's last field, so these two come out right only
    // if everything before was read at its proper width.
    EXPECT_EQ(waterfall->amount.value, 13u) << "the direction's record";
    EXPECT_EQ(waterfall->angle.value, 14u);
}

// The cloud's record laid out by hand from its table, its transform's six fields among them.
TEST(Cloud, EachFieldOfTheRecordAndItsTransformIsReadFromItsPlace)
{
    const auto cloud = ReadAs<QN_CloudFX>(DirectedRecord(u"QN_CloudFX", 1, [](OutArchive& a) {
        a->WriteInt(0x00616263); // first colour
        a->WriteInt(0x00646566); // second colour
        a->WriteWString(u"C:\\Test\\clouds.png");
        a->WriteInt64(67);
        a->WriteWString(u"C:\\Test\\second.png");
        a->WriteInt64(68);
        a->WriteUInt(69); // threshold
        a->WriteUInt(70); // density
        // The transform's values stand in the cloud's record without a header of their own, with
        // the flip as a signed integer in fourth place, between c and d.
        a->WriteUInt(71); // transform a
        a->WriteUInt(72); // b
        a->WriteUInt(73); // c
        a->WriteInt(1);   // flip
        a->WriteUInt(75); // d
        a->WriteUInt(76); // e
    }));
    ASSERT_TRUE(cloud) << "read out of step";
    EXPECT_EQ(cloud->firstColour.value, 0x00616263u);
    EXPECT_EQ(cloud->secondColour.value, 0x00646566u);
    EXPECT_EQ(cloud->cloudLink.Value().path, u"C:\\Test\\clouds.png");
    EXPECT_EQ(cloud->cloudLink.Value().stamp, 67);
    EXPECT_EQ(cloud->secondLink.Value().path, u"C:\\Test\\second.png");
    EXPECT_EQ(cloud->secondLink.Value().stamp, 68);
    EXPECT_EQ(cloud->threshold.value, 69u);
    EXPECT_EQ(cloud->density.value, 70u);
    // The values run on from 71 in record order, with the flip's 1 in the place of 74, so a value
    // found in the wrong field tells which place it was read from.
    const CloudTransformParams& t = cloud->transform;
    EXPECT_EQ(t.a.value, 71u);
    EXPECT_EQ(t.b.value, 72u);
    EXPECT_EQ(t.c.value, 73u);
    EXPECT_EQ(t.flip.value, 1);
    EXPECT_EQ(t.d.value, 75u);
    EXPECT_EQ(t.e.value, 76u);
    EXPECT_EQ(cloud->amount.value, 13u) << "the direction's record";
    EXPECT_EQ(cloud->angle.value, 14u);
}
