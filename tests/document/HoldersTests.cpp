/*
 * Checks reference counting in two holders: QN_SafePtr shares a heap object and deletes it with
 * the last holder, while DX_ComPtr leaves the count to the object and calls its AddRef and
 * Release. Payloads report their destruction through counters owned by the test. FakeInterface
 * never deletes itself, so its counts can still be read after the last reference is gone.
 */
#include "document/holders/ComPtr.h"
#include "document/holders/SafePtr.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// Counts constructions and destructions, so a test sees every payload die exactly once.
struct Payload
{
    explicit Payload(int* destroyed) : m_destroyed(destroyed) {}
    // Virtual, so that deleting a DerivedPayload through a Payload pointer runs both destructors.
    virtual ~Payload() { ++*m_destroyed; }
    // Lets one payload hold the only reference to another, as in a linked list.
    QN_SafePtr<Payload> next;

private:
    int* m_destroyed;
};

struct DerivedPayload : Payload
{
    DerivedPayload(int* destroyed, int* derivedDestroyed)
        : Payload(destroyed), m_derivedDestroyed(derivedDestroyed)
    {
    }
    ~DerivedPayload() override { ++*m_derivedDestroyed; }

private:
    int* m_derivedDestroyed;
};
} // namespace

TEST(QN_SafePtr, CountsHoldersAndDestroysThePayloadOnce)
{
    int destroyed = 0;
    QN_SafePtr<Payload> empty;
    empty.Release();
    EXPECT_EQ(empty.UseCount(), 0) << "releasing an empty holder did something";

    QN_SafePtr<Payload> first = MakeSafe<Payload>(&destroyed);
    EXPECT_EQ(first.UseCount(), 1) << "a new shared object does not start at 1";
    QN_SafePtr<Payload> second(first);
    EXPECT_EQ(first.UseCount(), 2) << "a copy did not share the block";
    second = first;
    EXPECT_EQ(first.UseCount(), 2) << "assigning the same block changed the count";
    second = second;
    EXPECT_EQ(first.UseCount(), 2) << "self-assignment changed the count";

    first.Release();
    EXPECT_FALSE(first) << "Release left the holder set";
    EXPECT_EQ(destroyed, 0) << "the payload died with a holder left";
    EXPECT_EQ(second.UseCount(), 1);
    second.Release();
    EXPECT_EQ(destroyed, 1) << "releasing the last of two holders did not delete once";
    // The holder is already empty, so this must not reach the deleted payload.
    second.Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(QN_SafePtr, AssignmentReleasesTheOldBlockSafely)
{
    int destroyed = 0;
    int derivedDestroyed = 0;
    QN_SafePtr<Payload> holder(new DerivedPayload(&destroyed, &derivedDestroyed));
    holder = MakeSafe<Payload>(&destroyed);
    EXPECT_EQ(destroyed, 1) << "assigning did not release the old payload";
    EXPECT_EQ(derivedDestroyed, 1) << "a polymorphic payload missed its own destructor";

    // The new value is held only by the payload being released (a list walked by p = p->next).
    holder->next = MakeSafe<Payload>(&destroyed);
    // Releasing the old payload also destroys its next, the very source of this assignment. The
    // new block must therefore be taken before the old one is let go, or both payloads would die.
    // Afterwards next's reference is gone and the count is 1.
    holder = holder->next;
    EXPECT_EQ(destroyed, 2);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder.UseCount(), 1) << "the taken-over block's count is off";

    QN_SafePtr<Payload> moved(std::move(holder));
    EXPECT_FALSE(holder) << "a move left the source set";
    EXPECT_EQ(moved.UseCount(), 1) << "a move changed the count";
}

namespace
{
// A fake interface that counts references like a COM object.
struct FakeInterface
{
    unsigned long AddRef() { return ++refs; }
    unsigned long Release()
    {
        ++releases;
        return --refs;
    }
    // Starts at 1, as a new COM object does: that reference belongs to the creator, and a holder
    // built from the pointer takes it over.
    int refs = 1;
    int releases = 0;
};
} // namespace

TEST(DX_ComPtr, ReleasesAndForgetsWhatItHolds)
{
    FakeInterface a, b;
    {
        DX_ComPtr<FakeInterface> holder(&a);
        EXPECT_EQ(a.refs, 1) << "taking over a reference added one";
    }
    EXPECT_EQ(a.refs, 0) << "the destructor did not release";

    a.refs = 1;
    DX_ComPtr<FakeInterface> first(&a);
    DX_ComPtr<FakeInterface> second(&b);
    second.Assign(first);
    EXPECT_EQ(b.refs, 0) << "Assign did not release the held interface";
    EXPECT_EQ(a.refs, 2) << "Assign did not add a reference";
    EXPECT_EQ(second.Get(), &a);
    // Releasing first and adding afterwards would be dangerous on a real object whose only
    // reference is this one.
    second.Assign(second);
    EXPECT_EQ(a.refs, 2) << "assigning a holder to itself changed the count";

    DX_ComPtr<FakeInterface> moved(std::move(second));
    EXPECT_EQ(a.refs, 2) << "a move changed the count";
    EXPECT_EQ(second.Get(), nullptr);

    // Taking the address releases the held interface and exposes an emptied pointer, ready for a
    // COM call that returns an interface through it.
    FakeInterface** out = &moved;
    EXPECT_EQ(a.refs, 1) << "filling a holder again did not release what it held";
    EXPECT_EQ(*out, nullptr);
    first.Reset();
    first.Reset();
    EXPECT_EQ(a.refs, 0);
    // One release each from the first holder's destructor, the address-of and the first Reset. The
    // self-assignment and the second Reset added none.
    EXPECT_EQ(a.releases, 3) << "Reset released twice or not at all";
}
