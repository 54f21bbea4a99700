/*
 * Shapes a spline path as points are appended and turns its curves into records for walking by
 * distance. AddPoint settles the handles of the new point and of the one before it, then appends
 * and notifies; it does not resample. RebuildSegments does that, and both ForEachSegment and the
 * cursors read its records, so they see moved points only after a rebuild.
 */
#include "document/paths/SplinePath.h"

namespace
{
// How far along the step to the previous point a new point's incoming handle reaches.
constexpr float kHandleFraction = 0.33f;
} // namespace

DX_BSplinePnt* SplinePath::AddPoint(const DX_SmartPnt& position, MediaControl* source)
{
    Handle point(new DX_BSplinePnt(position));
    if (!Points().empty())
    {
        // With the last point at x = 0 and the new one at x = 10, the incoming handle is -3.3; a
        // last point without an incoming handle then gets 3.3 as its outgoing one.
        DX_BSplinePnt& last = *Points().back();
        point->SecondHandle().SetValue((point->value - last.value) * -kHandleFraction);
        last.FirstHandle().SetValue(-last.SecondHandle().value);
        // The path's first point has no incoming handle to mirror.
        if (last.FirstHandle().value == D3DXVECTOR3(0, 0, 0))
            last.FirstHandle().SetValue(-point->SecondHandle().value);
    }
    return Append(std::move(point), source);
}

void SplinePath::RebuildSegments()
{
    std::vector<D3DXVECTOR3> positions, tangents;
    const std::vector<Handle>& points = Points();
    for (size_t i = 1; i < points.size(); ++i)
    {
        const DX_BSplinePnt& from = *points[i - 1];
        const DX_BSplinePnt& to = *points[i];
        // Handles are offsets from their own point, so each is added to it to give an absolute
        // control point.
        const D3DXVECTOR3 control[4] = {from.value, from.value + from.FirstHandle().value,
                                        to.value + to.SecondHandle().value, to.value};
        SampleCubicBezier(control, positions, tangents);
    }
    m_totalLength = BuildSplineSegments(positions, tangents, m_segments);
}

void SplinePath::ForEachSegment(const SegmentVisitor& visit)
{
    if (!visit)
        return;
    for (size_t i = 1; i < m_segments.size(); ++i)
        visit(m_segments[i - 1].position, m_segments[i].position);
}

QN_SafePtr<PathCursor> SplinePath::CreateCursor() const
{
    return QN_SafePtr<PathCursor>(new PathCursor(m_segments));
}
