// The shared pointer of the whole program: slides hold their layer and objects, paths their
// points, through it.
//
// A holder points to one shared block that carries the object and a reference count. The
// object dies through its own (virtual, where it is polymorphic) destructor when the last
// holder lets go.
#pragma once

#include <cstdint>
#include <utility>

template <class T>
class QN_SafePtr
{
public:
    QN_SafePtr() = default;

    // Takes ownership of a new object (which may be null) in a block whose count is 1.
    explicit QN_SafePtr(T* object) : m_block(new Block{object, 1}) {}

    QN_SafePtr(const QN_SafePtr& other) : m_block(other.m_block) { AddRef(); }
    QN_SafePtr(QN_SafePtr&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}

    // Shares the other block before letting go of ours, so an assignment from a holder that
    // our own payload owns stays valid.
    QN_SafePtr& operator=(const QN_SafePtr& other)
    {
        if (this != &other)
        {
            Block* shared = other.m_block;
            if (shared)
                ++shared->count;
            Release();
            m_block = shared;
        }
        return *this;
    }

    QN_SafePtr& operator=(QN_SafePtr&& other) noexcept
    {
        if (this != &other)
        {
            Block* taken = std::exchange(other.m_block, nullptr);
            Release();
            m_block = taken;
        }
        return *this;
    }

    ~QN_SafePtr() { Release(); }

    // Lowers the count, destroys the payload and the block when no holder is left, and in
    // every case leaves this holder empty.
    void Release()
    {
        Block* block = std::exchange(m_block, nullptr);
        if (!block)
            return;
        if (--block->count < 1)
        {
            delete block->object;
            delete block;
        }
    }

    T* Get() const { return m_block ? m_block->object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // The number of holders sharing the block; 0 for an empty holder.
    int32_t UseCount() const { return m_block ? m_block->count : 0; }

    bool operator==(const QN_SafePtr& other) const { return m_block == other.m_block; }
    bool operator!=(const QN_SafePtr& other) const { return m_block != other.m_block; }

private:
    struct Block
    {
        T* object;
        int32_t count;
    };

    void AddRef()
    {
        if (m_block)
            ++m_block->count;
    }

    Block* m_block = nullptr;
};

// Makes a new shared object: the block starts with a count of 1.
template <class T, class... Args>
QN_SafePtr<T> MakeSafe(Args&&... args)
{
    return QN_SafePtr<T>(new T(std::forward<Args>(args)...));
}
