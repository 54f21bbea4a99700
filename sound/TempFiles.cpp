#include "sound/TempFiles.h"

#include "document/Blobs.h"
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
    HANDLE handle = CreateFileW(AsWide(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY, nullptr);
    return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

bool WriteAll(HANDLE file, const uint8_t* bytes, size_t size)
{
    while (size > 0)
    {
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

std::optional<qvi_string> TempFileStore::Folder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH)
        return std::nullopt;
    qvi_string folder = FromWide(temp) + FromWide(kFolderName);
    if (!CreateDirectoryW(AsWide(folder), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return std::nullopt;
    const DWORD attributes = GetFileAttributesW(AsWide(folder));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return folder + u"\\";
}

std::optional<qvi_string> TempFileStore::Write(const qvi_string& documentName,
                                               const uint8_t* bytes, size_t size)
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
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return std::nullopt;
        }
        const bool written = WriteAll(file.get(), bytes, size);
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
    if (DeleteFileW(AsWide(path)) || GetLastError() == ERROR_FILE_NOT_FOUND)
        m_files.erase(entry);
}

void TempFileStore::DeleteAll()
{
    const std::vector<qvi_string> files = m_files;
    for (const qvi_string& path : files)
        Delete(path);
    if (m_files.empty())
    {
        if (const std::optional<qvi_string> folder = Folder())
            RemoveDirectoryW(AsWide(*folder));
    }
}

std::optional<qvi_string> WriteTrackTempFile(const DataBlob& track)
{
    if (!track.HasBytes())
        return std::nullopt;
    return TempFileStore::Instance().Write(track.Name(), track.Bytes(), track.Size());
}
