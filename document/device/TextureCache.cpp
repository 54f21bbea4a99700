/*
 * Serves pictures and meshes from tables and decodes them on a miss. A picture blob with a name
 * comes from its bytes or its file; a nameless one is looked up in a module, which GetModule first
 * resolves to a handle. Pictures of modules that cannot be opened have a table keyed by module
 * name, as there is no handle to key by. A picture or mesh entry counts as filled only when it
 * holds a texture or a loaded mesh, so failures are tried again.
 */
#include "document/device/TextureCache.h"

#include "document/device/ResourceModule.h"
#include "document/device/TextureLoaders.h"

namespace
{
TextureCache* g_currentCache = nullptr;

constexpr int kBuiltinTextureId = 2;
// What a module picture reports when its module cannot be opened and its bytes do not decode:
// callers still place it.
constexpr UINT kUnopenedWidth = 800;
constexpr UINT kUnopenedHeight = 600;
} // namespace

TextureCache* GetCurrentTextureCache()
{
    return g_currentCache;
}

void SetCurrentTextureCache(TextureCache* cache)
{
    g_currentCache = cache;
}

TextureRecord TextureCache::GetTexture(const ResourceBlob& blob)
{
    if (!blob.Name().empty())
        return blob.HasBytes() ? CreateFromMemory(blob.Bytes(), blob.Size()) : GetFileTexture(blob);
    HMODULE module = nullptr;
    return GetModule(blob.ModuleName(), module) ? ModuleTexture(module, blob)
                                                : UnopenedModuleTexture(blob);
}

// The key is handle and id, so the blob's own bytes matter only while the entry is empty; once
// filled, it serves every blob with that key.
TextureRecord& TextureCache::ModuleTexture(HMODULE module, const ResourceBlob& blob)
{
    TextureRecord& record =
        m_moduleTextures[{reinterpret_cast<uintptr_t>(module), blob.ResourceId()}];
    if (record.texture)
        return record;
    TexturePtr texture;
    D3DXIMAGE_INFO info = {};
    if (FAILED(LoadModuleTexture(module, blob.ResourceId(), texture, info)))
    {
        // Clears what the failed attempt may have left before falling back to the blob's bytes.
        texture.Reset();
        info = {};
        CreateTextureFromMemory(blob.Bytes(), blob.Size(), texture, info);
    }
    record.Assign(texture, info);
    return record;
}

TextureRecord& TextureCache::UnopenedModuleTexture(const ResourceBlob& blob)
{
    TextureRecord& record = m_unopenedTextures[{blob.ModuleName(), blob.ResourceId()}];
    if (record.texture)
        return record;
    TexturePtr texture;
    D3DXIMAGE_INFO info = {};
    if (FAILED(CreateTextureFromMemory(blob.Bytes(), blob.Size(), texture, info)))
    {
        info = {};
        info.Width = kUnopenedWidth;
        info.Height = kUnopenedHeight;
    }
    record.Assign(texture, info);
    return record;
}

TextureRecord TextureCache::CreateFromMemory(const void* bytes, UINT size)
{
    TextureRecord record;
    TexturePtr texture;
    D3DXIMAGE_INFO info = {};
    if (SUCCEEDED(CreateTextureFromMemory(bytes, size, texture, info)))
        record.Assign(texture, info);
    return record;
}

TextureRecord TextureCache::GetFileTexture(const ResourceBlob& blob)
{
    TextureRecord& record = m_files[blob.Name()];
    if (record.texture)
        return record;
    TexturePtr texture;
    D3DXIMAGE_INFO info = {};
    if (SUCCEEDED(CreateTextureFromPictureFile(blob.Name(), texture, info)))
        record.Assign(texture, info);
    return record;
}

bool TextureCache::GetModule(const qvi_string& name, HMODULE& module)
{
    const auto found = m_modules.find(name);
    if (found != m_modules.end())
    {
        module = found->second;
        return true;
    }
    // Null is a valid handle here, standing for the program itself, so failure is told by the
    // return value. A failed open is not stored in this table, but OpenResourceModule remembers it
    // and does not try again.
    HMODULE opened = name.empty() ? nullptr : OpenResourceModule(name);
    if (!name.empty() && !opened)
        return false;
    m_modules.emplace(name, opened);
    module = opened;
    return true;
}

TexturePtr TextureCache::GetBuiltinTexture()
{
    TexturePtr& texture = m_builtin[kBuiltinTextureId];
    if (!texture)
        LoadOwnTexture(kBuiltinTextureId, texture, true);
    return texture;
}

MeshResource TextureCache::GetMesh(const ResourceBlob& blob, int, UINT stride)
{
    HMODULE module = nullptr;
    if (GetModule(blob.ModuleName(), module))
    {
        // The key leaves out the stride: a cached mesh keeps the stride of the call that loaded
        // it.
        MeshResource& cached = m_meshes[{reinterpret_cast<uintptr_t>(module), blob.ResourceId()}];
        // Loads straight into the entry, relying on a failed load to leave it untouched and so
        // still not loaded.
        if (!cached.IsLoaded())
            LoadModuleMesh(module, blob.ResourceId(), stride, cached);
        if (cached.IsLoaded())
            return cached;
    }
    // The module cannot be opened, or does not carry the mesh (the program itself, named by an
    // empty module, carries none): the document's copy, else the file the blob names.
    MeshResource mesh;
    // The result can be ignored, because IsLoaded tells below whether the file must be tried.
    if (blob.HasBytes())
        LoadMeshFromMemory(blob.Bytes(), blob.Size(), stride, mesh);
    if (!mesh.IsLoaded() && !blob.Name().empty())
        LoadMeshFromFile(blob.Name(), stride, mesh);
    return mesh;
}
