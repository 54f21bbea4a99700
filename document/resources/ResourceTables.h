// The document resource manager's tables that the document record fills, and the record
// itself: stored pictures with their frame durations, stored data (effect sources, meshes,
// sounds), stored render textures and stored frame files.
#pragma once

#include "document/archive/Blobs.h"
#include "document/resources/ImageFrameData.h"
#include "document/platform/Platform.h"
#include "document/resources/ResourceKeys.h"

#include <map>
#include <vector>

class InArchive;
class OutArchive;

using LinkBlobTable = std::map<FileLinkValue, std::vector<ResourceBlob>>;
using LinkDurationTable = std::map<FileLinkValue, std::vector<float>>;
using LinkFrameTable = std::map<FileLinkValue, std::vector<ImageFrameData>>;
using StoredTextureDataTable = std::map<RenderTextureKey, DataBlob, RenderTextureKeyLess>;

// The record "QN_DocResManager" as the document carries it: one table per record field.
// An entry whose key is already in its table keeps the earlier entry.
struct DocResRecord
{
    LinkBlobTable imageBlobs;
    LinkDurationTable frameDurations;
    LinkBlobTable dataBlobs;               // all versions but 1
    StoredTextureDataTable storedTextures; // all versions but 1 and 2
    LinkFrameTable frameFiles;             // all versions but 1, 2 and 3

    // The record body after its class name and version. False when the stream fails (a
    // count or length runs past the document), which fails the document's load.
    bool Read(InArchive& archive, int version);
    // The whole record, class name and version 4 included.
    void Write(OutArchive& archive) const;
};

// The resource copies of a document, keyed by link, and the record a write of the document
// carries. Objects' writes collect into the record what their links name (through the current
// document's resource manager), so that a document written again keeps every resource it
// uses.
struct DocResStore
{
    // The record's tables as read or collected for writing.
    DocResRecord saved;
    // Per link, the copies of the resource: stored in the document, or fetched from a module.
    LinkBlobTable blobStore;

    // The data link's copies join the data blobs to write. An empty path names nothing.
    void CollectData(const FileLinkValue& link);
    // The picture's copies join the image blobs to write, with its frame durations when it has
    // any. An empty path names nothing.
    void CollectImage(const FileLinkValue& link, const std::vector<float>& durations);
    // A picture decoded from frame files: its frames join the frame files to write, with its
    // durations. An empty path names nothing.
    void CollectFrameFiles(const FileLinkValue& link, const std::vector<float>& durations,
                           const std::vector<ImageFrameData>& frames);
    // The whole record, class name and version 4 included; the frame files collected are
    // handed over to it and the table of them is emptied.
    void Write(OutArchive& archive);
};

// Makes a frame-duration list as long as the frames it times, so that no frame index runs past
// the textures: extra durations are dropped, missing ones repeat the last. An empty list stays
// empty (the picture does not animate).
void NormaliseFrameDurations(std::vector<float>& durations, size_t frameCount);
