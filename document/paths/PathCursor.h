// The prepared form of a spline path that objects travel along: records sampled from its cubic
// Bezier curves, and the cursor that moves an object over them by distance.
#pragma once

#include "document/platform/Platform.h"

#include <vector>

// One sample of a spline path: its position, the unit tangent there, and the length of the
// straight step to the next record (0 in the last record).
struct SplineSegment
{
    D3DXVECTOR3 position;
    D3DXVECTOR3 tangent;
    float length;
};

// Appends 21 points (u = 0, 0.05, ..., 1) of the cubic Bezier curve with control points
// control[0..3] and its derivatives. The first point is left out when it equals the last
// position already held, so each joint of consecutive curves is sampled once.
void SampleCubicBezier(const D3DXVECTOR3 (&control)[4], std::vector<D3DXVECTOR3>& positions,
                       std::vector<D3DXVECTOR3>& tangents);

// Replaces out with one record per position (tangents normalised) and returns the total length
// of the steps between them.
float BuildSplineSegments(const std::vector<D3DXVECTOR3>& positions,
                          const std::vector<D3DXVECTOR3>& tangents,
                          std::vector<SplineSegment>& out);

// A position along a spline path's records: the current record and the distance travelled past
// it. It refers to the path's records and must not outlive them; rebuilding the records leaves
// the cursor where it was.
class PathCursor
{
public:
    explicit PathCursor(const std::vector<SplineSegment>& segments) : m_segments(&segments) {}

    // Moves on by distance and gives the point, offset sideways by (ty, -tx) x offset in the
    // x-y plane, and the direction of the current step. At (or past) the end: the last record's
    // position and tangent, and false. With no records the outputs are left alone.
    bool Advance(float distance, float offset, D3DXVECTOR3* point, D3DXVECTOR3* direction);
    // Back to the first record, nothing travelled: where a new cursor starts.
    void Rewind()
    {
        m_index = 0;
        m_travelled = 0.0f;
    }

    int SegmentIndex() const { return m_index; }
    float Travelled() const { return m_travelled; }

private:
    const std::vector<SplineSegment>* m_segments;
    int m_index = 0;
    float m_travelled = 0.0f;
};
