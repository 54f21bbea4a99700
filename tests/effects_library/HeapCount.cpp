#include "tests/effects_library/HeapCount.h"

#include <algorithm>

#if defined(__has_feature)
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
bool InstallHook()
{
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    return installed;
}
#else
bool InstallHook()
{
    return false;
}
#endif
} // namespace

HeapCount::HeapCount() : m_start((InstallHook(), g_allocations)) {}

bool HeapCount::Available()
{
    return InstallHook();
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
