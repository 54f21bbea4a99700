/*
 * Hands out small slots from aligned slabs, one size class per slab, and reuses dead slots before
 * cutting new ones. Every live slot counts as a user, so the slabs outlast the objects in them.
 */
#include "particles/core/ParticleStorage.h"

#include <cstdint>
#include <new>

namespace
{
// The first slot of a slab starts after its header, which holds the slab's size class.
constexpr size_t kSlabHeaderBytes = 64;

struct SlabHeader
{
    size_t sizeClass;
};

SlabHeader* SlabOf(void* memory)
{
    const auto address = reinterpret_cast<uintptr_t>(memory);
    // Clearing the low 14 bits gives the slab's start: 0x14050 becomes 0x14000.
    return reinterpret_cast<SlabHeader*>(address & ~(uintptr_t{ParticleStorage::kSlabBytes} - 1));
}

size_t SlotBytes(size_t sizeClass)
{
    return (sizeClass + 1) * ParticleStorage::kSlotStep;
}
} // namespace

ParticleStorage::~ParticleStorage()
{
    for (void* slab : m_slabs)
        ::operator delete(slab, std::align_val_t{kSlabBytes});
}

void ParticleStorage::ReleaseUser()
{
    if (--m_users < 1)
        delete this;
}

void* ParticleStorage::Take(size_t bytes)
{
    if (bytes == 0 || bytes > kMaxSlotBytes)
        throw std::bad_alloc();
    // Sizes 1 to 16 fall in class 0, 17 to 32 in class 1.
    void* slot = TakeSlot((bytes - 1) / kSlotStep);
    ++m_liveSlots;
    AddUser();
    return slot;
}

void* ParticleStorage::TakeSlot(size_t sizeClass)
{
    if (FreeSlot* slot = m_free[sizeClass])
    {
        m_free[sizeClass] = slot->next;
        return slot;
    }
    const size_t slotBytes = SlotBytes(sizeClass);
    // Both pointers start null, so a class's first request finds no room and opens a slab.
    if (static_cast<size_t>(m_end[sizeClass] - m_next[sizeClass]) < slotBytes)
    {
        // Reserving first means push_back cannot throw and leak the new slab.
        m_slabs.reserve(m_slabs.size() + 1);
        void* slab = ::operator new(kSlabBytes, std::align_val_t{kSlabBytes});
        m_slabs.push_back(slab);
        new (slab) SlabHeader{sizeClass};
        m_next[sizeClass] = static_cast<char*>(slab) + kSlabHeaderBytes;
        m_end[sizeClass] = static_cast<char*>(slab) + kSlabBytes;
    }
    void* slot = m_next[sizeClass];
    m_next[sizeClass] += slotBytes;
    return slot;
}

void ParticleStorage::Recycle(void* memory)
{
    const size_t sizeClass = SlabOf(memory)->sizeClass;
    m_free[sizeClass] = new (memory) FreeSlot{m_free[sizeClass]};
    --m_liveSlots;
    // This must come last, as it may delete the storage.
    ReleaseUser();
}
