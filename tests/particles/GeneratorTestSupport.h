// Shared pieces of the generator tests: generators of the tests' own over the abstract bases,
// records written by an object and read back by another, and a time line at a set intensity.
#pragma once

#include "document/archive/Archive.h"
#include "particles/generators/GeneratorBase.h"
#include "particles/generators/OriginGenerator.h"
#include "particles/generators/ParticlesObject.h"
#include "particles/generators/PlacedGenerators.h"
#include "tests/document/TimingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace generator_test
{
// A concrete generator over any base: it counts its draws and is cloned as itself.
template <class Base>
class Concrete : public Base
{
public:
    void Draw(QN_2D_Light&, QN_ParticlesObj&) override { ++draws; }
    std::unique_ptr<QN_ParticleGenerator> Clone() const override
    {
        return std::make_unique<Concrete>(*this);
    }

    int draws = 0;
};

using TestTexGenerator = Concrete<QN_TexParticleGenerator>;
using TestStaticGenerator = Concrete<QN_StaticGenerator>;
using TestRegionGenerator = Concrete<QN_ParticleRctRgnGenerator>;
using TestStringGenerator = Concrete<QN_StringGenerator>;
using TestSingleRect = Concrete<QN_SingleRectGN>;
using TestOriginGenerator = Concrete<QN_ParticleOriginGenerator>;

// The bytes an object writes.
template <class X>
std::vector<uint8_t> RecordOf(const X& object)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    object.Write(archive);
    return stream.Bytes();
}

// Reads a record written by Write into the object: its header, then the object's Read with the
// header's version. Answers whether the whole record was read and nothing is left over.
template <class X>
bool ReadRecordInto(const std::vector<uint8_t>& bytes, X& object)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    int version = 0;
    return archive.ReadRecordHeader(version) && object.Read(archive, version) &&
           !archive.Failed() && buffer.Remaining() == 0;
}

// The record's bytes read into an X are written again as they were read, and a reader by class
// name makes an X of them that reads them whole.
template <class X>
void ExpectWrittenAsReadAndFoundByName(const std::vector<uint8_t>& record)
{
    X read;
    ASSERT_TRUE(ReadRecordInto(record, read));
    const std::vector<uint8_t> written = RecordOf(read);
    X again;
    ASSERT_TRUE(ReadRecordInto(written, again));
    EXPECT_EQ(RecordOf(again), written);

    ResourceBuffer buffer(written.data(), written.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    const auto object = archive.ReadObjectByClassName();
    EXPECT_NE(dynamic_cast<X*>(object.get()), nullptr);
    EXPECT_EQ(buffer.Remaining(), 0u);
}

// Every cut of the record short of its end is refused.
template <class X>
void ExpectEveryCutRefused(const std::vector<uint8_t>& record)
{
    for (size_t length = 0; length < record.size(); ++length)
    {
        X cut;
        EXPECT_FALSE(ReadRecordInto(std::vector<uint8_t>(record.begin(), record.begin() + length),
                                    cut))
            << "cut at " << length;
    }
}

// The shortest scene-object record (version 1: the name only), which every generator record
// ends with.
inline timing_test::Bytes SceneObjectRecord()
{
    return timing_test::Bytes().Header(u"QN_ABObj_Constructor", 1).Str(u"");
}

// A QN_ParticleGenerator record of the version: the positions from 2, emission values from 3.
inline timing_test::Bytes ParticleGeneratorRecord(
    int version, const std::vector<D3DXVECTOR3>& positions = {D3DXVECTOR3(1, 2, 3)})
{
    timing_test::Bytes bytes = timing_test::Bytes().Header(u"QN_ParticleGenerator", version);
    if (version >= 2)
    {
        bytes.I32(static_cast<int32_t>(positions.size()));
        for (const D3DXVECTOR3& p : positions)
            bytes.F32(p.x).F32(p.y).F32(p.z);
    }
    if (version >= 3)
        bytes.U32(7).U32(40).U32(9).U32(11).I32(1);
    return bytes.Append(SceneObjectRecord());
}

// A QN_TexParticleGenerator record of the version over the generator record: one picture link
// "C:\\a.png", effect 116, colour 0x112233 at opacity 40 %, blend mode 2.
inline timing_test::Bytes TexGeneratorRecord(
    int version, const timing_test::Bytes& generator = ParticleGeneratorRecord(1))
{
    timing_test::Bytes bytes = timing_test::Bytes().Header(u"QN_TexParticleGenerator", version);
    bytes.I32(1).Str(u"C:\\a.png").I64(5); // one picture link
    bytes.Str(u"common_res.dll").I64(116); // the effect link
    bytes.I32(0x00112233).U32(40).I32(0x00445566).U32(100).I32(2);
    if (version >= 2)
        bytes.I32(1).I32(1);
    if (version >= 3)
        bytes.I32(1);
    return bytes.Append(generator);
}

// A QN_StaticGenerator record at (4, 5, 6) over the textured record.
inline timing_test::Bytes StaticGeneratorRecord(
    const timing_test::Bytes& textured = TexGeneratorRecord(1))
{
    return timing_test::Bytes()
        .Header(u"QN_StaticGenerator", 1)
        .F32(4)
        .F32(5)
        .F32(6)
        .Append(textured);
}

// Reads crafted record bytes into the object like ReadRecordInto.
template <class X>
bool ReadRecordInto(const timing_test::Bytes& bytes, X& object)
{
    return ReadRecordInto(bytes.Get(), object);
}

// Makes the object's time line one of fixed intensity, and answers it for changes.
inline timing_test::ScriptedLine& SetIntensity(QVI_RenderObjData& object, float intensity)
{
    auto line = std::make_unique<timing_test::ScriptedLine>(0, intensity);
    timing_test::ScriptedLine& kept = *line;
    object.timing.SetTimeLine(std::move(line));
    return kept;
}

// A runtime object over a clone of the generator; the clone is reached through it.
template <class G>
std::unique_ptr<QN_ParticlesObj> MakeObject(const G& generator)
{
    return std::make_unique<QN_ParticlesObj>(generator.Clone());
}

template <class G>
G& GeneratorOf(QN_ParticlesObj& object)
{
    return static_cast<G&>(object.Generator());
}

// A picture record of the given pixel size with frames of the given durations and no
// textures: enough for what sizes and frames the generators take from it.
inline ImageTextures PictureOfSize(uint32_t width, uint32_t height,
                                   std::vector<float> durations = {})
{
    ImageTextures image;
    image.width = width;
    image.height = height;
    image.durations = std::move(durations);
    return image;
}
} // namespace generator_test
