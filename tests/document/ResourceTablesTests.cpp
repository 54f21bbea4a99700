/*
 * Checks how a document's resource record is read, filled and written. The fixture writes the five
 * tables by hand, and ReadRecord runs DocResRecord over those bytes and reports where it stopped.
 * DocResStore sits one level above: collecting a link copies the data held for it into the saved
 * record, and Write sends that record out behind a header. StoredResourceManager joins both
 * directions, reading a record and writing it again unchanged. The header is not part of what Read
 * takes, so tests that compare or reread written bytes have to add or skip it.
 */
#include "document/archive/Archive.h"
#include "document/objects/FileLink.h"
#include "document/resources/ResourceTables.h"
#include "document/resources/StoredResourceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// These four bytes follow the last table, so a reader that goes too far moves its position instead
// of stopping at the end of the buffer. Tests that need the bare record cut them off.
constexpr int kSentinel = 0x5EED;

// Writes the fields of a manager record table by table, remembering where each table ends.
struct RecordFixture
{
    QN_IOF_W writer;
    // Entry i is the stream's size after table i, so a version that reads n tables must stop at
    // tableEnds[n - 1].
    size_t tableEnds[5] = {};

    // A link is a path followed by a 64-bit stamp, and it is the key in four of the five tables;
    // stored textures are keyed by a GUID instead.
    void Link(const qvi_string& path, int64_t stamp)
    {
        writer.WriteWString(path);
        writer.WriteInt64(stamp);
    }

    // Writes a table with one link and blobCount blobs; image blobs and data blobs share this
    // layout. A blob's bytes follow their count, and its name comes last. That name ends in a
    // single digit, so blobCount must not exceed 10.
    void BlobTable(const qvi_string& path, int blobCount)
    {
        writer.WriteInt(1);
        Link(path, 7);
        writer.WriteInt(blobCount);
        for (int i = 0; i < blobCount; ++i)
        {
            writer.WriteInt(0);
            writer.WriteWString(u"");
            writer.WriteUInt(2);
            // The hex escape ends at P, which is not a hex digit, so the literal holds the two
            // bytes announced above.
            writer.WriteBytes(2, "\x89P");
            writer.WriteWString(u"frame" + qvi_string(1, static_cast<qvi_char>(u'0' + i)));
        }
    }

    // Every table with one entry, then a sentinel int.
    static RecordFixture AllTables()
    {
        RecordFixture f;
        // The order of the tables is the format: image blobs, frame durations, data blobs, stored
        // textures, frame files. Nothing in the bytes names a table, so swapping two here would
        // make the reader take one for the other.
        f.BlobTable(u"pic.png", 3);
        f.tableEnds[0] = f.Size();
        f.writer.WriteInt(1);
        f.Link(u"pic.png", 7);
        f.writer.WriteInt(3);
        for (float d : {0.5f, 1.0f, 1.5f})
            f.writer.WriteFloat(d);
        f.tableEnds[1] = f.Size();
        f.BlobTable(u"common_res.dll", 1);
        f.tableEnds[2] = f.Size();
        f.writer.WriteInt(1);
        // A stored texture starts with its GUID as text, its name and its flag. The blob after
        // them has only a byte count, bytes and a name, without the int and the string that open a
        // blob in the other tables.
        f.writer.WriteWString(u"{00000001-0000-0000-0000-000000000000}");
        f.writer.WriteWString(u"target");
        f.writer.WriteBool(false);
        f.writer.WriteUInt(1);
        f.writer.WriteBytes(1, "x");
        f.writer.WriteWString(u"t.png");
        f.tableEnds[3] = f.Size();
        f.writer.WriteInt(1);
        f.Link(u"anim.gif", 9);
        f.writer.WriteInt(1);
        f.writer.WriteInt(1);
        f.writer.WriteInt(3);
        f.writer.WriteBytes(3, "GIF");
        f.writer.WriteFloat(0.25f);
        f.tableEnds[4] = f.Size();
        f.writer.WriteInt(kSentinel);
        return f;
    }

    size_t Size() const { return writer.Bytes().size(); }
};

struct ReadResult
{
    bool ok = false;
    DocResRecord record;
    size_t position = 0;
};

// The version is an argument because the bytes hold the tables only. The position is filled in on
// failure as well.
ReadResult ReadRecord(const std::vector<uint8_t>& bytes, int version)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    ReadResult result;
    result.ok = result.record.Read(archive, version);
    result.position = buffer.Position();
    return result;
}

TEST(DocResRecord, EachVersionReadsItsTables)
{
    const auto fixture = RecordFixture::AllTables();
    // Only versions 1, 2 and 3 shorten the record. Version 0 reads as much as 4 does, so a test
    // such as "at least 4" for the last table would get it wrong.
    const struct
    {
        const char* fault;
        int version;
        int tablesRead;
    } cases[] = {
        {"version 1 reads only the image blobs and durations", 1, 2},
        {"version 2 adds the data blobs", 2, 3},
        {"version 3 stops before the frame files", 3, 4},
        {"version 0 is not an early version: all five", 0, 5},
        {"the written version 4 reads all five", 4, 5},
        {"version 7 reads all five", 7, 5},
    };
    for (const auto& c : cases)
    {
        const auto result = ReadRecord(fixture.writer.Bytes(), c.version);
        ASSERT_TRUE(result.ok) << c.fault;
        // The position shows more than the table sizes below: a reader could fill the right tables
        // and still consume a wrong number of bytes.
        EXPECT_EQ(result.position, fixture.tableEnds[c.tablesRead - 1]) << c.fault;
        const DocResRecord& r = result.record;
        EXPECT_EQ(r.imageBlobs.size(), 1u) << c.fault;
        EXPECT_EQ(r.frameDurations.size(), 1u) << c.fault;
        EXPECT_EQ(r.dataBlobs.size(), c.tablesRead >= 3 ? 1u : 0u) << c.fault;
        EXPECT_EQ(r.storedTextures.size(), c.tablesRead >= 4 ? 1u : 0u) << c.fault;
        EXPECT_EQ(r.frameFiles.size(), c.tablesRead >= 5 ? 1u : 0u) << c.fault;
    }
}

TEST(DocResRecord, KeepsTheValuesItReads)
{
    const auto result = ReadRecord(RecordFixture::AllTables().writer.Bytes(), 4);
    ASSERT_TRUE(result.ok);
    const auto& blobs = result.record.imageBlobs.at(FileLinkValue{u"pic.png", 7});
    ASSERT_EQ(blobs.size(), 3u);
    EXPECT_EQ(blobs[2].Name(), u"frame2");
    EXPECT_EQ(blobs[2].Size(), 2u);
    EXPECT_EQ(result.record.frameDurations.at(FileLinkValue{u"pic.png", 7}),
              (std::vector<float>{0.5f, 1.0f, 1.5f}));
    const auto& texture = *result.record.storedTextures.begin();
    EXPECT_EQ(texture.first.guid.Data1, 1u);
    EXPECT_EQ(texture.first.name, u"target");
    EXPECT_FALSE(texture.first.flag);
    EXPECT_EQ(texture.second.Name(), u"t.png");
    const auto& frames = result.record.frameFiles.at(FileLinkValue{u"anim.gif", 9});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].ByteCount(), 3);
    // The stored bytes have no terminator, so the length has to be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frames[0].Bytes()), 3), "GIF");
    EXPECT_EQ(frames[0].Duration(), 0.25f);
}

TEST(DocResRecord, ARepeatedKeyKeepsTheFirstEntry)
{
    RecordFixture f;
    f.writer.WriteInt(0); // image blobs
    f.writer.WriteInt(2); // durations: the same link twice
    // The second entry is dropped, but its bytes still have to be read; otherwise the data blob
    // count that follows would be taken from the wrong place.
    for (float d : {1.0f, 2.0f})
    {
        f.Link(u"pic.png", 7);
        f.writer.WriteInt(1);
        f.writer.WriteFloat(d);
    }
    f.writer.WriteInt(0); // data blobs
    f.writer.WriteInt(2); // stored textures: equal GUIDs, other names
    for (const char16_t* name : {u"first", u"second"})
    {
        f.writer.WriteWString(u"{00000009-0000-0000-0000-000000000000}");
        f.writer.WriteWString(name);
        f.writer.WriteBool(true);
        f.writer.WriteUInt(0);
        f.writer.WriteWString(u"");
    }
    // Version 3 ends with the stored textures, so the fixture needs no frame file table.
    const auto result = ReadRecord(f.writer.Bytes(), 3);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.record.frameDurations.at(FileLinkValue{u"pic.png", 7}),
              std::vector<float>{1.0f});
    ASSERT_EQ(result.record.storedTextures.size(), 1u);
    EXPECT_EQ(result.record.storedTextures.begin()->first.name, u"first");
}

TEST(DocResRecord, ATruncatedRecordFailsAtEveryLength)
{
    auto bytes = RecordFixture::AllTables().writer.Bytes();
    bytes.resize(bytes.size() - 4); // drop the sentinel: the record ends exactly at the end
    ASSERT_TRUE(ReadRecord(bytes, 4).ok);
    // Each byte belongs to a field that version 4 needs, so even a cut of one byte has to fail,
    // and so does length 0, where the first count is missing.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
        EXPECT_FALSE(ReadRecord(cut, 4).ok) << "record cut to " << length << " bytes";
    }
}

TEST(DocResRecord, RefusesImpossibleCounts)
{
    const struct
    {
        const char* fault;
        int tableCount;
        int valueCount;
        int frameBytes;
    } cases[] = {
        {"a negative table count", -1, 1, 1},
        {"a table count that wraps a 32-bit size", 0x7FFFFFFF, 1, 1},
        {"a negative value count", 1, -5, 1},
        {"a negative frame byte count", 1, 1, -1},
        {"a frame byte count past the end", 1, 1, 0x7FFFFFF0},
    };
    for (const auto& c : cases)
    {
        RecordFixture f;
        // Four empty tables come first, so the bad values land in the frame file table. Each row
        // spoils one field and leaves the other two at 1, which matches the single entry and the
        // single byte written below.
        for (int i = 0; i < 4; ++i)
            f.writer.WriteInt(0);
        f.writer.WriteInt(c.tableCount);
        f.Link(u"a.gif", 1);
        f.writer.WriteInt(c.valueCount);
        f.writer.WriteInt(1);
        f.writer.WriteInt(c.frameBytes);
        f.writer.WriteBytes(1, "G");
        f.writer.WriteFloat(0.0f);
        EXPECT_FALSE(ReadRecord(f.writer.Bytes(), 4).ok) << c.fault;
    }
}

TEST(DocResRecord, WritesTheBytesItRead)
{
    auto body = RecordFixture::AllTables().writer.Bytes();
    body.resize(body.size() - 4);
    const auto result = ReadRecord(body, 4);
    ASSERT_TRUE(result.ok);
    QN_IOF_W header;
    // Write puts the record's name and version before the tables, while Read starts after them, so
    // the expected bytes need this header in front of the body. Each table has a single entry, so
    // the order of keys plays no part in the comparison.
    header.WriteWString(u"QN_DocResManager");
    header.WriteInt(4);
    std::vector<uint8_t> expected = header.Bytes();
    expected.insert(expected.end(), body.begin(), body.end());

    QN_IOF_W written;
    OutArchive archive(&written);
    result.record.Write(archive);
    EXPECT_EQ(written.Bytes(), expected);
}

namespace
{
// Takes the characters up to the terminator, which is not counted: "RIFF" gives 4 bytes.
ResourceBlob BlobOf(const char* bytes)
{
    ResourceBlob blob(u"copy");
    blob.SetBytes(bytes, static_cast<uint32_t>(std::char_traits<char>::length(bytes)));
    return blob;
}

// The store is not const because writing changes it: collected frame files go out with the write
// and do not stay behind.
std::vector<uint8_t> WrittenRecord(DocResStore& store)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    store.Write(archive);
    return stream.Bytes();
}

// Writes the same header again to learn its length and skips that many bytes, since Read expects
// the tables alone. This holds only for records written under this name and version, and written
// must be at least as long as the header.
ReadResult ReadWrittenRecord(const std::vector<uint8_t>& written)
{
    QN_IOF_W header;
    OutArchive(&header).WriteRecordHeader(u"QN_DocResManager", 4);
    const size_t headerSize = header.Bytes().size();
    return ReadRecord(std::vector<uint8_t>(written.begin() + headerSize, written.end()), 4);
}
} // namespace

// What a collected link names is what the written document carries; a link to nothing (an
// empty path) adds no entry.
TEST(DocResStore, CollectingALinkCopiesWhatItNamesIntoTheRecord)
{
    const FileLinkValue sound{u"C:\\s.wav", 4};
    const FileLinkValue picture{u"C:\\p.png", 5};
    const FileLinkValue frames{u"C:\\a.gif", 6};
    DocResStore store;
    store.blobStore[sound] = {BlobOf("RIFF"), BlobOf("more")};
    store.blobStore[picture] = {BlobOf("PNG")};
    // A blob under the empty link makes the checks at the end meaningful: the entry has to be
    // missing because the path is empty, not because there was nothing to copy.
    store.blobStore[FileLinkValue{}] = {BlobOf("nameless")};
    ImageFrameData frame;
    frame.Assign("GIF", 3);

    store.CollectData(sound);
    store.CollectImage(picture, {});
    // Nothing is stored for q.png, yet its durations are still recorded. The picture above is the
    // reverse case, a stored blob without durations.
    store.CollectImage({u"C:\\q.png", 7}, {0.5f});
    // Frame files arrive as an argument and not from blobStore, and the durations passed with them
    // go into the same table that images use.
    store.CollectFrameFiles(frames, {0.25f}, {frame});
    store.CollectData(FileLinkValue{});
    store.CollectImage(FileLinkValue{}, {1.0f});

    const DocResRecord& saved = store.saved;
    ASSERT_EQ(saved.dataBlobs.count(sound), 1u);
    EXPECT_EQ(saved.dataBlobs.at(sound).size(), 2u) << "every copy of the sound";
    ASSERT_EQ(saved.imageBlobs.count(picture), 1u);
    EXPECT_EQ(saved.imageBlobs.at(picture).front().Size(), 3u);
    EXPECT_EQ(saved.frameDurations.count(picture), 0u) << "a still picture has no durations";
    EXPECT_EQ(saved.frameDurations.at({u"C:\\q.png", 7}), std::vector<float>{0.5f});
    ASSERT_EQ(saved.frameFiles.count(frames), 1u);
    EXPECT_EQ(saved.frameFiles.at(frames).front().ByteCount(), 3);
    EXPECT_EQ(saved.frameDurations.at(frames), std::vector<float>{0.25f});
    EXPECT_EQ(saved.dataBlobs.count(FileLinkValue{}), 0u) << "an empty path names nothing";
    EXPECT_EQ(saved.imageBlobs.count(FileLinkValue{}), 0u) << "an empty path names nothing";
}

// The frame files collected go out with one write; a second write carries none unless they are
// collected again. The other tables are written again.
TEST(DocResStore, AWriteHandsTheCollectedFrameFilesOver)
{
    const FileLinkValue frames{u"C:\\a.gif", 6};
    const FileLinkValue sound{u"C:\\s.wav", 4};
    DocResStore store;
    store.blobStore[sound] = {BlobOf("RIFF")};
    ImageFrameData frame;
    frame.Assign("GIF", 3);
    store.CollectFrameFiles(frames, {0.25f}, {frame});
    store.CollectData(sound);

    // Both writes use one store with nothing collected in between, so a difference between them
    // can come only from what the first write took away. They must stay in this order for the
    // first to be the one carrying the frame file.
    const ReadResult first = ReadWrittenRecord(WrittenRecord(store));
    const ReadResult second = ReadWrittenRecord(WrittenRecord(store));
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(first.record.frameFiles.size(), 1u);
    EXPECT_TRUE(second.record.frameFiles.empty()) << "the frame files were written twice";
    EXPECT_EQ(second.record.dataBlobs.size(), 1u);
}

// Without a device the manager keeps the record whole and every stored copy under its link,
// so a document read natively writes again with its resources.
TEST(StoredResourceManager, KeepsTheRecordItReadAndServesItsCopies)
{
    auto body = RecordFixture::AllTables().writer.Bytes();
    body.resize(body.size() - 4);
    ResourceBuffer buffer(body.data(), body.size());
    QN_IOF_R stream(&buffer);
    InArchive in(&stream);
    StoredResourceManager manager;
    ASSERT_TRUE(manager.Read(in, 4));
    // Blobs from the image table and from the data table both end up in blobStore, where the link
    // alone finds them.
    EXPECT_EQ(manager.Store().blobStore.at({u"pic.png", 7}).size(), 3u);
    EXPECT_EQ(manager.Store().blobStore.at({u"common_res.dll", 7}).size(), 1u);

    QN_IOF_W header;
    OutArchive(&header).WriteRecordHeader(u"QN_DocResManager", 4);
    std::vector<uint8_t> expected = header.Bytes();
    expected.insert(expected.end(), body.begin(), body.end());
    QN_IOF_W written;
    OutArchive out(&written);
    // No Collect call comes before this write, so all the tables, frame files included, must come
    // from what Read kept.
    manager.Write(out);
    EXPECT_EQ(written.Bytes(), expected);
}

TEST(NormaliseFrameDurations, MakesOneDurationPerFrame)
{
    const struct
    {
        const char* fault;
        std::vector<float> durations;
        size_t frames;
        std::vector<float> expected;
    } cases[] = {
        {"equal counts stay", {0.5f, 1.0f, 1.5f}, 3, {0.5f, 1.0f, 1.5f}},
        {"more durations than frames would index past the textures", {1, 2, 3, 4, 5}, 3, {1, 2, 3}},
        {"fewer durations repeat the last", {0.5f, 1.0f}, 4, {0.5f, 1.0f, 1.0f, 1.0f}},
        {"no durations: the picture does not animate", {}, 3, {}},
        {"no frames leaves no duration", {0.5f, 1.0f}, 0, {}},
    };
    for (const auto& c : cases)
    {
        auto durations = c.durations;
        // The function changes its argument, so each row works on a copy. The list is cut or
        // padded to the frame count: 0.5 and 1 for 4 frames become 0.5, 1, 1, 1. An empty list
        // stays empty, as it has no last value to repeat.
        NormaliseFrameDurations(durations, c.frames);
        EXPECT_EQ(durations, c.expected) << c.fault;
    }
}
} // namespace
