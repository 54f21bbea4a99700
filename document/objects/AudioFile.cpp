/*
 * Stores a playlist track as header, name and data blob and reads them back in the same order; a
 * read that fails partway discards the partly filled track.
 */
#include "document/objects/AudioFile.h"

#include "document/archive/Archive.h"

std::unique_ptr<QN_AudioFile> QN_AudioFile::Read(InArchive& archive)
{
    int version = 0;
    auto track = std::make_unique<QN_AudioFile>();
    if (!archive.ReadRecordHeader(version) || !archive->ReadWString(track->name) ||
        !archive->ReadDataBlob(track->data))
        return nullptr;
    return track;
}

void QN_AudioFile::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_AudioFile", kVersion);
    archive->WriteWString(name);
    archive->WriteDataBlob(data);
}
