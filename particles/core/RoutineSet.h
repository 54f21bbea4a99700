// The routines one particle carries, in order. The first few sit inside the particle record
// itself, so that a step reads them with the particle instead of from a block of their own
// elsewhere on the heap; a particle with more keeps the rest in a vector.
#pragma once

#include "document/holders/SafePtr.h"
#include "particles/core/ParticleRoutines.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class RoutineSet
{
public:
    using Holder = QN_SafePtr<InnerParticleRoutine>;
    // Enough for every system's particles: the path systems' carry eight.
    static constexpr size_t kInlineCount = 8;

    RoutineSet() = default;
    RoutineSet(const RoutineSet& other);
    RoutineSet& operator=(const RoutineSet& other);

    size_t Size() const { return m_inlineCount + (m_more ? m_more->size() : 0); }
    const Holder& operator[](size_t i) const
    {
        return i < kInlineCount ? m_inline[i] : (*m_more)[i - kInlineCount];
    }
    const Holder& Back() const { return (*this)[Size() - 1]; }

    void Add(const Holder& routine);
    // Moves every routine to the end of out, leaving the set empty.
    void MoveInto(std::vector<Holder>& out);
    void Clear();

private:
    Holder m_inline[kInlineCount];
    uint32_t m_inlineCount = 0;
    // The routines past the first few, made only for a particle that carries more.
    std::unique_ptr<std::vector<Holder>> m_more;
};
