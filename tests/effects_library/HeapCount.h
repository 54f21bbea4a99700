// Counts the heap allocations made while a count lives, where the build can see them: under the
// address sanitizer, whose allocator calls a hook for every one, operator new's included; in the
// Windows build, those of the test program's own operator new (tests/heap/CountedNew.h).
// Elsewhere nothing is counted and Available says so.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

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

// The highest of each of a few counts seen so far (a population, a list, a store): a frame that
// takes any of them past its mark grows what holds it, and may allocate; any other frame is
// steady.
class HighWaterMarks
{
public:
    // Whether any count passes its mark (the counts in the same order every time); the marks
    // rise to them.
    bool Pass(std::initializer_list<size_t> counts);

private:
    std::vector<size_t> m_marks;
};
