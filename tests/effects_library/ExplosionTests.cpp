// The explosion: its records laid out by hand with their legacy timing, its clock, how it grows
// and fades in, the noise offsets drawn from the shared sequence (replayed here from the seed),
// and what it hands its effect.
#include "effects/fxsprites/Explosion.h"

#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "document/timelines/RandomTimeLine.h"
#include "document/timelines/Timing.h"
#include "particles/sprites/SpriteGeometry.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/layer/Layer.h"
#include "tests/particles/GeneratorTestSupport.h"
#include "tests/effects_library/FXSpriteRecords.h"

#include <gtest/gtest.h>

#include <vector>

using generator_test::ExpectEveryCutRefused;
using generator_test::ExpectWrittenAsReadAndFoundByName;
using generator_test::ReadRecordInto;
using sprite_test::StatFXRecord;
using timing_test::Bytes;

namespace
{
// Noise raw 11, 22, 33, direction 90, speed raw 44, by version the legacy times 1009, 2019, 3029,
// 4039 and 5049 ms, seed 55, free random 1, second colour 0x00445566, then the fixed-place
// record.
Bytes ExplosionRecord(int version)
{
    Bytes bytes = Bytes().Header(u"QN_ExplosionConstructor", version);
    bytes.U32(11).U32(22).U32(33).U32(90).U32(44);
    // The five times stand in the middle of the record, so a reader that took the wrong version
    // would misplace the seed and the fields after it.
    if (version == 1)
        bytes.U32(1009).U32(2019).U32(3029).U32(4039).U32(5049);
    bytes.U32(55).I32(1).I32(0x00445566);
    return bytes.Append(StatFXRecord(2));
}

// The pairs of the sequence seeded with the seed, in order.
std::vector<D3DXVECTOR2> SeededPairs(uint32_t seed, int count)
{
    // This seeds the shared sequence as a side effect and leaves it standing behind the last pair,
    // so a test that depends on the position must seed again.
    QuorrixSeedRandom(seed);
    std::vector<D3DXVECTOR2> pairs;
    for (int k = 0; k < count; ++k)
    {
        // x is drawn in a statement of its own because C++ does not fix the order in which
        // function arguments are evaluated; two draws inside the call could swap x and y.
        const float x = QuorrixRandUnit();
        pairs.emplace_back(x, QuorrixRandUnit());
    }
    return pairs;
}

// Compares exactly: the expected pair comes from the same draws, so there is no rounding to allow
// for.
void ExpectPair(const D3DXVECTOR2& actual, const D3DXVECTOR2& expected, const std::string& what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
}

// An explosion under a time line the test scripts, in a current document whose layer shows an
// 800 x 600 picture.
class ExplosionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_document.GetLayerFrame().pictureWidth = 800;
        m_document.GetLayerFrame().pictureHeight = 600;
        MakeCurrentDocument(&m_document);
        auto script = std::make_unique<timing_test::ScriptedLine>(kPhaseShown, 1.0f);
        // The timing takes over the line, and this plain pointer is kept so that a test can change
        // the phase. It holds as long as the explosion keeps that line.
        line = script.get();
        explosion.timing.SetTimeLine(std::move(script));
        // The same seed the tests hand to SeededPairs to work out the expected offsets.
        explosion.seed.value = 1234;
        explosion.position.value = D3DXVECTOR3(123, 45, 6);
    }
    void TearDown() override { MakeCurrentDocument(nullptr); }

    // The view clock to the local time, then the sprite's update, as the runtime object does.
    void Frame(float now)
    {
        explosion.AdvanceTime(now);
        explosion.UpdateParticle(sprite);
    }

    // Frames an eighth of a second apart up to the local time, each followed by the effect's
    // values: the view clock runs at twice real time, a quarter a frame, exactly.
    void PlayUntil(float end)
    {
        // Goes on from where the last call stopped. Multiples of an eighth are exact in a float,
        // so the loop ends on the given time without overshooting.
        while (now < end)
        {
            now += 0.125f;
            Frame(now);
            explosion.PrepareEffectValues();
        }
    }

    QN_ExplosionConstructor explosion;
    timing_test::ScriptedLine* line = nullptr;
    // Moved on by PlayUntil alone; the parameter of Frame has the same name and hides it there.
    float now = 0.0f;
    SpriteParticle sprite;

private:
    QVI_DocResManager m_document;
};
} // namespace

TEST(ExplosionDefaults, AreTheNoiseTheSpeedTheSizeAndNoEffect)
{
    const QN_ExplosionConstructor explosion;
    // The first noise value is one minus a hundredth of its raw number, so raw 21 gives 0.79; the
    // other two are the plain hundredths.
    EXPECT_FLOAT_EQ(explosion.noiseParam1.Result(), 0.79f);
    EXPECT_FLOAT_EQ(explosion.noiseParam2.Result(), 0.15f);
    EXPECT_FLOAT_EQ(explosion.noiseParam3.Result(), 0.42f);
    EXPECT_FLOAT_EQ(explosion.explosionSpeed.Result(), 0.25f) << "raw 50 x 0.005";
    EXPECT_EQ(explosion.size.value, 250u);
    EXPECT_EQ(explosion.speed.value, 100u) << "the view clock at twice real time";
    EXPECT_EQ(explosion.count.value, 1u);
    EXPECT_EQ(explosion.secondColour.value, 0x000000u);
    EXPECT_TRUE(explosion.effect.Path().empty()) << "the document names the effect";
    // The count starts at 1 and is the number of the next seeded pair, not of the pairs already
    // taken.
    EXPECT_EQ(explosion.drawCount, 1);
}

TEST(ExplosionRecord, EachVersionCarriesItsFieldsAndOnlyTheFirstItsLegacyTiming)
{
    for (const int version : {1, 2, 3})
    {
        const std::string what = "version " + std::to_string(version);
        QN_ExplosionConstructor explosion;
        // Remembers which line object was there before reading, so that the later versions can be
        // shown to leave that very object in place.
        const QVI_Timing* before = explosion.timing.Current();
        ASSERT_TRUE(ReadRecordInto(ExplosionRecord(version).Get(), explosion)) << what;
        EXPECT_FLOAT_EQ(explosion.noiseParam1.Result(), 0.89f) << what << ": 1 - 0.11";
        EXPECT_FLOAT_EQ(explosion.noiseParam2.Result(), 0.22f) << what;
        EXPECT_FLOAT_EQ(explosion.noiseParam3.Result(), 0.33f) << what;
        EXPECT_EQ(explosion.driftDirection.value, 90u) << what;
        EXPECT_EQ(explosion.explosionSpeed.value, 44u) << what;
        EXPECT_EQ(explosion.seed.value, 55u) << what;
        EXPECT_EQ(explosion.freeRandom.value, 1) << what;
        EXPECT_EQ(explosion.secondColour.value, 0x00445566u) << what;
        EXPECT_EQ(explosion.position.value, D3DXVECTOR3(1.5f, 2.5f, 3.5f)) << what;
        EXPECT_EQ(explosion.width.value, 70u) << what;
        EXPECT_EQ(explosion.count.value, 3u) << what << ": the sprite record";
        // Null when the line is of another type, which matters only to version 1: there the legacy
        // times must have put a random line in.
        const auto* random = dynamic_cast<const QVI_RandomTimeLine*>(explosion.timing.Current());
        if (version != 1)
        {
            EXPECT_EQ(explosion.timing.Current(), before) << what << ": the base records' line";
            continue;
        }
        ASSERT_NE(random, nullptr) << what;
        // Milliseconds become hundredths of a second by whole-number division: 9088 / 10 = 908.
        // The minimum and maximum are equal, so the random line has a fixed length and keeps the
        // old timing.
        EXPECT_EQ(random->hiddenRange.minimum.value, 908u) << "(4039 + 5049) / 10";
        EXPECT_EQ(random->hiddenRange.maximum.value, 908u);
        EXPECT_EQ(random->shownRange.minimum.value, 201u) << "2019 / 10";
        EXPECT_EQ(random->shownRange.maximum.value, 201u);
        // The division drops the rest first: 1009 / 10 = 100 hundredths, thus 1.0 s and not 1.009
        // s; likewise 3029 gives 302 and 3.02 s.
        EXPECT_FLOAT_EQ(random->fadeIn.Seconds(), 1.0f) << "1009 / 10 hundredths";
        EXPECT_FLOAT_EQ(random->fadeOut.Seconds(), 3.02f) << "3029 / 10 hundredths";
    }
}

TEST(ExplosionRecord, IsWrittenAsReadFoundByNameAndRefusedWhenCut)
{
    ExpectWrittenAsReadAndFoundByName<QN_ExplosionConstructor>(ExplosionRecord(3).Get());
    // Cuts are tried on version 1 as well, because its five legacy times are further places where
    // a record can break off.
    ExpectEveryCutRefused<QN_ExplosionConstructor>(ExplosionRecord(1).Get());
    ExpectEveryCutRefused<QN_ExplosionConstructor>(ExplosionRecord(3).Get());
}

TEST_F(ExplosionTest, TheExplosionTimeGrowsByHalfAUnitARealSecondAndDriftsTheNoise)
{
    for (int tenth = 1; tenth <= 10; ++tenth)
        Frame(tenth * 0.1f);
    EXPECT_FLOAT_EQ(explosion.RunningTime(), 2.0f) << "the view clock at twice real time";
    // The total is the speed's result times the view clock: 0.25 x 2.0 = 0.5, after one real
    // second.
    EXPECT_FLOAT_EQ(explosion.explosionSpeed.Total(), 0.5f);
    // On to view clock 2.25: a new second moved the noise on; direction 0 drifts it along -x.
    Frame(1.125f);
    ASSERT_FLOAT_EQ(explosion.RunningTime(), 2.25f);
    // Read before the values are prepared, and equal to 0.25 x 2.25 = 0.5625 at this moment.
    const float drift = explosion.explosionSpeed.Total();
    const ExplosionEffectValues values = explosion.PrepareEffectValues();
    // The first number is how far the view clock is into its second, 2.25 - 2, and the other is
    // what is left of it.
    EXPECT_FLOAT_EQ(values.time[0], 0.25f);
    EXPECT_FLOAT_EQ(values.time[1], 0.75f);
    EXPECT_FLOAT_EQ(values.noiseShift[0], explosion.currentOffset.x - drift);
    EXPECT_FLOAT_EQ(values.noiseShift[1], explosion.currentOffset.y);
    // The next offset drifts by the same amount as the current one, so both move together.
    EXPECT_FLOAT_EQ(values.noiseShift[2], explosion.nextOffset.x - drift);
    EXPECT_FLOAT_EQ(values.noiseShift[3], explosion.nextOffset.y);
    EXPECT_FLOAT_EQ(values.noiseParams[0], 0.79f);
    EXPECT_FLOAT_EQ(values.noiseParams[2], 0.42f);
}

TEST_F(ExplosionTest, GrowsAndBrightensWhileFadingInAndKeepsItsAlphaWhenFadingOut)
{
    const struct
    {
        const char* what;
        int phase;
        float intensity;
        unsigned int size;
        // While fading in, the half size grows from a quarter to the whole: 0.25 + 0.75 x 0.1 =
        // 0.325 and 0.25 + 0.75 x 0.5 = 0.625. The size is halved as a whole number first, so 251
        // also gives 125.
        float half;
        float alphaFactor;
        // Twice what is missing from full intensity while fading in: 2 x (1 - 0.1) = 1.8 and 2 x
        // (1 - 0.5) = 1. In the other phases it is 0.
        float phase1st;
        // What is missing from full intensity while fading out, 1 - 0.3 = 0.7, and 0 in the other
        // phases.
        float phase3rd;
    } cases[] = {
        {"fading in at 0.1: 0.325 of 125", kPhaseFadingIn, 0.1f, 250, 125 * 0.325f, 0.5f, 1.8f,
         0.0f},
        {"size 251 halves to 125", kPhaseFadingIn, 0.1f, 251, 125 * 0.325f, 0.5f, 1.8f, 0.0f},
        {"fading in at 0.5: full alpha", kPhaseFadingIn, 0.5f, 250, 125 * 0.625f, 1.0f, 1.0f, 0.0f},
        {"fading out at 0.3: full size, alpha kept", kPhaseFadingOut, 0.3f, 251, 125, 0.75f, 0.0f,
         0.7f},
        {"shown", kPhaseShown, 1.0f, 250, 125, 0.75f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        explosion.size.value = c.size;
        // A COLORREF with red 0x11 in its low byte, so as ARGB the colour bytes read 0x112233.
        explosion.colour.value = 0x00332211;
        // Marks the sprite with an alpha factor and a colour that must come through unchanged
        // unless the line is fading in.
        sprite.alphaFactor = 0.75f;
        sprite.colour = 0;
        line->Set(c.phase, c.intensity);
        // The same time in each case, so the results differ by the line's phase and intensity and
        // not by the clock.
        Frame(0.05f);
        EXPECT_EQ(sprite.position, D3DXVECTOR3(123, 45, 6)) << c.what;
        EXPECT_FLOAT_EQ(sprite.halfWidth, c.half) << c.what;
        EXPECT_FLOAT_EQ(sprite.halfHeight, c.half) << c.what;
        EXPECT_FLOAT_EQ(sprite.alphaFactor, c.alphaFactor) << c.what;
        // The alpha byte is cut to a whole number, so a factor of 0.5 gives 127.
        if (c.phase == kPhaseFadingIn)
            EXPECT_EQ(sprite.colour, (uint32_t(255 * c.alphaFactor) << 24) | 0x112233u)
                << c.what << ": the tint with the faded alpha";
        else
            EXPECT_EQ(sprite.colour, 0u) << c.what << ": the colour left";
        const ExplosionEffectValues values = explosion.PrepareEffectValues();
        EXPECT_FLOAT_EQ(values.phase1st, c.phase1st) << c.what;
        EXPECT_FLOAT_EQ(values.phase3rd[0], c.phase3rd) << c.what;
        EXPECT_FLOAT_EQ(values.phase3rd[1], 1.0f - c.phase3rd) << c.what;
        EXPECT_FLOAT_EQ(values.colour1[0], 0x11 / 255.0f) << c.what << ": the tint's red";
        EXPECT_FLOAT_EQ(values.colour1[2], 0x33 / 255.0f) << c.what << ": the tint's blue";
    }
}

TEST_F(ExplosionTest, EachDrawWithoutFreeRandomTakesTheNextPairOfTheSeededSequence)
{
    // Worked out before the draws, since it reseeds the shared sequence.
    const std::vector<D3DXVECTOR2> pairs = SeededPairs(1234, 4);
    // A copy has the same seed and its own count, so it must get the same pairs even though it
    // draws after the first explosion.
    QN_ExplosionConstructor twin(explosion);
    for (int k = 0; k < 4; ++k)
    {
        explosion.DrawNextOffset();
        ExpectPair(explosion.nextOffset, pairs[k], "draw " + std::to_string(k + 1));
        // Takes one number between the two draws. It records where the first draw left the
        // sequence and also moves it on, so the twin gets its pair only if the draw goes back to
        // the seed.
        const int afterFirst = QuorrixRand();
        twin.DrawNextOffset();
        ExpectPair(twin.nextOffset, pairs[k], "the twin's draw " + std::to_string(k + 1));
        // The shared sequence goes on from the pair the draw took.
        QuorrixSeedRandom(1234);
        // Each pair uses two numbers, so after draw k + 1 the sequence must stand 2 x (k + 1)
        // numbers behind the seed.
        for (int draw = 0; draw < 2 * (k + 1); ++draw)
            QuorrixRand();
        EXPECT_EQ(afterFirst, QuorrixRand()) << "after draw " << k + 1;
    }
    // Four draws on from the starting value of 1.
    EXPECT_EQ(explosion.drawCount, 5);
}

TEST_F(ExplosionTest, FreeRandomDrawsOnFromWhereTheSequenceStands)
{
    explosion.freeRandom.value = 1;
    QuorrixSeedRandom(77);
    // One number is thrown away so that the sequence does not stand at a fresh seed; a draw that
    // started over, from 77 or from the explosion's own seed, would then give another pair.
    QuorrixRand();
    const float x = QuorrixRandUnit();
    const float y = QuorrixRandUnit();
    // Brings the sequence back to the same place, after the expected pair was taken from it above.
    QuorrixSeedRandom(77);
    QuorrixRand();
    explosion.DrawNextOffset();
    ExpectPair(explosion.nextOffset, D3DXVECTOR2(x, y), "the two draws after the first");
    EXPECT_EQ(explosion.drawCount, 1) << "no seeded pair counted";
}

TEST_F(ExplosionTest, EachNewSecondOfTheViewClockMovesTheNoiseOn)
{
    const std::vector<D3DXVECTOR2> pairs = SeededPairs(1234, 3);
    explosion.AcquireResources();
    // The first pair goes to the next offset, while the current one stays at zero until the view
    // clock begins its second 1.
    ExpectPair(explosion.nextOffset, pairs[0], "the first draw when the resources come");
    // The view clock runs twice as fast, so local 0.375 is 0.75, still in second 0; 0.5 and 1.0
    // further down begin the seconds 1 and 2.
    PlayUntil(0.375f);
    ASSERT_EQ(explosion.RunningTime(), 0.75f);
    ExpectPair(explosion.currentOffset, D3DXVECTOR2(0, 0), "within the first second");
    PlayUntil(0.5f);
    ExpectPair(explosion.currentOffset, pairs[0], "second 1: the next became current");
    ExpectPair(explosion.nextOffset, pairs[1], "second 1: a new next");
    PlayUntil(0.875f);
    ExpectPair(explosion.nextOffset, pairs[1], "still second 1");
    PlayUntil(1.0f);
    ExpectPair(explosion.currentOffset, pairs[1], "second 2");
    ExpectPair(explosion.nextOffset, pairs[2], "second 2");
}

TEST_F(ExplosionTest, AHiddenLineHasNoSizeAndTheNextShowingStartsAtTheFirstPair)
{
    const std::vector<D3DXVECTOR2> pairs = SeededPairs(1234, 2);
    explosion.AcquireResources();
    PlayUntil(1.5f);
    // Makes sure the draws have gone past the first pair; without that, the count of 1 after
    // hiding would prove nothing.
    ASSERT_GT(explosion.drawCount, 2);
    line->Set(kPhaseHidden, 0.0f);
    // A single frame with the hidden line is enough to clear everything.
    PlayUntil(1.625f);
    EXPECT_EQ(sprite.halfWidth, 0.0f);
    EXPECT_EQ(sprite.halfHeight, 0.0f);
    EXPECT_EQ(explosion.drawCount, 1);
    EXPECT_EQ(explosion.explosionSpeed.Total(), 0.0f) << "the explosion clock starts again";
    ExpectPair(explosion.currentOffset, D3DXVECTOR2(0, 0), "hidden");
    ExpectPair(explosion.nextOffset, D3DXVECTOR2(0, 0), "hidden");
    line->Set(kPhaseShown, 1.0f);
    // The view clock goes from 3.25 to 4.0 and so begins one new second. The cleared next offset
    // becomes the current one, still zero, and the first seeded pair becomes the next.
    PlayUntil(2.0f);
    EXPECT_FLOAT_EQ(sprite.halfWidth, 125.0f) << "shown again";
    ExpectPair(explosion.currentOffset, D3DXVECTOR2(0, 0), "shown again, at its next second");
    ExpectPair(explosion.nextOffset, pairs[0], "shown again, at its next second");
}

TEST_F(ExplosionTest, ARestartClearsTheNoiseAndTheExplosionClockButNotTheViewClock)
{
    explosion.AcquireResources();
    PlayUntil(1.0f);
    explosion.OnRestart();
    ExpectPair(explosion.currentOffset, D3DXVECTOR2(0, 0), "restarted");
    ExpectPair(explosion.nextOffset, D3DXVECTOR2(0, 0), "restarted");
    EXPECT_EQ(explosion.drawCount, 1);
    EXPECT_EQ(explosion.explosionSpeed.Total(), 0.0f);
    // The last time is cleared along with the total, while the view clock checked below stays at
    // twice the one second played.
    EXPECT_EQ(explosion.explosionSpeed.LastTime(), 0.0f);
    EXPECT_FLOAT_EQ(explosion.RunningTime(), 2.0f);
}

TEST_F(ExplosionTest, WithoutACompiledEffectNothingIsDrawn)
{
    explosion.AcquireResources();
    // Checked with ASSERT, because the refusal below says something about a missing effect only if
    // none was compiled.
    ASSERT_FALSE(explosion.compiledEffect) << "no effect linked";
    QN_2D_Light layer;
    ParticleGeomArray geometry;
    // A false result stands for nothing to draw, and it must come back without a crash although
    // there is no effect to set values on.
    EXPECT_FALSE(explosion.SetupEffect(layer, geometry));
}
