// The base records the generator effects' records end with, laid out field by field with values
// of their own, so that a reader that stops early or reads a field into the wrong place shows.
#pragma once

#include "tests/particles/GeneratorTestSupport.h"

#include <gtest/gtest.h>

namespace effect_records
{
using timing_test::Bytes;

// Version 3, one position (1, 2, 3); lifetime 7, rate 40, size 9, speed 11, trail flag 1.
inline Bytes ParticleGenerator()
{
    return Bytes()
        .Header(u"QN_ParticleGenerator", 3)
        .I32(1)
        .F32(1)
        .F32(2)
        .F32(3)
        .U32(7)
        .U32(40)
        .U32(9)
        .U32(11)
        .I32(1)
        .Append(generator_test::SceneObjectRecord());
}

// Version 3 with the given number of picture links (C:\p0.png ...), effect 252 of
// common_res.dll, colour 1 0x00112233 at opacity 40 %, colour 2 0x00445566 at 100 %, blend 2,
// no mirrors, module pictures.
inline Bytes TexGenerator(int pictures)
{
    Bytes bytes = Bytes().Header(u"QN_TexParticleGenerator", 3).I32(pictures);
    for (int i = 0; i < pictures; ++i)
        bytes.Str(u"C:\\p" + qvi_string(1, static_cast<qvi_char>(u'0' + i)) + u".png").I64(5 + i);
    bytes.Str(u"common_res.dll").I64(252);
    bytes.I32(0x00112233).U32(40).I32(0x00445566).U32(0).I32(2).I32(0).I32(0).I32(1);
    return bytes.Append(ParticleGenerator());
}

// Position (4, 5, 6).
inline Bytes StaticGenerator(int pictures = 1)
{
    return Bytes()
        .Header(u"QN_StaticGenerator", 1)
        .F32(4)
        .F32(5)
        .F32(6)
        .Append(TexGenerator(pictures));
}

// Version 2: life raw 100 (4 s), 10 a second, size 3, sector 90 spread 15, speed raw 50.
inline Bytes OriginGenerator()
{
    return Bytes()
        .Header(u"QN_ParticleOriginGenerator", 2)
        .U32(100)
        .U32(10)
        .U32(3)
        .U32(90)
        .U32(15)
        .U32(50)
        .Append(StaticGenerator());
}

// Start (10, 20, 30), end (40, 50, 60).
inline Bytes StringGenerator()
{
    return Bytes()
        .Header(u"QN_StringGenerator", 1)
        .F32(10)
        .F32(20)
        .F32(30)
        .F32(40)
        .F32(50)
        .F32(60)
        .Append(TexGenerator(1));
}

// Checks what the base records above put into a textured generator.
template <class G>
void ExpectTexturedBase(const G& generator, size_t pictures, const char* what)
{
    EXPECT_EQ(generator.imageLinks.size(), pictures) << what;
    EXPECT_EQ(generator.effectLink.Stamp(), 252) << what;
    EXPECT_EQ(generator.colour1.colour.value, 0x00112233u) << what;
    EXPECT_EQ(generator.colour1.Alpha(), 153) << what << ": opacity 40 % notified";
    EXPECT_EQ(generator.colour2.colour.value, 0x00445566u) << what;
    EXPECT_EQ(generator.blendMode.value, 2) << what;
    EXPECT_EQ(generator.moduleImages, 1) << what;
    EXPECT_EQ(generator.lifetime.value, 7u) << what;
    EXPECT_EQ(generator.rate.value, 40u) << what;
    EXPECT_EQ(generator.size.value, 9u) << what;
    EXPECT_EQ(generator.speed.value, 11u) << what;
    EXPECT_EQ(generator.trailFlag.value, 1) << what;
}

// Every shorter prefix of a record is refused.
template <class G>
void ExpectEveryCutRefused(const std::vector<uint8_t>& record, const char* what)
{
    for (size_t length = 0; length < record.size(); ++length)
    {
        G generator;
        const std::vector<uint8_t> cut(record.begin(), record.begin() + length);
        EXPECT_FALSE(generator_test::ReadRecordInto(cut, generator)) << what << " cut at " << length;
    }
}
} // namespace effect_records
