#include "particles/core/Particle.h"

#include <cmath>
#include <utility>

namespace
{
// The action of every list's collision pass; empty until a system installs one.
QN_SafePtr<RoutineAction>& InteractionAction()
{
    static QN_SafePtr<RoutineAction> action;
    return action;
}

// The square of side size x k around a particle, with y growing downwards.
struct ParticleSquare
{
    float left;
    float right;
    float top;
    float bottom;
};

ParticleSquare SquareOf(const QVI_Particle& particle, float halfSide)
{
    const float half = particle.SizeFactor() * halfSide;
    return {particle.position.x - half, particle.position.x + half, particle.position.y - half,
            particle.position.y + half};
}

// A particle the sorted order can hold: its square has no NaN edge. A NaN key
// compares neither below nor above any other, which would break both the sort
// and the early end of the scans.
bool HasOrderedSquare(const QVI_ParticleList::Holder& holder, float halfSide)
{
    if (!holder)
        return false;
    const ParticleSquare square = SquareOf(*holder, halfSide);
    return !std::isnan(square.left) && !std::isnan(square.right) && !std::isnan(square.top) &&
           !std::isnan(square.bottom);
}

// Lets the action act on every later particle whose square overlaps a's, up to
// the first that starts below a's bottom edge or the first pair the action
// answers false for.
void ScanLaterParticles(QVI_Particle& a, QVI_ParticleList::iterator next,
                        QVI_ParticleList::iterator end, float halfSide, RoutineAction& action)
{
    for (; next != end; ++next)
    {
        if (!*next)
            continue;
        const ParticleSquare squareA = SquareOf(a, halfSide);
        const ParticleSquare squareB = SquareOf(**next, halfSide);
        if (squareB.top > squareA.bottom)
            return;
        if (squareB.left > squareA.right || squareA.left > squareB.right)
            continue;
        if (!action.Perform(a, *next))
            return;
    }
}
} // namespace

QVI_Particle::QVI_Particle()
{
    values[kLateral] = 0.0f;
    Init(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
}

void QVI_Particle::Init(const D3DXVECTOR3& point)
{
    D3DXMatrixIdentity(&transform);
    position = point;
    velocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    acceleration = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    values[kAge] = 0.0f;
    values[kSize] = 1.0f;
    values[kOpacity] = 1.0f;
    values[kSpin] = 0.0f;
    for (int32_t i = 0; i < kFactorCount; ++i)
        values[kChannelCount + i] = 1.0f;
    textureTransform[0] = 1.0f;
    textureTransform[1] = 1.0f;
    textureTransform[2] = 0.0f;
    textureTransform[3] = 0.0f;
    flags = 0;
}

void QVI_Particle::AddRoutine(const QN_SafePtr<InnerParticleRoutine>& routine)
{
    m_routines.push_back(routine);
}

bool QVI_Particle::ApplyRoutines(float dt)
{
    for (int32_t i = 0; i < kFactorCount; ++i)
        values[kChannelCount + i] = 1.0f;
    // By index, and each routine held while it runs: an interaction may attach
    // routines to this particle (which then run in this step too) or clear them.
    for (size_t i = 0; i < m_routines.size(); ++i)
    {
        const QN_SafePtr<InnerParticleRoutine> routine = m_routines[i];
        if (routine && !routine->Apply(dt, *this))
            return false;
    }
    return true;
}

void QVI_Particle::ClearRoutines()
{
    m_routines.clear();
}

float* QVI_Particle::Value(int32_t index)
{
    if (index < 0 || index >= kValueCount)
        return nullptr;
    return &values[index];
}

void QVI_ParticleList::Update(float dt)
{
    for (auto node = m_nodes.begin(); node != m_nodes.end();)
    {
        if (*node && !(*node)->ApplyRoutines(dt))
            node = m_nodes.erase(node);
        else
            ++node;
    }
}

void QVI_ParticleList::Collide(float k)
{
    const QN_SafePtr<RoutineAction> action = InteractionAction();
    if (!action)
        return;
    const float halfSide = k * 0.5f;

    // Holders without a particle, and particles with a NaN edge, wait at the end
    // in their order.
    Nodes setAside;
    for (auto node = m_nodes.begin(); node != m_nodes.end();)
    {
        auto current = node++;
        if (!HasOrderedSquare(*current, halfSide))
            setAside.splice(setAside.end(), m_nodes, current);
    }

    // std::list::sort is a stable merge sort that relinks the nodes.
    m_nodes.sort([halfSide](const Holder& a, const Holder& b) {
        return SquareOf(*a, halfSide).top < SquareOf(*b, halfSide).top;
    });

    for (auto node = m_nodes.begin(); node != m_nodes.end(); ++node)
    {
        if (*node)
            ScanLaterParticles(**node, std::next(node), m_nodes.end(), halfSide, *action);
    }
    m_nodes.splice(m_nodes.end(), setAside);
}

void QVI_ParticleList::Resize(size_t count)
{
    m_nodes.resize(count);
}

void QVI_ParticleList::SetInteractionAction(const QN_SafePtr<RoutineAction>& action)
{
    InteractionAction() = action;
}
