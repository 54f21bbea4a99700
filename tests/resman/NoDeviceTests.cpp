#include "ResmanFixture.h"

#include "document/device/CurrentDevice.h"

namespace
{
// Loading before any unit is current, or after its device went away, gives empty resources.
TEST_F(ResmanTest, WithoutADeviceEveryResourceIsEmpty)
{
    DocResRecord record;
    const FileLinkValue picture{u"C:\\p\\a.png", 1};
    record.imageBlobs[picture].push_back(PictureBlob(u"a.png", MakePng(4, 4, 0)));
    SetCurrentDevice(nullptr);
    EXPECT_TRUE(Load(record)) << "the record itself still reads";
    const ImageTextures& image = m_manager->GetImage(QN_FileLink3(picture));
    ASSERT_EQ(image.textures.size(), 1u);
    EXPECT_FALSE(image.textures[0]);
    EXPECT_FALSE(m_manager->GetImage(QN_FileLink3(5, u"")).textures.at(0));
    EXPECT_FALSE(m_manager->GetEffect(QN_HLSLEffectFile(202, u"common_res_test.dll")));
    EXPECT_FALSE(m_manager->GetMesh(QN_MeshFile(300, u""), 0, kMeshVertexBytes).IsLoaded());
    RenderTextureKey key;
    key.guid.Data1 = 3;
    EXPECT_FALSE(m_manager->GetRenderTargetPair(key).HasTargets());
    EXPECT_FALSE(
        m_manager->GetTextures(QN_FileLink3(5, u"common_res_test.dll")).frames.textures.at(0));
    m_manager->OnLostDevice();
    m_manager->OnResetDevice();
    EXPECT_FALSE(GetCurrentTextureCache()->GetBuiltinTexture());
    ResmanDevice(); // the device is current again for the other tests
}
} // namespace
