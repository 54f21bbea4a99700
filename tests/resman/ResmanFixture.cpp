/*
 * Prepares the inputs of the resource-manager tests and the state around each test. Load turns
 * tables into bytes with the archive writer, drops the class header and hands the rest to the
 * manager's reader, so SetUp must have created the manager first.
 */
#include "ResmanFixture.h"

#include "document/device/CurrentDevice.h"
#include "document/archive/Archive.h"
#include "tests/device/TestDevice.h"

#include <fstream>
#include <iterator>

IDirect3DDevice9* ResmanDevice()
{
    static TestDevice device(64, 64);
    // Repeated on each call, so a test that made another device current does not affect the next
    // one.
    SetCurrentDevice(device.Device());
    return device.Device();
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector. Binary mode keeps line-end bytes
    // unchanged.
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::string PicturePath(const std::string& fileName)
{
    return std::string(QUORRIX_PICTURE_DIR) + "/" + fileName;
}

std::string EffectPath(const std::string& name)
{
    return std::string(QUORRIX_EFFECT_DIR) + "/" + name + ".fxo";
}

std::vector<uint8_t> MakePng(UINT width, UINT height, D3DCOLOR colour)
{
    DX_ComPtr<IDirect3DSurface9> surface;
    if (FAILED(ResmanDevice()->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8,
                                                           D3DPOOL_SYSTEMMEM, &surface, nullptr)))
        return {};
    D3DLOCKED_RECT locked = {};
    if (FAILED(surface->LockRect(&locked, nullptr, 0)))
        return {};
    for (UINT y = 0; y < height; ++y)
    {
        // Rows lie Pitch bytes apart, which can be more than width * 4, so the row start is
        // computed in bytes before the cast to pixels.
        auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) +
                                                y * static_cast<UINT>(locked.Pitch));
        std::fill(row, row + width, colour);
    }
    // The encoder has to lock the surface itself, so the lock ends here.
    surface->UnlockRect();
    DX_ComPtr<ID3DXBuffer> encoded;
    if (FAILED(
            D3DXSaveSurfaceToFileInMemory(&encoded, D3DXIFF_PNG, surface.Get(), nullptr, nullptr)))
        return {};
    const auto* bytes = static_cast<const uint8_t*>(encoded->GetBufferPointer());
    return std::vector<uint8_t>(bytes, bytes + encoded->GetBufferSize());
}

ResourceBlob PictureBlob(const qvi_string& name, const std::vector<uint8_t>& bytes)
{
    ResourceBlob blob(name);
    blob.SetBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return blob;
}

std::vector<uint8_t> RecordBody(const DocResRecord& record)
{
    QN_IOF_W writer;
    OutArchive archive(&writer);
    record.Write(archive);
    // The same header written alone tells how many leading bytes to skip. Its name and version
    // have to match what the record writes, or the cut misses the start of the body.
    QN_IOF_W header;
    OutArchive(&header).WriteRecordHeader(u"QN_DocResManager", 4);
    const auto& bytes = writer.Bytes();
    return std::vector<uint8_t>(bytes.begin() + header.Bytes().size(), bytes.end());
}

std::pair<UINT, UINT> LevelSize(IDirect3DTexture9* texture)
{
    D3DSURFACE_DESC desc = {};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc)))
        return {0, 0};
    return {desc.Width, desc.Height};
}

ULONG RefCount(IUnknown* object)
{
    // Release returns the count after undoing the AddRef, which is the original count; the object
    // must not be null.
    object->AddRef();
    return object->Release();
}

void ResmanTest::SetUp()
{
    ASSERT_NE(ResmanDevice(), nullptr) << "no Direct3D device";
    m_manager = std::make_unique<QN_DocResManager>();
    MakeCurrentDocument(m_manager.get());
}

void ResmanTest::TearDown()
{
    // The manager is destroyed before the current document is cleared, so its destructor does not
    // run with that already set to null.
    m_manager.reset();
    MakeCurrentDocument(nullptr);
}

bool ResmanTest::Load(const DocResRecord& record, int version)
{
    const std::vector<uint8_t> body = RecordBody(record);
    ResourceBuffer buffer(body.data(), body.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    return m_manager->Read(archive, version);
}
