// The five particle presets: their records read from hand-laid own fields, the fog's scales and
// longer warm-up, the fire's acceleration along its emission direction, and the water jet and
// light beams behaving exactly as the fountain they are named after.
#include "document/maths/Random.h"
#include "effects/presets/ParticlePresets.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace particle_test;

namespace
{
// A spray whose every base value differs from its default, so that a record that skipped or
// misread the base shows.
QVI_SprayPtclSys DistinctSpray()
{
    QVI_SprayPtclSys spray;
    spray.area.area.SetCentred(100, 50, D3DXVECTOR3(60, 45, 0));
    spray.emission.rate.SetValue(150);
    spray.lifetime.SetValue(300);
    spray.startSpeed.SetValue(40);
    spray.velocity.SetValue(270);
    spray.velocity.spread.SetValue(30);
    spray.renderBlock.spinSpeed.SetValue(60);
    return spray;
}

// Several fields are set through SetValue and others by plain assignment, but it is the raw values
// that the expectations compare after reading. The gravity of 10 and the rate of 150 are also
// checked as scaled results, 50 and 30.
QVI_FontainPtclSys DistinctFountain()
{
    QVI_FontainPtclSys fountain;
    fountain.source.point.value = D3DXVECTOR3(100, 200, 0);
    fountain.emission.rate.SetValue(150);
    fountain.startSpeed.SetValue(25);
    fountain.range.value = 1000;
    fountain.direction.SetValue(45);
    fountain.direction.spread.value = 30;
    fountain.gravity.SetValue(10);
    fountain.scatter.value = 7;
    return fountain;
}

// The record of the named class: its header, the own fields as the test lays them, then the
// base record as the base's writer writes it.
std::vector<uint8_t> PresetRecord(const char16_t* name, int version,
                                  const std::function<void(QN_IOF_Virtual&)>& ownFields,
                                  const std::function<void(OutArchive&)>& base)
{
    // The header and the base go through the archive while the own fields go straight to the
    // stream beneath it. Both append to the same bytes, so the three calls must stay in the order
    // of the record.
    Writer w;
    w.archive.WriteRecordHeader(name, version);
    ownFields(w.stream);
    base(w.archive);
    return w.Bytes();
}

// The class is chosen by the name in the record's header, so this also tests that the class is
// registered. The check for remaining bytes catches a reader that returns an object but leaves
// part of the record unread.
std::unique_ptr<QN_ABObj_Constructor> ReadWhole(const std::vector<uint8_t>& bytes)
{
    Reader reader(bytes);
    std::unique_ptr<QN_ABObj_Constructor> object = reader.archive.ReadObjectByClassName();
    EXPECT_EQ(reader.Remaining(), 0u) << "the reader stopped short of the record's end";
    return object;
}

template <class T>
const T* ReadAs(const std::vector<uint8_t>& bytes, std::unique_ptr<QN_ABObj_Constructor>& keep)
{
    // The result points into the object owned by keep and is valid until keep is assigned again.
    // It is null both when nothing was created and when the object has another class, so callers
    // have to check it before use.
    keep = ReadWhole(bytes);
    return dynamic_cast<const T*>(keep.get());
}

// The spray's values that every spray-based record must carry through.
void ExpectDistinctSprayBase(const QVI_SprayPtclSys& read, const char* what)
{
    EXPECT_EQ(read.emission.rate.value, 150u) << what;
    EXPECT_EQ(read.lifetime.value, 300u) << what;
    EXPECT_EQ(read.startSpeed.value, 40u) << what;
    EXPECT_EQ(read.velocity.value, 270u) << what;
    EXPECT_EQ(read.velocity.spread.value, 30u) << what;
    EXPECT_EQ(read.renderBlock.spinSpeed.value, 60u) << what;
    // The area is 100 wide and centred on x 60, so its right side lies at 60 + 50 = 110.
    EXPECT_FLOAT_EQ(read.area.area.corners[3].value.x, 110.0f) << what;
}

void ExpectDistinctFountainBase(const QVI_FontainPtclSys& read, const char* what)
{
    EXPECT_EQ(read.emission.rate.value, 150u) << what;
    // The raw rate alone would not show whether the scaled value was worked out again on reading.
    // At the fountain's scale of 0.2, raw 150 must give 30 particles a second.
    EXPECT_FLOAT_EQ(read.emission.rate.Result(), 30.0f) << what << ": the rate was not told";
    EXPECT_FLOAT_EQ(read.source.point.value.y, 200.0f) << what;
    EXPECT_EQ(read.range.value, 1000u) << what;
    EXPECT_EQ(read.direction.value, 45u) << what;
    EXPECT_EQ(read.direction.spread.value, 30u) << what;
    EXPECT_FLOAT_EQ(read.gravity.Result(), 50.0f) << what;
    EXPECT_EQ(read.scatter.value, 7u) << what;
}

// A fog that counts the steps its warm-up runs.
class CountingFog : public QN_PtclFog
{
public:
    // The runtime object works on a clone, so the override is needed to make that clone a
    // CountingFog too. The inherited one could not be relied on to produce this class, and the
    // steps would go uncounted. Copying also takes along any steps already noted.
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<CountingFog>(*this);
    }
    void Emit(float dt) override
    {
        // The step is noted and then passed on, so the fog still emits its particles and the test
        // can check both the steps and the particle count.
        steps.push_back(dt);
        QN_PtclFog::Emit(dt);
    }
    std::vector<float> steps;
};
} // namespace

TEST(ParticlePresets, SprayPresetsReadTheirOwnFieldsThenTheSprayRecord)
{
    const QVI_SprayPtclSys spray = DistinctSpray();
    // The qualified call writes the spray's own record, whatever class is derived from it. The
    // lambda holds the spray by reference, so the spray has to outlive each use of it.
    const auto base = [&spray](OutArchive& a) { spray.QVI_SprayPtclSys::Write(a); };
    std::unique_ptr<QN_ABObj_Constructor> keep;

    // The four bytes of the value are all different and its top bit is set, so a swapped byte
    // order, a shortened read or a signed conversion would be noticed.
    const auto* fog = ReadAs<QN_PtclFog>(
        PresetRecord(u"QN_PtclFog", 7, [](QN_IOF_Virtual& s) { s.WriteUInt(0xA1B2C3D4u); }, base),
        keep);
    ASSERT_NE(fog, nullptr) << "\"QN_PtclFog\" is not registered";
    EXPECT_EQ(fog->fogValue.value, 0xA1B2C3D4u);
    ExpectDistinctSprayBase(*fog, "fog");
    EXPECT_FLOAT_EQ(fog->emission.rate.Result(), 1.5f) << "the fog's rate scale is 0.01";

    // Reading into keep again destroys the fog, so the fog pointer must not be used from here on.
    const auto* bokeh = ReadAs<QN_BokehLights>(
        PresetRecord(u"QN_BokehLights", 9, [](QN_IOF_Virtual& s) { s.WriteInt(-123456); }, base),
        keep);
    ASSERT_NE(bokeh, nullptr) << "\"QN_BokehLights\" is not registered";
    EXPECT_EQ(bokeh->bokehValue.value, -123456);
    ExpectDistinctSprayBase(*bokeh, "bokeh");
    EXPECT_FLOAT_EQ(bokeh->emission.rate.Result(), 30.0f) << "the bokeh keeps the spray's scale";
}

TEST(ParticlePresets, FountainPresetsReadTheirOwnFieldsThenTheFountainRecord)
{
    const QVI_FontainPtclSys fountain = DistinctFountain();
    const auto base = [&fountain](OutArchive& a) { fountain.QVI_FontainPtclSys::Write(a); };
    std::unique_ptr<QN_ABObj_Constructor> keep;

    // The own fields are one signed and three unsigned values. The negative mode shows that the
    // sign survives, and 11, 22 and 33 show that the three values keep their order.
    const auto* fire = ReadAs<QN_PtclFire>(PresetRecord(u"QN_PtclFire", 3,
                                                        [](QN_IOF_Virtual& s) {
                                                            s.WriteInt(-5);
                                                            s.WriteUInt(11);
                                                            s.WriteUInt(22);
                                                            s.WriteUInt(33);
                                                        },
                                                        base),
                                           keep);
    ASSERT_NE(fire, nullptr) << "\"QN_PtclFire\" is not registered";
    EXPECT_EQ(fire->fireMode, -5);
    EXPECT_EQ(fire->firstValue.value, 11u);
    EXPECT_EQ(fire->secondValue.value, 22u);
    EXPECT_EQ(fire->thirdValue.value, 33u);
    ExpectDistinctFountainBase(*fire, "fire");

    // A water jet stands last on purpose: keep still owns the last object read, and the check
    // after the loop asks whether that one is a QN_WaterJet.
    const struct
    {
        const char16_t* name;
        int version;
    } fieldless[] = {{u"QN_WaterJet", 0}, {u"QN_LightBeams", 1}, {u"QN_WaterJet", 4}};
    for (const auto& c : fieldless)
    {
        // No own fields are written, so the fountain's header follows the preset's header
        // directly. A preset that read even one value of its own would break the base record.
        const auto* read = ReadAs<QVI_FontainPtclSys>(
            PresetRecord(c.name, c.version, [](QN_IOF_Virtual&) {}, base), keep);
        ASSERT_NE(read, nullptr) << "not registered, or not a fountain";
        ExpectDistinctFountainBase(*read, "fieldless preset");
    }
    EXPECT_NE(dynamic_cast<const QN_WaterJet*>(keep.get()), nullptr);
}

TEST(ParticlePresets, EveryPresetWritesTheRecordItReads)
{
    QN_PtclFog fog;
    fog.fogValue.value = 17;
    fog.emission.rate.SetValue(300);
    QN_BokehLights bokeh;
    bokeh.bokehValue.value = -4;
    QN_PtclFire fire;
    fire.fireMode = 2;
    fire.thirdValue.value = 99;
    fire.range.value = 321;
    QN_WaterJet jet;
    jet.scatter.value = 12;
    QN_LightBeams beams;
    beams.range.value = 654;
    // Each row refers to one of the presets above, which must therefore live as long as the table.
    // The checks are separate lambdas, so a failed ASSERT ends that row's check and the loop goes
    // on with the next preset.
    const struct
    {
        const char* name;
        const QN_ABObj_Constructor& object;
        std::function<void(const QN_ABObj_Constructor*)> check;
    } cases[] = {
        {"fog", fog,
         [](const QN_ABObj_Constructor* o) {
             const auto* r = dynamic_cast<const QN_PtclFog*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->fogValue.value, 17u);
             EXPECT_FLOAT_EQ(r->emission.rate.Result(), 3.0f);
         }},
        {"bokeh", bokeh,
         [](const QN_ABObj_Constructor* o) {
             const auto* r = dynamic_cast<const QN_BokehLights*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->bokehValue.value, -4);
         }},
        {"fire", fire,
         [](const QN_ABObj_Constructor* o) {
             const auto* r = dynamic_cast<const QN_PtclFire*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->fireMode, 2);
             EXPECT_EQ(r->thirdValue.value, 99u);
             EXPECT_EQ(r->range.value, 321u);
         }},
        {"water jet", jet,
         [](const QN_ABObj_Constructor* o) {
             const auto* r = dynamic_cast<const QN_WaterJet*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->scatter.value, 12u);
         }},
        {"light beams", beams,
         [](const QN_ABObj_Constructor* o) {
             const auto* r = dynamic_cast<const QN_LightBeams*>(o);
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(r->range.value, 654u);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Writer w;
        // Write is called through the common base class, and the reader gets nothing but the
        // bytes. The preset comes back as its own class only if it wrote its own name in the
        // header.
        c.object.Write(w.archive);
        const std::unique_ptr<QN_ABObj_Constructor> read = ReadWhole(w.Bytes());
        c.check(read.get());
    }
}

TEST(QN_PtclFog, RunsItsSpraysValuesAtItsOwnScales)
{
    QN_PtclFog fog;
    QVI_SprayPtclSys spray;
    // The results are taken when the table is built, before any value is set below, so they show
    // the default raw rate of 100: 100 x 0.01 is 1 for the fog and 100 x 0.2 is 20 for the spray.
    const struct
    {
        const char* value;
        float fogResult, sprayResult;
    } cases[] = {
        {"emission rate, raw 100: particles a second", fog.emission.rate.Result(),
         spray.emission.rate.Result()},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.fogResult, 1.0f) << c.value;
        EXPECT_FLOAT_EQ(c.sprayResult, 20.0f) << c.value;
    }
    // The cast gives both entries the same pointer type, which the braced list needs. Both systems
    // then receive the same raw 100, so any difference in the results comes from their scales.
    for (QVI_SprayPtclSys* system : {static_cast<QVI_SprayPtclSys*>(&fog), &spray})
    {
        system->renderBlock.spinSpeed.SetValue(100);
        system->startSpeed.SetValue(100);
    }
    // From the same raw 100 the fog spins and starts at a hundredth of the spray's result: 0.05
    // against 5, and 1 against 100.
    EXPECT_FLOAT_EQ(fog.renderBlock.spinSpeed.Result(), 0.05f);
    EXPECT_FLOAT_EQ(spray.renderBlock.spinSpeed.Result(), 5.0f);
    EXPECT_FLOAT_EQ(fog.startSpeed.Result(), 1.0f);
    EXPECT_FLOAT_EQ(spray.startSpeed.Result(), 100.0f);

    // The runtime object works on a clone: the scales must come along.
    fog.lifetime.SetValue(100000);
    // A continuous line would emit particles during the warm-up. In manual mode the clone starts
    // empty, so the count at the end comes from the two Emit calls alone.
    fog.timing.SetValue(QVI_SmartTiming::kManual);
    auto mech = MakeMech(fog);
    auto& clone = ControlOf<QN_PtclFog>(*mech);
    EXPECT_FLOAT_EQ(clone.emission.rate.Result(), 1.0f);
    EXPECT_FLOAT_EQ(clone.startSpeed.Result(), 1.0f);
    EXPECT_FLOAT_EQ(clone.renderBlock.spinSpeed.Result(), 0.05f);
    ScriptLine(clone, kPhaseShown, 1.0f);
    clone.Emit(1.0f);
    clone.Emit(1.0f);
    EXPECT_EQ(clone.particles.Size(), 2u) << "one particle a second at raw 100";
}

TEST(QN_PtclFog, WarmsUpEightSecondsInTenthsOnAContinuousLine)
{
    CountingFog fog;
    ASSERT_EQ(fog.timing.Type(), QVI_SmartTiming::kContinuous);
    fog.lifetime.SetValue(100000);
    auto mech = MakeMech(fog);
    // The steps have to be read from the clone, since the warm-up ran there while MakeMech built
    // the runtime object; the fog declared above has noted nothing.
    const auto& clone = ControlOf<CountingFog>(*mech);
    // 0.1 s summed in single precision reaches 8 only after the 81st step.
    ASSERT_EQ(clone.steps.size(), 81u);
    for (float step : clone.steps)
        EXPECT_FLOAT_EQ(step, 0.1f);
    // The 81 steps of 0.1 s add up to 8.1 s, which at one particle a second makes eight whole
    // particles. The long lifetime keeps the first ones from expiring before they are counted.
    EXPECT_EQ(clone.particles.Size(), 8u) << "8.1 s at one a second";

    CountingFog once;
    once.timing.SetValue(QVI_SmartTiming::kManual);
    auto other = MakeMech(once);
    EXPECT_TRUE(ControlOf<CountingFog>(*other).steps.empty()) << "only a continuous line warms up";
}

TEST(QN_PtclFire, ParticlesAccelerateAlongTheEmissionDirection)
{
    // Raw gravity 10 acts as 50, and the expected vector is 50 times (cos, -sin) of the angle, as
    // y grows down the screen. At 90 degrees that is (0, -50), and the reverse flag changes the
    // sign of the whole vector.
    const struct
    {
        const char* fault;
        unsigned int degrees;
        int reverse;
        D3DXVECTOR3 acceleration;
    } cases[] = {
        {"at 0 degrees the gravity runs along +x", 0, 0, {50, 0, 0}},
        {"at 90 degrees the y component is negated: up the screen", 90, 0, {0, -50, 0}},
        {"the reverse flag turns it about", 0, 1, {-50, 0, 0}},
        {"at 180 degrees back along x", 180, 0, {-50, 0, 0}},
    };
    for (const auto& c : cases)
    {
        QN_PtclFire fire;
        fire.source.point.value = D3DXVECTOR3(10, 20, 0);
        fire.startSpeed.SetValue(25);
        fire.range.value = 1000;
        fire.gravity.SetValue(10);
        fire.gravityReverse.value = c.reverse;
        fire.direction.SetValue(c.degrees);
        QVI_Particle particle;
        // The particle is first placed at the source and then given its motion, so InitParticle
        // works on an initialised particle.
        particle.Init(fire.source.point.value);
        fire.InitParticle(particle);
        // The sine and cosine of angles such as 90 and 180 degrees do not come out as exact zeros
        // in floating point, hence a tolerance instead of an equal comparison.
        EXPECT_NEAR(particle.acceleration.x, c.acceleration.x, 1e-3f) << c.fault;
        EXPECT_NEAR(particle.acceleration.y, c.acceleration.y, 1e-3f) << c.fault;
        EXPECT_NEAR(particle.acceleration.z, c.acceleration.z, 1e-3f) << c.fault;
    }
}

TEST(ParticlePresets, WaterJetAndLightBeamsMakeAFountainsParticles)
{
    const QVI_FontainPtclSys written = DistinctFountain();
    Writer plain;
    written.QVI_FontainPtclSys::Write(plain.archive);
    const std::vector<uint8_t> fountainBytes = plain.Bytes();
    const auto base = [&written](OutArchive& a) { written.QVI_FontainPtclSys::Write(a); };

    // Each reads its record, emits two seconds from the same seed; the positions, velocities
    // and accelerations must be the plain fountain's.
    const auto emitted = [](const std::vector<uint8_t>& bytes) {
        const std::unique_ptr<QN_ABObj_Constructor> object = ReadWhole(bytes);
        const auto* fountain = dynamic_cast<const QVI_FontainPtclSys*>(object.get());
        std::vector<D3DXVECTOR3> values;
        // A record that yields no fountain gives an empty list, which then fails the size check or
        // the comparison instead of crashing here.
        if (!fountain)
            return values;
        std::unique_ptr<QVI_ParticleSystemCtrl> clone = fountain->Clone();
        // The seed is set after reading and cloning, directly before the emission, so random
        // numbers drawn while the object was made cannot shift the sequence.
        QuorrixSeedRandom(4242);
        clone->Emit(1.0f);
        clone->Emit(1.0f);
        for (const QVI_ParticleList::Holder& p : clone->particles)
        {
            values.push_back(p->position);
            values.push_back(p->velocity);
            values.push_back(p->acceleration);
        }
        return values;
    };
    const std::vector<D3DXVECTOR3> expected = emitted(fountainBytes);
    // Each particle adds three vectors, so 30 a second for two seconds gives 60 particles and 180
    // entries. The check must come before the loop, because two empty lists would compare as
    // equal.
    ASSERT_EQ(expected.size(), 3u * 60u) << "thirty a second for two seconds";
    for (const auto& [name, version] :
         {std::pair{u"QN_WaterJet", 0}, std::pair{u"QN_LightBeams", 1}})
    {
        const std::vector<D3DXVECTOR3> actual =
            emitted(PresetRecord(name, version, [](QN_IOF_Virtual&) {}, base));
        // The vectors are compared exactly. That works only if a preset draws the same random
        // numbers in the same order as the fountain; one extra draw would change the values that
        // follow it.
        EXPECT_EQ(actual, expected) << "version " << version;
    }
}
