// The shared pointer of the whole program: slides hold their layer and objects, paths their
// points, through it.
//
// A holder points to one shared block that carries the object and a reference count. The
// object dies through its own (virtual, where it is polymorphic) destructor when the last
// holder lets go. A block and its object may also sit together in memory a storage hands out
// (see QN_BlockStorage): the storage then takes the memory back instead of the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// Memory for holder blocks that live beside their objects, such as a particle list's pool:
// many small objects made and dropped together stay close in memory instead of scattering
// over the heap.
class QN_BlockStorage
{
public:
    // At least bytes of memory aligned for any object of up to 16-byte alignment.
    virtual void* Take(size_t bytes) = 0;
    // Takes back memory Take gave, once its object is destroyed.
    virtual void Recycle(void* memory) = 0;

protected:
    ~QN_BlockStorage() = default;
};

template <class T>
class QN_SafePtr
{
public:
    QN_SafePtr() = default;

    // Takes ownership of a new object (which may be null) in a block whose count is 1.
    explicit QN_SafePtr(T* object) : m_block(new Block{object, 1, nullptr}) {}

    // A new object of type D (T or a class derived from it) made in memory from the storage,
    // right after its block; the storage gets the memory back when the last holder lets go.
    template <class D, class... Args>
    static QN_SafePtr InStorage(QN_BlockStorage& storage, Args&&... args)
    {
        static_assert(alignof(D) <= 16, "the storage aligns to 16 bytes");
        constexpr size_t objectOffset = (sizeof(Block) + alignof(D) - 1) / alignof(D) * alignof(D);
        void* memory = storage.Take(objectOffset + sizeof(D));
        D* object = nullptr;
        try
        {
            object = new (static_cast<char*>(memory) + objectOffset) D(std::forward<Args>(args)...);
        }
        catch (...)
        {
            storage.Recycle(memory);
            throw;
        }
        QN_SafePtr holder;
        holder.m_block = new (memory) Block{object, 1, &storage};
        return holder;
    }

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
        if (--block->count >= 1)
            return;
        if (QN_BlockStorage* storage = block->storage)
        {
            block->object->~T();
            storage->Recycle(block);
            return;
        }
        delete block->object;
        delete block;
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
        // Where the block and the object live: null for the heap.
        QN_BlockStorage* storage;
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
