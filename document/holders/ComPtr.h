// The holder of every COM interface: it releases what it holds and forgets it, so no error path
// has to release by hand.
//
// A template over any type with AddRef and Release, so the portable code and its tests can use
// it without a COM runtime.
#pragma once

#include <memory>
#include <utility>

template <class T>
class DX_ComPtr
{
public:
    DX_ComPtr() = default;

    // Takes over a reference the caller already owns (no AddRef).
    explicit DX_ComPtr(T* owned) : m_ptr(owned) {}

    DX_ComPtr(const DX_ComPtr& other) : m_ptr(other.m_ptr)
    {
        if (m_ptr)
            m_ptr->AddRef();
    }
    DX_ComPtr(DX_ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}

    DX_ComPtr& operator=(const DX_ComPtr& other) { return Assign(other); }
    DX_ComPtr& operator=(DX_ComPtr&& other) noexcept
    {
        if (this != std::addressof(other))
        {
            T* taken = std::exchange(other.m_ptr, nullptr);
            Reset();
            m_ptr = taken;
        }
        return *this;
    }

    ~DX_ComPtr() { Reset(); }

    // Shares the other holder's interface: ours is released first, then the other one gains a
    // reference. Assigning a holder to itself changes nothing.
    DX_ComPtr& Assign(const DX_ComPtr& other)
    {
        if (this == std::addressof(other))
            return *this;
        Reset();
        m_ptr = other.m_ptr;
        if (m_ptr)
            m_ptr->AddRef();
        return *this;
    }

    // Releases the interface, if any, and forgets it.
    void Reset()
    {
        if (T* held = std::exchange(m_ptr, nullptr))
            held->Release();
    }

    T* Get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    // The out-parameter of a creating call: whatever was held is released first, so a holder can
    // be filled again without leaking.
    T** operator&()
    {
        Reset();
        return &m_ptr;
    }

private:
    T* m_ptr = nullptr;
};
