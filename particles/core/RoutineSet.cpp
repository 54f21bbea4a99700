/*
 * Keeps a particle's routines in order, filling the inline places before the vector. Indexing
 * relies on that: place 8 is the vector's first entry.
 */
#include "particles/core/RoutineSet.h"

#include <utility>

RoutineSet::RoutineSet(const RoutineSet& other)
{
    *this = other;
}

RoutineSet& RoutineSet::operator=(const RoutineSet& other)
{
    // Without this test, self-assignment would clear the routines before copying them.
    if (this == &other)
        return *this;
    Clear();
    for (size_t i = 0; i < other.Size(); ++i)
        Add(other[i]);
    return *this;
}

void RoutineSet::Add(const Holder& routine)
{
    if (m_inlineCount < kInlineCount)
    {
        m_inline[m_inlineCount++] = routine;
        return;
    }
    if (!m_more)
        m_more = std::make_unique<std::vector<Holder>>();
    m_more->push_back(routine);
}

void RoutineSet::MoveInto(std::vector<Holder>& out)
{
    for (uint32_t i = 0; i < m_inlineCount; ++i)
        out.push_back(std::move(m_inline[i]));
    m_inlineCount = 0;
    if (m_more)
    {
        for (Holder& routine : *m_more)
            out.push_back(std::move(routine));
        m_more.reset();
    }
}

void RoutineSet::Clear()
{
    // The inline holders outlive the clear, so each must be released by hand to let its routine
    // go.
    for (uint32_t i = 0; i < m_inlineCount; ++i)
        m_inline[i].Release();
    m_inlineCount = 0;
    m_more.reset();
}
