/*
 * Checks where pictures are found and what is remembered of them. GetImage serves module resources
 * and pictures the document carries, and leaves a plain file undecoded; GetTextures and the
 * texture cache do go to files. Results are kept: a lookup that fails still leaves an entry, and a
 * file read through the cache is served again after it is gone. The later tests make links from a
 * path, a blob or a list of frames, and follow them back through GetImage to their size and
 * durations.
 */
#include "ResmanFixture.h"

#include "document/device/TextureLoaders.h"

#include <cstdio>

namespace
{
// A file that cannot be read gives 0 x 0, which the caller must rule out before using the size as
// an expected value.
std::pair<UINT, UINT> PictureFileSize(const std::string& path)
{
    D3DXIMAGE_INFO info = {};
    if (FAILED(D3DXGetImageInfoFromFileA(path.c_str(), &info)))
        return {0, 0};
    return {info.Width, info.Height};
}

TEST_F(ResmanTest, ModulePicturesComeFromTheirModuleOrTheProgram)
{
    const auto splash = PictureFileSize(PicturePath("splash.png"));
    ASSERT_NE(splash.first, 0u) << "the build's splash picture is missing";
    const struct
    {
        const char* fault;
        QN_FileLink3 link;
        bool texture;
        // The size reported by the image. Where there is no texture it is the default, and the
        // ratio checked after the loop follows from it: 600 / 800 = 0.75.
        std::pair<UINT, UINT> size;
    } cases[] = {
        {"an empty path with stamp 5 is the program's own \"DDS\" 5", QN_FileLink3(5, u""), true,
         splash},
        {"the stand-in module's \"DDS\" 5", QN_FileLink3(5, u"common_res_test.dll"), true, splash},
        {"a module that cannot be opened and no stored bytes: 800 x 600, no texture",
         QN_FileLink3(5, u"missing_res.dll"),
         false,
         {800, 600}},
    };
    for (const auto& c : cases)
    {
        const ImageTextures& image = m_manager->GetImage(c.link);
        ASSERT_EQ(image.textures.size(), 1u) << c.fault;
        EXPECT_EQ(static_cast<bool>(image.textures[0]), c.texture) << c.fault;
        EXPECT_EQ(std::make_pair(image.width, image.height), c.size) << c.fault;
        // The size of the texture itself can be compared only where one was made.
        if (c.texture)
            EXPECT_EQ(LevelSize(image.textures[0].Get()), c.size) << c.fault;
        // A module link leaves one blob in the store even when its module cannot be opened, unlike
        // a plain file, whose entry stays without blobs.
        EXPECT_EQ(m_manager->Tables().blobStore.at(c.link.Value()).size(), 1u) << c.fault;
    }
    EXPECT_FLOAT_EQ(m_manager->GetImage(QN_FileLink3(5, u"missing_res.dll")).ratio, 0.75f);
}

TEST_F(ResmanTest, APlainFileTheDocumentDoesNotCarryStaysEmpty)
{
    const QN_FileLink3 link(FileLinkValue{u"C:\\nowhere\\picture.jpg", 99});
    // The second call meets the entry left by the first. It must give the same empty answer and
    // must not add a blob.
    for (int call = 0; call < 2; ++call)
    {
        EXPECT_FALSE(m_manager->GetImage(link).IsLoaded()) << "call " << call;
        ASSERT_EQ(m_manager->Tables().blobStore.count(link.Value()), 1u) << "call " << call;
        EXPECT_TRUE(m_manager->Tables().blobStore.at(link.Value()).empty()) << "call " << call;
    }
}

TEST_F(ResmanTest, TheBuiltinTextureIsLoadedOnce)
{
    TextureCache* cache = GetCurrentTextureCache();
    ASSERT_NE(cache, nullptr);
    const TexturePtr first = cache->GetBuiltinTexture();
    ASSERT_TRUE(first) << "the program's own \"DDS\" 2";
    const ULONG before = RefCount(first.Get());
    const TexturePtr second = cache->GetBuiltinTexture();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(RefCount(second.Get()), before + 1) << "one reference per request";
    EXPECT_EQ(LevelSize(first.Get()), std::make_pair(512u, 512u));
    // A full chain from 512 down to 1 has 10 levels; anything above one shows that mip levels were
    // made.
    EXPECT_GT(first->GetLevelCount(), 1u) << "the lake picture has a full mip chain";
}

TEST_F(ResmanTest, NamedBlobsDecodeFromBytesOrOnceFromTheirFile)
{
    const auto png = MakePng(12, 6, 0xff808080);
    TextureCache& cache = *GetCurrentTextureCache();
    const ResourceBlob withBytes = PictureBlob(u"p.png", png);
    EXPECT_NE(cache.GetTexture(withBytes).texture.Get(), cache.GetTexture(withBytes).texture.Get())
        << "a blob with bytes is decoded anew each time";

    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    const std::string file = std::string(path) + "resman_picture.png";
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(png.data(), 1, png.size(), out);
    std::fclose(out);
    // The blob has a name but no bytes, so the cache has to read the file it names.
    const ResourceBlob named(qvi_string(file.begin(), file.end()));
    const TextureRecord first = cache.GetTexture(named);
    ASSERT_TRUE(first.texture);
    EXPECT_EQ(first.width, 12u);
    EXPECT_FLOAT_EQ(first.ratio, 0.5f);
    // The file is removed before the second request, so the same texture can come only from the
    // cache.
    std::remove(file.c_str());
    EXPECT_EQ(cache.GetTexture(named).texture.Get(), first.texture.Get())
        << "a file is read once and then served from the cache";
}

TEST_F(ResmanTest, FrameFilesComeFromModulesAndFiles)
{
    const auto splash = PictureFileSize(PicturePath("splash.png"));
    // Unlike GetImage, which gives no texture for a module that cannot be opened, GetTextures
    // falls back to the program's own resource of that id. The .gif link and the missing file
    // differ too: the first gives no frame, the second one frame without a texture.
    const struct
    {
        const char* fault;
        FileLinkValue link;
        size_t frames;
        UINT width;
    } cases[] = {
        {"a .gif link loads nothing", {u"C:\\a\\anim.gif", 1}, 0, 0},
        {"a module link: its \"DDS\" resource", {u"common_res_test.dll", 5}, 1, splash.first},
        {"a module that cannot be opened: the program's own",
         {u"missing_res.dll", 5},
         1,
         splash.first},
        {"a missing file: one frame that does not decode", {u"C:\\a\\missing.png", 1}, 1, 0},
    };
    for (const auto& c : cases)
    {
        const ImageTextureInfo& info = m_manager->GetTextures(QN_FileLink3(c.link));
        ASSERT_EQ(info.frames.textures.size(), c.frames) << c.fault;
        EXPECT_EQ(info.imageWidth, c.width) << c.fault;
        // A width of 0 marks the cases without a decoded frame. The check also keeps index 0 from
        // being read when the list is empty, as it is for the .gif link.
        if (c.width != 0)
            EXPECT_TRUE(info.frames.textures[0]) << c.fault;
    }
}

TEST_F(ResmanTest, AMalformedModulePictureLeavesAnEmptyEntry)
{
    // The program's "DDS" 5 is a PNG, not the durations-and-frames archive of a module picture.
    const ImageTextures& image = m_manager->GetModuleImage(QN_FileLink3(5, u"missing_res.dll"));
    EXPECT_FALSE(image.IsLoaded());
    // Id 77 covers the other way to fail, a resource that is not found rather than one in the
    // wrong format. Both give an empty entry.
    const ImageTextures& absent = m_manager->GetModuleImage(QN_FileLink3(77, u"missing_res.dll"));
    EXPECT_FALSE(absent.IsLoaded());
}

TEST_F(ResmanTest, AModulePictureReadsItsFramesAndDurations)
{
    const QN_FileLink3 link(400, u"missing_res.dll"); // unopened: the program's own "DDS" 400
    const ImageTextures& image = m_manager->GetModuleImage(link);
    ASSERT_EQ(image.textures.size(), 3u);
    for (const TexturePtr& texture : image.textures)
        EXPECT_TRUE(texture);
    // The last duration is repeated until there is one for each frame, the same rule as for
    // pictures read from a record.
    EXPECT_EQ(image.durations, (std::vector<float>{0.5f, 1.0f, 1.0f}))
        << "two durations for three frames";
    EXPECT_EQ(std::make_pair(image.width, image.height), std::make_pair(512u, 512u))
        << "the last frame's size stays";
    EXPECT_EQ(m_manager->Tables().blobStore.at(link.Value()).size(), 3u);
    // The same link is given twice on purpose: the result must keep one place per link, in order,
    // and both places must point to the entry that GetModuleImage returned before.
    const std::vector<QN_ImageFileLink> links = {QN_ImageFileLink(link), QN_ImageFileLink(link)};
    const auto images = m_manager->GetModuleImages(links);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0], &image);
    EXPECT_EQ(images[1], &image);
}

TEST_F(ResmanTest, AnImageLinkForAFileTakesItsDuration)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string file = std::string(folder) + "resman_link.png";
    const auto png = MakePng(4, 4, 0);
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(png.data(), 1, png.size(), out);
    std::fclose(out);
    const auto link = m_manager->MakeImageLink(2.5f, qvi_string(file.begin(), file.end()));
    EXPECT_NE(link->Stamp(), 0) << "the file's modification time";
    // The duration given to MakeImageLink is kept under the link even though nothing is decoded,
    // so an image can have durations while IsLoaded is false.
    const ImageTextures& image = m_manager->GetImage(*link);
    EXPECT_FALSE(image.IsLoaded()) << "a file the document does not carry is not decoded";
    EXPECT_EQ(image.durations, std::vector<float>{2.5f});
    // The file has to exist until the link is made, since the stamp comes from its modification
    // time.
    std::remove(file.c_str());
}

// A path set on a picture link becomes the manager's image link for it: stamped with the
// file's time and looked up in the manager at once.
TEST_F(ResmanTest, APathSetOnAPictureLinkGoesThroughTheManager)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string file = std::string(folder) + "resman_path.png";
    const auto png = MakePng(4, 4, 0);
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(png.data(), 1, png.size(), out);
    std::fclose(out);
    QN_ImageFileLink link;
    link.SetFromPathString(qvi_string(file.begin(), file.end()), nullptr);
    // Removing the file right after the path is set shows that the stamp and the lookup below were
    // made during that call.
    std::remove(file.c_str());
    EXPECT_EQ(link.Path(), qvi_string(file.begin(), file.end()));
    EXPECT_NE(link.Stamp(), 0) << "the file's modification time";
    EXPECT_EQ(m_manager->Tables().images.count(link.Value()), 1u)
        << "the manager did not look the picture up";
    EXPECT_EQ(m_manager->Tables().blobStore.count(link.Value()), 1u);
}

TEST_F(ResmanTest, AddedFramesGetOneDurationEach)
{
    std::vector<ResourceBlob> frames;
    // The widths are 4, 8 and 12 with a constant height, so a width of 12 proves that the last
    // frame sets the size.
    for (UINT i = 1; i <= 3; ++i)
        frames.push_back(PictureBlob(u"f.png", MakePng(4 * i, 4, 0xffffffff)));
    // Four durations are given for three frames; the surplus 0.4 must be dropped.
    const auto link = m_manager->AddImageFromFrames(frames, {0.1f, 0.2f, 0.3f, 0.4f});
    const ImageTextures& image = m_manager->GetImage(*link);
    ASSERT_EQ(image.textures.size(), 3u);
    EXPECT_EQ(image.durations, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(image.width, 12u);
    // The returned link is dereferenced at once, so even an empty list must give a link object,
    // one with an empty path.
    EXPECT_FALSE(m_manager->AddImageFromFrames({}, {1.0f})->Path().size())
        << "no frames: an empty link, no crash";

    const auto single = m_manager->AddImageFromBlob(PictureBlob(u"s.png", MakePng(6, 3, 0)));
    // The width of 6 shows that the link leads back to the blob just added, without any file
    // behind it.
    EXPECT_EQ(m_manager->GetImage(*single).width, 6u);
}
} // namespace
