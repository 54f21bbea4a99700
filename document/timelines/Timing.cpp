/*
 * Registers the four time-line classes by name, creates lines from those names, and supplies the
 * clock and record steps the kinds share. Creation makes sure of the registration before it
 * searches the registry, so it works even during static initialisation.
 */
#include "document/timelines/Timing.h"

#include "document/archive/Archive.h"
#include "document/timelines/DependentTimeLine.h"
#include "document/archive/ClassFactory.h"
#include "document/timelines/ManualTimeLine.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/RandomTimeLine.h"

namespace
{
const qvi_string kBaseClassName = u"QVI_Timing";
constexpr int kBaseVersion = 1;

template <class X, RecordForm Form = RecordForm::OwnFields>
void RegisterTimeLine(const char16_t* name)
{
    RegisterClassFactory<IOF_Virtual_ReaderT_II<X, QVI_Timing, Form>>(GetTimeLineClassRegistry(),
                                                                      name);
}

bool RegisterTimeLineClasses()
{
    // The continuous line has no fields of its own, so it alone is registered with the header-only
    // record form.
    RegisterTimeLine<QVI_ContinuesTimeLine, RecordForm::FieldlessHeaderOnly>(
        u"QVI_ContinuesTimeLine");
    RegisterTimeLine<QVI_RandomTimeLine>(u"QVI_RandomTimeLine");
    RegisterTimeLine<QVI_ManualTimeLine>(u"QVI_ManualTimeLine");
    RegisterTimeLine<QVI_DependedTimeLine>(u"QVI_DependedTimeLine");
    return true;
}

// Once, whichever comes first: a holder made during static initialisation, or start-up.
bool EnsureTimeLinesRegistered()
{
    // The language runs a local static's initialiser once, even with concurrent callers, so no
    // class is registered twice through here.
    static const bool registered = RegisterTimeLineClasses();
    return registered;
}

// Every holder creates its first line through CreateByName in this file, so whoever uses time
// lines links these registrations in, and documents find the four classes from the start.
const bool g_timeLinesRegistered = EnsureTimeLinesRegistered();
} // namespace

std::unique_ptr<QVI_Timing> QVI_Timing::CreateByName(const qvi_string& className)
{
    EnsureTimeLinesRegistered();
    const auto* factory = GetTimeLineClassRegistry().Find(className);
    return factory ? factory->CreateDefault() : nullptr;
}

void QVI_Timing::Update(float now)
{
    // Only the clock moves here. Phase and intensity keep their initial values, shown and 1,
    // unless a derived kind changes them.
    m_speed.Advance(now);
}

void QVI_Timing::Reset()
{
    m_speed.ResetClock();
}

void QVI_Timing::WriteBaseRecord(OutArchive& archive)
{
    archive.WriteRecordHeader(kBaseClassName, kBaseVersion);
}

bool QVI_Timing::ReadBaseRecord(InArchive& archive)
{
    // The version is read to move past the header and then dropped, as no fields follow that could
    // depend on it.
    int version = 0;
    return archive.ReadRecordHeader(version);
}

void QVI_ContinuesTimeLine::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_ContinuesTimeLine", 1);
    WriteBaseRecord(archive);
}

bool ReadRawRange(InArchive& archive, TimeRange& range)
{
    // The order must match WriteRange. A failure on the maximum leaves the minimum already
    // replaced.
    return ReadParam(archive, range.minimum, ParamRead::Raw) &&
           ReadParam(archive, range.maximum, ParamRead::Raw);
}

void WriteRange(OutArchive& archive, const TimeRange& range)
{
    WriteParam(archive, range.minimum);
    WriteParam(archive, range.maximum);
}
