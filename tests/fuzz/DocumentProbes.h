// One entry point through which a fuzzer drives the document reader with arbitrary bytes.
//
// The input is read the way the player reads its embedded document: a header string, then
// records through the class registries, every byte bounds-checked. Until the document's own
// classes are all in place, the records are those of a few probe classes that between them
// use every primitive, blob and list of the archive, the field-less factory forms, nesting
// through a registry, and the base record of every scene object with its time line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Whether the input read cleanly to its last byte. Any other input fails; none may crash.
bool ReadDocumentForFuzzing(const uint8_t* data, size_t size);

// Valid inputs for ReadDocumentForFuzzing, written through the writing stream: a seed corpus.
std::vector<std::vector<uint8_t>> WriteDocumentSeedsForFuzzing();
