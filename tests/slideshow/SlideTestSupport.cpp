/*
 * Supplies scene objects that record what a slide does to them. A TestObject builds a runtime
 * object holding its own copy, and that runtime object writes its draws and switching to one
 * shared log, where LoggingLayer also puts its calls. The log lives as long as the process, so a
 * test has to clear it after building its slides; BuiltSlide does so itself.
 */
#include "tests/slideshow/SlideTestSupport.h"

#include "document/archive/ClassFactory.h"

namespace slide_test
{
namespace
{
// Registration happens during static initialization, before the tests run, so that archives can
// create both classes by name.
const bool g_registered = RegisterClassFactory<IOF_Virtual_ReaderT<TestObject>>(
                              ClassRegistry::Instance(), u"SlideTestObject") &&
                          RegisterClassFactory<IOF_Virtual_ReaderT<ReadingObject>>(
                              ClassRegistry::Instance(), u"SlideReadingObject");

// Each 16-bit unit is cut to a char, so names in tests should stay within ASCII.
std::string Narrow(const qvi_string& text)
{
    return std::string(text.begin(), text.end());
}
} // namespace

EventLog& Log()
{
    static EventLog log;
    return log;
}

TestObject::TestObject() : TestObject(false) {}

TestObject::TestObject(bool reads) : readsPicture(reads)
{
    // Period() finds this line again by its type and returns 0 if another line, or none, is
    // current.
    timing.SetTimeLine(std::make_unique<PeriodLine>());
}

void TestObject::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(readsPicture ? u"SlideReadingObject" : u"SlideTestObject", 1);
    archive->WriteWString(name);
}

// The header has been read by the time this runs; only the name is left.
bool TestObject::Read(InArchive& archive, int)
{
    return archive->ReadWString(name);
}

std::unique_ptr<QVI_RenderObj> TestObject::CreateRuntimeObject() const
{
    auto clone = std::make_unique<TestObject>(*this);
    clone->readsPicture = readsPicture;
    return std::make_unique<TestRuntimeObject>(std::move(clone));
}

uint32_t TestObject::Period() const
{
    const auto* line = dynamic_cast<const PeriodLine*>(timing.Current());
    return line ? line->period : 0;
}

void TestRuntimeObject::Draw(QN_2D_Light&)
{
    Log().push_back("draw " + Narrow(static_cast<TestObject*>(Owned())->name));
}

bool TestRuntimeObject::NeedsBackground() const
{
    return static_cast<TestObject*>(Owned())->readsPicture;
}

void TestRuntimeObject::SetEnabled(bool enabled)
{
    QN_ABObj::SetEnabled(enabled);
    Log().push_back((enabled ? "on " : "off ") + Narrow(static_cast<TestObject*>(Owned())->name));
}

std::unique_ptr<TestObject> Object(const std::string& name, bool readsPicture)
{
    auto object = std::make_unique<TestObject>(readsPicture);
    object->name = qvi_string(name.begin(), name.end());
    return object;
}

std::unique_ptr<QN_SlideContainer> BuiltSlide(std::vector<std::unique_ptr<TestObject>> objects,
                                              bool layerNeedsTarget)
{
    auto slide = std::make_unique<QN_SlideContainer>();
    slide->SetLayer(QN_SafePtr<QN_2D_Light>(new LoggingLayer(layerNeedsTarget)));
    for (auto& object : objects)
        slide->DrawnList().push_back(std::move(object));
    slide->Build();
    Log().clear();
    return slide;
}
} // namespace slide_test
