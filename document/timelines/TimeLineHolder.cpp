/*
 * Holds an object's current time line together with one stored line per type, so that switching
 * types and back keeps each line's settings. A change of the type value arrives through Notify,
 * which selects the stored line or creates one with the holder's defaults. Read and SetTimeLine
 * put in a finished line instead, without going through that selection.
 */
#include "document/timelines/TimeLineHolder.h"

#include "document/archive/Archive.h"

namespace
{
constexpr int kVersion = 1;

// Indexed by the type value, so the order must follow the type constants.
const char16_t* const kLineClassNames[QVI_SmartTiming::kTypeCount] = {
    u"QVI_ContinuesTimeLine",
    u"QVI_RandomTimeLine",
    u"QVI_ManualTimeLine",
    u"QVI_DependedTimeLine",
};
} // namespace

QVI_SmartTiming::QVI_SmartTiming()
{
    // Gives a new holder its line for the initial type; Write counts on a current line.
    Notify(nullptr);
}

QVI_SmartTiming& QVI_SmartTiming::operator=(const QVI_SmartTiming& other)
{
    if (this == &other)
        return *this;
    // The type's notification selects a line of this holder; the other's lines replace it next.
    SetValue(other.value);
    timeMode.SetValue(other.timeMode.value);
    // Pointers are copied, not lines: afterwards both holders share the same line objects, and a
    // change made through one shows in the other.
    m_current = other.m_current;
    for (int type = 0; type < kTypeCount; ++type)
        m_stored[type] = other.m_stored[type];
    flags = other.flags;
    furtherList = other.furtherList;
    lastTime = other.lastTime;
    localTime = other.localTime;
    m_defaultFadeIn = other.m_defaultFadeIn;
    m_defaultShownTime = other.m_defaultShownTime;
    m_defaultFadeOut = other.m_defaultFadeOut;
    return *this;
}

void QVI_SmartTiming::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_SmartTiming", kVersion);
    archive->WriteInt(value);
    archive->WriteInt(timeMode.value);
    archive->WriteInt(flags);
    m_current->Write(archive);
}

bool QVI_SmartTiming::Read(InArchive& archive, int)
{
    int type = 0;
    int mode = 0;
    int32_t readFlags = 0;
    if (!archive->ReadInt(type) || !archive->ReadInt(mode) || !archive->ReadInt(readFlags))
        return false;
    // Assigned directly, without Notify, so no default line is made for a type whose line follows
    // in the stream.
    value = type;
    timeMode.value = mode;
    flags = readFlags;
    // An unknown class name leaves the stream out of step: the document does not load.
    std::unique_ptr<QVI_Timing> line = archive.ReadTimeLine();
    if (!line)
        return false;
    m_current = QN_SafePtr<QVI_Timing>(line.release());
    // Restarts the line from the values just read; a random line, for example, picks its shown
    // time anew from the range it read.
    m_current->Reset();
    return true;
}

void QVI_SmartTiming::Notify(MediaControl* source)
{
    // The line is selected before the base class passes the change on, so listeners already find
    // the new one. An unknown type keeps the current line.
    if (IsType(value))
        SelectLineOfType();
    MediaParamT<int>::Notify(source);
}

void QVI_SmartTiming::SelectLineOfType()
{
    if (m_stored[value])
    {
        m_current = m_stored[value];
        return;
    }
    std::unique_ptr<QVI_Timing> line = QVI_Timing::CreateByName(kLineClassNames[value]);
    if (!line)
        return;
    QVI_Timing* created = line.get();
    m_current = QN_SafePtr<QVI_Timing>(line.release());
    m_stored[value] = m_current;
    // The raw pointer stays valid because m_current now owns the line. Defaults go only to a new
    // line, so a stored one keeps its own values.
    created->ApplyDefaults(*this);
}

void QVI_SmartTiming::SetTimeLine(std::unique_ptr<QVI_Timing> line)
{
    // Null changes nothing, which the conversion of older records relies on for unknown modes.
    if (!line)
        return;
    m_current = QN_SafePtr<QVI_Timing>(line.release());
    if (IsType(value))
        m_stored[value] = m_current;
}

QN_SafePtr<QVI_Timing> QVI_SmartTiming::StoredLine(int type) const
{
    // An unknown type gives an empty pointer instead of indexing outside the array.
    return IsType(type) ? m_stored[type] : QN_SafePtr<QVI_Timing>();
}
