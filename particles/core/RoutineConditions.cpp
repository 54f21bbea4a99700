/*
 * Tests a particle's position against lines, and joins such tests so that one success is enough. A
 * quad becomes four edge lines, and being beyond one of them means being outside.
 */
#include "particles/core/RoutineConditions.h"

#include "particles/core/Particle.h"

bool PRC_OR::Test(float dt, QVI_Particle& particle)
{
    for (const QN_SafePtr<RoutineCondition>& child : m_children)
    {
        if (child && child->Test(dt, particle))
            return true;
    }
    return false;
}

PRC_CrossLine PRC_CrossLine::ThroughEdge(const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    // From (0, 0) to (10, 0) this gives a = 0, b = 10, c = 0, so a point at y = -1, above the
    // line, tests true.
    return PRC_CrossLine(from.y - to.y, to.x - from.x, to.y * from.x - from.y * to.x);
}

bool PRC_CrossLine::Test(float, QVI_Particle& particle)
{
    return m_b * particle.position.y + m_a * particle.position.x + m_c < 0.0f;
}

PRC_CrossQuad::PRC_CrossQuad(const MediaQuad& quad)
{
    // Around the quad clockwise on screen: top, right, bottom, left edge.
    static constexpr int kEdges[4][2] = {{0, 2}, {2, 3}, {3, 1}, {1, 0}};
    for (const auto& edge : kEdges)
    {
        const PRC_CrossLine line =
            PRC_CrossLine::ThroughEdge(quad.corners[edge[0]].value, quad.corners[edge[1]].value);
        Add(QN_SafePtr<RoutineCondition>(new PRC_CrossLine(line)));
    }
}
