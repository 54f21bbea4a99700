/*
 * Checks the registry through which a document releases and restores its device objects, and the
 * slot that names the current document. An object takes a GUID from the platform services when it
 * is created, joins the current document's registry under that key and leaves that same registry
 * when destroyed. The order of setup therefore matters: install the services through Scope, make a
 * document current, then create objects. The layer frame tests read their frame through the same
 * slot.
 */
#include "document/resources/DocumentSlot.h"
#include "document/platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Hands out the GUIDs it was given, in order, so tests choose the registry keys.
class ChosenGuids : public PlatformServices
{
public:
    explicit ChosenGuids(std::vector<uint32_t> firstWords) : m_words(std::move(firstWords)) {}
    bool NewGuid(GUID& guid) override
    {
        // Running out of words reports failure, which is how a test creates an object without a
        // key.
        if (m_next == m_words.size())
            return false;
        // Only the first word varies. It leads the GUID's text, so keys sort in the order of these
        // words.
        guid = {};
        guid.Data1 = m_words[m_next++];
        return true;
    }
    std::optional<int64_t> FileModificationTime(const qvi_string&) override { return {}; }

private:
    std::vector<uint32_t> m_words;
    size_t m_next = 0;
};

// Appends its calls to a log shared with other recorders, which shows their order across objects.
// The log is held by reference and must outlive them.
class Recorder : public QVI_LosableObj
{
public:
    Recorder(std::string name, std::string& log, bool* destroyed = nullptr)
        : m_name(std::move(name)), m_log(log), m_destroyed(destroyed)
    {
    }
    ~Recorder() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    void ReleaseDeviceObjects() override { m_log += "release " + m_name + ";"; }
    void RestoreDeviceObjects() override { m_log += "restore " + m_name + ";"; }

private:
    std::string m_name;
    std::string& m_log;
    bool* m_destroyed;
};

struct Scope
{
    PlatformServices* saved;
    // SetPlatformServices hands back the services it replaces, and these are kept for the
    // destructor.
    explicit Scope(PlatformServices& services) : saved(SetPlatformServices(&services)) {}
    // Services and documents live on a test's stack, so both globals must be reset before the next
    // test could follow them.
    ~Scope()
    {
        SetPlatformServices(saved);
        SetCurrentDocumentSlot(nullptr);
    }
};

TEST(LosableRegistry, ReleasesAndRestoresInKeyOrder)
{
    ChosenGuids guids({0x30, 0x10, 0x20});
    Scope scope(guids);
    QVI_DocResManager document;
    MakeCurrentDocument(&document);
    std::string log;
    // Keys go out in order of construction, so sorting by key gives b, c, a. Restoring follows the
    // same order as releasing, not the reverse.
    Recorder a("a", log), b("b", log), c("c", log); // keys 30, 10, 20
    document.Registry().ReleaseAll();
    document.Registry().RestoreAll();
    EXPECT_EQ(log, "release b;release c;release a;restore b;restore c;restore a;")
        << "objects must be released and restored by their GUID text, not by creation";
}

// Destroys another registered object when it is released.
class Evictor : public QVI_LosableObj
{
public:
    // Keeps a reference to the pointer, not the object, because the victim is created only after
    // the evictor.
    explicit Evictor(std::unique_ptr<QVI_LosableObj>& victim) : m_victim(victim) {}
    void ReleaseDeviceObjects() override { m_victim.reset(); }
    void RestoreDeviceObjects() override {}

private:
    std::unique_ptr<QVI_LosableObj>& m_victim;
};

TEST(LosableRegistry, AnObjectRemovedDuringTheWalkIsNotCalled)
{
    ChosenGuids guids({0x10, 0x20});
    Scope scope(guids);
    QVI_DocResManager document;
    MakeCurrentDocument(&document);
    std::string log;
    std::unique_ptr<QVI_LosableObj> victim;
    // Must be created before the victim to draw the lower key; otherwise the victim would be
    // released before it could be evicted.
    Evictor evictor(victim);                            // key 10: released first
    victim = std::make_unique<Recorder>("victim", log); // key 20
    // The victim leaves the registry while the walk is under way, so the walk must neither follow
    // a stale entry nor lose its place.
    document.Registry().ReleaseAll();
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(log, "") << "the destroyed object was called";
    EXPECT_EQ(document.Registry().Size(), 1u);
}

TEST(LosableRegistry, AnObjectLeavesTheRegistryItJoined)
{
    ChosenGuids guids({1, 2});
    Scope scope(guids);
    QVI_DocResManager first, second;
    std::string log;
    MakeCurrentDocument(&first);
    auto object = std::make_unique<Recorder>("x", log);
    MakeCurrentDocument(&second);
    Recorder other("y", log); // key 2 in the second document
    // Leaving whichever registry is current would miss the object's own entry and keep a dead
    // pointer in the first document.
    object.reset();           // destroyed while the other document is current
    EXPECT_EQ(first.Registry().Size(), 0u) << "a dangling entry in the first registry";
    EXPECT_EQ(second.Registry().Size(), 1u) << "the second document lost an object";
    // Would call the destroyed object if its entry were still there.
    first.Registry().ReleaseAll();
    EXPECT_EQ(log, "");
}

TEST(LosableRegistry, RegistersOnlyWithACurrentDocumentAndAKey)
{
    // The last row supplies no GUIDs, so NewGuid fails and the object must stay out even though a
    // document is current.
    const struct
    {
        const char* fault;
        bool current;
        std::vector<uint32_t> guids;
        size_t registered;
    } cases[] = {
        {"no current document: never registered", false, {1}, 0},
        {"a current document registers it", true, {1}, 1},
        {"no GUID: a keyless entry would collide with every other", true, {}, 0},
    };
    for (const auto& c : cases)
    {
        ChosenGuids guids(c.guids);
        Scope scope(guids);
        QVI_DocResManager document;
        MakeCurrentDocument(c.current ? &document : nullptr);
        std::string log;
        Recorder object("o", log);
        EXPECT_EQ(document.Registry().Size(), c.registered) << c.fault;
    }
}

TEST(LosableRegistry, DestroysThroughTheBase)
{
    ChosenGuids guids({1});
    Scope scope(guids);
    QVI_DocResManager document;
    MakeCurrentDocument(&document);
    std::string log;
    bool destroyed = false;
    // Held through the base type, so the derived destructor runs only if the base declares its own
    // virtual.
    std::unique_ptr<QVI_LosableObj> object = std::make_unique<Recorder>("o", log, &destroyed);
    object.reset();
    EXPECT_TRUE(destroyed) << "the derived destructor did not run";
    EXPECT_EQ(document.Registry().Size(), 0u);
}

TEST(LosableRegistry, AnObjectOutlivingItsDocumentDoesNotReachIt)
{
    ChosenGuids guids({1});
    Scope scope(guids);
    std::string log;
    // Declared outside the block so that the document is destroyed first, the reverse of the usual
    // order.
    std::unique_ptr<Recorder> object;
    {
        QVI_DocResManager document;
        MakeCurrentDocument(&document);
        object = std::make_unique<Recorder>("o", log);
    }
    EXPECT_EQ(GetCurrentDocumentSlot(), nullptr) << "the slot still points at a gone document";
    object.reset(); // must not touch the destroyed registry
}

TEST(CurrentLayerFrame, FallsBackToTheDefaultFrame)
{
    SetCurrentDocumentSlot(nullptr);
    const LayerFrame& frame = GetCurrentLayerFrame();
    EXPECT_EQ(frame.horizontalScale, 0.0f);
    EXPECT_EQ(frame.verticalScale, 0.0f);
    EXPECT_EQ(frame.pictureWidth, 0);
    EXPECT_EQ(frame.pictureHeight, 0);
    // Each row is x, y, z, u, v. The four positions coincide at (0, 0, 1), while the texture
    // coordinates still name four different corners.
    const float expected[4][5] = {
        {0, 0, 1, 0, 1}, {0, 0, 1, 0, 0}, {0, 0, 1, 1, 1}, {0, 0, 1, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        const auto& v = frame.placement[i];
        EXPECT_EQ((std::vector<float>{v.x, v.y, v.z, v.u, v.v}),
                  std::vector<float>(expected[i], expected[i] + 5))
            << "vertex " << i;
    }
}

TEST(CurrentLayerFrame, IsTheCurrentDocumentsFrame)
{
    QVI_DocResManager first, second;
    // Each document has a frame of its own, so switching documents switches the width without
    // copying anything.
    first.GetLayerFrame().pictureWidth = 640;
    second.GetLayerFrame().pictureWidth = 800;
    MakeCurrentDocument(&first);
    EXPECT_EQ(GetCurrentLayerFrame().pictureWidth, 640);
    MakeCurrentDocument(&second);
    EXPECT_EQ(GetCurrentLayerFrame().pictureWidth, 800);
    EXPECT_EQ(GetCurrentDocument(), &second);
    // With no document current the default frame answers again, and its width of 0 shows that the
    // writes above went to the documents.
    SetCurrentDocumentSlot(nullptr);
    EXPECT_EQ(GetCurrentLayerFrame().pictureWidth, 0) << "the default frame was written";
}
} // namespace
