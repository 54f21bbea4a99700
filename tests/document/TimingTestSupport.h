// Shared pieces of the time-line and object-base tests: a scene object and runtime object to
// build on, a time line whose phase and intensity a test sets, injectable platform services,
// and a builder for record bytes.
#pragma once

#include "document/archive/Archive.h"
#include "document/platform/PlatformServices.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "document/timelines/Timing.h"

#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace timing_test
{
// A scene object with nothing of its own.
class TestSceneObject : public QN_ABObj_Constructor
{
public:
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;
    void OnRestart() override { ++restarts; }

    int restarts = 0;
};

// Records the local times it is updated with.
class TestRenderObject : public QN_ABObj
{
public:
    using QN_ABObj::QN_ABObj;
    void Draw(QN_2D_Light&) override {}
    void Update(float localTime) override { updates.push_back(localTime); }

    std::vector<float> updates;
};

inline std::unique_ptr<QVI_RenderObj> TestSceneObject::CreateRuntimeObject() const
{
    return std::make_unique<TestRenderObject>(std::make_unique<TestSceneObject>(*this));
}

// A time line that shows whatever the test sets.
class ScriptedLine : public QVI_Timing
{
public:
    ScriptedLine(int phase, float intensity)
    {
        m_phase = phase;
        m_intensity = intensity;
    }
    void Set(int phase, float intensity)
    {
        m_phase = phase;
        m_intensity = intensity;
    }
    void Write(OutArchive&) const override {}
};

// GUIDs numbered from 1; files with the times a test gives them.
class FakePlatform : public PlatformServices
{
public:
    FakePlatform() : m_previous(SetPlatformServices(this)) {}
    ~FakePlatform() override { SetPlatformServices(m_previous); }

    bool NewGuid(GUID& guid) override
    {
        guid = GUID{++issued, 0, 0, {0xF, 0, 0, 0, 0, 0, 0, 0}};
        return true;
    }
    std::optional<int64_t> FileModificationTime(const qvi_string& path) override
    {
        const auto file = files.find(path);
        if (file == files.end())
            return std::nullopt;
        return file->second;
    }

    uint32_t issued = 0;
    std::map<qvi_string, int64_t> files;

private:
    PlatformServices* m_previous;
};

inline GUID MakeGuid(uint32_t data1)
{
    return GUID{data1, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// Record bytes, spelled field by field.
class Bytes
{
public:
    Bytes& I32(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        return *this;
    }
    Bytes& U32(uint32_t value) { return I32(static_cast<int32_t>(value)); }
    Bytes& U16(uint16_t value)
    {
        m_bytes.push_back(static_cast<uint8_t>(value));
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    Bytes& U8(uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    Bytes& Bool(bool value) { return U8(value ? 1 : 0); }
    Bytes& F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    Bytes& I64(int64_t value)
    {
        U32(static_cast<uint32_t>(value));
        return U32(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
    }
    // A wide string of fewer than 255 units: the marker, the one-byte count, UTF-16LE units.
    Bytes& Str(const qvi_string& text)
    {
        m_bytes.insert(m_bytes.end(), {0xFF, 0xFE, 0xFF, static_cast<uint8_t>(text.size())});
        for (qvi_char unit : text)
        {
            m_bytes.push_back(static_cast<uint8_t>(unit));
            m_bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
        return *this;
    }
    Bytes& Header(const qvi_string& className, int32_t version)
    {
        return Str(className).I32(version);
    }
    Bytes& Window(float start, float end, float fadeInEnd, float fadeOutStart)
    {
        return F32(start).F32(end).F32(fadeInEnd).F32(fadeOutStart);
    }
    Bytes& Append(const Bytes& other)
    {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }

    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// A reading stream over bytes the reader keeps alive.
class Reader
{
public:
    explicit Reader(const Bytes& bytes) : Reader(bytes.Get()) {}
    explicit Reader(std::vector<uint8_t> bytes)
        : m_bytes(std::move(bytes)), m_buffer(m_bytes.data(), m_bytes.size()), m_stream(&m_buffer),
          archive(&m_stream)
    {
    }
    size_t Remaining() const { return m_buffer.Remaining(); }

private:
    std::vector<uint8_t> m_bytes;
    ResourceBuffer m_buffer;
    QN_IOF_R m_stream;

public:
    InArchive archive;
};
} // namespace timing_test
