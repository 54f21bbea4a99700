// Effects of test classes over the image-effect bases, and record helpers, for the portable
// image-effect tests.
#pragma once

#include "document/archive/Archive.h"
#include "document/archive/ResourceBuffer.h"
#include "document/timelines/Timing.h"
#include "imagefx/base/ImageEffect.h"
#include "imagefx/geometric/CentreEffect.h"
#include "imagefx/geometric/DirectionEffect.h"
#include "imagefx/geometric/LineEffect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace imagefx_test
{
// The plain base with what a runtime object does to it counted.
class CountingEffect : public QN_FX_Constructor
{
public:
    void Attach(TextureHolder& mask) override
    {
        ++attaches;
        QN_FX_Constructor::Attach(mask);
    }
    void ApplyEffect(QN_2D_Light&) override { ++draws; }
    void HookC(int argument) override { hookArgument = argument; }
    std::unique_ptr<QN_FX_Constructor> Clone() const override
    {
        return std::make_unique<CountingEffect>(*this);
    }

    int attaches = 0;
    int draws = 0;
    int hookArgument = 0;
};

// The geometric bases as an effect class completes them, drawing nothing.
template <class Base>
class Completed : public Base
{
public:
    void ApplyEffect(QN_2D_Light&) override {}
    std::unique_ptr<QN_FX_Constructor> Clone() const override
    {
        return std::make_unique<Completed>(*this);
    }
};

using DirectionEffect = Completed<QN_DirectionBased>;
using CentreEffect = Completed<QN_CentralBased>;
using LineEffect = Completed<QN_LineBased>;

// The bytes an archive writer produced.
template <class Write>
std::vector<uint8_t> Written(Write write)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    write(archive);
    return stream.Bytes();
}

// Reads one record: its header, then read(archive, version). The stream must have ended
// exactly at the trailing sentinel 0x5EB71E1 that the bytes carry after the record.
constexpr int kSentinel = 0x5EB71E1;

template <class Read>
bool ReadRecordThenSentinel(const std::vector<uint8_t>& bytes, Read read)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    int version = 0;
    int sentinel = 0;
    return archive.ReadRecordHeader(version) && read(archive, version) &&
           stream.ReadInt(sentinel) && sentinel == kSentinel && buffer.AtEnd();
}

// Reads one object by its class name through the main registry, as a slide reads its objects;
// null unless the record read cleanly up to the sentinel after it.
inline std::unique_ptr<QN_ABObj_Constructor> ReadRegisteredThenSentinel(
    const std::vector<uint8_t>& bytes)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    auto object = archive.ReadObjectByClassName();
    int sentinel = 0;
    if (!object || archive.Failed() || !stream.ReadInt(sentinel) || sentinel != kSentinel ||
        !buffer.AtEnd())
        return nullptr;
    return object;
}

// The object's record, then the sentinel.
inline std::vector<uint8_t> WrittenWithSentinel(const QN_IOF_Item& item)
{
    return Written([&](OutArchive& archive) {
        item.Write(archive);
        archive->WriteInt(kSentinel);
    });
}

// A time line held at one intensity.
class FixedIntensityLine : public QVI_Timing
{
public:
    explicit FixedIntensityLine(float intensity) { m_intensity = intensity; }
    void Write(OutArchive&) const override {}
};

// Counts the notifications of the parameter it listens to.
class NotificationCount : public MediaControl
{
public:
    void OnChanged(MediaControl*) override { ++count; }
    int count = 0;
};
} // namespace imagefx_test
