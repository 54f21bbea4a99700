/*
 * Takes the resource manager through a lost and reset Direct3D device, and checks that a render
 * target pair starts with the picture stored under its key. The steps have a fixed order:
 * OnLostDevice, then the device reset, which Direct3D refuses while default-pool resources are
 * alive, then OnResetDevice. Two losable objects write their calls to one shared string, so that
 * the order of release and restore can be compared as text.
 */
#include "ResmanFixture.h"

#include "document/device/CurrentDevice.h"
#include "document/platform/PlatformServices.h"
#include "tests/device/TestDevice.h"

#include <string>

namespace
{
// Hands out GUIDs whose first word the test chooses, so it knows the registry's key order.
class ChosenGuids : public PlatformServices
{
public:
    explicit ChosenGuids(std::vector<uint32_t> words) : m_words(std::move(words)) {}
    bool NewGuid(GUID& guid) override
    {
        guid = {};
        // Once the chosen words run out, the running count is added to a high base: with two words
        // given, the third call yields 0xFFFF0002. Later guids so stay distinct from the small
        // chosen ones.
        guid.Data1 = m_next < m_words.size() ? m_words[m_next++] : 0xFFFF0000u + m_next++;
        return true;
    }
    std::optional<int64_t> FileModificationTime(const qvi_string&) override { return {}; }

private:
    std::vector<uint32_t> m_words;
    size_t m_next = 0;
};

// A device-dependent object holding a default-pool render target.
class TargetHolder : public QVI_LosableObj
{
public:
    TargetHolder(std::string name, std::string& log) : m_name(std::move(name)), m_log(log)
    {
        // The first target comes from the same method that runs after a reset; the log is then
        // cleared so that it shows the manager's calls alone.
        RestoreDeviceObjects();
        m_log.clear();
    }
    void ReleaseDeviceObjects() override
    {
        m_target.Reset();
        m_log += "release " + m_name + ";";
    }
    void RestoreDeviceObjects() override
    {
        CreateRenderTargetTexture(m_target, 32, 32);
        m_log += "restore " + m_name + ";";
    }
    bool HasTarget() const { return static_cast<bool>(m_target); }

private:
    std::string m_name;
    std::string& m_log;
    TexturePtr m_target;
};

TEST_F(ResmanTest, TheLostResetCycleReleasesAndRestoresEverything)
{
    ChosenGuids guids({0x20, 0x10});
    // The guid source must be in place before the holders are built, as they take 0x20 and 0x10 in
    // that order. Creation order and key order then differ, and the log can tell them apart.
    PlatformServices* saved = SetPlatformServices(&guids);
    std::string log;
    TargetHolder later("later", log);     // key {00000020-...}
    TargetHolder earlier("earlier", log); // key {00000010-...}

    DocResRecord record;
    const FileLinkValue picture{u"C:\\p\\kept.png", 1};
    record.imageBlobs[picture].push_back(PictureBlob(u"kept.png", MakePng(8, 8, 0xffffffff)));
    ASSERT_TRUE(Load(record));
    const TexturePtr managed = m_manager->GetImage(QN_FileLink3(picture)).textures.at(0);
    ASSERT_TRUE(managed);

    RenderTextureKey sizedKey, unsizedKey;
    sizedKey.guid.Data1 = 1;
    unsizedKey.guid.Data1 = 2;
    // The reference is used again after a second pair is fetched and after the reset, so the
    // manager must not move its pairs.
    RenderTargetPair& sized = m_manager->GetRenderTargetPair(sizedKey);
    ASSERT_TRUE(sized.Create(128, 64));
    RenderTargetPair& unsized = m_manager->GetRenderTargetPair(unsizedKey);
    EXPECT_FALSE(unsized.Create(0, 600)) << "a zero side creates nothing";
    EXPECT_TRUE(unsized.HasTargets()) << "the earlier targets stay";
    const DX_ComPtr<ID3DXEffect> effect =
        m_manager->GetEffect(QN_HLSLEffectFile(202, u"common_res_test.dll"));
    ASSERT_TRUE(effect);

    m_manager->OnLostDevice();
    EXPECT_EQ(log, "release earlier;release later;") << "release in key order";
    EXPECT_FALSE(sized.HasTargets());
    EXPECT_FALSE(later.HasTarget());
    ASSERT_EQ(ResetDevice(GetCurrentDevice()), S_OK) << "a default-pool object was not released";
    log.clear();
    m_manager->OnResetDevice();
    EXPECT_EQ(log, "restore earlier;restore later;") << "restore in key order";
    EXPECT_TRUE(later.HasTarget());
    EXPECT_EQ(LevelSize(sized.Current().Get()), std::make_pair(128u, 64u))
        << "a sized pair is created again at its size";
    EXPECT_FALSE(unsized.HasTargets()) << "a pair without a size stays empty";
    EXPECT_EQ(m_manager->GetImage(QN_FileLink3(picture)).textures.at(0).Get(), managed.Get());
    D3DLOCKED_RECT locked = {};
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK)
        << "a managed texture survives the reset";
    managed->UnlockRect(0);
    SetPlatformServices(saved);
}

TEST_F(ResmanTest, APairIsPrimedWithItsStoredTexture)
{
    RenderTextureKey key;
    key.guid.Data1 = 7;
    DocResRecord record;
    record.storedTextures[key] = DataBlob(u"t.png", MakePng(4, 4, 0xff00ff00));
    ASSERT_TRUE(Load(record));
    RenderTargetPair& pair = m_manager->GetRenderTargetPair(key);
    ASSERT_TRUE(pair.HasTargets());
    // The stored picture is 4 x 4 but the pair is 512 wide, so the picture has to be stretched for
    // the centre pixel to turn green.
    EXPECT_EQ(pair.Width(), 512);
    DX_ComPtr<IDirect3DSurface9> level, copy;
    ASSERT_EQ(pair.Current()->GetSurfaceLevel(0, &level), S_OK);
    // A default-pool render target is not read directly: its pixels go to a system-memory surface
    // of the same size and format, which can be locked.
    ASSERT_EQ(ResmanDevice()->CreateOffscreenPlainSurface(512, 512, D3DFMT_A8R8G8B8,
                                                          D3DPOOL_SYSTEMMEM, &copy, nullptr),
              S_OK);
    ASSERT_EQ(ResmanDevice()->GetRenderTargetData(level.Get(), copy.Get()), S_OK);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
    // Pitch counts bytes, so dividing by 4 gives pixels: with a pitch of 2048 the index is 256 *
    // 512 + 256 = 131328.
    const D3DCOLOR centre =
        static_cast<const D3DCOLOR*>(locked.pBits)[256 * locked.Pitch / 4 + 256];
    copy->UnlockRect();
    EXPECT_EQ(centre & 0x00ffffff, 0x0000ff00u) << "the stored picture was not copied in";
}
} // namespace
