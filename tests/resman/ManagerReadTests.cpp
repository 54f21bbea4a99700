/*
 * Feeds records to the manager and checks what its tables hold and serve afterwards: pictures with
 * their size, ratio and frame durations, stored textures, frame files and plain data. Loading
 * empties the saved tables; the picture blobs go to the blob store, from which their links are
 * served. A record that is cut short must fail the read and leave no picture behind. The last test
 * goes the other way: links are collected, and the bytes written must equal the header and body of
 * the record that was read.
 */
#include "ResmanFixture.h"

#include "document/archive/Archive.h"

namespace
{
const FileLinkValue kPicture{u"C:\\pics\\anim.png", 7};

// The frames grow with their index, 8 x 4, 16 x 8 and 24 x 12 for three blobs, so that the size of
// the picture shows which frame it was taken from.
DocResRecord PictureRecord(int blobCount, std::vector<float> durations)
{
    DocResRecord record;
    auto& blobs = record.imageBlobs[kPicture];
    for (int i = 0; i < blobCount; ++i)
        blobs.push_back(PictureBlob(u"frame.png", MakePng(8 * (i + 1), 4 * (i + 1), 0xff00ff00)));
    // Without durations no entry is made in the table, which is the case of a picture saved as not
    // animated.
    if (!durations.empty())
        record.frameDurations[kPicture] = std::move(durations);
    return record;
}

TEST_F(ResmanTest, AStoredPictureGivesItsSizeAndRatio)
{
    DocResRecord record;
    record.imageBlobs[kPicture].push_back(PictureBlob(u"a.png", MakePng(40, 30, 0xffff0000)));
    ASSERT_TRUE(Load(record));
    const ImageTextures& image = m_manager->GetImage(QN_FileLink3(kPicture));
    ASSERT_EQ(image.textures.size(), 1u);
    ASSERT_TRUE(image.textures[0]) << "the stored PNG did not decode";
    EXPECT_EQ(image.width, 40u);
    EXPECT_EQ(image.height, 30u);
    // The ratio is height over width: 30 / 40.
    EXPECT_FLOAT_EQ(image.ratio, 0.75f);
    EXPECT_TRUE(m_manager->Tables().saved.imageBlobs.empty()) << "table 1 must be emptied";
    EXPECT_EQ(m_manager->Tables().blobStore.at(kPicture).size(), 1u);
}

TEST_F(ResmanTest, FrameDurationsFollowTheFrames)
{
    const struct
    {
        const char* fault;
        int blobs;
        std::vector<float> stored;
        // The durations are fitted to the frames: five for three frames are cut to three, two are
        // filled up by repeating the last, and a single frame keeps none.
        std::vector<float> expected;
    } cases[] = {
        {"three frames keep their three durations", 3, {0.5f, 1.0f, 1.5f}, {0.5f, 1.0f, 1.5f}},
        {"one frame ignores the durations", 1, {0.5f, 1.0f, 1.5f}, {}},
        {"two durations for three frames: the last repeats", 3, {0.5f, 1.0f}, {0.5f, 1.0f, 1.0f}},
        {"five durations for three frames would run past the textures",
         3,
         {1, 2, 3, 4, 5},
         {1, 2, 3}},
        {"no durations stored: not animated", 3, {}, {}},
    };
    for (const auto& c : cases)
    {
        SetUp();
        ASSERT_TRUE(Load(PictureRecord(c.blobs, c.stored))) << c.fault;
        // The picture is looked up after the load, by the same link value under which the record
        // stored its blobs and durations.
        const ImageTextures& image = m_manager->GetImage(QN_FileLink3(kPicture));
        EXPECT_EQ(image.textures.size(), static_cast<size_t>(c.blobs)) << c.fault;
        EXPECT_EQ(image.durations, c.expected) << c.fault;
        // The size of the last frame stays.
        EXPECT_EQ(image.width, 8u * c.blobs) << c.fault;
        // With three blobs the height must be 12, that of the last frame, and not the 4 of the
        // first.
        EXPECT_EQ(image.height, 4u * c.blobs) << c.fault;
    }
}

TEST_F(ResmanTest, StoredTexturesAndFrameFilesAreDecoded)
{
    DocResRecord record;
    RenderTextureKey key;
    key.guid.Data1 = 0x1234;
    const auto png = MakePng(16, 8, 0xff0000ff);
    record.storedTextures[key] = DataBlob(u"t.png", png);
    ImageFrameData frame;
    frame.Assign(png.data(), static_cast<int32_t>(png.size()));
    // A frame file carries its duration itself, whereas the blobs of a picture have theirs in a
    // separate table.
    frame.SetDuration(0.25f);
    const FileLinkValue frames{u"C:\\x\\seq.png", 3};
    record.frameFiles[frames] = {frame, frame};
    ASSERT_TRUE(Load(record));

    EXPECT_EQ(LevelSize(m_manager->GetStoredTexture(key).Get()), std::make_pair(16u, 8u));
    EXPECT_TRUE(m_manager->Tables().saved.storedTextures.empty()) << "table 4 must be emptied";
    const ImageTextureInfo& info = m_manager->GetTextures(QN_FileLink3(frames));
    ASSERT_EQ(info.frames.textures.size(), 2u);
    EXPECT_TRUE(info.frames.textures[1]);
    EXPECT_EQ(info.frames.durations, (std::vector<float>{0.25f, 0.25f}));
    EXPECT_EQ(info.imageWidth, 16u);
    EXPECT_EQ(info.imageHeight, 8u);
    // The texture may be wider than the picture in it, so the ratio gives the part of its width
    // that is used: 16 in a texture of 32 would be 0.5. The aspect is height over width, 8 / 16.
    EXPECT_FLOAT_EQ(info.widthRatio, 16.0f / info.textureWidth);
    EXPECT_FLOAT_EQ(info.aspect, 0.5f);
}

TEST_F(ResmanTest, ATruncatedRecordFailsTheLoad)
{
    std::vector<uint8_t> body = RecordBody(PictureRecord(2, {0.5f, 1.0f}));
    // The cuts drop the last byte, the second half, and everything after the first 3 bytes.
    // size_t{3} gives the list one element type, without which the loop would not compile.
    for (size_t cut : {body.size() - 1, body.size() / 2, size_t{3}})
    {
        SetUp();
        const std::vector<uint8_t> shortened(body.begin(), body.begin() + cut);
        ResourceBuffer buffer(shortened.data(), shortened.size());
        QN_IOF_R stream(&buffer);
        InArchive archive(&stream);
        EXPECT_FALSE(m_manager->Read(archive, 4)) << "record cut to " << cut << " bytes";
        EXPECT_FALSE(m_manager->GetImage(QN_FileLink3(kPicture)).IsLoaded())
            << "a failed record must decode nothing";
    }
}

TEST_F(ResmanTest, BlobsOfARecordAreServedToTheirLinks)
{
    DocResRecord record;
    const FileLinkValue sound{u"C:\\s\\beep.wav", 11};
    ResourceBlob wave(u"beep.wav");
    wave.SetBytes("RIFF", 4);
    record.dataBlobs[sound].push_back(wave);
    ASSERT_TRUE(Load(record));
    // The result is a pointer because a link may have no blob; null must be checked for before
    // use.
    const ResourceBlob* blob = m_manager->GetResourceBlobs(QN_FileLink3(sound));
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->Size(), 4u);
    EXPECT_EQ(m_manager->GetResourceBlobs(QN_FileLink3(FileLinkValue{u"C:\\s\\x.wav", 1})), nullptr)
        << "a plain file the document does not carry";
}
TEST_F(ResmanTest, ACollectedDocumentWritesWhatItRead)
{
    DocResRecord record = PictureRecord(2, {0.5f, 1.0f});
    const FileLinkValue effect{u"common_res.dll", 202};
    record.dataBlobs[effect].push_back(ResourceBlob(202, u"common_res.dll"));
    ASSERT_TRUE(Load(record));
    // Links are collected before the write. The empty link must add nothing, or the byte
    // comparison at the end would fail.
    m_manager->CollectImageLink(QN_ImageFileLink(QN_FileLink3(kPicture)));
    m_manager->CollectDataLink(QN_HLSLEffectFile(effect));
    m_manager->CollectImageLink(QN_ImageFileLink()); // an empty path collects nothing

    QN_IOF_W written;
    OutArchive out(&written);
    m_manager->Write(out);
    QN_IOF_W header;
    // RecordBody gives the body alone, so the header is written to a stream of its own and put in
    // front of it.
    OutArchive(&header).WriteRecordHeader(u"QN_DocResManager", 4);
    std::vector<uint8_t> expected = header.Bytes();
    const std::vector<uint8_t> body = RecordBody(record);
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(written.Bytes(), expected) << "the pictures, durations and data it was read with";
}
} // namespace
