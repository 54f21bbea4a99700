#include "particles/core/Particle.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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

// How many particles' routines are running, one inside another's: routines
// cleared meanwhile wait in ClearedRoutines until the outermost step ends.
int g_applyDepth = 0;

std::vector<QN_SafePtr<InnerParticleRoutine>>& ClearedRoutines()
{
    static std::vector<QN_SafePtr<InnerParticleRoutine>> cleared;
    return cleared;
}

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
// std::stable_partition and std::stable_sort take a buffer from the heap at every call, and
// the collision pass runs every frame: these do the same through a scratch array the list
// keeps, which grows only with the list.
using Nodes = QVI_ParticleList::Nodes;

// Moves the holders `keep` refuses after the others, both in their order; answers how many
// stay in front.
template <class Keep>
size_t PartitionKeepingOrder(Nodes& nodes, Nodes& scratch, Keep keep)
{
    scratch.clear();
    size_t kept = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (!keep(nodes[i]))
            scratch.push_back(std::move(nodes[i]));
        else if (kept++ != i)
            nodes[kept - 1] = std::move(nodes[i]);
    }
    std::move(scratch.begin(), scratch.end(), nodes.begin() + static_cast<ptrdiff_t>(kept));
    scratch.clear();
    return kept;
}

// Sorts the first `count` holders, equal ones in their order: merges of runs doubling in
// length, back and forth between the nodes and the scratch.
template <class Less>
void SortKeepingOrder(Nodes& nodes, size_t count, Nodes& scratch, Less less)
{
    scratch.resize(count);
    QVI_ParticleList::Holder* from = nodes.data();
    QVI_ParticleList::Holder* to = scratch.data();
    for (size_t width = 1; width < count; width *= 2)
    {
        for (size_t low = 0; low < count; low += 2 * width)
        {
            const size_t middle = std::min(low + width, count);
            const size_t high = std::min(low + 2 * width, count);
            std::merge(std::make_move_iterator(from + low), std::make_move_iterator(from + middle),
                       std::make_move_iterator(from + middle), std::make_move_iterator(from + high),
                       to + low, less);
        }
        std::swap(from, to);
    }
    if (from != nodes.data())
        std::move(from, from + count, nodes.data());
    scratch.clear();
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
    m_routines.Add(routine);
}

bool QVI_Particle::ApplyRoutines(float dt)
{
    for (int32_t i = 0; i < kFactorCount; ++i)
        values[kChannelCount + i] = 1.0f;
    // By index: an interaction may attach routines to this particle (which then
    // run in this step too) or clear them, which keeps them until the outermost
    // step ends, so that the running routine stays alive.
    ++g_applyDepth;
    bool lives = true;
    for (size_t i = 0; i < m_routines.Size(); ++i)
    {
        InnerParticleRoutine* routine = m_routines[i].Get();
        if (routine && !routine->Apply(dt, *this))
        {
            lives = false;
            break;
        }
    }
    if (--g_applyDepth == 0)
        ClearedRoutines().clear();
    return lives;
}

void QVI_Particle::ClearRoutines()
{
    if (g_applyDepth > 0)
        m_routines.MoveInto(ClearedRoutines());
    else
        m_routines.Clear();
}

QVI_ParticleList::QVI_ParticleList(const QVI_ParticleList& other)
    : m_nodes(other.m_nodes), m_storage(other.m_storage)
{
    if (m_storage)
        m_storage->AddUser();
}

QVI_ParticleList::QVI_ParticleList(QVI_ParticleList&& other) noexcept
    : m_nodes(std::move(other.m_nodes)), m_storage(std::exchange(other.m_storage, nullptr))
{
}

QVI_ParticleList& QVI_ParticleList::operator=(QVI_ParticleList other) noexcept
{
    std::swap(m_nodes, other.m_nodes);
    std::swap(m_storage, other.m_storage);
    return *this;
}

QVI_ParticleList::~QVI_ParticleList()
{
    // The particles go first: the storage may die with the last of them.
    m_nodes.clear();
    if (m_storage)
        m_storage->ReleaseUser();
}

ParticleStorage& QVI_ParticleList::OwnStorage()
{
    if (!m_storage)
        m_storage = ParticleStorage::Create();
    return *m_storage;
}

QVI_ParticleList::Holder QVI_ParticleList::NewParticle()
{
    ParticleStorage& storage = OwnStorage();
    Holder particle = storage.Make<QVI_Particle>();
    particle->m_storage.storage = &storage;
    return particle;
}

QVI_ParticleList QVI_ParticleList::Batch()
{
    QVI_ParticleList batch;
    batch.m_storage = &OwnStorage();
    batch.m_storage->AddUser();
    std::swap(batch.m_nodes, m_spare);
    return batch;
}

void QVI_ParticleList::Take(QVI_ParticleList& other, iterator where)
{
    m_nodes.insert(where, std::make_move_iterator(other.m_nodes.begin()),
                   std::make_move_iterator(other.m_nodes.end()));
    other.m_nodes.clear();
    if (other.m_nodes.capacity() > m_spare.capacity())
        std::swap(other.m_nodes, m_spare);
}

void QVI_ParticleList::Update(float dt)
{
    // The living slide down over the dead in one pass, keeping their order.
    size_t kept = 0;
    for (size_t i = 0; i < m_nodes.size(); ++i)
    {
        Holder& node = m_nodes[i];
        if (node && !node->ApplyRoutines(dt))
        {
            node.Release();
            continue;
        }
        if (kept != i)
            m_nodes[kept] = std::move(node);
        ++kept;
    }
    m_nodes.resize(kept);
}

void QVI_ParticleList::Collide(float k)
{
    const QN_SafePtr<RoutineAction> action = InteractionAction();
    if (!action)
        return;
    const float halfSide = k * 0.5f;

    // Holders without a particle, and particles with a NaN edge, wait at the end
    // in their order.
    const size_t orderedCount =
        PartitionKeepingOrder(m_nodes, m_scratch, [halfSide](const Holder& holder) {
            return HasOrderedSquare(holder, halfSide);
        });
    SortKeepingOrder(m_nodes, orderedCount, m_scratch,
                     [halfSide](const Holder& a, const Holder& b) {
                         return SquareOf(*a, halfSide).top < SquareOf(*b, halfSide).top;
                     });

    const auto ordered = m_nodes.begin() + static_cast<ptrdiff_t>(orderedCount);
    for (auto node = m_nodes.begin(); node != ordered; ++node)
        ScanLaterParticles(**node, std::next(node), ordered, halfSide, *action);
}

void QVI_ParticleList::Resize(size_t count)
{
    m_nodes.resize(count);
}

void QVI_ParticleList::SetInteractionAction(const QN_SafePtr<RoutineAction>& action)
{
    InteractionAction() = action;
}
