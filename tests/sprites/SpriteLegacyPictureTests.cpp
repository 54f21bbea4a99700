// The inline pictures of the oldest sprite records on a device: the sprite array object's
// clone registers them with the document before its sprites are made, and keeps only links.
#include "tests/sprites/SpriteDeviceSupport.h"

#include "document/device/DocResManager.h"
#include "particles/sprites/SpriteArrayObject.h"
#include "tools/picture-maker/PngWriter.h"

using namespace sprite_test;

namespace
{
using SpriteLegacyPictureTest = SpriteDeviceTest;

// A picture of the given size, every pixel one opaque grey, as the bytes a record carries.
ResourceBlob InlinePicture(int id, uint32_t width, uint32_t height)
{
    Picture picture{width, height, 3, std::vector<uint8_t>(width * height * 3, 0x80)};
    const std::vector<uint8_t> png = PngWriter::Encode(picture);
    ResourceBlob blob(id, u"legacy.dll");
    blob.SetName(u"frame.png");
    blob.SetBytes(png.data(), static_cast<uint32_t>(png.size()));
    return blob;
}
} // namespace

TEST_F(SpriteLegacyPictureTest, TheCloneRegistersTheInlinePicturesBeforeItsSpritesAreMade)
{
    ASSERT_TRUE(Load(64, 64, {})) << Device().Describe();
    TestSpriteControl control;
    control.size.value = 64;
    // Two frames twice as tall as wide, and a second picture.
    control.legacyFrames = {InlinePicture(11, 16, 32), InlinePicture(12, 16, 32)};
    control.legacyFrameDurations = {0.25f, 0.5f};
    control.legacySecondPicture = InlinePicture(13, 8, 8);
    const auto runtime = control.CreateRuntimeObject();
    const auto* object = dynamic_cast<const QN_SpriteArrayObj*>(runtime.get());
    ASSERT_TRUE(object);
    const QN_BaseSpriteProp& clone = *object->geometry.Owner();
    EXPECT_EQ(clone.mainImage.Value(), (FileLinkValue{u"legacy.dll", 11}))
        << "the main image does not name the registered frames";
    EXPECT_EQ(clone.secondImage.Value(), (FileLinkValue{u"legacy.dll", 13}));
    EXPECT_TRUE(clone.legacyFrames.empty()) << "the inline frames stayed";
    EXPECT_TRUE(clone.legacyFrameDurations.empty()) << "the inline durations stayed";
    EXPECT_EQ(control.legacyFrames.size(), 2u) << "the document's object was changed";
    EXPECT_TRUE(control.mainImage.Path().empty()) << "the document's object was changed";

    ImageTextures& frames = GetCurrentDocResManager()->GetImage(clone.mainImage);
    ASSERT_EQ(frames.textures.size(), 2u);
    EXPECT_TRUE(frames.textures[0] && frames.textures[1]) << "a frame did not decode";
    EXPECT_EQ(frames.durations, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_TRUE(GetCurrentDocResManager()->GetImage(clone.secondImage).IsLoaded());
    // The sprites took the frames' aspect, so the pictures were there before they were made.
    const SpriteParticle& sprite = *object->geometry.Sprites().at(0);
    EXPECT_FLOAT_EQ(sprite.halfHeight, 32.0f);
    EXPECT_FLOAT_EQ(sprite.halfWidth, 16.0f);
}

TEST_F(SpriteLegacyPictureTest, AMainImageThatNamesAPictureIsLeftAlone)
{
    const FileLinkValue square = PictureLink(u"square");
    ASSERT_TRUE(Load(64, 64, {{square, 64, 64, 0xFF0000FFu}})) << Device().Describe();
    TestSpriteControl control;
    control.mainImage.SetValueQuietly(square);
    control.legacyFrames = {InlinePicture(11, 16, 32)};
    control.legacySecondPicture = InlinePicture(13, 8, 8);
    const auto runtime = control.CreateRuntimeObject();
    const QN_BaseSpriteProp& clone = *dynamic_cast<QN_SpriteArrayObj&>(*runtime).geometry.Owner();
    EXPECT_EQ(clone.mainImage.Value(), square);
    EXPECT_TRUE(clone.secondImage.Path().empty());
    EXPECT_EQ(clone.legacyFrames.size(), 1u);
}
