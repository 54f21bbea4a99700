// The explosion drawn on a scene slide through the test module's stand-in effect and read back:
// the first colour at the middle, the corners left as they were, nothing at all at the end of a
// fade-out, and the rim wavering with the noise offsets.
#include "effects/fxsprites/Explosion.h"
#include "tests/generators/GeneratorDeviceSupport.h"
#include "tools/picture-maker/BuiltinPictures.h"
#include "tools/picture-maker/FXSpritePictures.h"

#include <cstdlib>

using namespace generator_device_test;
using scene_test::Frame;

namespace
{
constexpr UINT kSide = 64;
constexpr uint32_t kBlueRGB = 0x0000FF;
constexpr int kExplosionEffect = 257;
const FileLinkValue kGradient = PictureLink(u"gradient");
const FileLinkValue kNoise = PictureLink(u"noise");

class ExplosionDrawingTest : public GeneratorDeviceTest
{
protected:
    void SetUp() override { ASSERT_TRUE(Reload()) << Device().Describe(); }

    bool Reload()
    {
        return Load(kSide, kSide, {},
                    {{kGradient, ExplosionGradient(64, 4)}, {kNoise, BuiltinPictures::Noise()}},
                    kBlueRGB);
    }

    // Three frames, so that the view clock (at twice real time) passes its first second and the
    // seeded offset is the current one.
    Frame Draw(std::unique_ptr<QN_ExplosionConstructor> explosion)
    {
        EXPECT_TRUE(Reload()) << Device().Describe();
        return DrawWith(std::move(explosion), {0.2f, 0.4f, 0.6f});
    }
};

// A green explosion over all of the 64 x 64 slide, burning strongly against the noise.
std::unique_ptr<QN_ExplosionConstructor> Explosion(uint32_t seed)
{
    auto explosion = std::make_unique<QN_ExplosionConstructor>();
    explosion->effect = TestModuleEffect(kExplosionEffect);
    explosion->mainImage = ImageLink(kGradient);
    explosion->secondImage = ImageLink(kNoise);
    explosion->position.value = D3DXVECTOR3(32, 32, 0);
    explosion->size.value = 64;
    explosion->colour.value = 0x0000FF00; // green
    explosion->secondColour.value = 0x000000;
    explosion->noiseParam2.SetValue(60); // the noise moves the heat by up to 0.3
    explosion->seed.value = seed;
    return explosion;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int distance = 0;
    for (int shift : {0, 8, 16})
        distance = std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                               static_cast<int>((b >> shift) & 0xFF)));
    return distance;
}
} // namespace

TEST_F(ExplosionDrawingTest, TheMiddleTakesTheFirstColourAndTheCornersLeaveThePicture)
{
    const Frame frame = Draw(Explosion(7));
    EXPECT_GT(frame.Green(32, 32), 120) << "the middle burns in the first colour";
    EXPECT_GT(frame.Green(32, 32), frame.Blue(32, 32));
    EXPECT_LT(frame.Red(32, 32), 40);
    for (const auto& corner : {std::make_pair(1u, 1u), std::make_pair(62u, 1u),
                               std::make_pair(1u, 62u), std::make_pair(62u, 62u)})
        EXPECT_EQ(frame.At(corner.first, corner.second), kBlueRGB)
            << "corner (" << corner.first << ", " << corner.second << ")";
}

TEST_F(ExplosionDrawingTest, AtTheEndOfItsFadeOutNothingIsDrawn)
{
    auto explosion = Explosion(7);
    auto line = std::make_unique<timing_test::ScriptedLine>(kPhaseFadingOut, 0.0f);
    explosion->timing.SetTimeLine(std::move(line));
    const Frame frame = Draw(std::move(explosion));
    EXPECT_EQ(frame.At(32, 32), kBlueRGB) << "\"phase_3rd\" (1, 0) takes all the alpha";
}

TEST_F(ExplosionDrawingTest, AnotherNoiseOffsetMovesTheRim)
{
    // Neighbouring seeds start the sequence almost alike: these two lie far apart.
    const Frame first = Draw(Explosion(7));
    const Frame second = Draw(Explosion(12345));
    int rimChanges = 0;
    for (UINT x = 0; x < kSide; ++x)
        rimChanges += ChannelDistance(first.At(x, 32), second.At(x, 32)) > 12 ? 1 : 0;
    EXPECT_GT(rimChanges, 3) << "along the middle row";
    EXPECT_EQ(first.At(1, 1), second.At(1, 1)) << "the corners stay clear of both";
}

TEST_F(ExplosionDrawingTest, WithoutItsEffectNothingIsDrawn)
{
    auto explosion = Explosion(7);
    explosion->effect = QN_HLSLEffectFile();
    const Frame frame = Draw(std::move(explosion));
    EXPECT_EQ(frame.At(32, 32), kBlueRGB);
}
