/*
 * Builds starfield controls, runs them through a particle system mech and checks the records read,
 * the stars' births and motion, and the quads drawn. The helpers make a field that gives no births
 * of its own, place single stars in it, and write legacy records as bytes. A drawing test sets up
 * a field, hands it to MakeMech, reaches the mech's control through ControlOf, and calls Update
 * before it looks at vertices or counts. What is set before MakeMech takes part in the pre-warm;
 * stars added or rates changed afterwards on the control act from the next Update on.
 */
#include "document/archive/ClassRegistry.h"
#include "document/maths/Geometry.h"
#include "document/objects/FileLink.h"
#include "particles/systems/Starfield.h"
#include "tests/document/CountingListener.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace particle_test;

namespace
{
// A starfield without births, drawn from one square picture, 10 pixels, centred
// on (400, 300).
QVI_ThroughSpaceCtrl QuietField()
{
    QVI_ThroughSpaceCtrl field;
    // With rate 0 neither the pre-warm nor an update adds stars, so a test's counts and vertex
    // positions depend just on what it puts in itself.
    field.emitter.rate.SetValue(0);
    field.centre.value = D3DXVECTOR3(400, 300, 0);
    field.renderBlock.pictures.value.links.push_back(
        QN_ImageFileLink(QN_FileLink3(u"C:\\dot.png")));
    field.renderBlock.particleSize.value = 10;
    return field;
}

// Puts one star at a chosen depth at the end of the list. Pass the mech's control when the star is
// to be drawn. The depth is written after Init, which is given z 0; opacity is the star's own
// factor, 1 for full.
QVI_ParticleList::Holder AddStar(QVI_ThroughSpaceCtrl& field, float x, float y, float z,
                                 float opacity = 1.0f)
{
    QVI_ParticleList::Holder star(new QVI_Particle);
    star->Init(D3DXVECTOR3(x, y, 0));
    star->position.z = z;
    star->OpacityFactor() = opacity;
    field.particles.Append(star);
    return star;
}

// The own fields of a starfield record of the given version.
std::vector<uint8_t> LegacyField(int version, bool backwards, uint32_t flight,
                                 uint32_t animationSpeed)
{
    // The order of the writes is the record's layout, so a field moved here shifts what the reader
    // takes for each one after it.
    Writer w;
    QN_IOF_Virtual& s = w.stream;
    s.WriteUInt(400); // emission rate
    // Twelve floats are the four corners of the emitter's area, x, y, z each, and each holds its
    // own index. Corner 3's z is therefore number 3 * 3 + 2 = 11, which a test below looks for.
    for (int i = 0; i < 12; ++i)
        s.WriteFloat(static_cast<float>(i));
    s.WriteUInt(10); // rotation speed
    s.WriteInt(1);   // reverse rotation
    s.WriteFloat(400);
    s.WriteFloat(300);
    s.WriteFloat(0);
    s.WriteBool(backwards);
    // Version 1 has no flight speed, so the argument is ignored there and the base record follows
    // the direction flag at once.
    if (version >= 2)
        s.WriteUInt(flight);
    WriteLegacyBaseRecord(w.archive, animationSpeed);
    return w.Bytes();
}

// x, y of the point after the matrix.
D3DXVECTOR3 Transformed(const D3DXMATRIX& m, const D3DXVECTOR3& p)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// Vertices 0 and 2 are the two ends of one horizontal edge, so their x distance is the width. A
// quad left empty has all its corners at 0 and gives exactly 0.
float QuadWidth(const std::vector<DX_V::PCT>& vertices, size_t quad)
{
    return vertices[4 * quad + 2].x - vertices[4 * quad].x;
}
} // namespace

TEST(QVI_ThroughSpaceCtrl, AVersionOneRecordKeepsItsFlightSpeedInTheAnimationSpeed)
{
    CountingListener heard; // outlives the field, which tells it when it goes
    // The 0 is not written for version 1; 250 goes into the base record as the animation speed.
    // The reader must move it to the flight speed, derive 250 * 0.01 = 2.5, tell the listener
    // once, and set the animation speed back to 100.
    Reader reader(LegacyField(1, false, 0, 250));
    QVI_ThroughSpaceCtrl field;
    field.flightSpeed.AppendListener(&heard);
    ASSERT_TRUE(field.Read(reader.archive, 1));
    // No bytes left over means that the version 1 reader did not look for a flight speed that is
    // not stored.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(field.flightSpeed.value, 250u);
    EXPECT_FLOAT_EQ(field.flightSpeed.Result(), 2.5f) << "the animation speed's scale 0.01";
    EXPECT_EQ(heard.calls, 1) << "the flight speed was not announced";
    EXPECT_EQ(field.renderBlock.animationSpeed.value, 100u) << "the animation speed is plain again";
}

// Legacy records carry no fades that suit the flight, so the reader sets them from the direction:
// forwards, opacity rises over the first 10 % of a star's life; backwards, it falls from 90 % on.
// Size does not fade in either case.
TEST(QVI_ThroughSpaceCtrl, OlderRecordsFadeTheStarsByTheirDirection)
{
    const struct
    {
        const char* fault;
        int version;
        bool backwards;
        unsigned int opacityIn, opacityOutStart;
    } cases[] = {
        {"version 2 backwards fades out from 90 %", 2, true, 0, 90},
        {"version 2 forwards fades in over 10 %", 2, false, 10, 100},
        {"version 1 forwards", 1, false, 10, 100},
    };
    for (const auto& c : cases)
    {
        Reader reader(LegacyField(c.version, c.backwards, 30, 100));
        QVI_ThroughSpaceCtrl field;
        field.renderBlock.sizeFadeIn.SetValue(40); // not what a legacy record leaves
        ASSERT_TRUE(field.Read(reader.archive, c.version)) << c.fault;
        const ParticleRenderBlock& block = field.renderBlock;
        EXPECT_EQ(block.sizeFadeIn.value, 0u) << c.fault;
        EXPECT_EQ(block.sizeFadeOutStart.value, 100u) << c.fault;
        EXPECT_EQ(block.opacityFadeIn.value, c.opacityIn) << c.fault;
        EXPECT_EQ(block.opacityFadeOutStart.value, c.opacityOutStart) << c.fault;
        // The value alone would pass if the reader stored it silently. Result is derived when the
        // parameter is notified, so 10 must also have become 0.1.
        EXPECT_FLOAT_EQ(block.opacityFadeIn.Result(), c.opacityIn * 0.01f) << "not notified";
        EXPECT_EQ(field.backwards, c.backwards) << c.fault;
        EXPECT_EQ(field.reverseRotation.value, 1) << c.fault;
        EXPECT_EQ(field.emitter.rate.value, 400u) << c.fault;
        EXPECT_FLOAT_EQ(field.emitter.area.corners[3].value.z, 11.0f) << c.fault;
        // Version 1 would take its flight speed from the animation speed, 100 here, so the 30 is
        // expected from version 2 alone.
        if (c.version == 2)
            EXPECT_EQ(field.flightSpeed.value, 30u) << c.fault;
    }
}

TEST(QVI_ThroughSpaceCtrl, TheRegistryReadsTheCurrentRecordAsWritten)
{
    QVI_ThroughSpaceCtrl written = QuietField();
    written.emitter.rate.SetValue(400);
    // An 800 by 600 area about (400, 300) ends at x = 400 + 800 / 2 = 800, the value expected of
    // corner 3 after reading.
    written.emitter.area.SetCentred(800, 600, D3DXVECTOR3(400, 300, 0));
    written.rotationSpeed.value = 10;
    written.reverseRotation.value = 1;
    written.backwards = true;
    written.flightSpeed.value = 100;
    written.renderBlock.blendMode.value = 1;
    Writer w;
    written.Write(w.archive);

    Reader reader(w.Bytes());
    // The object is made from the class name in the record, so this fails if the class is not
    // registered, even when its own Read works.
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    ASSERT_TRUE(object) << "\"QVI_ThroughSpaceCtrl\" is not registered";
    EXPECT_EQ(reader.Remaining(), 0u);
    const auto* field = dynamic_cast<const QVI_ThroughSpaceCtrl*>(object.get());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->emitter.rate.value, 400u);
    EXPECT_FLOAT_EQ(field->emitter.area.corners[3].value.x, 800.0f);
    EXPECT_EQ(field->rotationSpeed.value, 10u);
    EXPECT_EQ(field->reverseRotation.value, 1);
    EXPECT_FLOAT_EQ(field->centre.value.y, 300.0f);
    EXPECT_TRUE(field->backwards);
    EXPECT_EQ(field->flightSpeed.value, 100u);
    EXPECT_EQ(field->renderBlock.blendMode.value, 1);
    EXPECT_EQ(field->renderBlock.particleSize.value, 10u);
    EXPECT_EQ(field->GetKind(), 8);
}

// The stars exist after MakeMech, before any Update. The count is exact, 51 * 2 = 102, so a change
// to the step length, the rounding of births or a star's lifetime shows up here.
TEST(QVI_ThroughSpaceCtrl, PreWarmGivesExactlyFiveSecondsOfStarsAtTheDefaultRate)
{
    QVI_ThroughSpaceCtrl field;
    auto mech = MakeMech(field);
    EXPECT_EQ(mech->Control().particles.Size(), 102u) << "51 steps of 2 stars, none yet dead";
}

TEST(QVI_ThroughSpaceCtrl, StarQuadsAreScaledAboutTheCentreByTheirDepth)
{
    QVI_ThroughSpaceCtrl field = QuietField();
    // The colour parameter keeps red in its low byte, while the vertex has it above green and
    // blue: 0x0000FF becomes FF0000. Half opacity gives the alpha byte 0x80.
    field.renderBlock.colour.colour.value = 0x0000FF;
    auto mech = MakeMech(field);
    auto& control = ControlOf<QVI_ThroughSpaceCtrl>(*mech);
    // Depth 0.5 scales by 1 / 0.5 = 2. The star's corner (495, 305) lies (95, 5) from the centre,
    // so it lands at (400 + 190, 300 + 10) = (590, 310), and its z becomes 0.5 * 2 = 1.
    AddStar(control, 500, 300, 0.5f, 0.5f);
    mech->Update(0.0f);

    const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
    ASSERT_EQ(mech->Count(0), 1u);
    // (495, 305, 0.5) scaled by 2 about (400, 300, 0), and the other corners
    // likewise.
    const float expected[4][3] = {{590, 310, 1}, {590, 290, 1}, {610, 310, 1}, {610, 290, 1}};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(vertices[i].x, expected[i][0], 1e-3f) << "vertex " << i;
        EXPECT_NEAR(vertices[i].y, expected[i][1], 1e-3f) << "vertex " << i;
        EXPECT_NEAR(vertices[i].z, expected[i][2], 1e-6f) << "vertex " << i;
        EXPECT_EQ(vertices[i].colour, 0x80FF0000u) << "red at half opacity, vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].u, uv[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].v, uv[i][1]) << "vertex " << i;
    }
}

TEST(QVI_ThroughSpaceCtrl, MirrorsAndThePicturesAspectShapeTheStars)
{
    QVI_ThroughSpaceCtrl field = QuietField();
    field.renderBlock.horizontalMirror.value = 1;
    field.renderBlock.verticalMirror.value = 1;
    auto mech = MakeMech(field);
    auto& control = ControlOf<QVI_ThroughSpaceCtrl>(*mech);
    // The aspect is set on the mech's control, where the drawing reads it. It stretches the height
    // alone: 10 * 2 = 20 at depth 1, where the perspective scale is 1.
    control.renderBlock.TextureRecords()[0].aspect = 2.0f;
    AddStar(control, 400, 300, 1.0f);
    mech->Update(0.0f);

    const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
    ASSERT_GE(vertices.size(), 4u);
    EXPECT_NEAR(vertices[0].y - vertices[1].y, 20.0f, 1e-4f) << "height = size x aspect";
    // Both coordinates are 1 minus those of the unmirrored quad in the test above; the corners'
    // positions keep their order.
    const float uv[4][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(vertices[i].u, uv[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].v, uv[i][1]) << "vertex " << i;
    }
}

// Quads must run from far to near so that nearer stars are blended over farther ones. Stars flying
// backwards start near and move away, so the order of birth that suits one direction is wrong for
// the other.
TEST(QVI_ThroughSpaceCtrl, FarStarsComeFirstFlyingEitherWay)
{
    for (bool backwards : {false, true})
    {
        QVI_ThroughSpaceCtrl field = QuietField();
        field.emitter.rate.SetValue(100); // 20 a second
        field.flightSpeed.SetValue(100);
        field.backwards = backwards;
        // Full size from birth keeps age out of the widths, so a wider quad means a nearer star
        // and width can stand for depth below.
        field.renderBlock.startSize.SetValue(100);
        field.renderBlock.startOpacity.SetValue(100);
        auto mech = MakeMech(field);
        for (float t = 0.1f; t < 1.0f; t += 0.1f)
            mech->Update(t);
        const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
        const uint32_t quads = mech->Count(0);
        ASSERT_GT(quads, 100u);
        uint32_t drawn = 0;
        float previous = 0.0f;
        for (uint32_t k = 0; k < quads; ++k)
        {
            const float width = QuadWidth(vertices, k);
            if (width == 0.0f)
                continue; // a star too near (or at its birth, backwards) is left empty
            EXPECT_GE(width, previous - 1e-3f)
                << (backwards ? "backwards" : "forwards") << ": quad " << k
                << " is farther than the one before";
            previous = width;
            ++drawn;
        }
        // Empty quads are skipped above, so without this lower bound a field that drew nothing
        // would pass the order check.
        EXPECT_GE(drawn, 90u) << "five seconds of stars at 20 a second";
    }
}

// A star's scale is 1 / depth, which blows up near 0 and turns the picture over behind the eye.
// Such stars still take their place in the batch, as four transparent vertices at the origin, so
// the count is 6 and not 1.
TEST(QVI_ThroughSpaceCtrl, StarsAtTheEyeAreLeftEmptyNeverHuge)
{
    QVI_ThroughSpaceCtrl field = QuietField();
    auto mech = MakeMech(field);
    auto& control = ControlOf<QVI_ThroughSpaceCtrl>(*mech);
    // The NaN depth matters because it compares false with everything: a test for "too near" alone
    // would let it through. 1e-4 must be refused too.
    for (float z : {0.0f, 1e-5f, 1e-4f, -0.5f, std::nanf("")})
        AddStar(control, 700, 100, z);
    AddStar(control, 700, 100, 0.25f);
    mech->Update(0.0f);

    const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
    ASSERT_EQ(mech->Count(0), 6u);
    // The five refused stars were added first and fill quads 0 to 4, vertices 0 to 19. The good
    // star is quad 5, from vertex 20: its left edge 695 goes to 400 + 295 * 4 = 1580.
    for (size_t v = 0; v < 20; ++v)
    {
        EXPECT_EQ(vertices[v].x, 0.0f) << "vertex " << v;
        EXPECT_EQ(vertices[v].y, 0.0f) << "vertex " << v;
        EXPECT_EQ(vertices[v].colour, 0u) << "vertex " << v << " is not transparent";
    }
    EXPECT_NEAR(vertices[20].x, 400 + (695 - 400) * 4.0f, 1e-2f) << "a star at 0.25 is drawn";
    for (const DX_V::PCT& vertex : vertices)
        ASSERT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z));
}

// The rotation runs on the view's clock and the stars on the flight clock, so flight speed 0 stops
// motion, ageing and births but not the turn. The turn is in the batch's world matrix.
TEST(QVI_ThroughSpaceCtrl, TheFieldTurnsAboutTheCentreAndTheOtherWayReversed)
{
    for (int reverse : {0, 1})
    {
        QVI_ThroughSpaceCtrl field = QuietField();
        field.rotationSpeed.SetValue(100); // 40 degrees a second
        field.flightSpeed.SetValue(0);     // frozen stars: the field still turns
        field.emitter.rate.SetValue(100);
        field.reverseRotation.value = reverse;
        auto mech = MakeMech(field);
        auto& control = ControlOf<QVI_ThroughSpaceCtrl>(*mech);
        const size_t warm = control.particles.Size();
        // The pre-warm fills the field even at flight speed 0; this also makes sure that there is
        // a last star to take below.
        ASSERT_GT(warm, 0u);
        const QVI_Particle& oldest = **std::prev(control.particles.end());
        const float age = oldest.Age();
        // The first update counts as a step of 0.2 s, whatever time it is given, and turns the
        // field by 8 degrees; the second adds 0.1 s and 4 degrees.
        mech->Update(1.0f);
        mech->Update(1.1f);

        const float degrees = reverse ? -12.0f : 12.0f; // 0.2 s then 0.1 s at 40 degrees
        EXPECT_NEAR(control.rotationAngle, degrees, 1e-4f);
        const D3DXMATRIX& world = mech->BatchFrame(0)->world;
        const D3DXVECTOR3 pivot = Transformed(world, D3DXVECTOR3(400, 300, 0));
        EXPECT_NEAR(pivot.x, 400.0f, 1e-3f) << "the centre moved";
        EXPECT_NEAR(pivot.y, 300.0f, 1e-3f);
        D3DXMATRIX expected;
        RotationAboutAxisThroughPoint(&expected, D3DXVECTOR3(400, 300, 0), degrees,
                                      D3DXVECTOR3(0, 0, 1));
        const D3DXVECTOR3 turned = Transformed(world, D3DXVECTOR3(500, 300, 0));
        const D3DXVECTOR3 wanted = Transformed(expected, D3DXVECTOR3(500, 300, 0));
        EXPECT_NEAR(turned.x, wanted.x, 1e-3f);
        EXPECT_NEAR(turned.y, wanted.y, 1e-3f);
        // The point lies 100 from the centre, so a turn of 12 degrees moves it by 100 * sin(12) =
        // 20.8 in y. The sign is checked separately, since this holds for both senses.
        EXPECT_NEAR(std::fabs(turned.y - 300.0f), 100.0f * std::sin(12.0f * kQuorrixPi / 180),
                    1e-2f);
        EXPECT_EQ(turned.y > 300.0f, reverse == 0) << "the turn's sense";

        EXPECT_EQ(control.particles.Size(), warm) << "a frozen flight births or loses stars";
        EXPECT_FLOAT_EQ(oldest.Age(), age) << "a frozen star aged";
    }
}

TEST(QVI_ThroughSpaceCtrl, StarsMoveAndAgeByTheFlightClock)
{
    QVI_ThroughSpaceCtrl field = QuietField();
    field.flightSpeed.SetValue(50); // half speed
    auto mech = MakeMech(field);
    auto& control = ControlOf<QVI_ThroughSpaceCtrl>(*mech);
    // Set after MakeMech, so the pre-warm ran at rate 0 and the two stars counted below come from
    // the first update.
    control.emitter.rate.SetValue(100);
    mech->Update(1.0f); // a step of 0.2 x 0.5: two stars born (20 a second)
    ASSERT_EQ(control.particles.Size(), 2u);
    const QVI_Particle& star = **control.particles.begin();
    EXPECT_FLOAT_EQ(star.position.z, 1.0f) << "born at depth 1";
    EXPECT_FLOAT_EQ(star.velocity.z, -0.2f);
    // Another 0.1 s at half speed is 0.05 s of flight: the depth falls by 0.2 * 0.05 = 0.01. The
    // reference names the star itself, so a birth in this update does not change which one is
    // checked.
    mech->Update(1.1f);
    EXPECT_NEAR(star.position.z, 1.0f - 0.2f * 0.05f, 1e-6f);
    EXPECT_NEAR(star.Age(), 0.05f, 1e-6f);
    EXPECT_EQ(star.RoutineCount(), 6u) << "motion, lifetime and four fades";
}

// Buffers grow to the number of stars and are kept when it falls: 3, then 5, then still 5 with no
// quads to draw.
TEST(QVI_ThroughSpaceCtrl, NoStarsWriteNoQuadAndKeepTheBuffers)
{
    QVI_ThroughSpaceCtrl field = QuietField();
    auto mech = MakeMech(field);
    auto& control = ControlOf<QVI_ThroughSpaceCtrl>(*mech);
    for (int i = 0; i < 3; ++i)
        AddStar(control, 400, 300, 1.0f);
    mech->Update(0.0f);
    EXPECT_EQ(mech->QuadCapacity(0), 3u) << "the buffers are made for exactly the count";
    for (int i = 0; i < 2; ++i)
        AddStar(control, 400, 300, 1.0f);
    mech->Update(0.01f);
    EXPECT_EQ(mech->QuadCapacity(0), 5u);
    control.particles.Clear();
    mech->Update(0.02f);
    EXPECT_EQ(mech->Count(0), 0u);
    EXPECT_EQ(mech->QuadCapacity(0), 5u) << "the buffers shrank";
}

TEST(QVI_ThroughSpaceCtrl, ANewFieldCoversTheViewAndAReadOneKeepsItsPlace)
{
    ScreenView view = ViewOfPicture(800, 600);
    CurrentView current(&view);
    for (bool keep : {false, true})
    {
        QVI_ThroughSpaceCtrl field = QuietField();
        // Neither the view's centre nor zero, so it is plain whether the place was replaced. The
        // area is left as constructed, which is why the kept field's last corner is at x 0.
        field.centre.value = D3DXVECTOR3(5, 6, 7);
        field.keepGuid = keep ? 1 : 0;
        auto mech = MakeMech(field);
        const auto& control = ControlOf<QVI_ThroughSpaceCtrl>(*mech);
        const D3DXVECTOR3& last = control.emitter.area.corners[3].value;
        if (keep)
        {
            EXPECT_FLOAT_EQ(control.centre.value.x, 5.0f) << "a read field lost its centre";
            EXPECT_FLOAT_EQ(last.x, 0.0f);
            continue;
        }
        EXPECT_FLOAT_EQ(control.emitter.area.corners[0].value.x, 0.0f);
        EXPECT_FLOAT_EQ(last.x, 800.0f);
        EXPECT_FLOAT_EQ(last.y, 600.0f);
        EXPECT_FLOAT_EQ(control.centre.value.x, 400.0f);
        EXPECT_FLOAT_EQ(control.centre.value.y, 300.0f);
        EXPECT_FLOAT_EQ(control.centre.value.z, 0.0f);
    }
}

// No CurrentView is set up here, so there is no picture size to cover. A new field then falls back
// on the place it was given and still gets its batch.
TEST(QVI_ThroughSpaceCtrl, WithoutACurrentViewANewFieldKeepsItsPlace)
{
    QVI_ThroughSpaceCtrl field = QuietField();
    field.keepGuid = 0;
    auto mech = MakeMech(field);
    EXPECT_FLOAT_EQ(ControlOf<QVI_ThroughSpaceCtrl>(*mech).centre.value.x, 400.0f);
    EXPECT_EQ(mech->BatchCount(), 1u);
}

TEST(QVI_ThroughSpaceCtrl, BirthsStopAtWhatOneBatchDraws)
{
    QVI_ThroughSpaceCtrl field = QuietField();
    // Rate 100 is 20 stars a second, so this one is 4294967295 / 5, about 8.6e8. The 0.2 s step
    // asks for some 170 million births, which must be cut to kMaxQuads before stars are made.
    field.emitter.rate.SetValue(0xFFFFFFFFu); // 8.6e8 stars a second
    field.flightSpeed.SetValue(100);
    field.timing.SetValue(QVI_SmartTiming::kRandom); // no pre-warm
    auto mech = MakeMech(field);
    // An empty start shows that the full batch below comes from one update.
    ASSERT_TRUE(mech->Control().particles.Empty());
    mech->Update(0.2f);
    EXPECT_EQ(mech->Control().particles.Size(), QVI_ParticleSystemMech::kMaxQuads);
    EXPECT_EQ(mech->Count(0), QVI_ParticleSystemMech::kMaxQuads);
}
