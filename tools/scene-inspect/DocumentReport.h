// What scene-inspect prints about a loaded document: its slides with their times, each slide's
// layer and objects by class name and version, the playlist and the resource tables.
#pragma once

#include <ostream>

struct LoadedDocument;

void PrintDocument(std::ostream& out, const LoadedDocument& document);
