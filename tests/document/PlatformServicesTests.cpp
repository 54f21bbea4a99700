/*
 * Checks the services a document takes from its platform, new GUIDs and file modification times,
 * first as the build supplies them and then with a replacement installed. The installed services
 * are one pointer shared by the whole process, so a test that changes it has to put the old one
 * back.
 */
#include "document/platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
bool IsNull(const GUID& guid)
{
    return guid == GUID{};
}
} // namespace

TEST(PlatformServices, BuildsOwnServicesMakeDistinctGuids)
{
    PlatformServices& services = DefaultPlatformServices();
    GUID first = {};
    GUID second = {};
    ASSERT_TRUE(services.NewGuid(first));
    ASSERT_TRUE(services.NewGuid(second));
    EXPECT_FALSE(IsNull(first)) << "a new GUID must not be the null GUID objects are renewed for";
    EXPECT_NE(first, second);
}

TEST(PlatformServices, BuildsOwnServicesReadFileTimes)
{
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / "quorrix-file-time-probe.txt";
    // The temporary stream closes at the end of this statement, so the file is written before its
    // time is asked for.
    std::ofstream(path) << "probe";
    // The service's result is compared as whole seconds on the system clock's epoch, so the
    // present time is taken in the same unit. The 120 seconds allowed below leave room for coarse
    // file times and a slow run.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const struct
    {
        const char* fault;
        qvi_string path;
        bool exists;
    } cases[] = {
        {"a file just written has a time of about now", path.u16string(), true},
        {"a missing file has none", (fs::temp_directory_path() / "quorrix-missing.txt").u16string(),
         false},
        {"an empty path has none", u"", false},
    };
    for (const auto& c : cases)
    {
        const std::optional<int64_t> time = DefaultPlatformServices().FileModificationTime(c.path);
        ASSERT_EQ(time.has_value(), c.exists) << c.fault;
        if (time)
            EXPECT_NEAR(static_cast<double>(*time), static_cast<double>(now), 120.0) << c.fault;
    }
    fs::remove(path);
}

TEST(PlatformServices, InstalledServicesReplaceTheBuildsOwn)
{
    class Fixed : public PlatformServices
    {
    public:
        bool NewGuid(GUID&) override { return false; }
        std::optional<int64_t> FileModificationTime(const qvi_string&) override { return 7; }
    } fixed;
    // The replacement is a local object, so the previous pointer must go back before the test
    // ends. A null previous pointer means that the build's own services answer.
    PlatformServices* previous = SetPlatformServices(&fixed);
    EXPECT_EQ(&GetPlatformServices(), &fixed);
    EXPECT_EQ(SetPlatformServices(previous), &fixed);
    EXPECT_EQ(&GetPlatformServices(), previous ? previous : &DefaultPlatformServices());
}
