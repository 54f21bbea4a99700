// One embedded music track of the slide show's playlist: its name and the file's bytes.
#pragma once

#include "document/archive/Blobs.h"
#include "document/archive/SerialItem.h"
#include "document/platform/Platform.h"

#include <memory>

class InArchive;

class QN_AudioFile : public QN_IOF_Item
{
public:
    static constexpr int kVersion = 1;

    QN_AudioFile() = default;
    QN_AudioFile(qvi_string trackName, DataBlob fileData)
        : name(std::move(trackName)), data(std::move(fileData))
    {
    }

    // One whole record, its header included (neither the name nor the version is checked).
    // Null when the record does not read.
    static std::unique_ptr<QN_AudioFile> Read(InArchive& archive);
    void Write(OutArchive& archive) const override;

    qvi_string name;
    DataBlob data;
};
