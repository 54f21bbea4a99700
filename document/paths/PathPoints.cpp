/*
 * Creates path points, dispatches them to visitors, and moves them to and from an archive. Each
 * list is a count followed by its points: spline and camera points are versioned records, plain
 * points are bare vectors. Fields must be read in the order they are written. Reading works on
 * temporaries at each level, so a failed field leaves the vector, point or list as it was.
 */
#include "document/paths/PathPoints.h"

namespace
{
// Version written into every point record.
constexpr int kPointRecordVersion = 1;
constexpr size_t kVectorBytes = 12;
// 4 + 3 x 12 = 40 bytes: the version, the position and two handles.
constexpr size_t kBSplineRecordBytes = 4 + 3 * kVectorBytes;
// A version 0 camera record: no zoom.
constexpr size_t kMinCamPathRecordBytes = 4 + kVectorBytes + 4;

bool ReadVector(InArchive& archive, D3DXVECTOR3& v)
{
    // Filled aside so that a failure at y or z does not leave v half replaced.
    D3DXVECTOR3 read;
    if (!archive->ReadFloat(read.x) || !archive->ReadFloat(read.y) || !archive->ReadFloat(read.z))
        return false;
    v = read;
    return true;
}

void WriteVector(OutArchive& archive, const D3DXVECTOR3& v)
{
    archive->WriteFloat(v.x);
    archive->WriteFloat(v.y);
    archive->WriteFloat(v.z);
}

// Reads a count, then that many points made by readOne (an empty holder when a point does not
// read); the list is appended only when all of them read.
template <class Point, class ReadOne>
bool AppendPoints(InArchive& archive, size_t minRecordBytes, std::vector<QN_SafePtr<Point>>& points,
                  ReadOne readOne)
{
    // Points gathered here reach the caller's list only at the end, so a list of five whose third
    // record fails adds none.
    std::vector<QN_SafePtr<Point>> read;
    const bool ok = archive.ReadElements(minRecordBytes, [&] {
        QN_SafePtr<Point> point = readOne();
        if (!point)
            return false;
        read.push_back(std::move(point));
        return true;
    });
    if (!ok)
        return false;
    points.insert(points.end(), read.begin(), read.end());
    return true;
}

template <class Point> QN_SafePtr<Point> ReadPointRecord(InArchive& archive)
{
    QN_SafePtr<Point> point(new Point());
    if (!point->Read(archive))
        return {};
    return point;
}

template <class Point>
void WritePoints(OutArchive& archive, const std::vector<QN_SafePtr<Point>>& points)
{
    archive->WriteInt(static_cast<int>(points.size()));
    for (const QN_SafePtr<Point>& point : points)
        point->Write(archive);
}
} // namespace

DX_SmartPnt::DX_SmartPnt() : m_attachment(nullptr) {}

DX_SmartPnt::DX_SmartPnt(const D3DXVECTOR3& position)
    : MediaParamT<D3DXVECTOR3>(position), m_attachment(nullptr)
{
}

void DX_SmartPnt::Accept(PathPointVisitor& visitor)
{
    visitor.VisitPoint(*this);
}

void DX_SmartPnt::TakeReadPosition(const D3DXVECTOR3& position)
{
    AssignRead(*this, position, ParamRead::Notifying);
    // The archive holds no attachment, so one from before the read is dropped, even when the
    // position is unchanged.
    m_attachment = QN_SafePtr<PathPointAttachment>(nullptr);
}

void DX_BSplinePnt::Accept(PathPointVisitor& visitor)
{
    visitor.VisitSplinePoint(*this);
}

bool DX_BSplinePnt::Read(InArchive& archive)
{
    int version = 0; // written as 1; nothing depends on it
    D3DXVECTOR3 position, first, second;
    if (!archive->ReadInt(version) || !ReadVector(archive, position) ||
        !ReadVector(archive, first) || !ReadVector(archive, second))
        return false;
    // Nothing is stored until all three vectors have been read. The handles are then assigned
    // directly, without SetValue's comparison and notice, unlike the position, whose listeners run
    // before the handles change.
    TakeReadPosition(position);
    m_firstHandle.value = first;
    m_secondHandle.value = second;
    return true;
}

void DX_BSplinePnt::Write(OutArchive& archive) const
{
    archive->WriteInt(kPointRecordVersion);
    WriteVector(archive, value);
    WriteVector(archive, m_firstHandle.value);
    WriteVector(archive, m_secondHandle.value);
}

DX_CamPathPnt::DX_CamPathPnt() : m_travelTime(kDefaultTravelTime), m_zoom(kDefaultZoom) {}

DX_CamPathPnt::DX_CamPathPnt(const DX_SmartPnt& position)
    : DX_SmartPnt(position), m_travelTime(kDefaultTravelTime), m_zoom(kDefaultZoom)
{
}

bool DX_CamPathPnt::Read(InArchive& archive)
{
    int version = 0;
    D3DXVECTOR3 position;
    float travelTime = 0.0f;
    // Starts from the current zoom, so a record without one keeps it; in a new point that is
    // kDefaultZoom.
    unsigned int zoom = m_zoom.value;
    if (!archive->ReadInt(version) || !ReadVector(archive, position) ||
        !archive->ReadFloat(travelTime))
        return false;
    // A version 0 record ends after the travel time; reading a zoom there would consume bytes of
    // whatever follows it.
    if (version >= 1 && !archive->ReadUInt(zoom))
        return false;
    TakeReadPosition(position);
    m_travelTime.value = travelTime;
    m_zoom.value = zoom;
    return true;
}

void DX_CamPathPnt::Write(OutArchive& archive) const
{
    // The version is written as 1 whatever was read, so the zoom must always follow.
    archive->WriteInt(kPointRecordVersion);
    WriteVector(archive, value);
    archive->WriteFloat(m_travelTime.value);
    archive->WriteUInt(m_zoom.value);
}

bool ReadBSplinePoints(InArchive& archive, std::vector<QN_SafePtr<DX_BSplinePnt>>& points)
{
    return AppendPoints(archive, kBSplineRecordBytes, points,
                        [&] { return ReadPointRecord<DX_BSplinePnt>(archive); });
}

bool ReadCamPathPoints(InArchive& archive, std::vector<QN_SafePtr<DX_CamPathPnt>>& points)
{
    // The smaller version 0 size, 4 + 12 + 4 = 20 bytes, is passed as the minimum, since a record
    // of either version may occur.
    return AppendPoints(archive, kMinCamPathRecordBytes, points,
                        [&] { return ReadPointRecord<DX_CamPathPnt>(archive); });
}

void WriteBSplinePoints(OutArchive& archive, const std::vector<QN_SafePtr<DX_BSplinePnt>>& points)
{
    WritePoints(archive, points);
}

void WriteCamPathPoints(OutArchive& archive, const std::vector<QN_SafePtr<DX_CamPathPnt>>& points)
{
    WritePoints(archive, points);
}

bool ReadPointList(InArchive& archive, std::vector<QN_SafePtr<DX_SmartPnt>>& points)
{
    return AppendPoints(archive, kVectorBytes, points, [&] {
        D3DXVECTOR3 position;
        // Plain points carry no version, so a record is just the 12 bytes of the vector.
        if (!ReadVector(archive, position))
            return QN_SafePtr<DX_SmartPnt>();
        return QN_SafePtr<DX_SmartPnt>(new DX_SmartPnt(position));
    });
}

void WritePointList(OutArchive& archive, const std::vector<QN_SafePtr<DX_SmartPnt>>& points)
{
    archive->WriteInt(static_cast<int>(points.size()));
    for (const QN_SafePtr<DX_SmartPnt>& point : points)
        WriteVector(archive, point->value);
}
