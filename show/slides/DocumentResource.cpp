// The Windows half of document loading: the device-backed resource manager and the document
// carried by the program itself, resource "DDS" 107.
#include "document/device/DocResManager.h"
#include "show/slides/DocumentResource.h"

namespace
{
constexpr int kDocumentId = 107;
} // namespace

std::unique_ptr<QVI_DocResManager> CreateDocumentManager()
{
    return std::make_unique<QN_DocResManager>();
}

bool ReadDocumentManager(QVI_DocResManager& manager, InArchive& archive, int version)
{
    return static_cast<QN_DocResManager&>(manager).Read(archive, version);
}

const DocResRecord& DocumentTables(const QVI_DocResManager& manager)
{
    return static_cast<const QN_DocResManager&>(manager).Tables().saved;
}

// Decoded straight from the locked resource, which belongs to the module: nothing is copied.
HRESULT LoadDocumentFromModule(HMODULE module, LoadedDocument& document)
{
    HRSRC resource =
        module ? FindResourceW(module, MAKEINTRESOURCEW(kDocumentId), L"DDS") : nullptr;
    const DWORD size = resource ? SizeofResource(module, resource) : 0;
    HGLOBAL loaded = size ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
    {
        document = LoadedDocument();
        document.failure = "the module carries no scene document";
        return kErrMediaNotFound;
    }
    return ReadDocument(static_cast<const uint8_t*>(bytes), size, document);
}

HRESULT LoadDocumentFromResource(LoadedDocument& document)
{
    return LoadDocumentFromModule(GetModuleHandleW(nullptr), document);
}
