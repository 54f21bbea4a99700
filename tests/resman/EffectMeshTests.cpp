/*
 * Checks where effects and meshes come from, a module's resource, a copy stored in the document or
 * a file on disk, and which of these wins. Effects are asked of the manager; meshes are asked of
 * the manager, of the current texture cache or of the loaders themselves. A mesh from a module is
 * cached under module and id, while one built from stored bytes or a named file must not be served
 * to a later blob. Small text meshes serve as input, and buffer sizes are read back from Direct3D
 * to check strides and index width.
 */
#include "ResmanFixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// A square of side 2 around the origin in the text .x format: 4 vertices, 2 faces.
const char kSquareMesh[] = "xof 0303txt 0032\n"
                           "Mesh {\n"
                           " 4;\n"
                           " -1.0;-1.0;0.0;,\n"
                           " -1.0;1.0;0.0;,\n"
                           " 1.0;1.0;0.0;,\n"
                           " 1.0;-1.0;0.0;;\n"
                           " 2;\n"
                           " 3;0,1,2;,\n"
                           " 3;0,2,3;;\n"
                           "}\n";

ResourceBlob BytesBlob(const qvi_string& name, const void* bytes, size_t size)
{
    ResourceBlob blob(name);
    blob.SetBytes(bytes, static_cast<uint32_t>(size));
    return blob;
}

// A null buffer or a failed query gives 0, so a size check on a mesh that did not load fails as an
// expectation instead of crashing.
UINT BufferSize(IDirect3DVertexBuffer9* buffer)
{
    D3DVERTEXBUFFER_DESC desc = {};
    return buffer && SUCCEEDED(buffer->GetDesc(&desc)) ? desc.Size : 0;
}

UINT BufferSize(IDirect3DIndexBuffer9* buffer)
{
    D3DINDEXBUFFER_DESC desc = {};
    return buffer && SUCCEEDED(buffer->GetDesc(&desc)) ? desc.Size : 0;
}

TEST_F(ResmanTest, AnEffectIsCreatedOnceAndReferencedPerCall)
{
    const QN_HLSLEffectFile link(202, u"common_res_test.dll");
    const DX_ComPtr<ID3DXEffect> first = m_manager->GetEffect(link);
    ASSERT_TRUE(first) << "effect 202 of the stand-in module";
    // The count is read while first holds its own reference: if it is 2 here, it must be 3 once
    // second is held too.
    const ULONG held = RefCount(first.Get());
    const DX_ComPtr<ID3DXEffect> second = m_manager->GetEffect(link);
    EXPECT_EQ(second.Get(), first.Get()) << "the effect was created twice";
    EXPECT_EQ(RefCount(first.Get()), held + 1) << "one reference per call";
}

TEST_F(ResmanTest, EffectsPreferTheModuleOverTheStoredCopy)
{
    const std::vector<uint8_t> blur = ReadFileBytes(EffectPath("blur"));
    ASSERT_FALSE(blur.empty()) << "the build's compiled blur effect";
    const struct
    {
        const char* fault;
        FileLinkValue link;
        std::vector<uint8_t> stored;
        bool created;
        // The size of the last blob in the store after the lookup, which tells the source apart:
        // in the first case 6 would mean the stale copy was kept, blur.size() that the module's
        // bytes replaced it.
        size_t servedBytes;
    } cases[] = {
        {"the module's RT_RCDATA replaces a stale stored copy",
         {u"common_res_test.dll", 202},
         {'n', 'o', 't', ' ', 'f', 'x'},
         true,
         blur.size()},
        {"a module that cannot be opened: the stored copy",
         {u"missing_res.dll", 202},
         blur,
         true,
         blur.size()},
        {"nothing anywhere: no effect, no crash", {u"missing_res.dll", 203}, {}, false, 0},
        {"an undecodable stored copy: no effect", {u"missing_res.dll", 204}, {1, 2, 3}, false, 3},
    };
    for (const auto& c : cases)
    {
        // The fixture is set up again so that no blob or effect from the case before can answer
        // for this one.
        SetUp();
        DocResRecord record;
        if (!c.stored.empty())
            record.dataBlobs[c.link].push_back(BytesBlob(u"", c.stored.data(), c.stored.size()));
        ASSERT_TRUE(Load(record)) << c.fault;
        const QN_HLSLEffectFile link(c.link);
        EXPECT_EQ(static_cast<bool>(m_manager->GetEffect(link)), c.created) << c.fault;
        // A failed lookup leaves an entry as well: for id 203, found nowhere, the store must hold
        // a blob of 0 bytes, and for id 204 the 3 undecodable bytes stay as they were.
        EXPECT_EQ(m_manager->Tables().blobStore.at(c.link).back().Size(), c.servedBytes) << c.fault;
    }
}

TEST_F(ResmanTest, ATextMeshMeetsTheBufferInvariants)
{
    const FileLinkValue key{u"C:\\m\\square.x", 4};
    DocResRecord record;
    record.dataBlobs[key].push_back(BytesBlob(u"square.x", kSquareMesh, std::strlen(kSquareMesh)));
    ASSERT_TRUE(Load(record));
    const MeshResource& mesh = m_manager->GetMesh(QN_MeshFile(key), 0, kMeshVertexBytes);
    ASSERT_EQ(mesh.vertexCount, 4u);
    ASSERT_EQ(mesh.faceCount, 2u);
    // A face takes three indices of 2 bytes, so the two faces need 12 bytes; the four vertices at
    // 32 bytes need 128.
    EXPECT_EQ(BufferSize(mesh.indexBuffer.Get()), 6u * mesh.faceCount) << "16-bit triangles";
    EXPECT_EQ(BufferSize(mesh.vertexBuffer.Get()), 32u * mesh.vertexCount);
    // The radius reaches from the centre to a corner: for (1, 1) that is the square root of 1 + 1.
    EXPECT_NEAR(mesh.radius, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(mesh.centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(mesh.centre.y, 0.0f, 1e-5f);
}

TEST_F(ResmanTest, MeshStridesNeverReadPastTheMesh)
{
    // The strides lie below, at and above the 32 bytes checked in the test before. The buffer must
    // follow the stride asked for, so four vertices give 48, 128 and 160 bytes.
    for (UINT stride : {12u, 32u, 40u})
    {
        MeshResource mesh;
        // The size leaves out the terminating zero that sizeof counts, so the loader gets the text
        // alone.
        ASSERT_EQ(LoadMeshFromMemory(kSquareMesh, sizeof kSquareMesh - 1, stride, mesh), S_OK)
            << "stride " << stride;
        EXPECT_EQ(BufferSize(mesh.vertexBuffer.Get()), stride * mesh.vertexCount)
            << "stride " << stride;
    }
}

TEST_F(ResmanTest, AMalformedMeshLeavesAnEmptyRecord)
{
    // The inputs fail at different depths: no header, a header with nothing after it, a face that
    // names vertex 9 where 0 to 2 exist, and a text whose first 60 characters end after the second
    // of four promised vertices.
    const struct
    {
        const char* fault;
        std::string bytes;
    } cases[] = {
        {"not a .x file", "hello"},
        {"a header without a mesh", "xof 0303txt 0032\n"},
        {"a face naming a vertex that is not there",
         "xof 0303txt 0032\nMesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n"
         " 1;\n 3;0,1,9;;\n}\n"},
        {"cut short", std::string(kSquareMesh, 60)},
    };
    for (const auto& c : cases)
    {
        MeshResource mesh;
        EXPECT_TRUE(FAILED(LoadMeshFromMemory(c.bytes.data(), static_cast<DWORD>(c.bytes.size()),
                                              kMeshVertexBytes, mesh)))
            << c.fault;
        EXPECT_FALSE(mesh.IsLoaded()) << c.fault;
        // A loader that fails halfway must not leave a buffer behind, so the vertex buffer is
        // checked besides IsLoaded.
        EXPECT_FALSE(mesh.vertexBuffer) << c.fault;
    }
    // GetMesh returns a reference, so a failed lookup still has to give a record, an empty one,
    // that the caller can query.
    EXPECT_FALSE(
        m_manager->GetMesh(QN_MeshFile(FileLinkValue{u"missing_res.dll", 399}), 0, 32).IsLoaded())
        << "a mesh found nowhere";
}
} // namespace

namespace
{
// It has 3 vertices where the square has 4, so a vertex count is enough to tell which of the two
// meshes was served.
const char kTriangleMesh[] = "xof 0303txt 0032\n"
                             "Mesh {\n"
                             " 3;\n"
                             " 0.0;0.0;0.0;,\n"
                             " 1.0;0.0;0.0;,\n"
                             " 0.0;1.0;0.0;;\n"
                             " 1;\n"
                             " 3;0,1,2;;\n"
                             "}\n";

// The square mesh in a file of the given name in the temporary folder; its path, or empty when
// it cannot be written.
qvi_string WriteSquareMeshFile(const char* name)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    // GetTempPathA ends the folder with a backslash, so the name is appended as it is.
    const std::string file = std::string(folder) + name;
    // Binary mode keeps the line ends as they are, so the file holds the same bytes as the mesh in
    // memory.
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return {};
    std::fwrite(kSquareMesh, 1, sizeof kSquareMesh - 1, out);
    std::fclose(out);
    // Characters are widened one by one without a code page, which keeps an ASCII path intact;
    // RemoveFile narrows them back in the same way.
    return qvi_string(file.begin(), file.end());
}

void RemoveFile(const qvi_string& path)
{
    const std::string file(path.begin(), path.end());
    std::remove(file.c_str());
}

// bytes must end in a zero, as its length is measured with strlen. Null leaves the blob with its
// id and module but no content.
ResourceBlob StoredBlob(int id, const qvi_string& module, const char* bytes)
{
    ResourceBlob blob(id, module);
    if (bytes)
        blob.SetBytes(bytes, static_cast<uint32_t>(std::strlen(bytes)));
    return blob;
}

TEST_F(ResmanTest, ModuleMeshesAreFetchedAndCachedByModuleAndId)
{
    const MeshResource& fetched = m_manager->GetMesh(QN_MeshFile(300, u""), 0, kMeshVertexBytes);
    EXPECT_EQ(fetched.faceCount, 2u) << "the program's own \"DDS\" 300 fetched into the store";

    TextureCache& cache = *GetCurrentTextureCache();
    // Kept by value, so that the first vertex buffer can be compared by address with the one
    // served later.
    const MeshResource first = cache.GetMesh(ResourceBlob(300, u""), 0, kMeshVertexBytes);
    ASSERT_EQ(first.vertexCount, 4u);
    // This blob has the same module and id but carries the triangle; getting the square's buffer
    // back proves that the cache is asked before the blob's own bytes.
    const MeshResource again =
        cache.GetMesh(StoredBlob(300, u"", kTriangleMesh), 0, kMeshVertexBytes);
    EXPECT_EQ(again.vertexBuffer.Get(), first.vertexBuffer.Get())
        << "the module's mesh was not served from the cache before the stored copy";
    // Another module, unopened and without bytes: the program's record is not that module's.
    EXPECT_FALSE(
        cache.GetMesh(ResourceBlob(300, u"missing_res.dll"), 0, kMeshVertexBytes).IsLoaded());
    const MeshResource uncached = cache.GetMesh(ResourceBlob(301, u"missing_res.dll"), 0, 32);
    EXPECT_FALSE(uncached.IsLoaded()) << "no module, no bytes, no file";
}

// The program itself (an empty module name) carries no "DDS" 399: such a blob's mesh is the
// copy the document stores, else the file it names; a failure is not served to later blobs.
TEST_F(ResmanTest, AMeshTheModuleLacksComesFromTheStoredCopyThenTheNamedFile)
{
    const qvi_string path = WriteSquareMeshFile("resman_named_square.x");
    ASSERT_FALSE(path.empty());
    ResourceBlob named(399, u"");
    named.SetName(path);
    ResourceBlob unreadable(399, u"");
    unreadable.SetName(path);
    // This blob has both bytes and a name. The bytes are tried first and fail, and the file must
    // then supply the square.
    unreadable.SetBytes("not a mesh", 10);
    const struct
    {
        const char* fault;
        ResourceBlob blob;
        // 0 stands for an empty mesh, 4 for the square and 3 for the triangle.
        uint32_t vertices;
    } cases[] = {
        {"found nowhere, and then cached for every blob of its id", ResourceBlob(399, u""), 0},
        {"the stored square was not used", StoredBlob(399, u"", kSquareMesh), 4},
        {"the stored triangle got the square of the same id", StoredBlob(399, u"", kTriangleMesh),
         3},
        {"the named file was not read", named, 4},
        {"stored bytes that do not load did not fall back to the named file", unreadable, 4},
        {"an unopened module's stored triangle was not used",
         StoredBlob(399, u"missing_res.dll", kTriangleMesh), 3},
    };
    TextureCache& cache = *GetCurrentTextureCache();
    // The cases share one cache and, but for the last, one module and id, so their order is part
    // of the test: the failure of the first must not be remembered, and the square of the second
    // must not answer for the triangle of the third.
    for (const auto& c : cases)
        EXPECT_EQ(cache.GetMesh(c.blob, 0, kMeshVertexBytes).vertexCount, c.vertices) << c.fault;
    RemoveFile(path);
    EXPECT_FALSE(cache.GetMesh(named, 0, kMeshVertexBytes).IsLoaded())
        << "a mesh from a file was cached";
}

TEST_F(ResmanTest, ModuleBlobsAreFetchedForSounds)
{
    const ResourceBlob* blob = m_manager->GetResourceBlobs(QN_FileLink3(5, u"common_res_test.dll"));
    ASSERT_NE(blob, nullptr);
    // The blob holds the resource's bytes undecoded, so its size is that of the picture file.
    EXPECT_EQ(blob->Size(), ReadFileBytes(PicturePath("splash.png")).size());
    EXPECT_EQ(m_manager->GetResourceBlobs(QN_FileLink3(5, u"common_res_test.dll")), blob)
        << "the stored blob is served again";
}
} // namespace

namespace
{
TEST_F(ResmanTest, MeshesLoadFromFilesWhenTheModuleCannotBeOpened)
{
    const qvi_string path = WriteSquareMeshFile("resman_square.x");
    ASSERT_FALSE(path.empty());

    MeshResource direct;
    // Loading the file directly first shows that the file itself is sound, so a failure further
    // down points to the cache's route to it.
    ASSERT_EQ(LoadMeshFromFile(path, kMeshVertexBytes, direct), S_OK);
    EXPECT_EQ(direct.faceCount, 2u);
    // A blob of an unopened module without bytes names the file to build from, uncached.
    ResourceBlob blob(350, u"missing_res.dll");
    blob.SetName(path);
    const MeshResource viaCache = GetCurrentTextureCache()->GetMesh(blob, 0, kMeshVertexBytes);
    EXPECT_EQ(viaCache.vertexCount, 4u);
    RemoveFile(path);
    EXPECT_FALSE(GetCurrentTextureCache()->GetMesh(blob, 0, kMeshVertexBytes).IsLoaded())
        << "not cached: the file is gone";
}
} // namespace
