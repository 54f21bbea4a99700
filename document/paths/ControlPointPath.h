// The generic control-point path: its points (supplied by SmartPath), the sample points made
// from them, and the ping-pong walk over the samples.
#pragma once

#include "document/params/TypedParameter.h"
#include "document/paths/PathPoints.h"
#include "document/paths/PathWalk.h"

#include <cstdint>
#include <functional>
#include <vector>

class QVI_PathCtrlPoints : public MediaParam
{
public:
    using SegmentVisitor = std::function<void(const D3DXVECTOR3&, const D3DXVECTOR3&)>;

    QVI_PathCtrlPoints() = default;
    // Copies the smooth value, the walk state and the samples; the points are the subclass's.
    QVI_PathCtrlPoints(const QVI_PathCtrlPoints& other);

    virtual int32_t PointCount() const = 0;
    // Out-of-range indices remove nothing.
    virtual void RemovePoint(int32_t index) = 0;
    // Null for an index outside 0 .. PointCount() - 1.
    virtual DX_SmartPnt* GetPoint(int32_t index) = 0;
    // Appends a new point at the given point's position (sharing its attachment) and tells every
    // listener but the source.
    virtual DX_SmartPnt* AddPoint(const DX_SmartPnt& position, MediaControl* source) = 0;

    // Samples := the cubic spline through the points when smooth is set and there are more than
    // two points, otherwise the points' positions.
    virtual void RebuildSamples();
    // Calls visit with each pair of consecutive samples, in order. An empty visit does nothing.
    virtual void ForEachSegment(const SegmentVisitor& visit);

    // Moves the walk's distance (which the caller grows beforehand) back and forth over the
    // samples; see WalkPingPong in PathWalk.h for paths with fewer than two samples.
    bool WalkPingPong(D3DXVECTOR3* point);

    MediaParamT<int>& Smooth() { return m_smooth; }
    const MediaParamT<int>& Smooth() const { return m_smooth; }
    PathWalkState& WalkState() { return m_walk; }
    const std::vector<D3DXVECTOR3>& Samples() const { return m_samples; }

private:
    MediaParamT<int> m_smooth;
    PathWalkState m_walk;
    std::vector<D3DXVECTOR3> m_samples;
};
