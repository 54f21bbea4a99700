// The memory a particle list makes its particles and their routines in.
//
// A list steps every particle and every routine of every particle each frame. Made one by one
// on the heap, those small blocks scatter, and a big list then waits on memory more than it
// computes. The storage hands them out from slabs of its own instead, slot sizes kept apart,
// and takes a slot back for the next birth as soon as its object dies, so a list's particles
// and routines stay close together however long the show runs.
#pragma once

#include "document/holders/SafePtr.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class ParticleStorage final : public QN_BlockStorage
{
public:
    // Slots come in steps of 16 bytes up to this size; particles and routines are smaller.
    static constexpr size_t kSlotStep = 16;
    static constexpr size_t kMaxSlotBytes = 512;
    // Slabs are aligned to their size so that a slot finds its slab's size class from its own
    // address, with no header per slot.
    static constexpr size_t kSlabBytes = 16384;

    // A new storage with one user, the caller.
    static ParticleStorage* Create() { return new ParticleStorage; }

    // Every list sharing the storage and every live slot in it is a user; the storage frees
    // its slabs when the last one goes.
    void AddUser() { ++m_users; }
    void ReleaseUser();

    // A new object of type D, shared through a holder of T, in a slot of this storage.
    template <class T, class D = T, class... Args>
    QN_SafePtr<T> Make(Args&&... args)
    {
        static_assert(sizeof(D) + 32 <= kMaxSlotBytes, "too big for a slot");
        return QN_SafePtr<T>::template InStorage<D>(*this, std::forward<Args>(args)...);
    }

    void* Take(size_t bytes) override;
    void Recycle(void* memory) override;

    // Slots in use and slabs taken from the heap, for the checks that dead particles give
    // their memory back to the next births.
    int64_t LiveSlots() const { return m_liveSlots; }
    size_t SlabCount() const { return m_slabs.size(); }

private:
    static constexpr size_t kClassCount = kMaxSlotBytes / kSlotStep;

    struct FreeSlot
    {
        FreeSlot* next;
    };

    // The slot of the class from its free list, else from the current slab, else a new slab.
    void* TakeSlot(size_t sizeClass);

    ParticleStorage() = default;
    ~ParticleStorage();
    ParticleStorage(const ParticleStorage&) = delete;
    ParticleStorage& operator=(const ParticleStorage&) = delete;

    std::vector<void*> m_slabs;
    FreeSlot* m_free[kClassCount] = {};
    char* m_next[kClassCount] = {};
    char* m_end[kClassCount] = {};
    int64_t m_users = 1;
    int64_t m_liveSlots = 0;
};
