/*
 * Replaces the global operator new and delete, plain and aligned, so that both forms of new report
 * to NoteAllocation first and memory from each allocator goes back to its own free function.
 */
#include "tests/heap/CountedNew.h"

#include <cstdlib>
#include <new>

#include <malloc.h>

void* operator new(size_t size)
{
    NoteAllocation();
    // A size of 0 becomes 1, because malloc(0) may return null without having failed.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new(size_t size, std::align_val_t alignment)
{
    NoteAllocation();
    if (void* memory = _aligned_malloc(size ? size : 1, static_cast<size_t>(alignment)))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    _aligned_free(memory);
}

void operator delete(void* memory, size_t, std::align_val_t) noexcept
{
    _aligned_free(memory);
}
