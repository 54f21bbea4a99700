// The flame layer without a device: its record of both versions with the embedded fire and the
// heat distortion's values, the fire quad's place over the picture, the switches and the clocks.
#include "imagefx/layers/FlameLayer.h"
#include "show/view/ScreenView.h"
#include "tests/imagefx/LayerKindChecks.h"
#include "tests/slideshow/SlideTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using slide_test::ReadLayerBytes;
using slide_test::RecordBytes;

namespace
{
void WriteLink(OutArchive& archive, const char16_t* path, int64_t stamp)
{
    // Path first, then the 64-bit stamp: this is the order in which a link lies in the record.
    archive->WriteWString(path);
    archive->WriteInt64(stamp);
}

// The first records: the fire's speed after the offset, two links in place of the fire.
std::vector<uint8_t> VersionOneRecord(unsigned int fireSpeedRaw)
{
    RecordBytes bytes;
    OutArchive& archive = bytes.Archive();
    archive.WriteRecordHeader(u"QN_FlameLight", 1);
    // The three values up to the offset are the fire switch 1, the distortion switch 0 and the
    // fire offset 20. The switches differ, so a reader that exchanges them is caught.
    archive->WriteInt(1);
    archive->WriteInt(0);
    archive->WriteUInt(20);
    archive->WriteUInt(fireSpeedRaw);
    WriteLink(archive, u"C:\\fx\\bump.png", 3);
    WriteLink(archive, u"C:\\fx\\heat.fxo", 4);
    // Speed 70, strength 40 and bump scale 60 come after both links. They match the values set in
    // the test of the current record, so one helper can check both.
    archive->WriteUInt(70);
    archive->WriteUInt(40);
    archive->WriteUInt(60);
    // The reader has to step over these two links without taking them. Skipping neither or just
    // one would put the layer record that follows out of step.
    WriteLink(archive, u"C:\\fx\\old-fire.png", 5);
    WriteLink(archive, u"C:\\fx\\old-noise.png", 6);
    QN_2D_Light base;
    base.BackgroundLink().SetValueQuietly({u"C:\\pictures\\hearth.png", 51});
    base.QN_2D_Light::Write(archive);
    return bytes.Bytes();
}

std::unique_ptr<QN_2D_Light> ReadWhole(const std::vector<uint8_t>& bytes)
{
    bool atEnd = false;
    auto layer = ReadLayerBytes(bytes, atEnd);
    // This is an EXPECT, not an ASSERT, so the layer is still returned and the caller's field
    // checks can show where the reader went astray.
    EXPECT_TRUE(atEnd) << "the reader did not end at the record's end";
    return layer;
}

// The distortion's values of both records: speed 70, strength 40, bump scale 60.
void ExpectTunedDistortion(const BumpDistortion& distortion)
{
    EXPECT_EQ(distortion.bumpMap.Path(), u"C:\\fx\\bump.png");
    EXPECT_EQ(distortion.bumpMap.Stamp(), 3);
    EXPECT_EQ(distortion.effectLink.Path(), u"C:\\fx\\heat.fxo");
    EXPECT_EQ(distortion.effectLink.Stamp(), 4);
    // Raw value and result are checked as a pair, because a reader that stores the raw value
    // without notifying would leave the result at its old figure. Here 70 gives 0.07, strength 40
    // gives 0.08, and bump scale 60 gives 1 - 0.54 = 0.46.
    EXPECT_EQ(distortion.speed.value, 70u);
    EXPECT_FLOAT_EQ(distortion.speed.Result(), 70 * 0.001f)
        << "the distortion's speed did not follow its stored value";
    EXPECT_EQ(distortion.strength.value, 40u);
    EXPECT_FLOAT_EQ(distortion.strength.Result(), 40 * 0.002f);
    EXPECT_EQ(distortion.bumpScale.value, 60u);
    EXPECT_FLOAT_EQ(distortion.bumpScale.Result(), 60 * -0.009f + 1.0f);
}
} // namespace

TEST(FlameRecord, CarriesTheSwitchesTheDistortionAndTheFire)
{
    QN_FlameLight layer;
    layer.fireSwitch.value = 0;
    // Of the values used here, 2 is neither the default 1 nor 0, which shows that the switch is
    // kept as an integer and not reduced to a yes or no.
    layer.distortionSwitch.value = 2;
    layer.fireOffset.value = 15;
    BumpDistortion& distortion = layer.Distortion();
    distortion.bumpMap.SetValueQuietly({u"C:\\fx\\bump.png", 3});
    distortion.effectLink.SetValueQuietly({u"C:\\fx\\heat.fxo", 4});
    distortion.speed.SetValue(70);
    distortion.strength.SetValue(40);
    distortion.bumpScale.SetValue(60);
    QN_FireFX& fire = layer.Fire();
    fire.name = u"Hearth";
    fire.firstColour.value = 0x00112233;
    fire.secondColour.value = 0x00445566;
    fire.fireValue.value = 9;
    // The noise link is left alone on purpose of contrast: after the read it must still be the
    // layer's default while the pattern is the one set here.
    fire.patternLink.SetValueQuietly({u"C:\\fx\\tongues.png", 7});
    fire.density.SetValue(80);
    fire.brightness.SetValue(30);
    fire.patternRepeat.SetValue(200);
    fire.speed.SetValue(35);
    layer.BackgroundLink().SetValueQuietly({u"C:\\pictures\\hearth.png", 51});
    RecordBytes bytes;
    layer.Write(bytes.Archive());

    const auto read = ReadWhole(bytes.Bytes());
    // The raw pointer borrows from the owner above it, so it is valid only as long as that owner
    // lives.
    auto* flame = dynamic_cast<QN_FlameLight*>(read.get());
    ASSERT_TRUE(flame) << "the registry did not make a flame layer";
    EXPECT_EQ(flame->fireSwitch.value, 0);
    EXPECT_EQ(flame->distortionSwitch.value, 2);
    EXPECT_EQ(flame->fireOffset.value, 15u);
    ExpectTunedDistortion(flame->Distortion());
    QN_FireFX& readFire = flame->Fire();
    EXPECT_EQ(readFire.name, u"Hearth");
    EXPECT_EQ(readFire.firstColour.value, 0x00112233u);
    EXPECT_EQ(readFire.secondColour.value, 0x00445566u);
    EXPECT_EQ(readFire.fireValue.value, 9);
    EXPECT_EQ(readFire.patternLink.Path(), u"C:\\fx\\tongues.png");
    EXPECT_EQ(readFire.noiseLink.Path(), u"common_res.dll");
    EXPECT_EQ(readFire.noiseLink.Stamp(), QN_FlameLight::kFireNoiseId);
    EXPECT_EQ(readFire.density.value, 80u);
    // Raw 80 gives 0.8 - 1 = -0.2; the result must be recomputed when the embedded fire takes the
    // values it read.
    EXPECT_FLOAT_EQ(readFire.density.Result(), 80 * 0.01f - 1.0f);
    EXPECT_EQ(readFire.brightness.value, 30u);
    EXPECT_EQ(readFire.patternRepeat.value, 200u);
    EXPECT_EQ(readFire.speed.value, 35u);
    EXPECT_FLOAT_EQ(readFire.speed.Result(), 35 * 0.02f);
    EXPECT_EQ(flame->BackgroundLink().Stamp(), 51) << "the layer record after the fire";

    // The embedded fire listens to its own parameters, not to those of the record it took.
    readFire.density.SetValue(150);
    // Raw 150 must move the result to 0.5. Had the fire kept listening to the parameters of the
    // fire it was assigned from, the result would stay at -0.2.
    EXPECT_FLOAT_EQ(readFire.density.Result(), 150 * 0.01f - 1.0f);
}

TEST(FlameRecord, VersionOneCarriesTheFiresSpeedAlone)
{
    const auto read = ReadWhole(VersionOneRecord(75));
    auto* flame = dynamic_cast<QN_FlameLight*>(read.get());
    ASSERT_TRUE(flame) << "the registry did not make a flame layer";
    // The three values written before the fire's speed come first, as they show that the short
    // header part was read in step.
    EXPECT_EQ(flame->fireSwitch.value, 1);
    EXPECT_EQ(flame->distortionSwitch.value, 0);
    EXPECT_EQ(flame->fireOffset.value, 20u);
    ExpectTunedDistortion(flame->Distortion());
    const QN_FireFX& fire = flame->Fire();
    EXPECT_EQ(fire.speed.value, 75u);
    // Raw 75 gives a speed factor of 1.5, which differs from the default of 1.0.
    EXPECT_FLOAT_EQ(fire.speed.Result(), 75 * 0.02f) << "the fire's speed did not follow it";
    // Comparing with a new layer instead of fixed numbers states the rule directly: whatever the
    // defaults are, an old record changes nothing of the fire but its speed.
    const QN_FlameLight defaults;
    const QN_FireFX& unread = defaults.Fire();
    EXPECT_EQ(fire.patternLink.Value(), unread.patternLink.Value())
        << "an old link replaced the fire's pattern";
    EXPECT_EQ(fire.noiseLink.Value(), unread.noiseLink.Value())
        << "an old link replaced the fire's noise";
    EXPECT_EQ(fire.effectLink.Value(), unread.effectLink.Value());
    EXPECT_EQ(fire.density.value, unread.density.value);
    EXPECT_EQ(fire.brightness.value, unread.brightness.value);
    EXPECT_EQ(fire.firstColour.value, unread.firstColour.value);
    EXPECT_EQ(flame->BackgroundLink().Stamp(), 51) << "the layer record after the fire's links";
}

TEST(FlameRecord, RefusesCutRecords)
{
    QN_FlameLight layer;
    RecordBytes bytes;
    layer.Write(bytes.Archive());
    // Both layouts are cut, since they take different paths through the reader. The braced list
    // lives as long as the loop, so the reference into it stays valid.
    for (const std::vector<uint8_t>& record : {bytes.Bytes(), VersionOneRecord(50)})
    {
        imagefx_test::ExpectCutRecordsRefused(record, 5);
    }
}

TEST(FlameLayer, BurnsTheModulesFlamePictures)
{
    const QN_FlameLight layer;
    EXPECT_EQ(layer.Fire().patternLink.Path(), u"common_res.dll");
    // A fire on its own starts with picture 93 of the same module. The layer replaces that pattern
    // with 7 in the fire it embeds, while noise 8 and effect 92 are the same in both.
    EXPECT_EQ(layer.Fire().patternLink.Stamp(), 7);
    EXPECT_EQ(layer.Fire().noiseLink.Path(), u"common_res.dll");
    EXPECT_EQ(layer.Fire().noiseLink.Stamp(), 8);
    EXPECT_EQ(layer.Fire().effectLink.Stamp(), 92);
    EXPECT_EQ(layer.fireSwitch.value, 1);
    EXPECT_EQ(layer.distortionSwitch.value, 1);
    EXPECT_EQ(layer.fireOffset.value, 0u);
}

TEST(FlameLayer, TheFireCoversTheLowerPartOfThePicture)
{
    // The top lies at 35 percent of the height, 768 x 0.35 = 268.8, and the bottom at the full
    // height. An offset moves both down by 0.5 percent of the height per unit: 20 adds 76.8,
    // giving 345.6 and 844.8. The quad keeps its height of 499.2 and may reach below the picture.
    const struct
    {
        uint32_t width, height;
        unsigned int offset;
        float top, bottom;
    } cases[] = {{1024, 768, 0, 268.8f, 768.0f},
                 {1024, 768, 20, 345.6f, 844.8f},
                 {640, 480, 0, 168.0f, 480.0f}};
    for (const auto& c : cases)
    {
        const FireQuadSpan span = FireQuadFor(c.width, c.height, c.offset);
        EXPECT_FLOAT_EQ(span.width, static_cast<float>(c.width));
        EXPECT_NEAR(span.top, c.top, 1e-3f) << c.width << " x " << c.height << ", " << c.offset;
        EXPECT_NEAR(span.bottom, c.bottom, 1e-3f)
            << c.width << " x " << c.height << ", " << c.offset;
    }
}

TEST(FlameLayer, AnyDistortionSwitchButZeroCapturesTheSlide)
{
    QN_FlameLight layer;
    const struct
    {
        int value;
        bool needs;
    } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
    for (const auto& c : cases)
    {
        layer.distortionSwitch.value = c.value;
        EXPECT_EQ(layer.NeedsRenderTarget(), c.needs) << "switch " << c.value;
    }
}

TEST(FlameLayer, WithoutTheDistortionsEffectTheDistortionIsOff)
{
    QN_FlameLight layer;
    // A new layer has its distortion switch at 1. Asserting this first makes sure that the 0 found
    // later comes from the loading.
    ASSERT_TRUE(layer.NeedsRenderTarget());
    // Loading finds no device to make the distortion's effect with and puts the switch to 0, so
    // from then on the layer no longer asks for a render target.
    layer.LoadBackground();
    EXPECT_EQ(layer.distortionSwitch.value, 0) << "no effect without a device, yet it is on";
    EXPECT_FALSE(layer.NeedsRenderTarget());
}

TEST(FlameLayer, CollectsTheWholeView)
{
    QN_FlameLight layer;
    imagefx_test::ExpectCollectsTheWholeView(layer);
}

// At the fire's default speed factor 1 (raw 50 x 0.02), a second of 0.1 s frames runs its clock
// a second on.
TEST(FlameLayer, TheCameraStepDrivesTheFire)
{
    QN_FlameLight layer;
    // The camera is handed the running time, 0.1 up to 1.0, not the length of a frame. Adding
    // those times up instead would give 5.5.
    for (int frame = 1; frame <= 10; ++frame)
        layer.AdvanceCamera(0.1f * static_cast<float>(frame));
    EXPECT_NEAR(layer.Fire().speed.Total(), 1.0f, 1e-4f);
}
