#include "tests/effects_library/HeapCount.h"

#include <algorithm>

#if defined(_WIN32)
#include "tests/heap/CountedNew.h"
#define QUORRIX_COUNTS_NEW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define QUORRIX_COUNTS_HEAP 1
#endif
#endif

namespace
{
// Every thread's allocations: a test that counts runs its work on its own thread alone.
size_t g_allocations = 0;

#ifdef QUORRIX_COUNTS_HEAP
void CountAllocation(const volatile void*, size_t)
{
    ++g_allocations;
}

void IgnoreFree(const volatile void*) {}

// The sanitizer keeps a hook for the rest of the process: it is installed once.
bool CanCount()
{
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    return installed;
}
#else
bool CanCount()
{
#ifdef QUORRIX_COUNTS_NEW
    return true;
#else
    return false;
#endif
}
#endif
} // namespace

#ifdef QUORRIX_COUNTS_NEW
// The test program's own operator new: its code's allocations, not the system's libraries'.
void NoteAllocation()
{
    ++g_allocations;
}
#endif

HeapCount::HeapCount() : m_start((CanCount(), g_allocations)) {}

bool HeapCount::Available()
{
    return CanCount();
}

size_t HeapCount::Allocations() const
{
    return g_allocations - m_start;
}

bool HighWaterMarks::Pass(std::initializer_list<size_t> counts)
{
    m_marks.resize(counts.size(), 0);
    bool passed = false;
    size_t i = 0;
    for (const size_t count : counts)
    {
        passed = passed || count > m_marks[i];
        m_marks[i] = std::max(m_marks[i], count);
        ++i;
    }
    return passed;
}
