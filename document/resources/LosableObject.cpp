#include "document/resources/LosableObject.h"

#include "document/resources/DocumentSlot.h"
#include "document/archive/GuidText.h"
#include "document/platform/PlatformServices.h"

#include <vector>

namespace
{
// The brace form of a new GUID; empty when the platform could not make one.
FileLinkValue NewGuidKey()
{
    GUID guid = {};
    if (!GetPlatformServices().NewGuid(guid))
        return {};
    return {GuidToText(guid), 0};
}
} // namespace

QVI_LosableObj::QVI_LosableObj() : m_key(NewGuidKey())
{
    // Without a key the object would share one entry with every other keyless object.
    if (m_key.path.empty())
        return;
    if (LosableRegistry* registry = GetCurrentDocumentSlot())
        registry->Set(m_key, this);
}

QVI_LosableObj::~QVI_LosableObj()
{
    if (m_registry)
        m_registry->Set(m_key, nullptr);
}

LosableRegistry::~LosableRegistry()
{
    for (auto& entry : m_objects)
        entry.second->m_registry = nullptr;
}

void LosableRegistry::Set(const FileLinkValue& key, QVI_LosableObj* object)
{
    if (object)
    {
        if (m_objects.emplace(key, object).second)
            object->m_registry = this;
        return;
    }
    const auto found = m_objects.find(key);
    if (found == m_objects.end())
        return;
    found->second->m_registry = nullptr;
    m_objects.erase(found);
}

void LosableRegistry::ReleaseAll()
{
    ForEachObject(&QVI_LosableObj::ReleaseDeviceObjects);
}

void LosableRegistry::RestoreAll()
{
    ForEachObject(&QVI_LosableObj::RestoreDeviceObjects);
}

void LosableRegistry::ForEachObject(void (QVI_LosableObj::*operation)())
{
    // By key from a list taken first, each looked up again: an object that removes another
    // (or itself) while it is released does not invalidate the walk.
    std::vector<FileLinkValue> keys;
    keys.reserve(m_objects.size());
    for (const auto& entry : m_objects)
        keys.push_back(entry.first);
    for (const FileLinkValue& key : keys)
    {
        const auto found = m_objects.find(key);
        if (found != m_objects.end())
            (found->second->*operation)();
    }
}
