// The Windows build's file opening: the C library's wide-path open.
#include "document/platform/FileOpen.h"

OwnedFile OpenBinaryFileForReading(const qvi_string& path)
{
    return OwnedFile(_wfopen(AsWide(path), L"rb"));
}
