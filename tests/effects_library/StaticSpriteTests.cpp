// The static sprites, flowers, discharge strips and grass: their records laid out by hand, where
// a static sprite stands and what box it keeps, how flowers and blades lean, and which frame a
// discharge strip shows next.
#include "effects/sprites/StaticSprites.h"
#include "document/archive/Archive.h"
#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "particles/sprites/SpriteArrayObject.h"
#include "show/quads/ScreenQuad.h"
#include "tests/particles/GeneratorTestSupport.h"
#include "tests/effects_library/SpriteRecords.h"
#include "tests/particles/SpriteTestControls.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

using generator_test::ReadRecordInto;
using generator_test::RecordOf;
using sprite_test::ChangeCounter;
using sprite_test::SpriteRecord;
using timing_test::Bytes;

namespace
{
// The static sprite's record: bounds 11, 22, 33, 44 with the centre (55, 66), angle 77, in
// version 1 the mirrors 3 and 4, then the sprite record of the given version.
Bytes StaticRecord(int version, int spriteVersion = 7)
{
    // The bounds are stored as left, right, top, bottom, not in corner order, and the centre and
    // angle follow.
    Bytes bytes = Bytes().Header(u"QN_StatObjConstructor", version);
    bytes.I32(11).I32(22).I32(33).I32(44).I32(55).I32(66).U32(77);
    // These mirrors differ from the 5 and 6 in the sprite record, so a test can tell which of the
    // two records supplied the final values.
    if (version == 1)
        bytes.I32(3).I32(4);
    return bytes.Append(SpriteRecord(spriteVersion));
}

Bytes FlowerRecord()
{
    // The sway amplitude stands before the whole static sprite record, which keeps its own header
    // and version.
    return Bytes().Header(u"QN_FlowerConstructor", 1).F32(2.25f).Append(StaticRecord(2));
}

Bytes DischargeRecord()
{
    return Bytes().Header(u"QN_DischargeConstructor", 1).Append(StaticRecord(2));
}

Bytes GrassRecord()
{
    // Grass carries the sprite record directly. It has no static bounds, centre or angle, so
    // ExpectStaticFields cannot be used on it.
    return Bytes().Header(u"QN_GrassConstructor", 1).F32(4.5f).Append(SpriteRecord(7));
}

void ExpectStaticFields(const QN_StatObjConstructor& sprite, const char* what)
{
    EXPECT_EQ(sprite.bounds.left.value, 11) << what;
    EXPECT_EQ(sprite.bounds.right.value, 22) << what;
    EXPECT_EQ(sprite.bounds.top.value, 33) << what;
    EXPECT_EQ(sprite.bounds.bottom.value, 44) << what;
    EXPECT_EQ(sprite.bounds.firstExtra.value, 55) << what;
    EXPECT_EQ(sprite.bounds.secondExtra.value, 66) << what;
    EXPECT_EQ(sprite.angle.value, 77u) << what;
    // The name lies deep inside the nested sprite record, so it is right only if everything before
    // it was read at its proper length.
    EXPECT_EQ(sprite.name, u"statue") << what << ": the sprite record was not read";
    EXPECT_EQ(sprite.count.value, 3u) << what;
    EXPECT_EQ(sprite.colour.value, 0x00112233u) << what;
    EXPECT_EQ(sprite.frameCount, 4u) << what;
}

// Every cut of a whole record fails the load.
template <class X>
void ExpectEveryCutFails(const Bytes& record, const char* what)
{
    const std::vector<uint8_t> whole = record.Get();
    // The loop starts with an empty record and stops one byte short of the whole, which is the one
    // length that should load.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        // A new object for each cut keeps a field filled by one attempt from influencing the next.
        X cut;
        EXPECT_FALSE(ReadRecordInto(std::vector<uint8_t>(whole.begin(), whole.begin() + length),
                                    cut))
            << what << " cut at " << length;
    }
}

// Reads the record by its class name, as a document does, and answers whether the registry
// made the class and read the whole record.
template <class X>
bool ReadByClassName(const Bytes& record)
{
    const std::vector<uint8_t> bytes = record.Get();
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    const auto object = archive.ReadObjectByClassName();
    // All three conditions are needed: an unknown class gives a null object, a broken record sets
    // the failure mark, and a reader that stops early leaves bytes in the buffer.
    return dynamic_cast<X*>(object.get()) != nullptr && !archive.Failed() &&
           buffer.Remaining() == 0;
}

// The view maps render-target points onto the picture one to one.
bool IdentityView(D3DXMATRIX& first, D3DXMATRIX& second)
{
    D3DXMatrixIdentity(&first);
    D3DXMatrixIdentity(&second);
    return true;
}

// A current document whose layer shows a 640 x 480 picture, and 64-pixel sprites.
class StaticSpriteTest : public ::testing::Test
{
protected:
    static constexpr int kPictureWidth = 640;
    static constexpr int kPictureHeight = 480;
    static constexpr unsigned int kSpriteSize = 64;

    void SetUp() override
    {
        // Placement and frame choice draw random numbers, so a fixed seed makes each test
        // repeatable in whatever order the tests run.
        QuorrixSeedRandom(1);
        MakeCurrentDocument(&m_document);
        SetPicture(kPictureWidth, kPictureHeight);
    }
    void TearDown() override
    {
        // Both settings live outside the fixture. Left in place, the matrices would reach later
        // tests, and the current document would point at a member that is destroyed with this
        // fixture.
        SetScreenMatricesSource(nullptr);
        MakeCurrentDocument(nullptr);
    }

    void SetPicture(int width, int height)
    {
        m_document.GetLayerFrame().pictureWidth = width;
        m_document.GetLayerFrame().pictureHeight = height;
    }

    // A static sprite of 64 pixels centred at (200, 100), turned by the angle.
    template <class X = QN_StatObjConstructor>
    static X StaticAt200By100(unsigned int angle)
    {
        X sprite;
        sprite.size.value = kSpriteSize;
        sprite.colour.value = 0x00336699;
        sprite.bounds.firstExtra.value = 200;
        sprite.bounds.secondExtra.value = 100;
        sprite.angle.value = angle;
        return sprite;
    }

    // A sprite of the picture's height / width placed by the control.
    static SpriteParticle Placed(QN_BaseSpriteProp& control, float aspect)
    {
        // The aspect has to be set before InitParticle, which works out the extents from it. The
        // call also writes the box into the control's bounds, so tests use this helper for that
        // effect alone and may drop the returned sprite.
        SpriteParticle sprite;
        sprite.aspect = aspect;
        control.InitParticle(sprite);
        return sprite;
    }

private:
    QVI_DocResManager m_document;
};

void ExpectAxis(const D3DXVECTOR3& axis, float x, float y, const char* what)
{
    EXPECT_NEAR(axis.x, x, 1e-5f) << what;
    EXPECT_NEAR(axis.y, y, 1e-5f) << what;
    EXPECT_NEAR(axis.z, 0.0f, 1e-5f) << what;
}
} // namespace

TEST(StaticSpriteRecord, VersionTwoCarriesTheBoundsTheAngleAndTheSpriteRecord)
{
    // The counter is declared before the sprite and so outlives it, since the sprite's listener
    // list holds a pointer to it.
    ChangeCounter heard;
    QN_StatObjConstructor sprite;
    sprite.bounds.left.AppendListener(&heard);
    ASSERT_TRUE(ReadRecordInto(StaticRecord(2), sprite));
    ExpectStaticFields(sprite, "version 2");
    // Version 2 of the static record has no mirrors of its own, so 5 and 6 can have come from the
    // nested record alone.
    EXPECT_EQ(sprite.mirrorHorizontally.value, 5) << "the sprite record's mirrors";
    EXPECT_EQ(sprite.mirrorVertically.value, 6);
    EXPECT_EQ(sprite.spriteSpeed.value, 150u);
    // Loading fills the bounds without a notification, so listeners do not take a load for a
    // change made by the user.
    EXPECT_EQ(heard.changes, 0) << "the bounds told their listeners";
    const QN_StatObjConstructor copy(sprite);
    ExpectStaticFields(copy, "the copy");
}

TEST(StaticSpriteRecord, VersionOneStoresItsMirrorsWhichAnOlderSpriteRecordLeaves)
{
    // The static record's mirrors are read first and the nested record can overwrite them. Sprite
    // version 4 stops before its mirror fields, so 3 and 4 remain; version 7 has them and puts 5
    // and 6 in their place.
    const struct
    {
        const char* what;
        int spriteVersion;
        int mirrorHorizontally;
        int mirrorVertically;
    } cases[] = {
        {"a sprite record without mirrors leaves those read before it", 4, 3, 4},
        {"a sprite record with mirrors stores its own", 7, 5, 6},
    };
    for (const auto& c : cases)
    {
        QN_StatObjConstructor sprite;
        ASSERT_TRUE(ReadRecordInto(StaticRecord(1, c.spriteVersion), sprite)) << c.what;
        ExpectStaticFields(sprite, c.what);
        EXPECT_EQ(sprite.mirrorHorizontally.value, c.mirrorHorizontally) << c.what;
        EXPECT_EQ(sprite.mirrorVertically.value, c.mirrorVertically) << c.what;
    }
}

TEST(StaticSpriteRecord, ThePresetsCarryTheirAmplitudesAndTheirBaseRecords)
{
    QN_FlowerConstructor flower;
    ASSERT_TRUE(ReadRecordInto(FlowerRecord(), flower));
    EXPECT_EQ(flower.swayAmplitude, 2.25f);
    ExpectStaticFields(flower, "the flower");
    QN_DischargeConstructor discharge;
    ASSERT_TRUE(ReadRecordInto(DischargeRecord(), discharge));
    ExpectStaticFields(discharge, "the discharge strip");
    QN_GrassConstructor grass;
    ASSERT_TRUE(ReadRecordInto(GrassRecord(), grass));
    EXPECT_EQ(grass.swayAmplitude, 4.5f);
    // The grass fields are checked one by one from the start to the end of the sprite record; the
    // sprite speed is its last value.
    EXPECT_EQ(grass.name, u"statue");
    EXPECT_EQ(grass.count.value, 3u);
    EXPECT_EQ(grass.mirrorVertically.value, 6);
    EXPECT_EQ(grass.spriteSpeed.value, 150u);
}

TEST(StaticSpriteRecord, EachClassIsReadByItsNameWritesWhatItReadsAndRefusesACutRecord)
{
    EXPECT_TRUE(ReadByClassName<QN_StatObjConstructor>(StaticRecord(2)));
    EXPECT_TRUE(ReadByClassName<QN_StatObjConstructor>(StaticRecord(1, 4)));
    EXPECT_TRUE(ReadByClassName<QN_FlowerConstructor>(FlowerRecord()));
    EXPECT_TRUE(ReadByClassName<QN_DischargeConstructor>(DischargeRecord()));
    EXPECT_TRUE(ReadByClassName<QN_GrassConstructor>(GrassRecord()));

    QN_FlowerConstructor flower;
    ASSERT_TRUE(ReadRecordInto(FlowerRecord(), flower));
    // The value is set after the read, so it exists in memory alone. That lets the test tell the
    // two ways of duplicating a flower apart: writing and reading gives 0, the copy constructor
    // keeps 9.
    flower.reserved = 9.0f;
    const std::vector<uint8_t> flowerBytes = RecordOf(flower);
    QN_FlowerConstructor flowerAgain;
    ASSERT_TRUE(ReadRecordInto(flowerBytes, flowerAgain));
    EXPECT_EQ(RecordOf(flowerAgain), flowerBytes);
    EXPECT_EQ(flowerAgain.reserved, 0.0f) << "the reserved float is not stored";
    EXPECT_EQ(QN_FlowerConstructor(flower).reserved, 9.0f) << "but it is copied";
    QN_DischargeConstructor discharge;
    ASSERT_TRUE(ReadRecordInto(DischargeRecord(), discharge));
    const std::vector<uint8_t> dischargeBytes = RecordOf(discharge);
    QN_DischargeConstructor dischargeAgain;
    ASSERT_TRUE(ReadRecordInto(dischargeBytes, dischargeAgain));
    EXPECT_EQ(RecordOf(dischargeAgain), dischargeBytes);
    QN_GrassConstructor grass;
    ASSERT_TRUE(ReadRecordInto(GrassRecord(), grass));
    const std::vector<uint8_t> grassBytes = RecordOf(grass);
    QN_GrassConstructor grassAgain;
    ASSERT_TRUE(ReadRecordInto(grassBytes, grassAgain));
    EXPECT_EQ(RecordOf(grassAgain), grassBytes);
    EXPECT_EQ(grassAgain.swayAmplitude, 4.5f);

    // Version 1 with sprite version 4 is cut because its extra mirror fields give more places to
    // stop than the version 2 record used inside the presets.
    ExpectEveryCutFails<QN_StatObjConstructor>(StaticRecord(1, 4), "the static sprite");
    ExpectEveryCutFails<QN_FlowerConstructor>(FlowerRecord(), "the flower");
    ExpectEveryCutFails<QN_DischargeConstructor>(DischargeRecord(), "the discharge strip");
    ExpectEveryCutFails<QN_GrassConstructor>(GrassRecord(), "the grass");
}

TEST_F(StaticSpriteTest, ASpriteStandsAtTheCentreTurnedByTheAngleInsideItsBox)
{
    // The box is the extent of the turned picture around (200, 100). Upright, 64 pixels give 200 ±
    // 32 and 100 ± 32. With aspect 0.5 the half height is 16; a quarter turn lays it across,
    // giving 200 ± 16 and 100 ± 32, while half a turn gives 200 ± 32 and 100 ± 16. Y grows
    // downwards, so an axis of (0, -1) points up.
    const struct
    {
        const char* what;
        unsigned int angle;
        float aspect;
        float xAxisX, xAxisY, yAxisX, yAxisY;
        int left, right, top, bottom;
    } cases[] = {
        {"a square picture upright", 0, 1.0f, 1, 0, 0, 1, 168, 232, 68, 132},
        {"a 2:1 picture a quarter turn counter-clockwise: axis X up", 90, 0.5f, 0, -1, 1, 0, 184,
         216, 68, 132},
        {"a 2:1 picture half a turn", 180, 0.5f, -1, 0, 0, -1, 168, 232, 84, 116},
    };
    for (const auto& c : cases)
    {
        ChangeCounter heard;
        QN_StatObjConstructor control = StaticAt200By100(c.angle);
        control.bounds.right.AppendListener(&heard);
        // The counter listens before the sprite is placed, so a notification sent while the box is
        // being written would be counted.
        const SpriteParticle sprite = Placed(control, c.aspect);
        EXPECT_EQ(sprite.position, D3DXVECTOR3(200, 100, 0)) << c.what;
        EXPECT_EQ(sprite.colour, 0xFF996633u) << c.what << ": the tint 0x00BBGGRR as ARGB, opaque";
        ExpectAxis(sprite.xAxis, c.xAxisX, c.xAxisY, c.what);
        ExpectAxis(sprite.yAxis, c.yAxisX, c.yAxisY, c.what);
        // A turned axis is not exactly 0 across, so a side may truncate a pixel short.
        EXPECT_NEAR(control.bounds.left.value, c.left, 1) << c.what;
        EXPECT_NEAR(control.bounds.right.value, c.right, 1) << c.what;
        EXPECT_NEAR(control.bounds.top.value, c.top, 1) << c.what;
        EXPECT_NEAR(control.bounds.bottom.value, c.bottom, 1) << c.what;
        EXPECT_EQ(heard.changes, 0) << c.what << ": the box told its listeners";
        EXPECT_EQ(control.bounds.firstExtra.value, 200) << c.what << ": the centre moved";
        // The update works on a copy, so the placed sprite stays available for comparison.
        SpriteParticle still = sprite;
        control.UpdateParticle(still);
        EXPECT_EQ(still.position, sprite.position) << c.what << ": a static sprite moved";
    }
    const QN_StatObjConstructor upright = StaticAt200By100(0);
    EXPECT_FALSE(upright.IsExportSegmentFull(1000)) << "a static object's export filled";
}

TEST_F(StaticSpriteTest, ABoxBeyondWholePixelsTakesTheProcessorsAnswer)
{
    QN_StatObjConstructor control = StaticAt200By100(0);
    // Half of this size is about 2^31, so the right side at 200 + 2^31 does not fit a 32-bit
    // integer. The x86 conversion from floating point answers INT32_MIN for such a value, and the
    // box is expected to hold that and not a clamped maximum.
    control.size.value = 4294967295u;
    Placed(control, 1.0f);
    EXPECT_EQ(control.bounds.right.value, INT32_MIN) << "a side past 2^31 pixels";
    EXPECT_EQ(control.bounds.bottom.value, INT32_MIN);
    EXPECT_LT(control.bounds.left.value, -2000000000) << "a side within them stays";
    // The left side is 200 - 2^31, just inside the range. It is checked against INT32_MIN because
    // a failed conversion would also pass the test for a large negative number.
    EXPECT_NE(control.bounds.left.value, INT32_MIN);
}

TEST_F(StaticSpriteTest, APointOnASideHitsAndOnePixelOutsideMisses)
{
    // With both matrices at identity the points below can be given directly in picture pixels.
    SetScreenMatricesSource(&IdentityView);
    QN_StatObjConstructor control = StaticAt200By100(0);
    // Placing the sprite fills the box that the hit test reads; before that the bounds do not
    // describe where it stands.
    Placed(control, 1.0f);
    // The box is 168 to 232 by 68 to 132 with all four sides included, so its outermost hits are
    // 168 and 232 across while 167 and 233 miss.
    const struct
    {
        float x, y;
        bool hit;
    } cases[] = {
        {200, 100, true}, {168, 100, true},  {232, 132, true},  {200, 68, true},
        {167, 100, false}, {233, 100, false}, {200, 67, false}, {200, 133, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(control.HitTest(c.x, c.y), c.hit) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(StaticSpriteTest, TheViewQuadIsTheBoxInStripOrder)
{
    QN_StatObjConstructor control = StaticAt200By100(0);
    Placed(control, 1.0f);
    ScreenQuad quad;
    // A leftover depth is put in first, to show that GetViewQuad resets the whole quad and not
    // just x and y.
    quad.vertices[kTopLeft].z = 5.0f;
    control.GetViewQuad(quad);
    const ScreenQuad reset;
    // The corners run bottom left, top left, bottom right, top right, an order in which a triangle
    // strip covers the box with two triangles.
    const struct
    {
        ScreenQuadCorner corner;
        float x, y;
    } corners[] = {
        {kBottomLeft, 168, 132}, {kTopLeft, 168, 68}, {kBottomRight, 232, 132}, {kTopRight, 232, 68}};
    for (const auto& c : corners)
    {
        EXPECT_EQ(quad.vertices[c.corner].x, c.x) << "corner " << c.corner;
        EXPECT_EQ(quad.vertices[c.corner].y, c.y) << "corner " << c.corner;
        EXPECT_EQ(quad.vertices[c.corner].z, reset.vertices[c.corner].z) << "corner " << c.corner;
    }
}

TEST_F(StaticSpriteTest, AnObjectNotYetPlacedTakesThePicturesMiddleOnItsClone)
{
    // The odd size makes both halves fractional, 320.5 and 240.5, so the expected 320 and 240 also
    // fix that the middle is cut down to whole pixels.
    SetPicture(641, 481);
    const struct
    {
        const char* what;
        // This mark decides whether the centre is kept: 0 means the object has not been placed
        // yet, 1 that its stored centre counts.
        uint8_t keepGuid;
        int centreX, centreY;
    } cases[] = {
        {"a new object takes the middle in whole pixels", 0, 320, 240},
        {"an object read from a document keeps its centre", 1, 200, 100},
    };
    for (const auto& c : cases)
    {
        QN_StatObjConstructor control = StaticAt200By100(0);
        control.keepGuid = c.keepGuid;
        const std::unique_ptr<QVI_RenderObj> runtime = control.CreateRuntimeObject();
        auto* array = dynamic_cast<QN_SpriteArrayObj*>(runtime.get());
        ASSERT_NE(array, nullptr) << c.what;
        // The runtime object owns a clone of the control, and placement happens there. The checks
        // below therefore look at both, the clone for the new centre and the original for having
        // stayed the same.
        const auto& clone = static_cast<const QN_StatObjConstructor&>(*array->geometry.Owner());
        EXPECT_NE(&clone, &control) << c.what;
        EXPECT_EQ(clone.bounds.firstExtra.value, c.centreX) << c.what;
        EXPECT_EQ(clone.bounds.secondExtra.value, c.centreY) << c.what;
        // The clone is marked as placed, so cloning it again would keep its centre instead of
        // taking the middle once more.
        EXPECT_EQ(clone.keepGuid, 1) << c.what;
        EXPECT_EQ(clone.bounds.left.value, c.centreX - 32) << c.what << ": the box is the clone's";
        EXPECT_EQ(control.keepGuid, c.keepGuid) << c.what << ": the document's object changed";
        EXPECT_EQ(control.bounds.firstExtra.value, 200) << c.what;
    }
}

TEST_F(StaticSpriteTest, AFlowerLeansAboutItsBaseWithTheSecondClock)
{
    // With the sine at 1 and amplitude 1.5 the lean is cot(88.5 degrees) = 0.0261859.
    const float kHalfPi = 1.5707964f;
    // Leaning tilts the Y axis and shifts the centre the other way, so the base stays put. At full
    // sway the shift is 32 x 0.0261859 = 0.83795, giving x = 200 - 0.83795 = 199.16205, and the
    // base is still at x = 200. After a quarter turn the same shift shows in y: 100 + 0.83795.
    const struct
    {
        const char* what;
        unsigned int angle;
        float amplitude;
        float clock;
        float yAxisX, yAxisY;
        float x, y;
    } cases[] = {
        {"amplitude 0 stays upright", 0, 0.0f, kHalfPi, 0, 1, 200, 100},
        {"no sway at clock 0", 0, 1.5f, 0.0f, 0, 1, 200, 100},
        {"full sway leans right, the base held", 0, 1.5f, kHalfPi, 0.0261859f, 1, 199.16205f, 100},
        {"turned a quarter, the lean turns too", 90, 1.5f, kHalfPi, 1, -0.0261859f, 200,
         100.83795f},
    };
    for (const auto& c : cases)
    {
        QN_FlowerConstructor flower = StaticAt200By100<QN_FlowerConstructor>(c.angle);
        flower.swayAmplitude = c.amplitude;
        SpriteParticle sprite = Placed(flower, 1.0f);
        // The clock is the argument of the sine, so adding half of pi puts the sway at its peak
        // and adding 0 leaves the flower upright. It has to move before UpdateParticle, which
        // reads it.
        flower.spriteSpeed.Accumulate(c.clock);
        flower.UpdateParticle(sprite);
        ExpectAxis(sprite.yAxis, c.yAxisX, c.yAxisY, c.what);
        EXPECT_NEAR(sprite.position.x, c.x, 1e-4f) << c.what;
        EXPECT_NEAR(sprite.position.y, c.y, 1e-4f) << c.what;
    }
}

TEST_F(StaticSpriteTest, GrassBladesStandOnTheBottomEdgeAcrossTheRectangle)
{
    // The rectangle is given in fractions of the picture: the bottom is at 0.75 x 480 = 360 and x
    // runs from 0.25 x 640 = 160 to 0.5 x 640 = 320. In the second row the top is at 336, while a
    // blade 64 tall reaches up to 296. The blade is neither shortened nor moved down for that.
    const struct
    {
        const char* what;
        float top, bottom;
    } cases[] = {
        {"a blade shorter than the rectangle", 0.25f, 0.75f},
        {"a blade taller than the rectangle reaches above it", 0.7f, 0.75f},
    };
    for (const auto& c : cases)
    {
        QN_GrassConstructor grass;
        grass.size.value = kSpriteSize;
        grass.left = 0.25f;
        grass.right = 0.5f;
        grass.top = c.top;
        grass.bottom = c.bottom;
        std::set<float> mirrors;
        for (int i = 0; i < 40; ++i)
        {
            // A blade twice as tall as wide: half height 32.
            SpriteParticle sprite;
            // The half extents are filled in by hand because InitParticle needs the half height to
            // stand the blade on the bottom edge.
            sprite.halfHeight = 32.0f;
            sprite.halfWidth = 16.0f;
            grass.InitParticle(sprite);
            EXPECT_EQ(sprite.position.y, 360.0f - 32.0f) << c.what << ": y = B - hh";
            EXPECT_GE(sprite.position.x, 160.0f) << c.what;
            EXPECT_LE(sprite.position.x, 320.0f) << c.what;
            // The sway is later worked out from this kept x and not from the current one, so the
            // shifts of successive frames do not add up and the blade does not wander.
            EXPECT_EQ(sprite.motion[1].z, sprite.position.x) << c.what << ": the base x is kept";
            EXPECT_GE(sprite.motion[1].y, 0.0f) << c.what;
            EXPECT_LE(sprite.motion[1].y, 1.5707964f) << c.what << ": the phase";
            EXPECT_EQ(std::fabs(sprite.xAxis.x), 1.0f) << c.what;
            mirrors.insert(sprite.xAxis.x);
        }
        // The set collects the two signs of the X axis, 1 and -1. Forty blades make it practically
        // certain that both turn up.
        EXPECT_EQ(mirrors.size(), 2u) << c.what << ": blades were not mirrored by parity";
    }
}

TEST_F(StaticSpriteTest, GrassSwaysInAWaveAcrossThePicture)
{
    // A blade a quarter of the way across the 640-pixel picture at running time 0 and phase 0
    // has the sine at 1: the lean is cot(87 degrees) = 0.0524078 at amplitude 3, and
    // cot(88.5 degrees) = 0.0261859 at 1.5.
    const struct
    {
        const char* what;
        float amplitude;
        float baseX;
        float lean;
    } cases[] = {
        {"amplitude 0 stays upright", 0.0f, 160, 0.0f},
        {"the default amplitude at the crest of the wave", 3.0f, 160, 0.0524078f},
        {"half the amplitude", 1.5f, 160, 0.0261859f},
        {"half way across the sine is 0", 3.0f, 320, 0.0f},
    };
    for (const auto& c : cases)
    {
        // The wave runs once across the picture, so its angle is x / 640 of a full turn: 160 gives
        // a quarter turn with the sine at 1, 320 gives half a turn with the sine at 0. At
        // amplitude 3 the centre then stands at 160 - 32 x 0.0524078 = 158.32.
        QN_GrassConstructor grass;
        grass.swayAmplitude = c.amplitude;
        SpriteParticle sprite;
        sprite.halfHeight = 32.0f;
        sprite.position.x = c.baseX;
        // The stored values are filled as InitParticle would leave them, with the phase in y, here
        // 0, and the base x in z.
        sprite.motion[1] = D3DXVECTOR3(0.0f, 0.0f, c.baseX);
        grass.UpdateParticle(sprite);
        ExpectAxis(sprite.yAxis, c.lean, 1.0f, c.what);
        EXPECT_NEAR(sprite.position.x, c.baseX - 32.0f * c.lean, 1e-4f) << c.what;
    }
    // Dividing the base x by a width of 0 would give infinity, and the sine of infinity is NaN.
    // Such a position would spread to whatever is computed from it, so the update has to get by
    // without the width.
    SetPicture(0, 0);
    QN_GrassConstructor grass;
    SpriteParticle sprite;
    sprite.halfHeight = 32.0f;
    sprite.position.x = 160.0f;
    sprite.motion[1] = D3DXVECTOR3(0.0f, 0.5f, 160.0f);
    grass.UpdateParticle(sprite);
    EXPECT_TRUE(std::isfinite(sprite.position.x)) << "a picture of no width made the blade NaN";
}

TEST_F(StaticSpriteTest, FlowersAndGrassFadeWithTheTimeLineOnlyInTimingModeOne)
{
    QN_FlowerConstructor flower;
    QN_GrassConstructor grass;
    for (QN_BaseSpriteProp* control : {static_cast<QN_BaseSpriteProp*>(&flower),
                                       static_cast<QN_BaseSpriteProp*>(&grass)})
    {
        EXPECT_EQ(control->timing.timeMode.value, 2) << "the sway presets timing mode 2";
        EXPECT_EQ(control->timing.flags & 1, 1) << "and bit 0 of the timing flags";
        // The line reports half intensity, so a fade would be plainly visible in both modes.
        control->timing.SetTimeLine(std::make_unique<timing_test::ScriptedLine>(kPhaseShown, 0.5f));
        EXPECT_EQ(control->ApplyTimeLineAlpha(0xFF112233u), 0xFF112233u) << "mode 2 faded";
        // The control and its line stay the same and the mode alone changes, so the difference is
        // due to the mode. Half of 255 is 127.5, which is cut down to 127 or 0x7F; the colour
        // below the alpha is untouched.
        control->timing.timeMode.value = 1;
        EXPECT_EQ(control->ApplyTimeLineAlpha(0xFF112233u), 0x7F112233u) << "mode 1 did not fade";
    }
}

TEST(DischargeStrip, TheNextFrameIsRandomButNeverTheSameTwiceInARow)
{
    QuorrixSeedRandom(1);
    QN_DischargeConstructor strip;
    strip.frameCount = 2;
    uint32_t frame = 0;
    for (int i = 0; i < 10; ++i)
    {
        // With two frames, excluding the current one leaves a single choice, so the random strip
        // has to alternate strictly.
        const uint32_t next = strip.NextFrame(frame);
        EXPECT_EQ(next, 1 - frame) << "two frames alternate, step " << i;
        frame = next;
    }
    // The current frame is carried over from the first part. It is 0 or 1 and therefore also valid
    // among five frames.
    strip.frameCount = 5;
    std::set<uint32_t> shown;
    // The draw must reach all the other frames and not just the neighbours; over 100 steps each of
    // the five is practically certain to appear.
    for (int i = 0; i < 100; ++i)
    {
        const uint32_t next = strip.NextFrame(frame);
        EXPECT_NE(next, frame) << "step " << i;
        EXPECT_LT(next, 5u) << "step " << i;
        shown.insert(next);
        frame = next;
    }
    EXPECT_EQ(shown.size(), 5u) << "not every frame was shown";
    // With 1 frame there are no others to draw from, and with 0 an unsigned count less one would
    // wrap to a huge range. Both counts therefore have to give frame 0 without a draw.
    for (const uint32_t frames : {1u, 0u})
    {
        strip.frameCount = frames;
        EXPECT_EQ(strip.NextFrame(0), 0u) << frames << " frames: no other frame to choose";
    }
}
