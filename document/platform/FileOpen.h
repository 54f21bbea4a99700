// Opening a file by its wide path for binary reading: the platform edge of the few readers that
// take files rather than resources.
#pragma once

#include "document/platform/Platform.h"

#include <cstdio>
#include <memory>

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// Null when the file cannot be opened.
OwnedFile OpenBinaryFileForReading(const qvi_string& path);
