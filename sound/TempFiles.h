// Temporary copies of embedded sound files, for the media graph, which plays files only. They
// live in a folder of the program's own under the user's temporary folder, each under a plain
// name of its own that no other file had: a file the program did not write is never replaced.
// They are deleted when the saver ends (or when their owner goes away).
#pragma once

#include "document/Platform.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class DataBlob;

class TempFileStore
{
public:
    // The folder's name under the user's temporary folder.
    static constexpr const wchar_t* kFolderName = L"Quorrix Screensaver";

    static TempFileStore& Instance();

    TempFileStore() = default;
    TempFileStore(const TempFileStore&) = delete;
    TempFileStore& operator=(const TempFileStore&) = delete;
    ~TempFileStore() { DeleteAll(); }

    // A new file holding the bytes, named after the document's name for them; its full path,
    // or none when it could not be written (nothing is left behind then).
    std::optional<qvi_string> Write(const qvi_string& documentName, const uint8_t* bytes,
                                    size_t size);
    // Deletes one of the files this store wrote; any other path is left alone.
    void Delete(const qvi_string& path);
    // Deletes every file written, then the folder when it is empty. A file still open (held
    // by a graph) stays listed for a later call.
    void DeleteAll();

    const std::vector<qvi_string>& Files() const { return m_files; }
    // The folder, created when missing; none when it cannot be had.
    static std::optional<qvi_string> Folder();

private:
    std::vector<qvi_string> m_files;
};

// The playable file of an embedded track: its bytes written to a temporary file. None for a
// track without bytes: a path the document names is never played.
std::optional<qvi_string> WriteTrackTempFile(const DataBlob& track);
