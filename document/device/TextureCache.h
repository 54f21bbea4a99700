// The process's decoded pictures and meshes: every picture, module picture, mesh and module
// handle is decoded or opened once and then served from a table. Each document resource
// manager creates one and makes it the current cache; every decode goes through the current
// one.
#pragma once

#include "document/device/MeshResource.h"
#include "document/device/TextureRecord.h"
#include "document/archive/Blobs.h"
#include "document/platform/Platform.h"

#include <cstdint>
#include <map>
#include <utility>

class TextureCache
{
public:
    // A named blob: decoded from its bytes each time, or from the file it names (once). A blob
    // without a name is a module resource: the module's "DDS" picture, else the blob's bytes.
    TextureRecord GetTexture(const ResourceBlob& blob);
    // Decoded afresh, not cached.
    TextureRecord CreateFromMemory(const void* bytes, UINT size);
    // The picture file the blob names, decoded once.
    TextureRecord GetFileTexture(const ResourceBlob& blob);
    // The handle of a module by name: the empty name is the program itself (the null handle).
    // False for a module that cannot be opened.
    bool GetModule(const qvi_string& name, HMODULE& module);
    // The program's own "DDS" picture 2 with its full mip chain; none when it cannot be loaded
    // (the next call tries again).
    TexturePtr GetBuiltinTexture();
    // The "DDS" mesh of the blob's id in its module, cached by module and id; when the module
    // cannot be opened or does not carry it, built from the blob's bytes, else from the file
    // it names, without caching. A mesh found nowhere is not cached: later calls try again.
    MeshResource GetMesh(const ResourceBlob& blob, int ignored, UINT stride);

private:
    TextureRecord& ModuleTexture(HMODULE module, const ResourceBlob& blob);
    TextureRecord& UnopenedModuleTexture(const ResourceBlob& blob);

    std::map<int, TexturePtr> m_builtin;
    std::map<qvi_string, TextureRecord> m_files;
    std::map<std::pair<uintptr_t, int>, TextureRecord> m_moduleTextures;
    std::map<std::pair<qvi_string, int>, TextureRecord> m_unopenedTextures;
    std::map<std::pair<uintptr_t, int>, MeshResource> m_meshes;
    std::map<qvi_string, HMODULE> m_modules;
};

// Null before any manager made one.
TextureCache* GetCurrentTextureCache();
void SetCurrentTextureCache(TextureCache* cache);
