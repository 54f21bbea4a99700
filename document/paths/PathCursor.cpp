/*
 * Samples Bezier curves into positions and derivatives, turns those into records with unit
 * tangents and step lengths, and moves a cursor along the records by distance. SampleCubicBezier
 * can be called curve after curve on the same two vectors, which must grow together because
 * BuildSplineSegments pairs them by index. The cursor keeps its record index and the remaining
 * distance between calls.
 */
#include "document/paths/PathCursor.h"

namespace
{
constexpr int kBezierSteps = 20;
constexpr float kBezierStep = 0.05f;

D3DXVECTOR3 BezierPoint(const D3DXVECTOR3 (&b)[4], float u)
{
    const float v = 1.0f - u;
    return b[0] * (v * v * v) + b[1] * (3.0f * u * v * v) + b[2] * (3.0f * u * u * v) +
           b[3] * (u * u * u);
}

D3DXVECTOR3 BezierDerivative(const D3DXVECTOR3 (&b)[4], float u)
{
    const float v = 1.0f - u;
    return (b[1] - b[0]) * (3.0f * v * v) + (b[2] - b[1]) * (6.0f * v * u) +
           (b[3] - b[2]) * (3.0f * u * u);
}

// The record's position moved sideways by offset, in the x-y plane.
D3DXVECTOR3 Offset(const SplineSegment& record, float offset)
{
    return D3DXVECTOR3(record.position.x + record.tangent.y * offset,
                       record.position.y - record.tangent.x * offset, 0.0f);
}
} // namespace

void SampleCubicBezier(const D3DXVECTOR3 (&control)[4], std::vector<D3DXVECTOR3>& positions,
                       std::vector<D3DXVECTOR3>& tangents)
{
    // The comparison is exact. At a joint the earlier curve's closing tangent is the one kept.
    const bool joint = !positions.empty() && positions.back() == control[0];
    for (int k = joint ? 1 : 0; k <= kBezierSteps; ++k)
    {
        const float u = static_cast<float>(k) * kBezierStep;
        positions.push_back(BezierPoint(control, u));
        tangents.push_back(BezierDerivative(control, u));
    }
}

float BuildSplineSegments(const std::vector<D3DXVECTOR3>& positions,
                          const std::vector<D3DXVECTOR3>& tangents, std::vector<SplineSegment>& out)
{
    out.clear();
    float total = 0.0f;
    for (size_t j = 0; j < positions.size() && j < tangents.size(); ++j)
    {
        SplineSegment record = {positions[j], {0, 0, 0}, 0.0f};
        D3DXVec3Normalize(&record.tangent, &tangents[j]);
        if (j > 0)
        {
            // The step belongs to the previous record, still at the back because this one is
            // pushed afterwards.
            const D3DXVECTOR3 step = positions[j] - positions[j - 1];
            out.back().length = D3DXVec3Length(&step);
            total += out.back().length;
        }
        out.push_back(record);
    }
    return total;
}

bool PathCursor::Advance(float distance, float offset, D3DXVECTOR3* point, D3DXVECTOR3* direction)
{
    const std::vector<SplineSegment>& records = *m_segments;
    if (records.empty())
        return false;
    const int last = static_cast<int>(records.size()) - 1;
    float step = distance; // the distance counts once, however many records it crosses
    while (m_index < last)
    {
        m_travelled += step;
        step = 0.0f;
        const SplineSegment& current = records[m_index];
        // Strictly less, so a zero-length step is passed over and never becomes the divisor. With
        // lengths 3 and 5, 2 already travelled and a distance of 4, 6 - 3 leaves 3 in the second
        // record, a fraction of 0.6.
        if (m_travelled < current.length)
        {
            // Distance is measured on the path itself; the offset only shifts the two ends between
            // which the point is interpolated.
            const D3DXVECTOR3 from = Offset(current, offset);
            const D3DXVECTOR3 to = Offset(records[m_index + 1], offset);
            *point = from + (to - from) * (m_travelled / current.length);
            *direction = to - from;
            return true;
        }
        m_travelled -= current.length;
        ++m_index;
    }
    *point = records[last].position;
    *direction = records[last].tangent;
    return false;
}
