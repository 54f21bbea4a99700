/*
 * Writes tracks through the temporary file store and looks at the disk to see where they land,
 * what is deleted again and which folders of other runs the sweep clears. The tests share one real
 * folder, the one TempFileStore::Folder() names for this process, so a test that creates files
 * there also removes them; leftovers would change the names a later one gets. Contents and Exists
 * look at the disk itself, not at the store's own list.
 */
#include "SoundTestSupport.h"

#include "document/archive/Blobs.h"
#include "sound/Mp3Sound.h"
#include "sound/TempFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string Contents(const qvi_string& path)
{
    // A file that cannot be opened yields empty text, so a missing file fails a comparison with
    // non-empty text. Binary mode keeps the bytes as they are on disk.
    std::ifstream file(AsWide(path), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Exists(const qvi_string& path)
{
    return GetFileAttributesW(AsWide(path)) != INVALID_FILE_ATTRIBUTES;
}

// The zero after the four letters would end a copy made as a C string, which the comparison of all
// eight bytes would show.
const std::vector<uint8_t> kBytes = {'R', 'I', 'F', 'F', 0, 1, 2, 3};
} // namespace

TEST(TempFiles, HostileNamesStayInTheProgramsFolder)
{
    TempFileStore store;
    const std::optional<qvi_string> folder = TempFileStore::Folder();
    ASSERT_TRUE(folder);
    const struct
    {
        const char* fault;
        qvi_string name;
        // Added straight to the folder, which ends in a backslash. A colon would open a stream of
        // a.mp3, and Windows can take NUL for the device even with an extension, hence the changed
        // names.
        qvi_string expected;
    } cases[] = {
        {"climbs out of the folder", u"..\\..\\..\\Windows\\win.ini", u"win.ini"},
        {"absolute path elsewhere", u"C:\\Windows\\System32\\drivers\\etc\\hosts", u"hosts"},
        {"device name", u"NUL.mp3", u"_NUL.mp3"},
        {"stream name", u"a.mp3:evil", u"a.mp3evil"},
        {"nothing left", u"..", u"sound"},
    };
    for (const auto& c : cases)
    {
        const std::optional<qvi_string> path = store.Write(c.name, kBytes.data(), kBytes.size());
        ASSERT_TRUE(path) << c.fault;
        EXPECT_EQ(*path, *folder + c.expected) << c.fault;
        EXPECT_EQ(Contents(*path), std::string(kBytes.begin(), kBytes.end())) << c.fault;
    }
    store.DeleteAll();
    EXPECT_TRUE(store.Files().empty()) << "every file written is deleted";
    EXPECT_FALSE(Exists(*folder + u"win.ini"));
}

TEST(TempFiles, NeverReplacesAFileItDidNotWrite)
{
    TempFileStore store;
    const std::optional<qvi_string> folder = TempFileStore::Folder();
    ASSERT_TRUE(folder);
    const qvi_string theirs = *folder + u"clash.wav";
    {
        std::ofstream file(AsWide(theirs), std::ios::binary);
        file << "theirs";
    }
    const std::optional<qvi_string> first = store.Write(u"clash.wav", kBytes.data(), kBytes.size());
    const std::optional<qvi_string> second =
        store.Write(u"D:\\clash.wav", kBytes.data(), kBytes.size());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *folder + u"1-clash.wav");
    EXPECT_EQ(*second, *folder + u"2-clash.wav") << "two tracks of one name get two files";
    EXPECT_EQ(Contents(theirs), "theirs");

    store.Delete(theirs);
    EXPECT_TRUE(Exists(theirs)) << "only files the store wrote are deleted";
    store.DeleteAll();
    EXPECT_FALSE(Exists(*first));
    EXPECT_FALSE(Exists(*second));
    EXPECT_EQ(Contents(theirs), "theirs");
    DeleteFileW(AsWide(theirs));
    // The folder could not go while clash.wav was still in it; this call has no files left to
    // delete and takes the folder.
    store.DeleteAll();
    EXPECT_FALSE(Exists(folder->substr(0, folder->size() - 1))) << "the empty folder goes too";
}

TEST(TempFiles, OnlyEmbeddedBytesArePlayed)
{
    // The document names a file that exists; without embedded bytes it is neither copied nor
    // played.
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    const DataBlob named(FromWide(program), {});
    EXPECT_FALSE(WriteTrackTempFile(named));

    QN_MP3_Constructor mp3;
    mp3.data = named;
    mp3.Start();
    EXPECT_TRUE(mp3.TempPath().empty());
    EXPECT_FALSE(mp3.PlayFromStart()) << "nothing was rendered";
    EXPECT_TRUE(TempFileStore::Instance().Files().empty());
}

TEST(TempFiles, ClearsWhatEndedRunsLeftBehind)
{
    const std::optional<qvi_string> folder = TempFileStore::Folder();
    ASSERT_TRUE(folder);
    // This run's folder is "...\\Quorrix Screensaver\\<process id>\\".
    const qvi_string base = folder->substr(0, folder->find_last_of(u'\\', folder->size() - 2));
    // 4294967295 is the largest 32-bit value, so it can be read as a process id, yet no process
    // runs under it. 42949672950 is digits only but ten times as large; cut to 32 bits it would
    // become 4294967286 and pass for an id.
    const struct
    {
        const char* fault;
        qvi_string folder;
        bool cleared;
    } cases[] = {
        {"a run that was killed left its tracks", u"4294967295", true},
        {"a folder that is not a run's", u"mine", false},
        {"a number too large for a process id", u"42949672950", false},
    };
    for (const auto& c : cases)
    {
        const qvi_string stale = base + u"\\" + c.folder;
        CreateDirectoryW(AsWide(stale), nullptr);
        std::ofstream(AsWide(stale + u"\\low.wav"), std::ios::binary) << "old";
    }
    std::ofstream(AsWide(*folder + u"current.wav"), std::ios::binary) << "this run";
    TempFileStore::SweepEndedRuns();
    for (const auto& c : cases)
    {
        const qvi_string stale = base + u"\\" + c.folder;
        EXPECT_EQ(!Exists(stale + u"\\low.wav"), c.cleared) << c.fault;
        DeleteFileW(AsWide(stale + u"\\low.wav"));
        RemoveDirectoryW(AsWide(stale));
    }
    EXPECT_TRUE(Exists(*folder + u"current.wav")) << "this run's own folder is left alone";
    DeleteFileW(AsWide(*folder + u"current.wav"));
}
