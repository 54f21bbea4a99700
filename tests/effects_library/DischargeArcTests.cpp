// The discharge arc: its record laid out by hand, the paths it makes between its two points,
// how the drawn arc morphs and flickers from frame to frame, and what a cut count leaves.
#include "effects/sprites/DischargeArcs.h"
#include "document/archive/Archive.h"
#include "document/maths/Random.h"
#include "document/resources/DocumentSlot.h"
#include "particles/sprites/EffectSpriteObjects.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using generator_test::ReadRecordInto;
using generator_test::RecordOf;
using timing_test::Bytes;

namespace
{
// Start (1, 2, 3), end (4, 5, 6), jitter 30, the smooth style, flicker 40, morph 70, then the
// glow record (colour 0x00ABCDEF, strength 80) over the effect record (effect 7 of
// "fx.dll") over a sprite record of version 7 (count 6, size 20).
Bytes ArcRecord()
{
    // The record is put together from the inside out: the sprite record is built first and the
    // effect, the glow and the arc are then wrapped around it, each with its own fields in front
    // of those of its base.
    Bytes sprite = Bytes().Header(u"QN_BaseSpriteProp", 7);
    sprite.Append(Bytes().Header(u"QN_ViewObjCtrl", 2));
    sprite.I32(80).I32(560).I32(60).I32(420).I32(17).I32(19);
    sprite.F32(0.125f).F32(0.875f).F32(0.25f).F32(0.75f).Bool(true).U32(75);
    sprite.Append(Bytes().Header(u"QN_ABObj_Constructor", 1).Str(u"arc"));
    // The first two numbers come back as the count 6 and the size 20.
    sprite.U32(6).U32(20).U32(40).I32(0).I32(0x00112233);
    sprite.F32(0.5f).F32(0.2f).F32(0.9f).F32(0.75f).F32(1.5f);
    sprite.Str(u"C:\\arc.png").I64(1234).Str(u"C:\\glow.png").I64(5678);
    // The closing 150 comes back as spriteSpeed, so reading it correctly also shows that the
    // fields before it were taken at the right widths.
    sprite.U32(7).F32(2.5f).U32(4).F32(8.0f).Bool(false).I32(2).I32(5).I32(6).I32(9).U32(150);
    Bytes effect = Bytes().Header(u"QN_FXParticleSystemCtrl", 1).Str(u"fx.dll").I64(7);
    Bytes glow = Bytes().Header(u"QN_GlowEffectCtrl", 1).I32(0x00ABCDEF).U32(80);
    // The style is written as 0 because a new arc has style 1; a reader that skipped the field
    // would leave the default and fail the check.
    return Bytes()
        .Header(u"QN_DischargeFXConstructor", 1)
        .F32(1)
        .F32(2)
        .F32(3)
        .F32(4)
        .F32(5)
        .F32(6)
        .U32(30)
        .I32(0)
        .U32(40)
        .U32(70)
        .Append(glow.Append(effect.Append(sprite)));
}

// A current document whose layer shows an 800 x 600 picture.
class DischargeArcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Jitter and flicker draw on the shared random sequence, so a fixed seed gives each test
        // the same paths on every run.
        QuorrixSeedRandom(1);
        MakeCurrentDocument(&m_document);
        m_document.GetLayerFrame().pictureWidth = 800;
        m_document.GetLayerFrame().pictureHeight = 600;
    }
    // Gives up the document before the fixture that holds it is destroyed.
    void TearDown() override { MakeCurrentDocument(nullptr); }

    // An arc from (100, 100) to (500, 400) of the count, placed already.
    static QN_DischargeFXConstructor Arc(unsigned int count, unsigned int jitterRaw)
    {
        QN_DischargeFXConstructor arc;
        arc.count.value = count;
        // Set through SetValue so that the derived Result follows the raw number, 50 giving 0.5;
        // writing to the value field alone is enough for fields such as the count that are used
        // raw.
        arc.jitter.SetValue(jitterRaw, nullptr);
        // The way between the points is (400, 300), a 3-4-5 triangle: 500 long with the unit
        // direction (0.8, 0.6). The numbers expected in the tests below come from this.
        arc.startPoint.value = D3DXVECTOR3(100, 100, 0);
        arc.endPoint.value = D3DXVECTOR3(500, 400, 0);
        return arc;
    }

private:
    QVI_DocResManager m_document;
};

// Also holds z to 0, since these arcs lie in the plane of the picture.
void ExpectNear(const D3DXVECTOR3& v, float x, float y, const std::string& what)
{
    EXPECT_NEAR(v.x, x, 1e-3f) << what;
    EXPECT_NEAR(v.y, y, 1e-3f) << what;
    EXPECT_NEAR(v.z, 0.0f, 1e-3f) << what;
}

// Moves every sprite once, as a frame does.
void UpdateAll(QN_DischargeFXConstructor& arc, std::vector<SpriteParticle>& sprites)
{
    // Sprites take the path's segments in the order of the calls, counted by the arc's
    // spriteIndex, so the vector has to be walked from the front after PrepareFrame has put the
    // index back to 0.
    for (SpriteParticle& sprite : sprites)
        arc.UpdateParticle(sprite);
}
} // namespace

TEST(DischargeArcRecord, EveryFieldIsReadAndTheRawValuesDeriveTheirResults)
{
    QN_DischargeFXConstructor arc;
    ASSERT_TRUE(ReadRecordInto(ArcRecord(), arc));
    EXPECT_EQ(arc.startPoint.value, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(arc.endPoint.value, D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(arc.jitter.value, 30u);
    // The raw numbers are scaled: jitter by a hundredth, 30 giving 0.3, and the morph speed by a
    // tenth, 70 giving 7.
    EXPECT_FLOAT_EQ(arc.jitter.Result(), 0.3f);
    EXPECT_EQ(arc.style.value, 0);
    EXPECT_EQ(arc.flickerInterval.value, 40u);
    EXPECT_FLOAT_EQ(arc.flickerInterval.Result(), 0.06f) << "0.1 - 40 / 1000 seconds";
    EXPECT_EQ(arc.morphSpeed.value, 70u);
    EXPECT_FLOAT_EQ(arc.morphSpeed.Result(), 7.0f);
    EXPECT_EQ(arc.glowColour.value, 0x00ABCDEFu);
    EXPECT_EQ(arc.glowStrength.value, 80u);
    EXPECT_EQ(arc.effect.Path(), u"fx.dll");
    EXPECT_EQ(arc.effect.Stamp(), 7);
    EXPECT_EQ(arc.name, u"arc");
    EXPECT_EQ(arc.count.value, 6u);
    EXPECT_EQ(arc.size.value, 20u);
    EXPECT_EQ(arc.spriteSpeed.value, 150u);

    // Writing, reading and writing again must give the same bytes. The two writings are compared
    // with each other, not with the record made by hand.
    const std::vector<uint8_t> written = RecordOf(arc);
    QN_DischargeFXConstructor again;
    ASSERT_TRUE(ReadRecordInto(written, again));
    EXPECT_EQ(RecordOf(again), written);
    const std::vector<uint8_t> bytes = ArcRecord().Get();
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    // Here the class is found by the name in the record's header, and nothing may remain in the
    // buffer, which shows that the reader takes exactly as many bytes as the record has.
    const auto object = archive.ReadObjectByClassName();
    EXPECT_NE(dynamic_cast<QN_DischargeFXConstructor*>(object.get()), nullptr);
    EXPECT_EQ(buffer.Remaining(), 0u);
    // Tries each proper beginning of the record, from no bytes at all to one byte short, with a
    // new arc each time so that no cut sees what another left behind.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        QN_DischargeFXConstructor cut;
        EXPECT_FALSE(
            ReadRecordInto(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length), cut))
            << "cut at " << length;
    }
}

TEST(DischargeArcRecord, TheDefaultsAreTheBuiltInArc)
{
    const QN_DischargeFXConstructor arc;
    EXPECT_EQ(arc.effect.Path(), u"common_res.dll");
    EXPECT_EQ(arc.effect.Stamp(), 97);
    EXPECT_EQ(arc.size.value, 50u);
    EXPECT_EQ(arc.blendMode.value, 1);
    EXPECT_EQ(arc.colour.value, 0xFFFFCCu);
    EXPECT_EQ(arc.glowColour.value, 0xFF9900u);
    EXPECT_FLOAT_EQ(arc.jitter.Result(), 0.5f);
    EXPECT_EQ(arc.style.value, 1);
    // Zero seconds is what the raw value 100 gives, 0.1 - 100 / 1000, so a new arc changes its
    // picture half in each frame.
    EXPECT_FLOAT_EQ(arc.flickerInterval.Result(), 0.0f);
    EXPECT_FLOAT_EQ(arc.morphSpeed.Result(), 5.0f);
}

TEST_F(DischargeArcTest, OneSpriteIsAStraightQuadFromStartToEnd)
{
    // The jitter is 50, yet the quad is straight: one segment covers the whole way from start to
    // end and has no inner joint to move aside.
    QN_DischargeFXConstructor arc = Arc(1, 50);
    const std::unique_ptr<QVI_RenderObj> runtime = arc.CreateRuntimeObject();
    auto* glowing = dynamic_cast<QN_GlowingObj*>(runtime.get());
    ASSERT_NE(glowing, nullptr);
    glowing->Update(0.05f);
    ASSERT_EQ(glowing->geometry.Sprites().size(), 1u);
    const SpriteParticle& sprite = *glowing->geometry.Sprites()[0];
    // The centre is the middle of the two points, ((100 + 500) / 2, (100 + 400) / 2). The normal
    // is the direction turned a quarter, (dy, -dx).
    ExpectNear(sprite.position, 300, 250, "the centre");
    ExpectNear(sprite.xAxis, 0.8f, 0.6f, "the direction");
    ExpectNear(sprite.yAxis, 0.6f, -0.8f, "the normal");
    // Half the way's 500 gives the half width, and half the default size of 50 gives the half
    // height.
    EXPECT_NEAR(sprite.halfWidth, 250.0f, 1e-3f);
    EXPECT_NEAR(sprite.halfHeight, 25.0f, 1e-3f);
    // A single sprite is both the first and the last of the arc, so neither end is shortened for a
    // joint.
    EXPECT_EQ(sprite.verticalRange[0], 0.0f);
    EXPECT_EQ(sprite.verticalRange[1], 1.0f);
    // The tint is a COLORREF, with blue in the high byte and red in the low one: 0xFFFFCC has red
    // 0xCC, which moves to the red place of the ARGB value under an alpha of 0xFF.
    EXPECT_EQ(sprite.colour, 0xFFCCFFFFu) << "the tint 0xFFFFCC as ARGB";
    DX_V::PCT quad[4] = {};
    glowing->geometry.WriteQuads(*glowing->geometry.Owner(), quad, 1);
    // Each corner is an end point plus or minus 25 times the normal, which is (15, -20): the start
    // (100, 100) gives (115, 80) and (85, 120).
    const float corners[4][2] = {{115, 80}, {85, 120}, {515, 380}, {485, 420}};
    for (const auto& corner : corners)
    {
        // Searches the four vertices for each corner, so the test does not depend on the order in
        // which the quad is written.
        bool found = false;
        for (const DX_V::PCT& vertex : quad)
            found |= std::fabs(vertex.x - corner[0]) < 1e-2f && std::fabs(vertex.y - corner[1]) < 1e-2f;
        EXPECT_TRUE(found) << "no corner at (" << corner[0] << ", " << corner[1] << ")";
    }
    // The default glow 0xFF9900 is a COLORREF too: red 0, green 0x99 / 255 = 0.6 and blue 1.
    const D3DXVECTOR4 blend = glowing->BlendColor();
    EXPECT_FLOAT_EQ(blend.x, 0.0f);
    EXPECT_FLOAT_EQ(blend.y, 0.6f);
    EXPECT_FLOAT_EQ(blend.z, 1.0f);
}

TEST_F(DischargeArcTest, WithoutJitterTheSegmentsShareTheWayEquallyAndJoinInTheirBands)
{
    QN_DischargeFXConstructor arc = Arc(4, 0);
    std::vector<SpriteParticle> sprites(4);
    // Initialising one sprite makes the arc's first path, which the updates of all four then
    // share.
    arc.InitParticle(sprites[0]);
    arc.PrepareFrame();
    UpdateAll(arc, sprites);
    // Each segment covers a quarter of the way, (100, 75) with length 125, and its centre lies
    // half a segment in: the first at (100 + 50, 100 + 37.5).
    const float centres[4][2] = {{150, 137.5f}, {250, 212.5f}, {350, 287.5f}, {450, 362.5f}};
    // The picture ranges along each sprite. The free ends of the arc reach 0 and 1, while an end
    // at a joint stops 0.195 short, so 1 - 0.195 = 0.805.
    const float bands[4][2] = {{0, 0.805f}, {0.195f, 0.805f}, {0.195f, 0.805f}, {0.195f, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        const std::string what = "segment " + std::to_string(i);
        ExpectNear(sprites[i].position, centres[i][0], centres[i][1], what);
        EXPECT_NEAR(sprites[i].halfWidth * 2.0f, 125.0f, 1e-3f) << what;
        EXPECT_FLOAT_EQ(sprites[i].verticalRange[0], bands[i][0]) << what;
        EXPECT_FLOAT_EQ(sprites[i].verticalRange[1], bands[i][1]) << what;
    }
}

TEST_F(DischargeArcTest, AJitteredPathStillEndsAtTheEndPoint)
{
    QN_DischargeFXConstructor arc = Arc(6, 100);
    // Fills the vector it is handed, so the path can be looked at without any sprite or frame.
    std::vector<ArcSegment> path;
    arc.GeneratePath(path);
    ASSERT_EQ(path.size(), 6u);
    const ArcSegment& last = path.back();
    ExpectNear(last.centre + last.direction * (last.length * 0.5f), 500, 400, "the last end");
    // Reaching the end point would also hold for a path that ignored the jitter, so at least one
    // segment before the last must leave the straight direction, whose x is 0.8.
    bool turned = false;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        turned |= std::fabs(path[i].direction.x - 0.8f) > 1e-3f;
    EXPECT_TRUE(turned) << "jitter 1 turned no segment aside";
}

TEST_F(DischargeArcTest, TheArcMorphsTowardTheNewPathHeldToTheWayBetween)
{
    const struct
    {
        const char* what;
        unsigned int morphRaw;
        float seconds;
        float x;
    } cases[] = {
        {"the default is halfway at replacement", 50, 0.1f, 50},
        {"raw 100 reaches the new path after 0.1 s", 100, 0.1f, 100},
        {"raw 300 stops on the new path", 300, 0.1f, 100},
        {"a 0.2 s frame stops on the new path", 50, 0.2f, 100},
        {"at the start the last path is drawn", 50, 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        // A new arc has its path time at 0, so the time advanced is also the age of the new path.
        // The share of the way covered is that age times the morph speed, held to 1: 5 x 0.1 is
        // half, and 30 x 0.1 = 3 stops at 1.
        QN_DischargeFXConstructor arc = Arc(1, 0);
        arc.morphSpeed.SetValue(c.morphRaw, nullptr);
        ArcSegment from;
        from.direction = D3DXVECTOR3(1, 0, 0);
        ArcSegment to = from;
        to.centre = D3DXVECTOR3(100, 0, 0);
        // The paths are put in by hand and PrepareFrame is not called, because at 0.2 s it would
        // replace them with a random one.
        arc.previousPath = {from};
        arc.newPath = {to};
        if (c.seconds > 0.0f)
            arc.AdvanceTime(c.seconds);
        SpriteParticle sprite;
        arc.UpdateParticle(sprite);
        EXPECT_NEAR(sprite.position.x, c.x, 1e-3f) << c.what;
    }
}

TEST_F(DischargeArcTest, ANewPathComesAfterATenthOfASecondAndTheOldOneIsKept)
{
    QN_DischargeFXConstructor arc = Arc(3, 50);
    SpriteParticle sprite;
    arc.InitParticle(sprite);
    // A copy, because the arc's own path is replaced further down.
    const std::vector<ArcSegment> first = arc.newPath;
    // Stands for a frame that stopped partway through the segments.
    arc.spriteIndex = 2;
    // Exactly a tenth of a second is not yet enough: the path is replaced only when more time than
    // that has passed. The argument is the time since the start, not a step, so 0.15 below is 0.05
    // later.
    arc.AdvanceTime(0.1f);
    arc.PrepareFrame();
    EXPECT_EQ(arc.spriteIndex, 0) << "the segments did not start again";
    EXPECT_EQ(arc.newPath.front().centre, first.front().centre) << "a new path within 0.1 s";
    arc.AdvanceTime(0.15f);
    arc.PrepareFrame();
    EXPECT_FLOAT_EQ(arc.pathTime, arc.RunningTime());
    // The replaced path becomes the one the morph starts from.
    EXPECT_EQ(arc.previousPath.front().centre, first.front().centre) << "the old path was lost";
    EXPECT_NE(arc.newPath.front().centre, first.front().centre) << "no new path";
    arc.OnRestart();
    EXPECT_EQ(arc.pathTime, 0.0f);
    EXPECT_EQ(arc.RunningTime(), 0.0f);
}

TEST_F(DischargeArcTest, FlickerPicksAPictureHalfEveryFrameOrEveryTenthOfASecond)
{
    const struct
    {
        const char* what;
        unsigned int raw;
        int picks;
    } cases[] = {
        {"raw 100: every frame", 100, 25},
        {"raw 0: every 0.1 s, so every third frame of 0.04 s", 0, 8},
    };
    // The 25 frames cover one second. With an interval of 0.1 s the picks fall on frames 3, 6 and
    // so on to 24, at 0.12 s, 0.24 s and so on, which makes 8.
    for (const auto& c : cases)
    {
        QN_DischargeFXConstructor arc = Arc(1, 0);
        arc.flickerInterval.SetValue(c.raw, nullptr);
        SpriteParticle sprite;
        arc.InitParticle(sprite);
        int picks = 0;
        for (int frame = 1; frame <= 25; ++frame)
        {
            arc.AdvanceTime(frame * 0.04f);
            arc.PrepareFrame();
            // This word changes with each pick, whereas a random pick may give the same half
            // again, so the ranges alone could not be used to count.
            const float before = sprite.edgeWords[0];
            arc.UpdateParticle(sprite);
            if (sprite.edgeWords[0] == before)
                continue;
            ++picks;
            // Either half, either way round.
            const float ua = sprite.horizontalRange[0], ub = sprite.horizontalRange[1];
            // A mirrored half has its two ends swapped, hence the absolute difference. The check
            // that one end is 0.5 rules out a range such as 0.25 to 0.75.
            EXPECT_EQ(std::fabs(ua - ub), 0.5f) << c.what << ": not a half";
            EXPECT_TRUE(ua == 0.5f || ub == 0.5f) << c.what << ": not a half";
        }
        EXPECT_EQ(picks, c.picks) << c.what;
    }
}

TEST_F(DischargeArcTest, ACutCountMakesShorterPathsAndSpritesPastThemAreLeft)
{
    QN_DischargeFXConstructor arc = Arc(4, 50);
    std::vector<SpriteParticle> sprites(4);
    arc.InitParticle(sprites[0]);
    // Cut after the first path was made with four segments; 0.2 s later PrepareFrame replaces it
    // and takes the new count.
    arc.count.value = 2;
    arc.AdvanceTime(0.2f);
    arc.PrepareFrame();
    ASSERT_EQ(arc.newPath.size(), 2u);
    const ArcSegment& last = arc.newPath.back();
    ExpectNear(last.centre + last.direction * (last.length * 0.5f), 500, 400, "the cut path's end");
    // A position no path would give, so any write to the fourth sprite shows. UpdateAll still
    // passes all four sprites, so the arc has to cope with more sprites than segments.
    sprites[3].position = D3DXVECTOR3(7, 8, 0);
    UpdateAll(arc, sprites);
    EXPECT_EQ(sprites[3].position, D3DXVECTOR3(7, 8, 0)) << "a sprite past the path was moved";
    EXPECT_EQ(sprites[1].verticalRange[1], 1.0f) << "the second sprite ends the cut arc";

    // The largest unsigned 32-bit count. GeneratePath holds it to 16384 segments, where following
    // it would ask for billions.
    arc.count.value = 4294967295u;
    std::vector<ArcSegment> huge;
    arc.GeneratePath(huge);
    EXPECT_EQ(huge.size(), 16384u) << "a path longer than a sprite array holds";
}

TEST_F(DischargeArcTest, AcquiringTakesTheStylesPictureAndPlacesANewArc)
{
    const struct
    {
        const char* what;
        int style;
        uint8_t keepGuid;
        int picture;
        // The second case ends 100 inside the view rectangle's right and bottom edges: 800 x 0.75
        // - 100 = 500 and 600 x 0.75 - 100 = 350.
        D3DXVECTOR3 start, end;
    } cases[] = {
        {"the crackling arc of an arc read from a document", 1, 1, 95, {1, 2, 0}, {3, 4, 0}},
        {"the smooth arc, placed inside the view rectangle", 0, 0, 98, {100, 100, 0}, {500, 350, 0}},
    };
    for (const auto& c : cases)
    {
        QN_DischargeFXConstructor arc;
        arc.style.value = c.style;
        // With 1 the arc keeps the points it has; with 0 it counts as new and is placed.
        arc.keepGuid = c.keepGuid;
        arc.right = 0.75f;
        arc.bottom = 0.75f;
        arc.startPoint.value = D3DXVECTOR3(1, 2, 0);
        arc.endPoint.value = D3DXVECTOR3(3, 4, 0);
        arc.AcquireResources();
        EXPECT_EQ(arc.mainImage.Path(), u"common_res.dll") << c.what;
        EXPECT_EQ(arc.mainImage.Stamp(), c.picture) << c.what;
        EXPECT_EQ(arc.startPoint.value, c.start) << c.what;
        EXPECT_EQ(arc.endPoint.value, c.end) << c.what;
        // Set in both cases, so acquiring the resources again does not move an arc that has been
        // placed.
        EXPECT_EQ(arc.keepGuid, 1) << c.what;
    }
}
