/*
 * Reads objects whose class is chosen by a name in the stream. A record is a header with a class
 * name and a version, then the fields; the registry finds the factory for the name, and the
 * factory makes the object and has it read itself. MakeRegistry registers the test classes, each
 * test writes a record with OutArchive, and ReadOne reads it back along with a sentinel that shows
 * whether the right number of bytes was taken. An unknown name, a short record or nesting beyond
 * the limit gives a null object and a failed archive.
 */
#include "document/archive/ClassRegistry.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// A family of test classes, read through registries of the tests' own.
struct TestItem
{
    virtual ~TestItem() = default;
    // These three members record which Read overload a factory called and with what version. Their
    // initial values -1, 0 and false are what remains when neither was called.
    int baseVersionSeen = -1;
    int baseValue = 0;
    bool baseReadWithoutVersion = false;

    bool Read(InArchive& archive, int version)
    {
        baseVersionSeen = version;
        return archive->ReadInt(baseValue);
    }
    bool Read(InArchive& archive)
    {
        baseReadWithoutVersion = true;
        return archive->ReadInt(baseValue);
    }
};

// Own fields by version: version 2 added the value; older records keep the default 7.
struct WithFields : TestItem
{
    int value = 7;
    bool Read(InArchive& archive, int version)
    {
        // Version 1 succeeds without touching the stream. In the test of defaults, the 40 written
        // after that header is therefore not taken by the object, and value stays 7.
        return version < 2 || archive->ReadInt(value);
    }
};

// Inherits both Read overloads of TestItem, so the RecordForm given to its factory decides which
// one runs, if either.
struct Fieldless : TestItem
{
};

using TestRegistry = ClassRegistryMap<IOF_Virtual_ReaderII<TestItem>>;
using MainStyleRegistry = ClassRegistryMap<IOF_Virtual_Reader<TestItem>>;

// A record whose own fields hold one nested object of the same registry, or none.
struct Nesting : TestItem
{
    // Read is given no registry, so the nested lookup goes through this static. It must be set
    // before a record with a nonzero version is read, and the registry it points to must outlive
    // that read.
    static const TestRegistry* registry;
    std::unique_ptr<TestItem> inner;
    bool Read(InArchive& archive, int version)
    {
        // Version 0 marks the innermost record and ends the recursion.
        if (version == 0)
            return true;
        inner = archive.ReadFromRegistry(*registry);
        // A missing inner object fails this record too, so a refusal at the deepest level travels
        // out to the outermost one.
        return inner != nullptr;
    }
};
const TestRegistry* Nesting::registry = nullptr;

TestRegistry MakeRegistry()
{
    TestRegistry registry;
    RegisterClassFactory<IOF_Virtual_ReaderT_II<WithFields, TestItem>>(registry, u"WithFields");
    RegisterClassFactory<IOF_Virtual_ReaderT_II<Fieldless, TestItem, RecordForm::FieldlessBaseVersion>>(
        registry, u"FieldlessBaseVersion");
    RegisterClassFactory<IOF_Virtual_ReaderT_II<Fieldless, TestItem, RecordForm::FieldlessNoVersion>>(
        registry, u"FieldlessNoVersion");
    RegisterClassFactory<IOF_Virtual_ReaderT_II<Fieldless, TestItem, RecordForm::FieldlessHeaderOnly>>(
        registry, u"FieldlessHeaderOnly");
    RegisterClassFactory<IOF_Virtual_ReaderT_II<Nesting, TestItem>>(registry, u"Nesting");
    return registry;
}

// Reads one object, then an int32 sentinel that shows where the object's record ended.
struct ReadResult
{
    std::unique_ptr<TestItem> object;
    bool failed;
    size_t headerEnd;
    size_t position;
    // Stays -1 when the archive has already failed or too few bytes are left for an int.
    int sentinel;
};

ReadResult ReadOne(const TestRegistry& registry, const Bytes& bytes)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    ReadResult result{archive.ReadFromRegistry(registry), false, 0, 0, -1};
    // Taken before the sentinel is read, so it marks the end of what the object itself consumed.
    result.position = buffer.Position();
    archive->ReadInt(result.sentinel);
    // Taken after the sentinel read, so an object that eats into the sentinel's bytes also shows
    // up as a failure.
    result.failed = archive.Failed();
    return result;
}

TEST(ClassRegistry, LooksNamesUpExactly)
{
    const TestRegistry registry = MakeRegistry();
    const struct
    {
        const char* fault;
        qvi_string name;
        bool found;
    } cases[] = {
        {"registered name", u"WithFields", true},
        {"differs only in letter case", u"withfields", false},
        {"a prefix of a registered name", u"WithField", false},
        {"a registered name with more after it", u"WithFieldsX", false},
        {"empty name", u"", false},
    };
    for (const auto& c : cases)
    {
        QN_IOF_W writer;
        OutArchive out(&writer);
        out.WriteRecordHeader(c.name, 2);
        // Measured before the fields are added. A record does not store its own length, so nothing
        // behind the header of an unknown class can be skipped, and the position must stop here.
        const size_t headerBytes = writer.Bytes().size();
        out->WriteInt(40);
        out->WriteInt(99);

        const ReadResult result = ReadOne(registry, writer.Bytes());
        EXPECT_EQ(result.object != nullptr, c.found) << c.fault;
        if (c.found)
        {
            // The cast is valid because the name found here is registered with the factory that
            // makes WithFields objects.
            EXPECT_EQ(static_cast<WithFields&>(*result.object).value, 40) << c.fault;
            EXPECT_EQ(result.sentinel, 99) << c.fault;
            EXPECT_FALSE(result.failed) << c.fault;
        }
        else
        {
            EXPECT_EQ(result.position, headerBytes) << c.fault << ": only the header is consumed";
            EXPECT_TRUE(result.failed) << c.fault << ": the document must not load";
            EXPECT_EQ(result.sentinel, -1) << c.fault << ": nothing after it is read";
        }
    }
}

TEST(ClassRegistry, FieldsAnOlderVersionLacksKeepTheirDefaults)
{
    const TestRegistry registry = MakeRegistry();
    const struct
    {
        const char* fault;
        int version;
        int expected;
    } cases[] = {
        {"version 1 has no value: default 7", 1, 7},
        {"version 2 reads the value", 2, 40},
    };
    for (const auto& c : cases)
    {
        QN_IOF_W writer;
        OutArchive out(&writer);
        out.WriteRecordHeader(u"WithFields", c.version);
        out->WriteInt(40);
        const ReadResult result = ReadOne(registry, writer.Bytes());
        ASSERT_NE(result.object, nullptr) << c.fault;
        EXPECT_EQ(static_cast<WithFields&>(*result.object).value, c.expected) << c.fault;
    }
}

// The field-less classes read the base header themselves; the version of their own header is
// not used, and the base header's class name is thrown away whatever it says.
TEST(ClassRegistry, FieldlessFactoriesReadTheBaseHeaderThemselves)
{
    const TestRegistry registry = MakeRegistry();
    const struct
    {
        const char* fault;
        qvi_string name;
        bool readsBaseValue;
        int expectedBaseVersion;
        bool expectWithoutVersion;
    } cases[] = {
        {"base reader gets the base header's version", u"FieldlessBaseVersion", true, 3, false},
        {"base reader takes no version", u"FieldlessNoVersion", true, -1, true},
        {"nothing after the base header", u"FieldlessHeaderOnly", false, -1, false},
    };
    for (const auto& c : cases)
    {
        QN_IOF_W writer;
        OutArchive out(&writer);
        // The version 9 here and the 3 in the base header differ, so baseVersionSeen tells which
        // of the two was passed on.
        out.WriteRecordHeader(c.name, 9);
        out.WriteRecordHeader(u"any name at all", 3);
        if (c.readsBaseValue)
            out->WriteInt(55);
        out->WriteInt(99);

        const ReadResult result = ReadOne(registry, writer.Bytes());
        ASSERT_NE(result.object, nullptr) << c.fault;
        EXPECT_EQ(result.object->baseVersionSeen, c.expectedBaseVersion) << c.fault;
        EXPECT_EQ(result.object->baseReadWithoutVersion, c.expectWithoutVersion) << c.fault;
        EXPECT_EQ(result.object->baseValue, c.readsBaseValue ? 55 : 0) << c.fault;
        // For the forms with a base value, leaving that int unread would give 55 here, and reading
        // one int too many would leave -1.
        EXPECT_EQ(result.sentinel, 99) << c.fault << ": the record ends where it should";
    }
}

TEST(ClassRegistry, ARecordCutShortGivesNoObject)
{
    const TestRegistry registry = MakeRegistry();
    QN_IOF_W writer;
    OutArchive out(&writer);
    out.WriteRecordHeader(u"WithFields", 2);
    out->WriteInt(40);
    const Bytes& whole = writer.Bytes();
    // The cuts within the last 4 bytes come after a complete header, when the class is already
    // known. Even then no half-read object may be handed out.
    for (size_t cut = 0; cut < whole.size(); ++cut)
    {
        const ReadResult result = ReadOne(registry, Bytes(whole.begin(), whole.begin() + cut));
        EXPECT_EQ(result.object, nullptr) << "cut at " << cut;
        EXPECT_TRUE(result.failed) << "cut at " << cut;
    }
}

TEST(ClassRegistry, ASecondRegistrationChangesNothing)
{
    TestRegistry registry;
    using Factory = IOF_Virtual_ReaderT_II<WithFields, TestItem>;
    EXPECT_TRUE(RegisterClassFactory<Factory>(registry, u"QVI_FontainPtclSys"));
    const auto* first = registry.Find(u"QVI_FontainPtclSys");
    EXPECT_FALSE(RegisterClassFactory<Factory>(registry, u"QVI_FontainPtclSys"));
    // The extra parentheses keep the macro from splitting the template arguments at their comma.
    EXPECT_FALSE((RegisterClassFactory<IOF_Virtual_ReaderT_II<Fieldless, TestItem>>(
        registry, u"QVI_FontainPtclSys")))
        << "the first factory stays even against another one";
    EXPECT_EQ(registry.Size(), 1u);
    EXPECT_EQ(registry.Find(u"QVI_FontainPtclSys"), first);
}

TEST(ClassRegistry, CreateDefaultReadsNothing)
{
    const TestRegistry registry = MakeRegistry();
    const auto* factory = registry.Find(u"WithFields");
    ASSERT_NE(factory, nullptr);
    // No archive is passed in, so value can only hold its initialiser.
    const auto object = factory->CreateDefault();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<WithFields&>(*object).value, 7);
    EXPECT_EQ(registry.Find(u"Unregistered"), nullptr);
}

TEST(ClassRegistry, MainStyleFactoriesBuildFromTheRecord)
{
    MainStyleRegistry registry;
    // This factory template takes the record form before the base class, and its registry is read
    // with ReadObjectByClassName instead of ReadFromRegistry.
    RegisterClassFactory<IOF_Virtual_ReaderT<WithFields, RecordForm::OwnFields, TestItem>>(
        registry, u"WithFields");
    QN_IOF_W writer;
    OutArchive out(&writer);
    out.WriteRecordHeader(u"WithFields", 2);
    out->WriteInt(12);
    const Bytes& bytes = writer.Bytes();
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    const auto object = archive.ReadObjectByClassName(registry);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<WithFields&>(*object).value, 12);
    EXPECT_TRUE(buffer.AtEnd());
}

// Records nested through the registries are refused beyond a fixed depth rather than
// recursing until the stack runs out.
TEST(ClassRegistry, DeepNestingIsRefused)
{
    const TestRegistry registry = MakeRegistry();
    Nesting::registry = &registry;
    const struct
    {
        const char* fault;
        int depth;
        bool ok;
    } cases[] = {
        {"a few levels", 3, true},
        {"exactly the limit", kMaxRecordNesting, true},
        {"one level more than the limit", kMaxRecordNesting + 1, false},
        {"far deeper than any document", 5000, false},
    };
    for (const auto& c : cases)
    {
        QN_IOF_W writer;
        OutArchive out(&writer);
        // Writes depth - 1 headers of version 1, then one of version 0, so depth 3 gives the
        // versions 1, 1, 0. The record is complete at every depth, which leaves the nesting limit
        // as the only reason to refuse it.
        for (int level = 1; level < c.depth; ++level)
            out.WriteRecordHeader(u"Nesting", 1);
        out.WriteRecordHeader(u"Nesting", 0);
        out->WriteInt(99);
        const ReadResult result = ReadOne(registry, writer.Bytes());
        EXPECT_EQ(result.object != nullptr, c.ok) << c.fault;
        EXPECT_EQ(result.failed, !c.ok) << c.fault;
    }
}
} // namespace
