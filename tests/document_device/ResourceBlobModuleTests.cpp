/*
 * Checks how a blob fetches its bytes from a module's resources, and how opened modules are
 * cached. LoadFromModule tries the "DDS" type before RT_RCDATA in the named module, and turns to
 * the running program when that module can't be opened. The tests rely on a resource module beside
 * the test program and on resources built into the program itself.
 */
#include "document/archive/Blobs.h"

#include "document/device/ResourceModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The code-free test module, built beside this test program.
qvi_string TestModulePath()
{
    // A null module handle asks for the path of the running program, so the result doesn't depend
    // on the working directory.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    qvi_string folder = FromWide(path);
    // The + 1 keeps the trailing backslash, so the file name can be appended directly.
    folder.erase(folder.rfind(u'\\') + 1);
    return folder + u"archive_test_module.dll";
}

// Builds the text from pointer and size, since resource bytes need not end in a null.
std::string Text(const ResourceBlob& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.Bytes()), blob.Size());
}

TEST(ResourceBlob, LoadsDdsThenRcDataFromItsModule)
{
    // Windows takes a resource name whose value fits in 16 bits as an id and a larger one as a
    // string pointer. Ids outside 1 to 65535 must therefore be refused before the lookup.
    const struct
    {
        const char* fault;
        int id;
        bool found;
        std::string expected;
    } cases[] = {
        {"a \"DDS\" resource", 301, true, "dds only"},
        {"RT_RCDATA when there is no \"DDS\"", 302, true, "rcdata only"},
        {"\"DDS\" wins over RT_RCDATA of the same id", 303, true, "dds first"},
        {"another type only: not found, blob unchanged", 304, false, "old"},
        {"an id nothing has", 999, false, "old"},
        {"the highest resource id", 65535, true, "highest id"},
        {"id 0 is no resource id", 0, false, "old"},
        {"a negative id is never passed as a name pointer", -1, false, "old"},
        {"65536 would be taken for a name pointer", 65536, false, "old"},
        {"0x7FFFFFFF likewise", 0x7FFFFFFF, false, "old"},
    };
    const qvi_string module = TestModulePath();
    for (const auto& c : cases)
    {
        ResourceBlob blob(c.id, module);
        // Preset bytes make a failed load visible: they must survive it untouched.
        blob.SetBytes("old", 3);
        EXPECT_EQ(blob.LoadFromModule(), c.found) << c.fault;
        EXPECT_EQ(Text(blob), c.expected) << c.fault;
        EXPECT_EQ(blob.ResourceId(), c.id) << c.fault;
        EXPECT_EQ(blob.ModuleName(), module) << c.fault;
    }
}

// Without its module, a blob takes the program's own resource of the same type and id.
TEST(ResourceBlob, AModuleThatCannotBeOpenedFallsBackToTheProgram)
{
    // Ids 401 and 402 are in the test program; 301 is not, so the fallback finds nothing there.
    const struct
    {
        const char* fault;
        qvi_string module;
        int id;
        bool found;
        std::string expected;
    } cases[] = {
        {"missing module: the program's \"DDS\"", u"Z:\\no\\such\\missing_a.dll", 401, true,
         "own dds"},
        {"missing module: the program's RT_RCDATA", u"Z:\\no\\such\\missing_a.dll", 402, true,
         "own rcdata"},
        {"no module name: the program itself", u"", 401, true, "own dds"},
        {"missing module and no such id anywhere", u"missing_b.dll", 301, false, "old"},
    };
    for (const auto& c : cases)
    {
        ResourceBlob blob(c.id, c.module);
        blob.SetBytes("old", 3);
        EXPECT_EQ(blob.LoadFromModule(), c.found) << c.fault;
        EXPECT_EQ(Text(blob), c.expected) << c.fault;
    }
    EXPECT_EQ(OpenResourceModule(u"C:\\elsewhere\\missing_a.dll"), nullptr)
        << "the failure is cached under the file name";
}

TEST(OpenResourceModule, CachesByFileName)
{
    const qvi_string module = TestModulePath();
    const HMODULE first = OpenResourceModule(module);
    // Stops here on failure, because two null handles would compare equal below.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OpenResourceModule(module), first);
    EXPECT_EQ(OpenResourceModule(u"archive_test_module.dll"), first)
        << "another path with the same file name shares the entry";
}
} // namespace
