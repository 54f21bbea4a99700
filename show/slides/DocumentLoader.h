// Loading a scene document: the header text, the slide show's record, then the resource
// manager's record, and nothing after it. Every unit loads its own copy.
//
// The reading half is portable: tests, the fuzzer and scene-inspect read documents from bytes
// natively, where no Direct3D object is ever made. Finding the document among the program's
// resources is the Windows build's (LoadDocumentFromResource).
#pragma once

#include "document/platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class InArchive;
class QN_SlideShow_Light;
class QVI_DocResManager;
struct DocResRecord;

// The program's own code for a document that cannot be found or read: "Could not load
// required media."
constexpr HRESULT kErrMediaNotFound = static_cast<HRESULT>(0x8200000Bu);

struct LoadedDocument
{
    LoadedDocument();
    ~LoadedDocument();
    LoadedDocument(LoadedDocument&&) noexcept;
    LoadedDocument& operator=(LoadedDocument&&) noexcept;

    std::unique_ptr<QN_SlideShow_Light> show;
    // The document's resource manager: on Windows a QN_DocResManager, natively one that keeps
    // the record's tables and makes no device object.
    std::unique_ptr<QVI_DocResManager> manager;
    // Why the load failed, for the inspector: empty after a load that succeeded.
    std::string failure;
};

// Reads a whole document. A document loads only when every record reads, the reader ends
// exactly at the last byte, and the show has at least one slide (every slide has a layer and
// every object a registered class; the readers refuse the rest). kErrMediaNotFound otherwise,
// with nothing published. On success the manager is the current document.
HRESULT ReadDocument(const uint8_t* data, size_t size, LoadedDocument& document);

// The build's resource manager, empty; its record reader; and the tables its record filled
// (as far as they are kept once read).
std::unique_ptr<QVI_DocResManager> CreateDocumentManager();
bool ReadDocumentManager(QVI_DocResManager& manager, InArchive& archive, int version);
const DocResRecord& DocumentTables(const QVI_DocResManager& manager);

// The document of the program's own module: resource "DDS" 107. kErrMediaNotFound when it is
// missing, empty or does not read.
HRESULT LoadDocumentFromResource(LoadedDocument& document);
