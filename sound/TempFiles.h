// Temporary copies of embedded sound files, for the media graph, which plays files only. They
// live in a folder of the program's own under the user's temporary folder, in a folder of each
// run's own (named by its process id), each under a plain name of its own that no other file
// had: a file the program did not write is never replaced. They are deleted when the saver
// ends (or when their owner goes away); what a run that was killed left behind is deleted by
// the next run.
#pragma once

#include "document/platform/Platform.h"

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
    // This run's folder, created when missing (the first time, the folders of runs that have
    // ended are cleared away); none when it cannot be had.
    static std::optional<qvi_string> Folder();
    // Deletes the folders (and their files) of runs whose process no longer exists.
    static void SweepEndedRuns();

private:
    std::vector<qvi_string> m_files;
};

// The playable file of an embedded track: its bytes written to a temporary file. None for a
// track without bytes: a path the document names is never played.
std::optional<qvi_string> WriteTrackTempFile(const DataBlob& track);
