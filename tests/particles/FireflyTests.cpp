/*
 * Checks a particle system whose fireflies leave trails, from its stored records to the quads it
 * draws. The helpers write tracer blocks and whole firefly records by hand, and the archive turns
 * a record back into an object by its class name. Other tests drive the tracer directly with a
 * fixed list of fireflies and follow the number, speed and age of the trails, or run the complete
 * system and look at its two batches. Parameters are set as raw integers and checked as mapped
 * values, so the expected numbers depend on each parameter's scale.
 */
#include "particles/systems/Firefly.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace particle_test;

namespace
{
float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

QN_ImageFileLink Picture(const char16_t* path)
{
    return QN_ImageFileLink(QN_FileLink3(path));
}

// A tracer block of the given version: its render block (from version 2) with
// a particle size of 33 and fades of its own, rate 150, lifetime 250, the trail
// size 21 (version 1 only), circle scale 40, spread 75, gravity reversed.
void WriteTracerBlock(Writer& w, int version)
{
    QN_IOF_Virtual& s = w.stream;
    s.WriteInt(version);
    // The fields have no names in the stream, so the order of the writes is the format. A version
    // 1 block has no render block and carries its trail size as a plain number between the
    // lifetime and the circle scale instead.
    if (version >= 2)
    {
        ParticleRenderBlock block;
        block.particleSize.value = 33;
        block.sizeFadeIn.value = 40;
        block.sizeFadeOutStart.value = 60;
        block.opacityFadeIn.value = 25;
        block.opacityFadeOutStart.value = 70;
        s.WriteInt(ParticleRenderBlock::kVersion);
        s.WriteWString(u"Sphere");
        block.Write(w.archive);
    }
    // Raw values: the rate of 150 is read back as 30 a second, the lifetime of 250 as 2.5 s, the
    // circle scale of 40 as 0.4 and the spread of 75 as 75 x 0.02 - 1 = 0.5.
    s.WriteUInt(150);
    s.WriteUInt(250);
    if (version == 1)
        s.WriteUInt(21);
    s.WriteUInt(40);
    s.WriteUInt(75);
    s.WriteInt(1);
}

std::vector<uint8_t> TracerBlock(int version)
{
    Writer w;
    WriteTracerBlock(w, version);
    return w.Bytes();
}

// A firefly record of the given version: a version 1 tracer block and the
// Brownian record of a system with the given main pictures, effect and colour.
std::vector<uint8_t> FireflyRecord(int version, const std::vector<QN_ImageFileLink>& pictures)
{
    Writer w;
    w.archive.WriteRecordHeader(u"QVI_Firefly", version);
    // The tracer block stands before the Brownian record and is of version 1 whatever the version
    // of the firefly record, so a version 2 record made here also brings a tracer without
    // pictures.
    WriteTracerBlock(w, 1);
    QVI_BrownAnimation base;
    base.population.value = 12;
    ParticleRenderBlock& look = base.renderBlock;
    // The look is stored once, in the main block. Reading a version 1 record has to pass it on to
    // the trails, which is why it is given an effect, a colour and a transparency to recognise.
    look.pictures.value.links = pictures;
    look.effectLink = QN_HLSLEffectFile(185, u"common_res.dll");
    look.colour.colour.value = 0x123456;
    look.colour.transparency.value = 40;
    base.Write(w.archive);
    return w.Bytes();
}

// Two still fireflies at (100, 100) and (300, 200).
QVI_ParticleList TwoFireflies()
{
    // The two stand more than 200 apart, so a trail found within 10 of one of them cannot belong
    // to the other.
    QVI_ParticleList fireflies;
    for (const D3DXVECTOR3& p : {D3DXVECTOR3(100, 100, 0), D3DXVECTOR3(300, 200, 0)})
    {
        QVI_ParticleList::Holder firefly(new QVI_Particle);
        firefly->Init(p);
        fireflies.Append(firefly);
    }
    return fireflies;
}
} // namespace

TEST(QVI_ParticleTracer, BlockVersionsReadTheirFieldsAndOlderOnesSetTheLegacyFades)
{
    // Version 2 stores the fades 40, 60, 25 and 70 but is expected to end with 0, 0, 10 and 0,
    // just like version 1: the legacy fades replace what the block holds. From version 3 on the
    // stored ones count.
    const struct
    {
        const char* fault;
        int version;
        unsigned int size, sizeIn, sizeOutStart, opacityIn, opacityOutStart;
    } cases[] = {
        {"version 1: the trail size of its own and the legacy fades", 1, 21, 0, 0, 10, 0},
        {"version 2: its render block, the legacy fades", 2, 33, 0, 0, 10, 0},
        {"version 3: its render block's fades", 3, 33, 40, 60, 25, 70},
    };
    for (const auto& c : cases)
    {
        Reader reader(TracerBlock(c.version));
        QVI_ParticleTracer tracer;
        // Without this, a reader that left the old value alone could pass for one that sets it to
        // 0.
        tracer.renderBlock.sizeFadeOutStart.SetValue(90); // not what an older block leaves
        ASSERT_TRUE(tracer.Read(reader.archive)) << c.fault;
        // Nothing left over means that the reader took the fields of this version and no fewer,
        // which matters because other data follows the block inside a firefly record.
        EXPECT_EQ(reader.Remaining(), 0u) << c.fault;
        const ParticleRenderBlock& block = tracer.renderBlock;
        EXPECT_EQ(block.particleSize.value, c.size) << c.fault;
        EXPECT_EQ(block.sizeFadeIn.value, c.sizeIn) << c.fault;
        EXPECT_EQ(block.sizeFadeOutStart.value, c.sizeOutStart) << c.fault;
        EXPECT_EQ(block.opacityFadeIn.value, c.opacityIn) << c.fault;
        // The mapped value is compared too, since setting the raw value alone would leave the
        // result behind: 10 must give 0.1 and 25 must give 0.25.
        EXPECT_FLOAT_EQ(block.opacityFadeIn.Result(), c.opacityIn * 0.01f) << "not notified";
        EXPECT_EQ(block.opacityFadeOutStart.value, c.opacityOutStart) << c.fault;
        EXPECT_FLOAT_EQ(tracer.emission.rate.Result(), 30.0f) << c.fault;
        EXPECT_FLOAT_EQ(tracer.trailLifetime.Result(), 2.5f) << c.fault;
        EXPECT_FLOAT_EQ(tracer.circleScale.Result(), 0.4f) << c.fault;
        EXPECT_FLOAT_EQ(tracer.spread.Result(), 0.5f) << c.fault;
        EXPECT_EQ(tracer.gravityReverse.value, 1) << c.fault;
        EXPECT_EQ(tracer.gravity.Result(), 0.0f) << "the record holds no gravity";
    }
}

TEST(QVI_Firefly, AVersionOneRecordSplitsItsPicturesBetweenTheBlocks)
{
    const QN_ImageFileLink trail = Picture(u"C:\\trail.png");
    const QN_ImageFileLink fly = Picture(u"C:\\fly.png");
    // With two or more pictures the first goes to the trails and the second to the fireflies, and
    // a third is dropped. A single picture is used by both, and an empty list must not be indexed.
    // For version 2 the trails stay without pictures because the tracer block in the record has
    // none.
    const struct
    {
        const char* fault;
        int version;
        std::vector<QN_ImageFileLink> pictures, trails, fireflies;
    } cases[] = {
        {"two pictures: the first is the trails'", 1, {trail, fly}, {trail}, {fly}},
        {"three pictures: the fireflies keep the second alone",
         1,
         {trail, fly, Picture(u"C:\\x.png")},
         {trail},
         {fly}},
        {"one picture: both draw it, none dropped", 1, {trail}, {trail}, {trail}},
        {"no picture: nothing indexed", 1, {}, {}, {}},
        {"version 2 keeps the blocks as read", 2, {trail, fly}, {}, {trail, fly}},
    };
    for (const auto& c : cases)
    {
        Reader reader(FireflyRecord(c.version, c.pictures));
        const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
        // The checks for null are fatal because the object is used right after them.
        ASSERT_TRUE(object) << "\"QVI_Firefly\" is not registered";
        EXPECT_EQ(reader.Remaining(), 0u) << c.fault;
        const auto* firefly = dynamic_cast<const QVI_Firefly*>(object.get());
        ASSERT_NE(firefly, nullptr);
        EXPECT_EQ(firefly->population.value, 12u) << c.fault;
        const ParticleRenderBlock& trails = firefly->tracer.renderBlock;
        const ParticleRenderBlock& main = firefly->renderBlock;
        ASSERT_EQ(trails.pictures.value.links.size(), c.trails.size()) << c.fault;
        for (size_t i = 0; i < c.trails.size(); ++i)
            EXPECT_TRUE(trails.pictures.value.links[i].Value() == c.trails[i].Value()) << c.fault;
        ASSERT_EQ(main.pictures.value.links.size(), c.fireflies.size()) << c.fault;
        for (size_t i = 0; i < c.fireflies.size(); ++i)
            EXPECT_TRUE(main.pictures.value.links[i].Value() == c.fireflies[i].Value()) << c.fault;
        // Effect and colour are handed to the trails for version 1 only, so there is nothing to
        // compare for the other version.
        if (c.version != 1)
            continue;
        EXPECT_TRUE(trails.effectLink.Value() == main.effectLink.Value()) << c.fault;
        EXPECT_EQ(trails.colour.colour.value, 0x123456u) << c.fault;
        EXPECT_EQ(trails.colour.transparency.value, 40u) << c.fault;
        // Compares the mapped opacity as well as the raw transparency of 40, which alone would not
        // show that the mapping had followed.
        EXPECT_EQ(trails.colour.Alpha(), main.colour.Alpha()) << "the opacity's mapping";
    }
}

TEST(QVI_ParticleTracer, ATrailLifetimeOfZeroStopsBirthsWhileOldTrailsLiveOn)
{
    QVI_ParticleTracer tracer;
    tracer.emission.rate.SetValue(100); // 20 a second per firefly
    tracer.trailLifetime.SetValue(100); // one second
    tracer.spread.SetValue(100);        // outward
    tracer.circleScale.SetValue(100);
    const QVI_ParticleList fireflies = TwoFireflies();
    // At 20 a second, half a second brings 10 trails for each of the two fireflies. They are also
    // moved and aged by this step, so they are 0.5 s old afterwards.
    tracer.EmitTrails(10.0f, 0.5f, fireflies);
    ASSERT_EQ(tracer.trails.Size(), 20u) << "ten a firefly in half a second";
    for (const QVI_ParticleList::Holder& trail : tracer.trails)
    {
        const float nearest = std::min(Length(trail->position - D3DXVECTOR3(100, 100, 0)),
                                       Length(trail->position - D3DXVECTOR3(300, 200, 0)));
        // Born within the circle of diameter 10, then half a second at up to 10
        // a second.
        EXPECT_LE(nearest, 5.0f + 5.0f + 1e-3f);
    }
    // Taken by value, because the particle moves on in the next step. The fatal size check above
    // makes sure that there is a first trail.
    const D3DXVECTOR3 before = (*tracer.trails.begin())->position;

    tracer.trailLifetime.SetValue(0);
    // The trails are now 0.75 s old and must live on although the parameter is 0: they keep the
    // second they were born with. With no births and no deaths the first trail is still the same
    // one, so its path can be measured.
    tracer.EmitTrails(10.0f, 0.25f, fireflies);
    EXPECT_EQ(tracer.trails.Size(), 20u) << "births without a lifetime, or deaths too soon";
    const D3DXVECTOR3 after = (*tracer.trails.begin())->position;
    EXPECT_NEAR(Length(after - before), Length((*tracer.trails.begin())->velocity) * 0.25f, 1e-3f)
        << "the old trails stopped moving";
    // Now 1.25 s old, the trails are past their lifetime of one second, and no new ones take their
    // place.
    tracer.EmitTrails(10.0f, 0.5f, fireflies);
    EXPECT_TRUE(tracer.trails.Empty()) << "trails outlived their second";
}

TEST(QVI_ParticleTracer, TheSpreadSetsTheTrailsVelocity)
{
    const D3DXVECTOR3 source(100, 100, 0);
    const struct
    {
        const char* fault;
        unsigned int raw; // k = raw x 0.02 - 1
        float k;
    } cases[] = {
        {"k 0: still", 50, 0.0f},
        {"k 1: outward, up to the spread length a lifetime", 100, 1.0f},
        {"k -1: back to the source within a lifetime", 0, -1.0f},
    };
    for (const auto& c : cases)
    {
        QVI_ParticleTracer tracer;
        tracer.trailLifetime.SetValue(200); // two seconds
        tracer.spread.SetValue(c.raw);
        ASSERT_NEAR(tracer.spread.Result(), c.k, 1e-6f) << c.fault;
        // Repeated because the outward speed is random up to a limit, so a single trail could stay
        // below it by chance.
        for (int i = 0; i < 50; ++i)
        {
            QVI_Particle trail;
            // The offset (3, 4) has length 5. Flying back within the lifetime of two seconds takes
            // a speed of 2.5, while k 1 with a spread length of 8 allows at most 8 / 2 = 4.
            trail.Init(D3DXVECTOR3(103, 104, 0)); // 5 from the source
            tracer.InitTrailParticle(trail, source, 8.0f);
            EXPECT_EQ(trail.OpacityFactor(), 0.0f) << c.fault;
            EXPECT_EQ(trail.acceleration, D3DXVECTOR3(0, 0, 0)) << "no gravity: " << c.fault;
            const float speed = Length(trail.velocity);
            const D3DXVECTOR3 away = trail.position - source;
            if (c.k == 0.0f)
                EXPECT_EQ(speed, 0.0f) << c.fault;
            else if (c.k > 0.0f)
                EXPECT_LE(speed, 8.0f * c.k / 2.0f + 1e-4f) << c.fault;
            else
            {
                EXPECT_NEAR(speed, 5.0f / 2.0f, 1e-4f) << c.fault;
                // A negative dot product means that the trail flies towards the source; the speed
                // alone would also fit one flying away.
                EXPECT_LT(D3DXVec3Dot(&trail.velocity, &away), 0.0f) << c.fault;
            }
        }
    }
}

TEST(QVI_Firefly, TrailsGoToBatchZeroAndFirefliesToBatchOne)
{
    QVI_Firefly system;
    system.population.value = 3;
    system.box.area.SetCentred(400, 300, D3DXVECTOR3(200, 150, 0));
    system.renderBlock.pictures.value.links.push_back(Picture(u"C:\\fly.png"));
    system.renderBlock.particleSize.value = 10;
    ParticleRenderBlock& trails = system.tracer.renderBlock;
    trails.pictures.value.links.push_back(Picture(u"C:\\trail.png"));
    trails.particleSize.value = 4;
    system.tracer.trailLifetime.SetValue(100);
    system.tracer.emission.rate.SetValue(100);
    auto mech = MakeMech(system);
    // The trails are read from the control the mech holds. They must still be empty before the
    // first update, although the fireflies have been through the pre-warm.
    const auto& control = ControlOf<QVI_Firefly>(*mech);
    EXPECT_EQ(mech->BatchCount(), 2u);
    EXPECT_TRUE(control.tracer.trails.Empty()) << "the pre-warm made trails";
    // The half second is cut to a step of 0.2 s: 20 a second x 0.2 s x 3 fireflies = 12 trails.
    // Uncut it would have been 30.
    mech->Update(0.5f); // a step of 0.2 s: four trails a firefly
    EXPECT_EQ(mech->Count(QVI_Firefly::kFireflyBatch), 3u);
    EXPECT_EQ(mech->Count(QVI_Firefly::kTrailBatch), 12u);
    const std::vector<DX_V::PCT> trailQuads = BatchVertices(*mech, QVI_Firefly::kTrailBatch);
    const std::vector<DX_V::PCT> fireflyQuads = BatchVertices(*mech, QVI_Firefly::kFireflyBatch);
    // Guards the indexing of the first quad. Vertices 0 and 2 are a full width apart in x, so
    // their difference is the particle size, and the sizes 10 and 4 show which block each batch
    // was drawn with.
    ASSERT_GE(fireflyQuads.size(), 4u);
    ASSERT_GE(trailQuads.size(), 4u);
    EXPECT_NEAR(fireflyQuads[2].x - fireflyQuads[0].x, 10.0f, 1e-3f) << "the fireflies' size";
    EXPECT_NEAR(trailQuads[2].x - trailQuads[0].x, 4.0f, 1e-3f) << "the trails' own size";
}

TEST(QVI_Firefly, TheRegistryReadsTheRecordAsWritten)
{
    QVI_Firefly written;
    // Each value is set to something recognisable, so that a field skipped or read out of order
    // shows up below.
    written.population.value = 12;
    written.walkSpeed.SetValue(20);
    written.tracer.emission.rate.SetValue(60);
    written.tracer.trailLifetime.SetValue(80);
    written.tracer.circleScale.SetValue(60);
    written.tracer.spread.SetValue(70);
    written.tracer.gravityReverse.value = 1;
    written.tracer.renderBlock.particleSize.value = 9;
    written.tracer.renderBlock.opacityFadeOutStart.SetValue(30);
    written.tracer.renderBlock.pictures.value.links.push_back(Picture(u"C:\\trail.png"));
    written.renderBlock.pictures.value.links.push_back(Picture(u"C:\\fly.png"));
    Writer w;
    written.Write(w.archive);

    Reader reader(w.Bytes());
    const std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    ASSERT_TRUE(object);
    EXPECT_EQ(reader.Remaining(), 0u);
    const auto* firefly = dynamic_cast<const QVI_Firefly*>(object.get());
    ASSERT_NE(firefly, nullptr);
    const QVI_ParticleTracer& tracer = firefly->tracer;
    // The mapped results must be right after reading, not just the raw values: 60 x 0.2 = 12 a
    // second, 80 gives 0.8 s, 60 gives 0.6, and the spread 70 x 0.02 - 1 = 0.4.
    EXPECT_FLOAT_EQ(tracer.emission.rate.Result(), 12.0f);
    EXPECT_FLOAT_EQ(tracer.trailLifetime.Result(), 0.8f);
    EXPECT_FLOAT_EQ(tracer.circleScale.Result(), 0.6f);
    EXPECT_FLOAT_EQ(tracer.spread.Result(), 0.4f);
    EXPECT_EQ(tracer.gravityReverse.value, 1);
    EXPECT_EQ(tracer.renderBlock.particleSize.value, 9u);
    // Survives because the tracer is written with a version that keeps its stored fades; read as
    // an older block it would have come back as 0.
    EXPECT_EQ(tracer.renderBlock.opacityFadeOutStart.value, 30u) << "a current block's own fades";
    ASSERT_EQ(tracer.renderBlock.pictures.value.links.size(), 1u);
    ASSERT_EQ(firefly->renderBlock.pictures.value.links.size(), 1u);
    EXPECT_EQ(firefly->population.value, 12u);
    EXPECT_FLOAT_EQ(firefly->walkSpeed.Result(), 0.8f);
}
