// The particle record and the list a particle system keeps its particles in.
//
// A particle has no behaviour of its own: the routines it carries move, age,
// grow and fade it and decide when it dies. The list runs them once per step,
// drops the dead in the same pass, and can sort its particles by height to let
// touching ones interact. A list makes its particles, and they their routines,
// in a storage of the list's own, so that one step walks memory close together.
#pragma once

#include "document/holders/SafePtr.h"
#include "document/platform/Platform.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/core/ParticleStorage.h"
#include "particles/core/RoutineSet.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class QVI_Particle
{
public:
    // The channels (age first) and the per-step factors form one run of values: a
    // routine that addresses a channel counts from the age, one that addresses a
    // factor from the first factor.
    static constexpr int32_t kChannelCount = 5;
    static constexpr int32_t kFactorCount = 5;
    static constexpr int32_t kValueCount = kChannelCount + kFactorCount;

    enum Channel : int32_t
    {
        kAge = 0,
        kSize = 1,
        kOpacity = 2,
        kSpin = 3,
        kLateral = 4, // the sideways position of the path systems, set by them alone
    };

    // A particle at the origin with a lateral fraction of 0 and no routines.
    QVI_Particle();

    // Identity transform, the given position, no motion, age 0, size and opacity
    // 1, spin 0, every factor 1 and the plain texture transform. The routines and
    // the lateral fraction stay.
    void Init(const D3DXVECTOR3& point);

    void AddRoutine(const QN_SafePtr<InnerParticleRoutine>& routine);
    // Adds a new routine of type R, made beside the particle in its list's storage when it
    // has one (a particle a list made), else on the heap. The routine lives while the
    // particle carries it.
    template <class R, class... Args>
    R& AddNewRoutine(Args&&... args)
    {
        ParticleStorage* storage = m_storage.storage;
        AddRoutine(storage
                       ? storage->Make<InnerParticleRoutine, R>(std::forward<Args>(args)...)
                       : QN_SafePtr<InnerParticleRoutine>(new R(std::forward<Args>(args)...)));
        return static_cast<R&>(*m_routines.Back());
    }
    // A new object of type T for the particle's routines to share, made in its list's storage
    // when it has one (a particle a list made), else on the heap.
    template <class T, class... Args>
    QN_SafePtr<T> NewShared(Args&&... args)
    {
        ParticleStorage* storage = m_storage.storage;
        return storage ? storage->Make<T>(std::forward<Args>(args)...)
                       : QN_SafePtr<T>(new T(std::forward<Args>(args)...));
    }
    // Resets the factors to 1, then runs the routines in order up to the first
    // that answers false. Answers whether every routine answered true.
    bool ApplyRoutines(float dt);
    void ClearRoutines();
    size_t RoutineCount() const { return m_routines.Size(); }

    // Value i of the run, or null outside it.
    float* Value(int32_t index)
    {
        return index >= 0 && index < kValueCount ? &values[index] : nullptr;
    }
    float* Factor(int32_t index) { return Value(kChannelCount + index); }

    float& Age() { return values[kAge]; }
    float& SizeFactor() { return values[kSize]; }
    float& OpacityFactor() { return values[kOpacity]; }
    float& Spin() { return values[kSpin]; }
    float& LateralFraction() { return values[kLateral]; }
    float Age() const { return values[kAge]; }
    float SizeFactor() const { return values[kSize]; }
    float OpacityFactor() const { return values[kOpacity]; }

    D3DXVECTOR3 position;
    D3DXVECTOR3 velocity;
    D3DXVECTOR3 acceleration;
    float values[kValueCount];
    // Bits for the systems' own use.
    uint32_t flags = 0;

private:
    friend class QVI_ParticleList;

    // The storage of the list that made the particle, which outlives it (the particle's own
    // slot counts as one of its users). A copy of the record is made outside any storage.
    struct StorageLink
    {
        StorageLink() = default;
        StorageLink(const StorageLink&) {}
        StorageLink& operator=(const StorageLink&) { return *this; }
        ParticleStorage* storage = nullptr;
    };

    RoutineSet m_routines;
    StorageLink m_storage;

public:
    // Read when the particle is drawn, not in its step: they come after everything the step
    // reads, so that a step over a big list pulls fewer cache lines of each record.
    D3DXMATRIX transform;
    // u scale, v scale, u offset, v offset of the quad's texture coordinates.
    float textureTransform[4];
};

// The particles of one system in drawing order (first drawn first), each shared
// through its holder. Reordering and pruning move the holders; particle records
// are never copied.
class QVI_ParticleList
{
public:
    using Holder = QN_SafePtr<QVI_Particle>;
    using Nodes = std::vector<Holder>;
    using iterator = Nodes::iterator;
    using const_iterator = Nodes::const_iterator;

    QVI_ParticleList() = default;
    QVI_ParticleList(const QVI_ParticleList& other);
    QVI_ParticleList(QVI_ParticleList&& other) noexcept;
    QVI_ParticleList& operator=(QVI_ParticleList other) noexcept;
    ~QVI_ParticleList();

    // A new particle (as QVI_Particle() makes it) in this list's storage, not yet in the list.
    Holder NewParticle();
    // An empty list that makes its particles in this list's storage: the births of a step,
    // before they join this list.
    QVI_ParticleList Batch();

    // Runs every particle's routines once, in list order, and unlinks each that
    // dies there and then. Holders without a particle are passed over.
    void Update(float dt);
    // The interaction pass for particles whose squares have side size x k: sorts
    // the list by the squares' top edges and lets the process-wide action act on
    // every overlapping later pair.
    void Collide(float k);
    // Grows the list with empty holders (the caller fills them) or releases
    // entries from its end.
    void Resize(size_t count);

    // The one action every list's Collide performs; Collide does nothing before
    // it is set.
    static void SetInteractionAction(const QN_SafePtr<RoutineAction>& action);

    void Append(const Holder& particle) { m_nodes.push_back(particle); }
    void Prepend(const Holder& particle) { m_nodes.insert(m_nodes.begin(), particle); }
    // Moves every particle of the other list in front of this list's first, or after
    // its last; the other list is left empty.
    void TakeAtFront(QVI_ParticleList& other) { Take(other, m_nodes.begin()); }
    void TakeAtBack(QVI_ParticleList& other) { Take(other, m_nodes.end()); }
    void Clear() { m_nodes.clear(); }

    // The storage this list makes its particles in; null before its first.
    const ParticleStorage* SharedStorage() const { return m_storage; }
    size_t Size() const { return m_nodes.size(); }
    bool Empty() const { return m_nodes.empty(); }
    iterator begin() { return m_nodes.begin(); }
    iterator end() { return m_nodes.end(); }
    const_iterator begin() const { return m_nodes.begin(); }
    const_iterator end() const { return m_nodes.end(); }

private:
    void Take(QVI_ParticleList& other, iterator where);
    ParticleStorage& OwnStorage();

    Nodes m_nodes;
    // The holder array the next batch takes, kept empty with the room of the last batch taken
    // in, so that a steady step's births grow no array.
    Nodes m_spare;
    // The room the collision pass orders the holders through.
    Nodes m_scratch;
    // Made on the first particle; shared by the lists made from this one by Batch.
    ParticleStorage* m_storage = nullptr;
};
