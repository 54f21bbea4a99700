/*
 * Holds named blocks of bytes that own their storage, and ties those bytes to the name they were
 * loaded under.
 */
#include "document/archive/Blobs.h"

#include <utility>

DataBlob::DataBlob(qvi_string name, std::vector<uint8_t> bytes)
    : m_name(std::move(name)), m_bytes(std::move(bytes))
{
}

void DataBlob::SetName(const qvi_string& name)
{
    if (name == m_name)
        return;
    // Clearing alone would keep the capacity; shrink_to_fit asks for the memory back.
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_name = name;
}

void DataBlob::SetBytes(const void* data, uint32_t count)
{
    // The data must not point into this blob's own bytes, since assign may overwrite them while
    // copying.
    const auto* first = static_cast<const uint8_t*>(data);
    m_bytes.assign(first, first + count);
}

ResourceBlob::ResourceBlob(int resourceId, qvi_string moduleName)
    : m_resourceId(resourceId), m_moduleName(std::move(moduleName))
{
}

ResourceBlob::ResourceBlob(qvi_string fileName) : DataBlob(std::move(fileName), {}) {}

qvi_string ExtractFileName(const qvi_string& path)
{
    const auto slash = path.rfind(u'\\');
    if (slash == qvi_string::npos)
        return {};
    return path.substr(slash + 1);
}
