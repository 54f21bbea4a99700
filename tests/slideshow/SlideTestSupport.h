// Shared pieces of the slide-show tests: scene objects of test classes registered in the main
// registry, a layer that logs the renderer calls a slide makes, and record builders.
#pragma once

#include "document/archive/Archive.h"
#include "document/archive/ResourceBuffer.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "document/timelines/Timing.h"
#include "show/layer/Layer.h"
#include "show/slides/SlideContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace slide_test
{
// Everything the objects and the layer of one test did, in order.
using EventLog = std::vector<std::string>;
EventLog& Log();

// A time line that remembers the period a slide gives it.
class PeriodLine : public QVI_Timing
{
public:
    void SetPeriodValue(uint32_t hundredths) override { period = hundredths; }
    void Write(OutArchive&) const override {}

    uint32_t period = 0;
};

// A scene object of the test class "SlideTestObject" (plain) or "SlideReadingObject" (its
// runtime object reads the picture drawn so far). Its record: the header, then its name.
class TestObject : public QN_ABObj_Constructor
{
public:
    TestObject();
    explicit TestObject(bool readsPicture);

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;

    uint32_t Period() const;

    bool readsPicture = false;
};

class ReadingObject : public TestObject
{
public:
    ReadingObject() : TestObject(true) {}
};

// Logs its draws and its switching.
class TestRuntimeObject : public QN_ABObj
{
public:
    using QN_ABObj::QN_ABObj;
    void Draw(QN_2D_Light& layer) override;
    bool NeedsBackground() const override;
    void SetEnabled(bool enabled) override;
    void Update(float) override {}
};

// Logs the render-target and drawing calls of the slide; optionally post-processes itself.
class LoggingLayer : public QN_2D_Light
{
public:
    explicit LoggingLayer(bool needsTarget = false) : m_needsTarget(needsTarget) {}

    void PushRenderTarget() override { Log().push_back("push"); }
    TextureHolder GetRenderTarget() override
    {
        Log().push_back("swap");
        return {};
    }
    TextureHolder PopRenderTarget(bool clear) override
    {
        Log().push_back(clear ? "pop clear" : "pop");
        return {};
    }
    void DrawBackground(bool) override { Log().push_back("background"); }
    void DrawBorders(bool) override { Log().push_back("borders"); }
    bool NeedsRenderTarget() const override { return m_needsTarget; }

private:
    bool m_needsTarget;
};

// A slide on a logging layer with the given objects, built.
std::unique_ptr<QN_SlideContainer> BuiltSlide(std::vector<std::unique_ptr<TestObject>> objects,
                                              bool layerNeedsTarget = false);

std::unique_ptr<TestObject> Object(const std::string& name, bool readsPicture = false);

// Bytes through the writing stream.
class RecordBytes
{
public:
    OutArchive& Archive() { return m_archive; }
    const std::vector<uint8_t>& Bytes() const { return m_stream.Bytes(); }

private:
    QN_IOF_W m_stream;
    OutArchive m_archive{&m_stream};
};

// The layer the layer registry makes of the bytes, and whether the reader ended at their end.
inline std::unique_ptr<QN_2D_Light> ReadLayerBytes(const std::vector<uint8_t>& bytes, bool& atEnd)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    auto layer = archive.ReadLayer();
    atEnd = buffer.AtEnd() && !archive.Failed();
    return layer;
}
} // namespace slide_test
