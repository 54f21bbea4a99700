// The spline path of path-following particle systems: control points with handles, joined by
// cubic Bezier curves, prepared as records that cursors walk by distance.
#pragma once

#include "document/paths/PathCursor.h"
#include "document/paths/SmartPath.h"

#include <vector>

class SplinePath : public SmartPath<DX_BSplinePnt>
{
public:
    SplinePath() = default;
    // Shares the points and copies the prepared records.
    SplinePath(const SplinePath&) = default;

    // Appends a point at the given position. The new point's incoming handle points a third of
    // the way back to the previous last point, whose handles are mirrored so that the curve
    // passes through it smoothly.
    DX_BSplinePnt* AddPoint(const DX_SmartPnt& position, MediaControl* source) override;

    // Re-samples the curves between consecutive points into the segment records.
    void RebuildSegments();
    void RebuildSamples() override { RebuildSegments(); }

    // Visits the positions of each pair of consecutive segment records.
    void ForEachSegment(const SegmentVisitor& visit) override;

    // A cursor at the first record; it refers to this path's records.
    QN_SafePtr<PathCursor> CreateCursor() const;

    const std::vector<SplineSegment>& Segments() const { return m_segments; }
    float TotalLength() const { return m_totalLength; }

private:
    std::vector<SplineSegment> m_segments;
    float m_totalLength = 0.0f;
};
