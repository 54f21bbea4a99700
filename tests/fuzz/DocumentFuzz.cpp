// libFuzzer target: arbitrary bytes through the document reader.
#include "document/DocumentFuzzing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadDocumentForFuzzing(data, size);
    return 0;
}
