/*
 * Checks that ImageFrameData reads a whole file into its buffer, keeps its old bytes when the read
 * fails, and shares the buffer between copies until one of them allocates again. HoldingBytes
 * supplies a record that already has content, so a lost or altered buffer shows.
 */
#include "document/resources/ImageFrameData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// Widens each char to one UTF-16 unit, which is right for ASCII only.
qvi_string Utf16(const std::string& ascii)
{
    return qvi_string(ascii.begin(), ascii.end());
}

std::string TempPath(const std::string& name)
{
    return ::testing::TempDir() + name;
}

ImageFrameData HoldingBytes()
{
    ImageFrameData frame;
    frame.Assign("old", 3);
    return frame;
}

TEST(ImageFrameData, ReadFileLeavesTheRecordOnFailure)
{
    // Some platforms let a directory be opened like a file, so a successful open alone does not
    // prove there is something to read.
    const struct
    {
        const char* fault;
        std::string path;
    } cases[] = {
        {"a missing file", TempPath("no_such_frame.png")},
        {"a directory: no size, no bytes", ::testing::TempDir()},
        {"an empty path", ""},
    };
    for (const auto& c : cases)
    {
        ImageFrameData frame = HoldingBytes();
        EXPECT_FALSE(frame.ReadFile(Utf16(c.path))) << c.fault;
        ASSERT_EQ(frame.ByteCount(), 3) << c.fault;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.Bytes()), 3), "old") << c.fault;
    }
}

TEST(ImageFrameData, ReadFileTakesTheWholeFile)
{
    const std::string path = TempPath("frame_bytes.bin");
    // The length is given because the content has a zero byte, where a plain C string would end.
    const std::string content("\x89PNG\0\x01\x02", 7);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // ReadFile opens the path.
    std::ofstream(path, std::ios::binary) << content;
    ImageFrameData frame = HoldingBytes();
    ASSERT_TRUE(frame.ReadFile(Utf16(path)));
    ASSERT_EQ(frame.ByteCount(), 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.Bytes()), 7), content);
    std::remove(path.c_str());
}

TEST(ImageFrameData, CopiesShareABufferThatANewAllocationReplaces)
{
    ImageFrameData original = HoldingBytes();
    ImageFrameData copy = original;
    EXPECT_EQ(copy.Bytes(), original.Bytes()) << "a copy must share the buffer";
    copy.Allocate(5);
    EXPECT_EQ(copy.ByteCount(), 5);
    EXPECT_EQ(original.ByteCount(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(original.Bytes()), 3), "old")
        << "allocating in a copy changed the original's bytes";
}
} // namespace
