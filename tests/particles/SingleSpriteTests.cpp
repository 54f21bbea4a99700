/*
 * Checks the two systems that draw a single quad, a static object that turns about its middle and
 * a sprite that travels along a path. Each test sets up a system, lets MakeMech build a mech for
 * it, drives it with Update and reads the result back from the vertices of batch 0 or from the
 * batch's world matrix. Changes after that point go to the system ControlOf returns, which is the
 * one the mech runs. The record tests need no mech: they write a record and read it back through
 * the class name in its header.
 */
#include "document/maths/Geometry.h"
#include "document/objects/FileLink.h"
#include "particles/systems/PathSprites.h"
#include "particles/systems/SingleSprites.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace particle_test;

namespace
{
// A picture of the given size in the system's first texture record (the native
// build decodes none).
template <class System>
void GivePicture(System& system, uint32_t width, uint32_t height)
{
    ImageTextureInfo record;
    // Image and texture get the same size, so the picture fills its texture and no unused border
    // enters the texture coordinates.
    record.imageWidth = record.textureWidth = width;
    record.imageHeight = record.textureHeight = height;
    record.aspect = static_cast<float>(height) / static_cast<float>(width);
    // Replaces whatever records the system holds, so the quad is sized from this picture. The call
    // has to come after MakeMech and before the first Update that a test measures.
    system.renderBlock.TextureRecords().assign(1, record);
}

// A static object over (150, 75) to (250, 125): 100 x 50 about (200, 100).
QVI_StaticObject StaticObject()
{
    QVI_StaticObject object;
    object.rectangle.SetCentred(100, 50, D3DXVECTOR3(200, 100, 0));
    object.renderBlock.pictures.value.links.push_back(
        QN_ImageFileLink(QN_FileLink3(u"C:\\sign.png")));
    return object;
}

D3DXVECTOR3 Transformed(const D3DXMATRIX& m, const D3DXVECTOR3& p)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// A path sprite of a 40 x 20 picture at size 50 % on a path from (100, 50) to
// (200, 50), a step of 0.1 (raw 1) per update.
QVI_SigleObjectPath PathSprite(int orientation)
{
    QVI_SigleObjectPath sprite;
    sprite.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(100, 50, 0)), nullptr);
    sprite.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(200, 50, 0)), nullptr);
    sprite.orientation.value = orientation;
    sprite.renderBlock.particleSize.value = 50;
    return sprite;
}

struct Quad
{
    DX_V::PCT v[4];
    float Left() const { return std::fmin(v[0].x, v[2].x); }
    // Vertices 0 and 2 are on opposite sides of the quad, so for an upright quad their mean is the
    // centre, mirrored or not. A turned quad needs the opposite corners 0 and 3 instead.
    float MidX() const { return (v[0].x + v[2].x) / 2; }
};

Quad FirstQuad(QVI_ParticleSystemMech& mech)
{
    const std::vector<DX_V::PCT> vertices = BatchVertices(mech, 0);
    Quad quad{};
    // With fewer than four vertices the quad stays all zeros, so a test fails on its numbers
    // instead of reading past the end of the vector.
    if (vertices.size() >= 4)
        std::copy(vertices.begin(), vertices.begin() + 4, quad.v);
    return quad;
}
} // namespace

TEST(QVI_SingleParticle, AttachWritesTheOneQuadFromTheRectangleAndKeepsItsBuffers)
{
    QVI_StaticObject object = StaticObject();
    auto mech = MakeMech(object);
    ASSERT_EQ(mech->BatchCount(), 1u);
    EXPECT_EQ(mech->Count(0), 1u);
    const Quad quad = FirstQuad(*mech);
    // Corners 1, 0, 3, 2 of the rectangle.
    const float expected[4][2] = {{150, 125}, {150, 75}, {250, 125}, {250, 75}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quad.v[i].x, expected[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(quad.v[i].y, expected[i][1]) << "vertex " << i;
    }

    // A batch that holds its quad already keeps its buffers: what they hold stays.
    DX_V::PCT* locked = mech->LockBatch(0);
    ASSERT_NE(locked, nullptr);
    // Marks the buffer with a colour that the system would not write here. Buffers made anew, or a
    // quad written again by the second Attach, would lose the mark.
    locked[0].colour = 0x12345678;
    mech->UnlockBatch(0);
    auto& control = ControlOf<QVI_StaticObject>(*mech);
    control.Attach(*mech);
    EXPECT_EQ(FirstQuad(*mech).v[0].colour, 0x12345678u) << "the buffers were made anew";
    EXPECT_EQ(mech->QuadCapacity(0), 1u);
}

TEST(QVI_StaticObject, TurnsAboutTheRectanglesMiddleByItsClock)
{
    const struct
    {
        const char* fault;
        unsigned int speed;
        int reverse;
        float degrees;
    } cases[] = {
        {"raw 0 never turns", 0, 0, 0.0f},
        {"raw 100 reversed: -40 degrees a second", 100, 1, -40.0f},
        {"raw 100: 40 degrees a second", 100, 0, 40.0f},
    };
    for (const auto& c : cases)
    {
        QVI_StaticObject object = StaticObject();
        object.rotationSpeed.SetValue(c.speed);
        object.reverse.value = c.reverse;
        object.angle = c.speed == 0 ? 25.0f : 0.0f; // what a raw 0 must not keep
        auto mech = MakeMech(object);
        // Eleven updates from 0 to 1.0 s make one second of turning, so the angle equals the speed
        // in degrees a second.
        for (int i = 0; i <= 10; ++i)
            mech->Update(i * 0.1f);
        const auto& control = ControlOf<QVI_StaticObject>(*mech);
        EXPECT_NEAR(control.angle, c.degrees, 1e-3f) << c.fault;
        const D3DXMATRIX& world = mech->BatchFrame(0)->world;
        // The middle must stay where it is, which fails if the turn is made about the origin. It
        // says nothing about the angle, so a corner is compared as well.
        const D3DXVECTOR3 middle = Transformed(world, D3DXVECTOR3(200, 100, 0));
        EXPECT_NEAR(middle.x, 200.0f, 1e-3f) << c.fault;
        EXPECT_NEAR(middle.y, 100.0f, 1e-3f) << c.fault;
        D3DXMATRIX expected;
        RotationAboutAxisThroughPoint(&expected, D3DXVECTOR3(200, 100, 0), c.degrees,
                                      D3DXVECTOR3(0, 0, 1));
        const D3DXVECTOR3 corner = Transformed(world, D3DXVECTOR3(250, 125, 0));
        const D3DXVECTOR3 wanted = Transformed(expected, D3DXVECTOR3(250, 125, 0));
        EXPECT_NEAR(corner.x, wanted.x, 1e-2f) << c.fault;
        EXPECT_NEAR(corner.y, wanted.y, 1e-2f) << c.fault;
    }
}

TEST(QVI_StaticObject, FadesWithItsTimeLine)
{
    QVI_StaticObject object = StaticObject();
    object.renderBlock.colour.colour.value = 0x0000FF;
    ScriptLine(object, kPhaseFadingIn, 0.5f);
    auto mech = MakeMech(object);
    mech->Update(0.1f);
    const Quad quad = FirstQuad(*mech);
    // Half of 255 is 127.5 and rounds up to 128, or 0x80. The red from the low byte of the
    // COLORREF moves to the third byte.
    for (const DX_V::PCT& vertex : quad.v)
        EXPECT_EQ(vertex.colour, 0x80FF0000u) << "red at half the line's intensity";
}

TEST(QVI_StaticObject, TheRegistryReadsTheRecordAsWritten)
{
    QVI_StaticObject written = StaticObject();
    written.rotationSpeed.value = 25;
    written.reverse.value = 1;
    Writer w;
    written.Write(w.archive);
    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    // A dynamic_cast of a null pointer gives null, so the check below catches both a read that
    // returned nothing and an object of another class.
    const auto* read = dynamic_cast<const QVI_StaticObject*>(object.get());
    ASSERT_NE(read, nullptr) << "\"QVI_StaticObject\" is not registered";
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(read->rotationSpeed.value, 25u);
    EXPECT_EQ(read->reverse.value, 1);
    // Corner 3 is the one at (250, 125), so its x shows that the rectangle came through with the
    // record.
    EXPECT_FLOAT_EQ(read->rectangle.corners[3].value.x, 250.0f);
    EXPECT_EQ(read->renderBlock.pictures.value.links.size(), 1u);
}

TEST(QVI_SigleObjectPath, ANewSpriteGetsALevelPathAcrossTheMiddleThird)
{
    ScreenView view = ViewOfPicture(600, 400);
    // Declared after the view it points to and so destroyed before it. It has to be in place
    // before MakeMech, because the new path is laid out from the size of the view.
    CurrentView current(&view);
    for (bool keep : {false, true})
    {
        QVI_SigleObjectPath sprite = PathSprite(0);
        sprite.keepGuid = keep ? 1 : 0;
        auto mech = MakeMech(sprite);
        auto& control = ControlOf<QVI_SigleObjectPath>(*mech);
        ASSERT_EQ(control.path.PointCount(), 2) << keep;
        const D3DXVECTOR3& first = control.path.GetPoint(0)->value;
        const D3DXVECTOR3& last = control.path.GetPoint(1)->value;
        // In a view of 600 x 400 the middle third runs from x = 200 to 400, at half the height, y
        // = 200. With keepGuid set the sprite keeps its own path from (100, 50) to (200, 50).
        EXPECT_FLOAT_EQ(first.x, keep ? 100.0f : 200.0f) << keep;
        EXPECT_FLOAT_EQ(first.y, keep ? 50.0f : 200.0f) << keep;
        EXPECT_FLOAT_EQ(last.x, keep ? 200.0f : 400.0f) << keep;
        EXPECT_EQ(control.path.Samples().size(), 2u) << keep;
        EXPECT_EQ(mech->Count(0), 1u);
    }
}

TEST(QVI_SigleObjectPath, MovesTheSameDistancePerUpdateWhateverTheFrameTime)
{
    for (float frameTime : {1.0f / 30, 1.0f / 60})
    {
        QVI_SigleObjectPath sprite = PathSprite(0);
        auto mech = MakeMech(sprite);
        GivePicture(ControlOf<QVI_SigleObjectPath>(*mech), 40, 20);
        for (int i = 1; i <= 30; ++i)
            mech->Update(i * frameTime);
        // The step belongs to the update and not to the time passed: 30 x 0.1 takes the sprite
        // from 100 to 103 at both frame rates.
        EXPECT_NEAR(FirstQuad(*mech).MidX(), 103.0f, 1e-3f) << "30 updates of 0.1 at " << frameTime;
    }
}

TEST(QVI_SigleObjectPath, OrientationsTurnOrMirrorTheSpriteByItsTravel)
{
    const struct
    {
        const char* fault;
        int orientation;
        bool back;      // on the way back, towards -x
        // An upright 10 x 5 quad has vertex 0 at (-5, 2.5). Mirroring turns the sign of x alone,
        // while following the travel gives (-5, -2.5) towards +x and the half turn of that, (5,
        // 2.5), towards -x. The path is level, so orientation 3 never sees travel towards +y here.
        float v0x, v0y; // vertex 0 relative to the sprite's centre
    } cases[] = {
        {"upright", 0, false, -5, 2.5f},
        {"upright on the way back too", 0, true, -5, 2.5f},
        {"mirrored towards -x", 2, true, 5, 2.5f},
        {"not mirrored towards +x", 2, false, -5, 2.5f},
        {"along the travel towards +x", 1, false, -5, -2.5f},
        {"along the travel towards -x", 1, true, 5, 2.5f},
        {"mirrored top to bottom only towards +y", 3, false, -5, 2.5f},
    };
    for (const auto& c : cases)
    {
        QVI_SigleObjectPath sprite = PathSprite(c.orientation);
        // Raw speeds are tenths of a unit per step. Raw 100 moves 10, to x = 110; raw 1500 moves
        // 150 on a path 100 long, so the sprite turns at the end and is 50 back, at x = 150.
        sprite.pathSpeed.SetValue(c.back ? 1500 : 100); // 150 a step: past the end and back
        auto mech = MakeMech(sprite);
        GivePicture(ControlOf<QVI_SigleObjectPath>(*mech), 20, 10); // 10 x 5 at 50 %
        mech->Update(0.1f);
        const Quad quad = FirstQuad(*mech);
        // Vertices 0 and 3 are opposite corners, so their mean is the centre even when the quad is
        // turned.
        const float cx = (quad.v[0].x + quad.v[3].x) / 2;
        const float cy = (quad.v[0].y + quad.v[3].y) / 2;
        EXPECT_NEAR(cx, c.back ? 150.0f : 110.0f, 1e-3f) << c.fault;
        EXPECT_NEAR(quad.v[0].x - cx, c.v0x, 1e-3f) << c.fault;
        EXPECT_NEAR(quad.v[0].y - cy, c.v0y, 1e-3f) << c.fault;
    }
}

TEST(QVI_SigleObjectPath, SizesInWholePixelsAndStaysUprightOnAOnePointPath)
{
    QVI_SigleObjectPath sprite;
    sprite.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(100, 50, 0)), nullptr);
    // A single point gives no direction of travel to turn along. The sprite must then stay
    // upright, not shrink to nothing.
    sprite.orientation.value = QVI_SigleObjectPath::kAlongTravel;
    sprite.renderBlock.particleSize.value = 50;
    auto mech = MakeMech(sprite);
    GivePicture(ControlOf<QVI_SigleObjectPath>(*mech), 33, 21); // 16 x 10 at 50 %
    mech->Update(0.1f);
    const Quad quad = FirstQuad(*mech);
    // 33 x 50 / 100 is 16.5 and 21 x 50 / 100 is 10.5, both cut to whole pixels. Half of 16 to the
    // left of x = 100 puts the left side at 92.
    EXPECT_FLOAT_EQ(quad.v[2].x - quad.v[0].x, 16.0f) << "33 x 50 / 100 in whole numbers";
    EXPECT_FLOAT_EQ(quad.v[0].y - quad.v[1].y, 10.0f) << "a zero direction left no quad";
    EXPECT_FLOAT_EQ(quad.v[0].x, 92.0f);
}

TEST(QVI_SigleObjectPath, ARestartSendsTheSpriteBackToTheStart)
{
    QVI_SigleObjectPath sprite = PathSprite(0);
    auto mech = MakeMech(sprite);
    GivePicture(ControlOf<QVI_SigleObjectPath>(*mech), 20, 10);
    for (int i = 1; i <= 50; ++i)
        mech->Update(i * 0.02f);
    EXPECT_NEAR(FirstQuad(*mech).MidX(), 105.0f, 1e-3f);
    mech->Restart();
    // The time runs on from 1.0 s, and the first update after the restart already moves one step,
    // so the sprite is at 100.1 and not at 100.
    mech->Update(1.1f);
    EXPECT_NEAR(FirstQuad(*mech).MidX(), 100.1f, 1e-3f);
}

TEST(QVI_SigleObjectPath, TheRegistryReadsTheRecordAsWritten)
{
    QVI_SigleObjectPath written = PathSprite(2);
    written.pathSpeed.value = 30;
    Writer w;
    written.Write(w.archive);
    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* read = dynamic_cast<const QVI_SigleObjectPath*>(object.get());
    ASSERT_NE(read, nullptr) << "\"QVI_SigleObjectPath\" is not registered";
    // Nothing left over means that the reader took the whole record, the base records included.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(read->pathSpeed.value, 30u);
    EXPECT_EQ(read->orientation.value, 2);
    ASSERT_EQ(read->path.PointCount(), 2);
    EXPECT_EQ(read->renderBlock.particleSize.value, 50u);
}

// The records laid out by hand from their tables, every field a value of its own, down to the
// systems' base record: a reader that takes two fields in the wrong order, or a base record's
// fields in place of its own, is caught.
TEST(QVI_StaticObject, EachFieldOfTheRecordIsReadFromItsPlace)
{
    Writer w;
    // A record nests from the derived class down: header and own fields first, then the header and
    // fields of the class below, and the systems' base record last.
    w.archive.WriteRecordHeader(u"QVI_StaticObject", 1);
    QN_IOF_Virtual& s = w.stream;
    s.WriteUInt(101); // rotation speed
    s.WriteInt(2);    // reverse
    w.archive.WriteRecordHeader(u"QVI_SingleParticle", 1);
    for (int i = 0; i < 12; ++i)
        s.WriteFloat(103.0f + i); // rectangle: four corners of x, y, z
    // Naming the class in the call bypasses virtual dispatch, so just the base record is written,
    // without anything CountingSystem might add.
    CountingSystem().QVI_ParticleSystemCtrl::Write(w.archive);

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* read = dynamic_cast<const QVI_StaticObject*>(object.get());
    ASSERT_NE(read, nullptr) << "read out of step";
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(read->rotationSpeed.value, 101u);
    EXPECT_EQ(read->reverse.value, 2);
    for (int corner = 0; corner < 4; ++corner)
    {
        // Three floats per corner: corner 2 starts at 103 + 6 = 109 and must read (109, 110, 111).
        const float first = 103.0f + 3 * corner;
        EXPECT_EQ(read->rectangle.corners[corner].value, D3DXVECTOR3(first, first + 1, first + 2))
            << "corner " << corner;
    }
}

TEST(QVI_SigleObjectPath, EachFieldOfTheRecordIsReadFromItsPlace)
{
    Writer w;
    w.archive.WriteRecordHeader(u"QVI_SigleObjectPath", 1);
    QN_IOF_Virtual& s = w.stream;
    s.WriteUInt(101); // path speed
    s.WriteInt(3);    // orientation
    w.archive.WriteRecordHeader(u"QVI_ParticlePathCtrl", 1);
    // The count comes before the coordinates and tells the reader how many to take: two points are
    // six floats, 103 to 108.
    s.WriteInt(2); // points
    for (int i = 0; i < 6; ++i)
        s.WriteFloat(103.0f + i);
    CountingSystem().QVI_ParticleSystemCtrl::Write(w.archive);

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    const auto* read = dynamic_cast<const QVI_SigleObjectPath*>(object.get());
    ASSERT_NE(read, nullptr) << "read out of step";
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(read->pathSpeed.value, 101u);
    EXPECT_EQ(read->orientation.value, 3);
    ASSERT_EQ(read->path.PointCount(), 2);
    EXPECT_EQ(read->path.Points()[0]->value, D3DXVECTOR3(103, 104, 105));
    EXPECT_EQ(read->path.Points()[1]->value, D3DXVECTOR3(106, 107, 108));
}
