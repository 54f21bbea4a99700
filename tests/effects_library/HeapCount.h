// Counts the heap allocations the process makes while a count lives, where the build can see
// them: under the address sanitizer, whose allocator calls a hook for every one, operator new's
// included. Elsewhere nothing is counted and Available says so.
#pragma once

#include <cstddef>

class HeapCount
{
public:
    HeapCount();
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;

    static bool Available();
    // Allocations since the count began.
    size_t Allocations() const;

private:
    size_t m_start;
};
