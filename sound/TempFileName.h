// Names for the temporary copies of embedded sound files. The names come from the document, so
// they are reduced to a plain file name that cannot leave the folder it is put in, cannot name
// a device, and keeps its extension (the media graph picks its source by it).
#pragma once

#include "document/platform/Platform.h"

// The last part of the path (after its last '\' or '/'), without characters a file name cannot
// hold, without leading spaces and trailing dots and spaces, at most 120 characters (the
// extension kept); a device name (CON, NUL, COM1, ... with or without extension) gets a leading
// '_'; "sound" when nothing is left.
qvi_string PlainTempFileName(const qvi_string& documentName);

// The name for the attempt-th try at a free file: the name itself for attempt 0, else "N-" and
// the name, so every try names a different file.
qvi_string NumberedTempFileName(const qvi_string& plainName, unsigned attempt);
