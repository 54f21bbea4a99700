// Objects that hold default-pool device resources register with the current document's
// registry, which releases them before the device is reset and restores them after.
#pragma once

#include "document/objects/FileLink.h"

#include <map>

class QVI_DocResManager;

class QVI_LosableObj
{
public:
    // Registers with the current document's registry, when there is one.
    QVI_LosableObj();
    // Leaves the registry it registered with, whichever document is current by then.
    virtual ~QVI_LosableObj();
    QVI_LosableObj(const QVI_LosableObj&) = delete;
    QVI_LosableObj& operator=(const QVI_LosableObj&) = delete;

    virtual void ReleaseDeviceObjects() = 0;
    virtual void RestoreDeviceObjects() = 0;

    // The registry key: the brace form of a new GUID as the path, stamp 0.
    const FileLinkValue& Key() const { return m_key; }

private:
    friend class LosableRegistry;

    FileLinkValue m_key;
    class LosableRegistry* m_registry = nullptr;
};

// The device-dependent objects of one document, by key (not owned).
class LosableRegistry
{
public:
    explicit LosableRegistry(QVI_DocResManager* owner) : m_owner(owner) {}
    // Objects still registered forget this registry, so their destructors do not reach it.
    ~LosableRegistry();
    LosableRegistry(const LosableRegistry&) = delete;
    LosableRegistry& operator=(const LosableRegistry&) = delete;

    // With an object, registers it (a key already present keeps its first object); with null,
    // removes the key.
    void Set(const FileLinkValue& key, QVI_LosableObj* object);
    void ReleaseAll();
    void RestoreAll();

    size_t Size() const { return m_objects.size(); }
    QVI_DocResManager* Owner() const { return m_owner; }

private:
    void ForEachObject(void (QVI_LosableObj::*operation)());

    QVI_DocResManager* m_owner;
    std::map<FileLinkValue, QVI_LosableObj*> m_objects;
};
