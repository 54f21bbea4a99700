// Effects of test classes over the image-effect bases, and record helpers, for the portable
// image-effect tests.
#pragma once

#include "document/archive/Archive.h"
#include "document/archive/ResourceBuffer.h"
#include "document/timelines/ManualTimeLine.h"
#include "document/timelines/Timing.h"
#include "imagefx/base/ImageEffect.h"
#include "imagefx/geometric/CentreEffect.h"
#include "imagefx/geometric/DirectionEffect.h"
#include "imagefx/geometric/LineEffect.h"
#include "show/view/ScreenView.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The object the bytes hold, read by its class name, as an Effect; null when it is none or the
// read did not end at the sentinel.
template <class Effect>
std::unique_ptr<Effect> ReadAs(const std::vector<uint8_t>& bytes)
{
    auto object = ReadRegisteredThenSentinel(bytes);
    auto* effect = dynamic_cast<Effect*>(object.get());
    if (!effect)
        return nullptr;
    object.release();
    return std::unique_ptr<Effect>(effect);
}

// Every value of the effect survives its own record, read back by class name, and its clone.
template <class Effect>
void ExpectRoundTrip(const Effect& effect, const char* what)
{
    const auto bytes = WrittenWithSentinel(effect);
    const auto read = ReadAs<Effect>(bytes);
    ASSERT_TRUE(read) << what << " read out of step";
    EXPECT_EQ(WrittenWithSentinel(*read), bytes) << what;
    EXPECT_EQ(WrittenWithSentinel(*read->Clone()), bytes) << what << ": the clone";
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

// Gives the object a manual time line that fades in over its first second, and advances the
// line that far into it in exact steps: the object's intensity is then the given fraction.
inline void SetIntensity(QVI_RenderObjData& object, float intensity)
{
    object.timing.SetValue(QVI_SmartTiming::kManual);
    auto* line = static_cast<QVI_ManualTimeLine*>(object.timing.Current());
    line->windows.Insert({0.0f, 9.0f, 1.0f, 8.0f});
    for (float t = 0.0f; t < intensity;)
    {
        t = std::min(t + 0.125f, intensity);
        line->Update(t);
    }
}

// A view last placed on a target of width x height pixels, made current for its lifetime.
class CurrentTarget
{
public:
    CurrentTarget(uint32_t width, uint32_t height)
    {
        m_view.PlaceView({0, 0, static_cast<float>(width), static_cast<float>(height)},
                         static_cast<float>(width), static_cast<float>(height), kPictureFit,
                         {width, height});
        CurrentViewSlot::Set(&m_view);
    }
    ~CurrentTarget() { CurrentViewSlot::Set(nullptr); }

    ScreenView& View() { return m_view; }

private:
    ScreenView m_view;
};
} // namespace imagefx_test
