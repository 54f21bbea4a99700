// libFuzzer target: arbitrary bytes through the document reader, record by record and as a
// whole scene document.
#include "document/archive/DocumentFuzzing.h"
#include "show/slides/DocumentLoader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadDocumentForFuzzing(data, size);
    LoadedDocument document;
    ReadDocument(data, size, document);
    return 0;
}
