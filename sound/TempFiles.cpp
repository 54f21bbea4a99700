/*
 * Writes embedded sound bytes to newly created files and remembers their paths for deletion. Write
 * gets this run's folder from Folder, which on first use also sweeps the folders of ended
 * processes, and then tries numbered names until one can be created. Delete touches only paths
 * listed in m_files, and DeleteAll, also called by the destructor, removes the folders once that
 * list is empty. RunName and RunOfFolder must agree on decimal process ids as folder names, or the
 * sweep would miss left-over folders.
 */
#include "sound/TempFiles.h"

#include "document/archive/Blobs.h"
#include "sound/TempFileName.h"

#include <algorithm>
#include <memory>

namespace
{
// Tries at distinct names before giving up; other programs' files are never opened.
constexpr unsigned kNameAttempts = 100;

struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

// A file that did not exist before, or none.
FileHandle CreateNewFile(const qvi_string& path)
{
    // CREATE_NEW tests for the name and creates the file in one step, so no other program can slip
    // a file in between.
    HANDLE handle = CreateFileW(AsWide(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY, nullptr);
    // INVALID_HANDLE_VALUE is not null, so without this mapping a failed call would look like an
    // open file.
    return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

bool WriteAll(HANDLE file, const uint8_t* bytes, size_t size)
{
    while (size > 0)
    {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three writes.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written != chunk)
            return false;
        bytes += chunk;
        size -= chunk;
    }
    return true;
}
} // namespace

TempFileStore& TempFileStore::Instance()
{
    static TempFileStore store;
    return store;
}

namespace
{
// The program's folder under the user's temporary folder, without a trailing backslash.
std::optional<qvi_string> BaseFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH)
        return std::nullopt;
    // GetTempPathW ends its path with a backslash, so the folder name follows directly.
    return FromWide(temp) + FromWide(TempFileStore::kFolderName);
}

bool MakeFolder(const qvi_string& folder)
{
    if (!CreateDirectoryW(AsWide(folder), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // ERROR_ALREADY_EXISTS is also reported for a plain file of that name, so the attributes
    // decide.
    const DWORD attributes = GetFileAttributesW(AsWide(folder));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

qvi_string RunName(DWORD processId)
{
    qvi_string name;
    // The test for an empty name makes id 0 give "0" rather than nothing.
    for (DWORD n = processId; name.empty() || n != 0; n /= 10)
        name.insert(name.begin(), static_cast<char16_t>(u'0' + n % 10));
    return name;
}

// The process id a run folder is named by; none for any other name.
std::optional<DWORD> RunOfFolder(const qvi_string& name)
{
    // The largest DWORD has 10 digits. The limit also keeps the 64-bit sum from overflowing;
    // 4294967296 passes here and is refused by the range check at the end.
    if (name.empty() || name.size() > 10)
        return std::nullopt;
    uint64_t id = 0;
    for (char16_t c : name)
    {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        id = id * 10 + static_cast<uint64_t>(c - u'0');
    }
    return id > 0xFFFFFFFFu ? std::nullopt : std::optional<DWORD>(static_cast<DWORD>(id));
}

bool RunHasEnded(DWORD processId)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    // Other failures, such as denied access, mean that the process may still exist, so its folder
    // is kept.
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    // An ended process can still be opened while someone holds a handle to it, so the wait of 0
    // asks whether it has really finished.
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// The plain files of a folder (no subfolders), then the folder when that emptied it.
void DeleteFolder(const qvi_string& folder)
{
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(AsWide(folder + u"\\*"), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do
        {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW(AsWide(folder + u"\\" + FromWide(found.cFileName)));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // This fails on a folder that is not empty, so a subfolder or a file still in use keeps the
    // folder for a later sweep.
    RemoveDirectoryW(AsWide(folder));
}
} // namespace

void TempFileStore::SweepEndedRuns()
{
    const std::optional<qvi_string> base = BaseFolder();
    if (!base)
        return;
    // Folders are collected first and deleted after the search is closed, so the listing does not
    // change while it is read.
    std::vector<qvi_string> ended;
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW(AsWide(*base + u"\\*"), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const qvi_string name = FromWide(found.cFileName);
        const std::optional<DWORD> run = RunOfFolder(name);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && run &&
            *run != GetCurrentProcessId() && RunHasEnded(*run))
            ended.push_back(*base + u"\\" + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const qvi_string& folder : ended)
        DeleteFolder(folder);
}

std::optional<qvi_string> TempFileStore::Folder()
{
    const std::optional<qvi_string> base = BaseFolder();
    if (!base || !MakeFolder(*base))
        return std::nullopt;
    // The static's initializer runs once per process, so later files do not pay for another sweep.
    static const bool swept = [] {
        SweepEndedRuns();
        return true;
    }();
    static_cast<void>(swept);
    const qvi_string run = *base + u"\\" + RunName(GetCurrentProcessId());
    if (!MakeFolder(run))
        return std::nullopt;
    return run + u"\\";
}

std::optional<qvi_string> TempFileStore::Write(const qvi_string& documentName, const uint8_t* bytes,
                                               size_t size)
{
    const std::optional<qvi_string> folder = Folder();
    if (!folder)
        return std::nullopt;
    const qvi_string plainName = PlainTempFileName(documentName);
    for (unsigned attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        const qvi_string path = *folder + NumberedTempFileName(plainName, attempt);
        FileHandle file = CreateNewFile(path);
        if (!file)
        {
            // Only a taken name leads to another try: "a.mp3", then "1-a.mp3", and so on up to
            // "99-a.mp3".
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return std::nullopt;
        }
        const bool written = WriteAll(file.get(), bytes, size);
        // The handle was opened without sharing, so it must be closed before the file can be
        // deleted below or opened by whoever receives the path.
        file.reset();
        if (!written)
        {
            DeleteFileW(AsWide(path));
            return std::nullopt;
        }
        m_files.push_back(path);
        return path;
    }
    return std::nullopt;
}

void TempFileStore::Delete(const qvi_string& path)
{
    const auto entry = std::find(m_files.begin(), m_files.end(), path);
    if (entry == m_files.end())
        return;
    // A file that is already gone counts as deleted. After any other error the entry stays listed,
    // so a later call can try again.
    if (DeleteFileW(AsWide(path)) || GetLastError() == ERROR_FILE_NOT_FOUND)
        m_files.erase(entry);
}

void TempFileStore::DeleteAll()
{
    // A copy is walked because Delete erases entries from m_files.
    const std::vector<qvi_string> files = m_files;
    for (const qvi_string& path : files)
        Delete(path);
    if (!m_files.empty())
        return;
    // Only empty folders go: another store of this run may still hold files.
    if (const std::optional<qvi_string> base = BaseFolder())
    {
        // The run's folder goes first, since the base folder can only be removed once it is empty;
        // folders of other runs keep it in place.
        RemoveDirectoryW(AsWide(*base + u"\\" + RunName(GetCurrentProcessId())));
        RemoveDirectoryW(AsWide(*base));
    }
}

std::optional<qvi_string> WriteTrackTempFile(const DataBlob& track)
{
    if (!track.HasBytes())
        return std::nullopt;
    return TempFileStore::Instance().Write(track.Name(), track.Bytes(), track.Size());
}
