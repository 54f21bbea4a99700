// The tests and actions of interaction routines, and of the list's collision
// pass.
#pragma once

#include "document/holders/SafePtr.h"
#include "document/params/QuadParam.h"

#include <vector>

class QVI_Particle;

class RoutineCondition
{
public:
    virtual ~RoutineCondition() = default;
    virtual bool Test(float dt, QVI_Particle& particle) = 0;
};

class RoutineAction
{
public:
    virtual ~RoutineAction() = default;
    // Acts on the particle, with another particle's holder where there is one.
    // True when the particle lives on (in the collision pass: when the scan for
    // it goes on).
    virtual bool Perform(QVI_Particle& particle, QN_SafePtr<QVI_Particle>& other) = 0;
};

// True as soon as one child is, children asked in order; false without
// children.
class PRC_OR : public RoutineCondition
{
public:
    void Add(const QN_SafePtr<RoutineCondition>& condition) { m_children.push_back(condition); }
    bool Test(float dt, QVI_Particle& particle) override;

private:
    std::vector<QN_SafePtr<RoutineCondition>> m_children;
};

// True when the particle lies strictly on the negative side of the line a x + b
// y + c = 0.
class PRC_CrossLine : public RoutineCondition
{
public:
    PRC_CrossLine(float a, float b, float c) : m_a(a), m_b(b), m_c(c) {}
    // The line through (x1, y1) and (x2, y2); the side to the left of that
    // direction, on a screen whose y grows downwards, is the negative one.
    static PRC_CrossLine ThroughEdge(const D3DXVECTOR3& from, const D3DXVECTOR3& to);
    bool Test(float dt, QVI_Particle& particle) override;

private:
    float m_a;
    float m_b;
    float m_c;
};

// True when the particle lies outside the quad: corner 0 top-left, 1
// bottom-left, 2 top-right, 3 bottom-right, with y growing downwards. A point
// on an edge is inside.
class PRC_CrossQuad : public PRC_OR
{
public:
    explicit PRC_CrossQuad(const MediaQuad& quad);
};

// The particle dies.
class PRA_Die : public RoutineAction
{
public:
    bool Perform(QVI_Particle&, QN_SafePtr<QVI_Particle>&) override { return false; }
};
