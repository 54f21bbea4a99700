// The control points of the paths authors draw: plain points, spline points with two handles,
// and camera points with a travel time and a zoom. Each point is itself a position parameter,
// so listeners hear when it moves.
#pragma once

#include "document/archive/Archive.h"
#include "document/params/TypedParameter.h"
#include "document/holders/SafePtr.h"

#include <vector>

class DX_BSplinePnt;
class DX_SmartPnt;

// Tells spline points from plain points (the camera point counts as a plain point).
class PathPointVisitor
{
public:
    virtual void VisitSplinePoint(DX_BSplinePnt& point) = 0;
    virtual void VisitPoint(DX_SmartPnt& point) = 0;

protected:
    ~PathPointVisitor() = default;
};

// What a point's shared attachment refers to. Nothing in the player uses it: copies of a point
// share one attachment block and a point read from a document gets a new one.
struct PathPointAttachment
{
};

class DX_SmartPnt : public MediaParamT<D3DXVECTOR3>
{
public:
    DX_SmartPnt();
    explicit DX_SmartPnt(const D3DXVECTOR3& position);
    // Copies the position and shares the attachment; the undo history stays behind.
    DX_SmartPnt(const DX_SmartPnt& other) = default;

    virtual void Accept(PathPointVisitor& visitor);

    const QN_SafePtr<PathPointAttachment>& Attachment() const { return m_attachment; }

protected:
    // A position read from a document: assigned with notification, and the point gets an
    // attachment of its own.
    void TakeReadPosition(const D3DXVECTOR3& position);

private:
    QN_SafePtr<PathPointAttachment> m_attachment;
};

class DX_BSplinePnt : public DX_SmartPnt
{
public:
    DX_BSplinePnt() = default;
    // A spline point at the position (and sharing the attachment) of any point; handles 0.
    explicit DX_BSplinePnt(const DX_SmartPnt& position) : DX_SmartPnt(position) {}
    DX_BSplinePnt(const DX_BSplinePnt&) = delete;
    DX_BSplinePnt& operator=(const DX_BSplinePnt&) = delete;

    void Accept(PathPointVisitor& visitor) override;

    // Reads position (assigned with notification) and both handles (stored); the record's
    // version is not looked at. False, with the point unchanged, on a short record.
    bool Read(InArchive& archive);
    void Write(OutArchive& archive) const;

    // The outgoing control vector, relative to the position.
    MediaParamT<D3DXVECTOR3>& FirstHandle() { return m_firstHandle; }
    const MediaParamT<D3DXVECTOR3>& FirstHandle() const { return m_firstHandle; }
    // The incoming control vector, relative to the position.
    MediaParamT<D3DXVECTOR3>& SecondHandle() { return m_secondHandle; }
    const MediaParamT<D3DXVECTOR3>& SecondHandle() const { return m_secondHandle; }

private:
    MediaParamT<D3DXVECTOR3> m_firstHandle;
    MediaParamT<D3DXVECTOR3> m_secondHandle;
};

class DX_CamPathPnt : public DX_SmartPnt
{
public:
    static constexpr float kDefaultTravelTime = 5.0f;
    static constexpr unsigned int kDefaultZoom = 100;

    DX_CamPathPnt();
    // A camera point at the position (and sharing the attachment) of any point, with the
    // default travel time and zoom.
    explicit DX_CamPathPnt(const DX_SmartPnt& position);
    DX_CamPathPnt(const DX_CamPathPnt&) = delete;
    DX_CamPathPnt& operator=(const DX_CamPathPnt&) = delete;

    // Reads position (assigned with notification), travel time and, from version 1, the zoom
    // (both stored). False, with the point unchanged, on a short record.
    bool Read(InArchive& archive);
    void Write(OutArchive& archive) const;

    // Seconds to travel to this point.
    MediaParamT<float>& TravelTime() { return m_travelTime; }
    const MediaParamT<float>& TravelTime() const { return m_travelTime; }
    // Percent.
    MediaParamT<unsigned int>& Zoom() { return m_zoom; }
    const MediaParamT<unsigned int>& Zoom() const { return m_zoom; }

private:
    MediaParamT<float> m_travelTime;
    MediaParamT<unsigned int> m_zoom;
};

// Point lists: an int32 count, then one point record each, appended to points. On a failed read
// nothing is appended.
bool ReadBSplinePoints(InArchive& archive, std::vector<QN_SafePtr<DX_BSplinePnt>>& points);
bool ReadCamPathPoints(InArchive& archive, std::vector<QN_SafePtr<DX_CamPathPnt>>& points);
void WriteBSplinePoints(OutArchive& archive, const std::vector<QN_SafePtr<DX_BSplinePnt>>& points);
void WriteCamPathPoints(OutArchive& archive, const std::vector<QN_SafePtr<DX_CamPathPnt>>& points);

// The plain point list: an int32 count, then x, y, z (float32) per point, appended to points.
// On a failed read nothing is appended.
bool ReadPointList(InArchive& archive, std::vector<QN_SafePtr<DX_SmartPnt>>& points);
void WritePointList(OutArchive& archive, const std::vector<QN_SafePtr<DX_SmartPnt>>& points);
