/*
 * Serialises a scene object as nested records: name and depth, then the GUID and timing of its
 * data part. Writing uses the newest layout, while reading branches on the version its caller took
 * from the header. A failed read leaves the fields read so far changed.
 */
#include "document/objects/SceneObject.h"

#include "document/archive/Archive.h"
#include "document/timelines/LegacyTiming.h"

namespace
{
constexpr int kDataVersion = 1;
} // namespace

void QVI_RenderObjData::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QVI_RenderObjData", kDataVersion);
    archive.WriteGuid(guid);
    timing.Write(archive);
}

bool QVI_RenderObjData::Read(InArchive& archive)
{
    int version = 0;
    int timingVersion = 0;
    // The && chain fixes the reading order and stops at the first failure; the timing needs the
    // version from its own header.
    return archive.ReadRecordHeader(version) && archive.ReadGuid(guid) &&
           archive.ReadRecordHeader(timingVersion) && timing.Read(archive, timingVersion);
}

QN_ABObj_Constructor::QN_ABObj_Constructor() = default;

QN_ABObj_Constructor& QN_ABObj_Constructor::operator=(const QN_ABObj_Constructor& other)
{
    if (this == &other)
        return *this;
    timing = other.timing;
    guid = other.guid;
    keepGuid = other.keepGuid;
    depth.SetValue(other.depth.value);
    name = other.name;
    classTag = other.classTag;
    return *this;
}

void QN_ABObj_Constructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_ABObj_Constructor", kVersion);
    archive->WriteWString(name);
    archive->WriteUInt(depth.value);
    QVI_RenderObjData::Write(archive);
}

bool QN_ABObj_Constructor::Read(InArchive& archive, int version)
{
    if (!archive->ReadWString(name))
        return false;
    // Versions 1 and 2 hold no depth, so the object keeps the value it had, 100 when newly made.
    if (version > 2 && !archive->ReadUInt(depth.value))
        return false;
    if (version < 2)
    {
        // The type change makes the continuous line current.
        timing.value = QVI_SmartTiming::kContinuous;
        timing.Notify(nullptr);
        return true;
    }
    // Versions 2 and 3 carry no GUID here, so the current one stays.
    if (version < 4)
        return ReadLegacyTiming(archive, timing);
    return QVI_RenderObjData::Read(archive);
}

void QN_ABObj_Constructor::CollectRects(std::vector<ViewRect>& rects, const ViewRect& view) const
{
    rects.push_back({0.0f, 0.0f, view.width, view.height});
}
