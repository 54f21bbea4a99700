/*
 * Turns a path's control points into samples and serves the segment visitor and the ping-pong walk
 * from those. The samples are a cache: a changed point or smooth value shows only after
 * RebuildSamples.
 */
#include "document/paths/ControlPointPath.h"

#include "document/paths/NaturalCubicSpline.h"

QVI_PathCtrlPoints::QVI_PathCtrlPoints(const QVI_PathCtrlPoints& other)
    : MediaParam(other), m_smooth(other.m_smooth), m_walk(other.m_walk), m_samples(other.m_samples)
{
}

void QVI_PathCtrlPoints::RebuildSamples()
{
    std::vector<D3DXVECTOR3> positions;
    const int32_t count = PointCount();
    for (int32_t i = 0; i < count; ++i)
        positions.push_back(GetPoint(i)->value);
    BuildPathSamples(positions, m_smooth.value != 0, m_samples);
}

void QVI_PathCtrlPoints::ForEachSegment(const SegmentVisitor& visit)
{
    if (!visit)
        return;
    // Counting from 1 avoids size() - 1, which would wrap for an empty list.
    for (size_t i = 1; i < m_samples.size(); ++i)
        visit(m_samples[i - 1], m_samples[i]);
}

bool QVI_PathCtrlPoints::WalkPingPong(D3DXVECTOR3* point)
{
    return ::WalkPingPong(m_walk, m_samples, point);
}
