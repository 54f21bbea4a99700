/*
 * Reads a document from bytes into a show and a manager, all or nothing. ReadDocument makes both
 * objects empty, ReadRecords fills them in stream order and returns the reason for a failure or
 * null, and Refuse turns a reason into the error code. The manager becomes current only at the
 * end, so a refused document is never published.
 */
#include "show/slides/DocumentLoader.h"

#include "document/archive/Archive.h"
#include "document/resources/DocumentSlot.h"
#include "document/archive/ResourceBuffer.h"
#include "show/slides/SlideShow.h"

namespace
{
HRESULT Refuse(LoadedDocument& document, const char* why)
{
    // Both halves go, so a caller can take a non-null show as a sign of a loaded document.
    document.show.reset();
    document.manager.reset();
    document.failure = why;
    return kErrMediaNotFound;
}

// The header text, the root record and the manager record, in that order; neither the
// header nor the two class names and versions are compared with anything.
const char* ReadRecords(ResourceBuffer& buffer, LoadedDocument& document)
{
    qvi_string header;
    if (!buffer.ReadWString(header))
        return "the document header does not read";
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    int version = 0;
    // The show's version is read to move past it and then overwritten; only the manager's is
    // passed on to its reader.
    if (!archive.ReadRecordHeader(version) || !document.show->Read(archive))
        return "the slide show record does not read";
    if (!archive.ReadRecordHeader(version) ||
        !ReadDocumentManager(*document.manager, archive, version))
        return "the resource manager record does not read";
    // Asked once more after both records, to catch a failure the archive noted but neither reader
    // returned.
    if (archive.Failed())
        return "the document does not read";
    if (!buffer.AtEnd())
        return "bytes follow the resource manager record";
    return nullptr;
}
} // namespace

// Defined here rather than in the header, where the show is only forward-declared: unique_ptr
// needs the complete type to delete it.
LoadedDocument::LoadedDocument() = default;
LoadedDocument::~LoadedDocument() = default;
LoadedDocument::LoadedDocument(LoadedDocument&&) noexcept = default;
LoadedDocument& LoadedDocument::operator=(LoadedDocument&&) noexcept = default;

HRESULT ReadDocument(const uint8_t* data, size_t size, LoadedDocument& document)
{
    if (!data || size == 0)
        return Refuse(document, "the document is empty");
    document.show = std::make_unique<QN_SlideShow_Light>();
    document.manager = CreateDocumentManager();
    document.failure.clear();
    ResourceBuffer buffer(data, size);
    if (const char* why = ReadRecords(buffer, document))
        return Refuse(document, why);
    // Such a document reads correctly but has nothing to draw, so it is refused like a broken one.
    if (document.show->Slides().empty())
        return Refuse(document, "the slide show has no slides");
    MakeCurrentDocument(document.manager.get());
    return S_OK;
}
