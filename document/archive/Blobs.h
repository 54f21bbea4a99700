// Embedded files and stored resources of a scene document: a named block of bytes, and the same
// with the resource id and module it stands for.
#pragma once

#include "document/platform/Platform.h"

#include <cstddef>
#include <vector>

// One embedded file or data item: a name and the bytes it owns (or none).
class DataBlob
{
public:
    DataBlob() = default;
    DataBlob(qvi_string name, std::vector<uint8_t> bytes);

    const qvi_string& Name() const { return m_name; }
    bool HasBytes() const { return !m_bytes.empty(); }
    // Null when the blob holds no bytes.
    const uint8_t* Bytes() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }

    // A new name makes the bytes stale, so they are dropped; the same name keeps them.
    void SetName(const qvi_string& name);
    // Replaces the bytes with a copy of count bytes at data.
    void SetBytes(const void* data, uint32_t count);

private:
    qvi_string m_name;
    std::vector<uint8_t> m_bytes;
};

// An entry of the document's resource tables: a blob that also names the resource id and the
// module the bytes came from (or are to be fetched from).
class ResourceBlob : public DataBlob
{
public:
    ResourceBlob() = default;
    ResourceBlob(int resourceId, qvi_string moduleName);
    explicit ResourceBlob(qvi_string fileName);

    int ResourceId() const { return m_resourceId; }
    const qvi_string& ModuleName() const { return m_moduleName; }

    // Fills the bytes from the resource of this blob's id in its module: "DDS", then RT_RCDATA,
    // then "DDS" of the module reopened as a data file. False, and nothing changed, when none is
    // found. Defined with the platform's resource loader, so only the Windows build has it.
    bool LoadFromModule();

private:
    int m_resourceId = 0;
    qvi_string m_moduleName;
};

// The part of a wide path after its last backslash; empty when the path has none.
qvi_string ExtractFileName(const qvi_string& path);
