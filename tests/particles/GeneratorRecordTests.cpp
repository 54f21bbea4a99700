// The generators' records: what older versions stand for, where each reader stops, the round
// trip of every base and animation, and the registered names; the textured generator's picture
// information, background need and blend composites.
#include "particles/animations/BrownAnimation.h"
#include "particles/animations/PathAnimation.h"
#include "particles/animations/StaticAnimation.h"
#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace generator_test;
using timing_test::Bytes;
using timing_test::Reader;

namespace
{
// Records are built byte by byte, or taken from a filled generator, then read into a fresh object
// whose fields or rewritten bytes are checked. Records nest: a class's own fields come first and
// its base's record follows under a header of its own, so one value too many or too few puts the
// base out of step. Hand-laid records pin the place of a value and what an older version stands
// for, while the round trips pin that writer and reader agree. The last tests leave records aside
// and look at live objects: picture information, blend modes, and what a clone or a copy keeps.
bool ReadAsParticleGenerator(const Bytes& bytes, QN_ParticleGenerator& generator)
{
    Reader reader(bytes);
    int version = 0;
    // The header must be read first because it fills in the version that Read needs, and && keeps
    // that order. The qualified call bypasses virtual dispatch, so only the base part is parsed
    // even though the caller passes a textured generator. Bytes left over count as failure, so a
    // reader that stops early is caught too.
    return reader.archive.ReadRecordHeader(version) &&
           generator.QN_ParticleGenerator::Read(reader.archive, version) && reader.Remaining() == 0;
}

// Compares bytes rather than fields: the object is written, read into a default-constructed one
// and written again. X therefore needs a default constructor, and a field that the writer leaves
// out goes unnoticed here.
template <class X>
void ExpectSameRecordAfterReading(const X& written, const char* what)
{
    const std::vector<uint8_t> bytes = RecordOf(written);
    X read;
    // A failed ASSERT returns from this helper only, not from the calling test, so the classes
    // after it are still tried. The name in the message tells which class failed.
    ASSERT_TRUE(ReadRecordInto(bytes, read)) << what;
    EXPECT_EQ(RecordOf(read), bytes) << what;
}

// Sets the fields shared by the textured generators, so that each round trip carries a position,
// an image link and an effect as well as plain numbers. It is a template because the callers pass
// different concrete classes; each then adds its own fields.
template <class X>
void FillTextured(X& generator)
{
    generator.name = u"textured";
    generator.lifetime.value = 12;
    generator.rate.value = 33;
    generator.size.value = 4;
    generator.speed.value = 90;
    generator.trailFlag.value = 1;
    generator.particles.emplace_back(1.0f, -2.0f, 3.5f);
    generator.imageLinks.push_back(QN_ImageFileLink(QN_FileLink3(FileLinkValue{u"C:\\b.png", 9})));
    generator.effectLink = QN_HLSLEffectFile(252, u"common_res.dll");
    generator.colour1.colour.value = 0x102030;
    generator.colour1.transparency.value = 25;
    generator.colour2.colour.value = 0x405060;
    generator.blendMode.value = 3;
    generator.verticalMirror.value = 1;
    generator.moduleImages = 1;
}

// As a template function it can be stored as a plain function pointer, which lets a table row
// carry the class it expects. A null object gives false.
template <class X>
bool IsA(QN_ABObj_Constructor* object)
{
    return dynamic_cast<X*>(object) != nullptr;
}
} // namespace

TEST(GeneratorRecord, OlderVersionsStandForTheFirstEmissionValues)
{
    // Versions 1 and 2 must both come out as lifetime 20, rate 30 and zeros for the rest, and
    // differ only in the position count, 0 against 1. Version 3 has distinct numbers, so a mix-up
    // between two of its fields shows.
    const struct
    {
        int version;
        size_t positions;
        unsigned int lifetime, rate, size, speed;
        int trail;
    } cases[] = {
        {1, 0, 20, 30, 0, 0, 0},
        {2, 1, 20, 30, 0, 0, 0},
        {3, 1, 7, 40, 9, 11, 1},
    };
    for (const auto& c : cases)
    {
        TestTexGenerator generator;
        // The fields start at 1 to 5, which no row expects in the same field. A reader that leaves
        // a field alone for an old version, instead of giving it the value that version stands
        // for, then fails.
        generator.lifetime.SetValue(1);
        generator.rate.SetValue(2);
        generator.size.SetValue(3);
        generator.speed.SetValue(4);
        generator.trailFlag.value = 5;
        ASSERT_TRUE(ReadAsParticleGenerator(ParticleGeneratorRecord(c.version), generator))
            << "version " << c.version;
        EXPECT_EQ(generator.particles.size(), c.positions) << "version " << c.version;
        EXPECT_EQ(generator.lifetime.Result(), static_cast<float>(c.lifetime));
        EXPECT_EQ(generator.rate.value, c.rate) << "version " << c.version;
        EXPECT_EQ(generator.size.Result(), static_cast<float>(c.size));
        EXPECT_EQ(generator.speed.Result(), static_cast<float>(c.speed));
        EXPECT_EQ(generator.trailFlag.value, c.trail) << "version " << c.version;
        EXPECT_EQ(generator.speedFactor.Result(), 1.0f) << "not stored: raw 50";
    }
}

TEST(GeneratorRecord, TheTexturedRecordGainsMirrorsAndTheModuleFlagByVersion)
{
    for (int version = 1; version <= 3; ++version)
    {
        TestTexGenerator generator;
        // Both mirrors start at 7 so that version 1, which has no mirrors, must actively reset
        // them to 0; a reader that skipped them would leave the 7.
        generator.verticalMirror.value = 7;
        generator.horizontalMirror.value = 7;
        ASSERT_TRUE(ReadRecordInto(TexGeneratorRecord(version), generator)) << version;
        // Must be an ASSERT, since the next line indexes the first link and would run off an empty
        // vector.
        ASSERT_EQ(generator.imageLinks.size(), 1u);
        EXPECT_EQ(generator.imageLinks[0].Path(), u"C:\\a.png");
        EXPECT_EQ(generator.effectLink.Stamp(), 116);
        EXPECT_EQ(generator.colour1.colour.value, 0x00112233u);
        EXPECT_EQ(generator.colour1.Alpha(), 153) << "opacity 40 % notified: 255 - 102";
        EXPECT_EQ(generator.colour2.Alpha(), 0);
        EXPECT_EQ(generator.blendMode.value, 2);
        // Mirrors count from version 2 and the module flag from version 3. Version 2 thus gives
        // mirrors 1 and module flag 0.
        EXPECT_EQ(generator.verticalMirror.value, version >= 2 ? 1 : 0) << version;
        EXPECT_EQ(generator.horizontalMirror.value, version >= 2 ? 1 : 0) << version;
        EXPECT_EQ(generator.moduleImages, version >= 3 ? 1 : 0) << version;
        EXPECT_EQ(generator.lifetime.Result(), 20.0f) << "the version 1 generator record";
    }
}

TEST(GeneratorRecord, AVersion1SingleRectangleSkipsTwoFloats)
{
    for (int version = 1; version <= 2; ++version)
    {
        // The twelve floats 0 to 11 make four corners of three coordinates, so the last corner is
        // (9, 10, 11).
        Bytes bytes = Bytes().Header(u"QN_SingleRectGN", version);
        for (int i = 0; i < 12; ++i)
            bytes.F32(static_cast<float>(i));
        // Version 1 has two more floats between the corners and the base record. If they were not
        // skipped, the base would start reading its header at the 100.
        if (version == 1)
            bytes.F32(100).F32(200);
        bytes.Append(StaticGeneratorRecord());
        TestSingleRect generator;
        ASSERT_TRUE(ReadRecordInto(bytes, generator)) << "version " << version;
        EXPECT_EQ(generator.rectangle.corners[3].value, D3DXVECTOR3(9, 10, 11));
        // The position comes from the base record behind the rectangle, so getting it right in
        // both versions shows that the reader was in step when it reached the base.
        EXPECT_EQ(generator.position.value, D3DXVECTOR3(4, 5, 6)) << "version " << version;
    }
}

TEST(GeneratorRecord, AVersion1OriginRecordHasNoSpread)
{
    const Bytes bytes = Bytes()
                            .Header(u"QN_ParticleOriginGenerator", 1)
                            .U32(100)
                            .U32(10)
                            .U32(3)
                            .U32(90)
                            .U32(50)
                            .Append(StaticGeneratorRecord());
    // The direction comes out as 90 only if the 3 before it has been consumed. The spread has no
    // value in this version and must be 0.
    TestOriginGenerator generator;
    ASSERT_TRUE(ReadRecordInto(bytes, generator));
    EXPECT_EQ(generator.life.Result(), 4.0f) << "raw 100 x 0.04";
    EXPECT_EQ(generator.count.value, 10u);
    EXPECT_EQ(generator.direction.value, 90u);
    EXPECT_EQ(generator.direction.spread.value, 0u);
    EXPECT_EQ(generator.originSpeed.value, 50u);
}

TEST(GeneratorRecord, EveryBaseAndAnimationReadsBackWhatItWrote)
{
    // Each block fills the shared fields first and then those of its own class. A field added to a
    // class's record needs a value here as well, or its round trip carries only the default.
    TestStaticGenerator placed;
    FillTextured(placed);
    placed.position.value = D3DXVECTOR3(10, 20, 30);
    ExpectSameRecordAfterReading(placed, "static generator");

    TestRegionGenerator region;
    FillTextured(region);
    region.region.SetCentred(40, 30, D3DXVECTOR3(20, 15, 0));
    ExpectSameRecordAfterReading(region, "region generator");

    TestStringGenerator string;
    FillTextured(string);
    string.start.value = D3DXVECTOR3(1, 2, 3);
    string.end.value = D3DXVECTOR3(4, 5, 6);
    ExpectSameRecordAfterReading(string, "string generator");

    TestOriginGenerator origin;
    FillTextured(origin);
    origin.life.value = 75;
    origin.count.value = 12;
    origin.direction.value = 45;
    origin.direction.spread.value = 30;
    origin.originSpeed.value = 60;
    ExpectSameRecordAfterReading(origin, "origin generator");

    QN_StaticAnimation still;
    FillTextured(still);
    still.rectangle.SetCentred(64, 32, D3DXVECTOR3(100, 50, 0));
    still.animationSpeed.value = 150;
    still.reverse.value = 1;
    ExpectSameRecordAfterReading(still, "static animation");

    QN_BrownAnimation brown;
    FillTextured(brown);
    brown.count.value = 12;
    brown.pictureScale.value = 50;
    brown.motionScale.value = 25;
    brown.changePeriod.value = 10;
    brown.steerTime.value = 20;
    brown.animationSpeed.value = 80;
    ExpectSameRecordAfterReading(brown, "Brownian animation");

    QN_PathAnimtion path;
    FillTextured(path);
    // The path needs real points, since their number is part of the record: two points are written
    // as a count followed by their coordinates.
    path.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(1, 2, 0)), nullptr);
    path.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(50, 60, 0)), nullptr);
    path.pathSpeed.value = 20;
    path.pictureScale.value = 30;
    path.orientation.value = 2;
    path.pathHorizontalMirror.value = 1;
    ExpectSameRecordAfterReading(path, "path animation");
}

TEST(GeneratorRecord, Version1AnimationsKeepTheirAnimationSpeed)
{
    // The base record both animations could build on; taken in threes, its floats are the corners
    // (0,0,0), (0,1,0), (1,0,0) and (1,1,0) of a unit square. Only the Brownian record uses it, as
    // the path record has a path base instead.
    const Bytes tail = Bytes()
                           .Header(u"QN_ParticleRctRgnGenerator", 1)
                           .F32(0)
                           .F32(0)
                           .F32(0)
                           .F32(0)
                           .F32(1)
                           .F32(0)
                           .F32(1)
                           .F32(0)
                           .F32(0)
                           .F32(1)
                           .F32(1)
                           .F32(0)
                           .Append(TexGeneratorRecord(1));
    // Five numbers stand before the base, where version 2 has six: the animation speed is missing.
    // It must still come out as factor 1, and a reader expecting the sixth number would eat into
    // the base's header.
    const Bytes brownRecord =
        Bytes().Header(u"QN_BrownAnimation", 1).U32(5).U32(100).U32(25).U32(0).U32(0).Append(tail);
    QN_BrownAnimation brown;
    ASSERT_TRUE(ReadRecordInto(brownRecord, brown));
    EXPECT_EQ(brown.count.value, 5u);
    EXPECT_EQ(brown.animationSpeed.Result(), 1.0f);
    // Raw 100 is factor 1 for the picture scale, while the motion scale reaches 1 at raw 25. The
    // two fields use different steps, so their raw values cannot be swapped.
    EXPECT_EQ(brown.pictureScale.Result(), 1.0f);
    EXPECT_EQ(brown.motionScale.Result(), 1.0f);
    // Change period and steer time raw 0: P = 0.25 s and T = 0.02 s.
    EXPECT_EQ(brown.changePeriod.Result(), 0.25f);
    EXPECT_EQ(brown.steerTime.Result(), 0.02f);

    // Path speed, size, orientation, vertical and horizontal mirror come first, again with no
    // animation speed. The base then holds the count 2 and the points (0,0,0) and (10,0,0).
    const Bytes pathRecord = Bytes()
                                 .Header(u"QN_PathAnimtion", 1)
                                 .U32(20)
                                 .U32(100)
                                 .I32(2)
                                 .I32(0)
                                 .I32(1)
                                 .Append(Bytes()
                                             .Header(u"QN_PathGenerator", 1)
                                             .I32(2)
                                             .F32(0)
                                             .F32(0)
                                             .F32(0)
                                             .F32(10)
                                             .F32(0)
                                             .F32(0)
                                             .Append(TexGeneratorRecord(1)));
    QN_PathAnimtion path;
    ASSERT_TRUE(ReadRecordInto(pathRecord, path));
    EXPECT_EQ(path.path.PointCount(), 2);
    EXPECT_EQ(path.pathSpeed.value, 20u) << "stored as it stands";
    // The factor 3 belongs to cloning, not to reading. A reader that applied it would leave 60 in
    // the raw value, and the clone would then scale it a second time.
    const auto clone = path.Clone();
    EXPECT_EQ(static_cast<QN_PathAnimtion&>(*clone).pathSpeed.Result(), 60.0f)
        << "raw 20 x 3 in the runtime clone";
    EXPECT_EQ(path.orientation.value, 2);
    EXPECT_EQ(path.pathHorizontalMirror.value, 1);
    EXPECT_EQ(path.animationSpeed.Result(), 1.0f);
}

// The animations' current records laid out by hand from their tables, every own field a value of
// its own: a reader that takes two of them in the wrong order (and a writer that writes them so)
// is caught, which the round trip above cannot see.
TEST(GeneratorRecord, EachFieldOfTheAnimationsCurrentRecordsIsReadFromItsPlace)
{
    // Three records lie inside one another here: animation, rectangle, static generator. The
    // innermost is appended first, so the Bytes are built from the inside out.
    Bytes rectangle = Bytes().Header(u"QN_SingleRectGN", 2);
    for (int i = 0; i < 12; ++i)
        rectangle.F32(static_cast<float>(i));
    rectangle.Append(StaticGeneratorRecord());
    QN_StaticAnimation still;
    ASSERT_TRUE(ReadRecordInto(
        Bytes().Header(u"QN_StaticAnimation", 1).U32(101).I32(2).Append(rectangle), still));
    EXPECT_EQ(still.animationSpeed.value, 101u);
    EXPECT_EQ(still.reverse.value, 2);
    EXPECT_EQ(still.rectangle.corners[3].value, D3DXVECTOR3(9, 10, 11)) << "the base out of step";

    Bytes region = Bytes().Header(u"QN_ParticleRctRgnGenerator", 1);
    for (int i = 0; i < 12; ++i)
        region.F32(static_cast<float>(i));
    region.Append(TexGeneratorRecord(1));
    QN_BrownAnimation brown;
    ASSERT_TRUE(ReadRecordInto(Bytes()
                                   .Header(u"QN_BrownAnimation", 2)
                                   .U32(101) // count
                                   .U32(102) // size
                                   .U32(103) // motion scale
                                   .U32(104) // change period
                                   .U32(105) // steer time
                                   .U32(106) // animation speed
                                   .Append(region),
                               brown));
    EXPECT_EQ(brown.count.value, 101u);
    EXPECT_EQ(brown.pictureScale.value, 102u);
    EXPECT_EQ(brown.motionScale.value, 103u);
    EXPECT_EQ(brown.changePeriod.value, 104u);
    EXPECT_EQ(brown.steerTime.value, 105u);
    EXPECT_EQ(brown.animationSpeed.value, 106u);

    // The mirrors get 4 and 5 rather than 1 and 1, because two equal flags would hide a swap. The
    // reader has to store them unchanged for this check to work.
    QN_PathAnimtion path;
    ASSERT_TRUE(ReadRecordInto(Bytes()
                                   .Header(u"QN_PathAnimtion", 2)
                                   .U32(101) // path speed
                                   .U32(102) // size
                                   .I32(3)   // orientation
                                   .I32(4)   // vertical mirror
                                   .I32(5)   // horizontal mirror
                                   .U32(106) // animation speed
                                   .Append(Bytes()
                                               .Header(u"QN_PathGenerator", 1)
                                               .I32(1)
                                               .F32(107)
                                               .F32(108)
                                               .F32(109)
                                               .Append(TexGeneratorRecord(1))),
                               path));
    EXPECT_EQ(path.pathSpeed.value, 101u);
    EXPECT_EQ(path.pictureScale.value, 102u);
    EXPECT_EQ(path.orientation.value, 3);
    EXPECT_EQ(path.pathVerticalMirror.value, 4);
    EXPECT_EQ(path.pathHorizontalMirror.value, 5);
    EXPECT_EQ(path.animationSpeed.value, 106u);
    // The count must hold before the first point is dereferenced on the next line.
    ASSERT_EQ(path.path.PointCount(), 1);
    EXPECT_EQ(path.path.Points()[0]->value, D3DXVECTOR3(107, 108, 109));
}

TEST(GeneratorRecord, TheAnimationsAreReadByTheirClassNames)
{
    QN_StaticAnimation still;
    QN_BrownAnimation brown;
    QN_PathAnimtion path;
    const struct
    {
        const char* name;
        std::vector<uint8_t> record;
        // Points to the matching IsA instantiation, so one loop can check three different classes.
        bool (*isRightClass)(QN_ABObj_Constructor*);
    } cases[] = {
        {"QN_StaticAnimation", RecordOf(still), IsA<QN_StaticAnimation>},
        {"QN_BrownAnimation", RecordOf(brown), IsA<QN_BrownAnimation>},
        {"QN_PathAnimtion", RecordOf(path), IsA<QN_PathAnimtion>},
    };
    for (const auto& c : cases)
    {
        ResourceBuffer buffer(c.record.data(), c.record.size());
        QN_IOF_R stream(&buffer);
        InArchive archive(&stream);
        // The class is chosen from the name in the record's header, so the caller does not say
        // what it expects. An empty buffer afterwards shows that the whole chain of base records
        // was read as well.
        auto object = archive.ReadObjectByClassName();
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_TRUE(c.isRightClass(object.get())) << c.name;
        EXPECT_EQ(buffer.Remaining(), 0u) << c.name;
    }
    // A name missing from the registry yields null. These bases occur only as inner records, read
    // by the class that derives from them, so none of them should be creatable by name.
    for (const char16_t* base :
         {u"QN_ParticleGenerator", u"QN_TexParticleGenerator", u"QN_StaticGenerator",
          u"QN_SingleRectGN", u"QN_PathGenerator", u"QN_ParticleOriginGenerator"})
        EXPECT_EQ(ClassRegistry::Instance().Find(base), nullptr) << "bases are not registered";
}

// The path alone does not identify the effect: FillTextured uses the same common_res.dll with
// stamp 252, so the stamp has to be checked too.
TEST(GeneratorRecord, TheStaticAnimationDrawsWithEffect116ByDefault)
{
    const QN_StaticAnimation still;
    EXPECT_EQ(still.effectLink.Path(), u"common_res.dll");
    EXPECT_EQ(still.effectLink.Stamp(), 116);
    EXPECT_EQ(still.animationSpeed.Result(), 0.01f);
}

TEST(TexturedGenerator, ImageInfoNamesTheFirstLinkAndItsModuleFlag)
{
    TestTexGenerator generator;
    generator.moduleImages = 1;
    // The module flag is already 1 at this point, yet the mode must be 0 because there is no link
    // it could apply to.
    const ImageInfo none = generator.GetImageInfo(0);
    EXPECT_EQ(none.link, nullptr);
    EXPECT_EQ(none.mode, 0) << "no flag without a link";
    EXPECT_EQ(none.scale, 1.0f);

    generator.imageLinks.resize(2);
    const ImageInfo first = generator.GetImageInfo(0);
    // The link is a pointer into the generator's own vector, not a copy. It holds only until
    // imageLinks is resized or the generator goes away.
    EXPECT_EQ(first.link, &generator.imageLinks[0]);
    EXPECT_EQ(first.mode, 1);
    EXPECT_EQ(first.flag, 0);
}

TEST(TexturedGenerator, OnlyScreenAndColourDodgeReadThePictureBelow)
{
    // Modes 0 to 3 have a composite; 4 and -1 lie just outside on either side and must give null
    // and need no background. For the valid modes, the generator's answer and the composite's own
    // flag must agree.
    const struct
    {
        int mode;
        const char* technique; // null: no composite
        bool readsPicture;
    } table[] = {
        {0, "CommonTex", false},    {1, "Blend_ScreenTex", true}, {2, "Blend_ColorDodgeTex", true},
        {3, "Blend_SumTex", false}, {4, nullptr, false},          {-1, nullptr, false},
    };
    for (const auto& row : table)
    {
        TestTexGenerator generator;
        generator.blendMode.value = row.mode;
        EXPECT_EQ(generator.NeedsBackground(), row.readsPicture) << "mode " << row.mode;
        const BlendComposite* composite = BlendCompositeOf(row.mode);
        if (!row.technique)
        {
            EXPECT_EQ(composite, nullptr) << "mode " << row.mode;
            // Leaves the row here, since the checks below dereference the composite.
            continue;
        }
        ASSERT_NE(composite, nullptr) << "mode " << row.mode;
        EXPECT_STREQ(composite->technique, row.technique);
        EXPECT_EQ(composite->readsPicture, row.readsPicture) << "mode " << row.mode;
    }
}

TEST(TexturedGenerator, EveryObjectGetsItsOwnMaskKeyAndACopyKeepsIt)
{
    // Declared first, so it exists before the generators and the object and is destroyed after
    // them.
    timing_test::FakePlatform platform;
    TestTexGenerator first, second;
    EXPECT_NE(std::memcmp(&first.targetKey.guid, &second.targetKey.guid, sizeof(GUID)), 0);
    auto object = MakeObject(first);
    // A reference into the object, so the object must outlive it. The clone carries the same key
    // as its source but points to the object it now belongs to.
    const auto& clone = GeneratorOf<TestTexGenerator>(*object);
    EXPECT_EQ(std::memcmp(&clone.targetKey.guid, &first.targetKey.guid, sizeof(GUID)), 0);
    EXPECT_EQ(clone.renderObject, object.get());
    // Copying from the attached clone is the telling case: a plain memberwise copy would carry the
    // render object pointer along.
    const TestTexGenerator copyOfClone(clone);
    EXPECT_EQ(copyOfClone.renderObject, nullptr) << "a copy is attached to nothing";
}
