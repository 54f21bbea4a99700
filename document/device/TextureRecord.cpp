/*
 * Shares decoded pictures between the record types and steps through a picture's frames. Textures
 * are passed on by reference count and sizes as plain numbers, so a record stays usable after its
 * source is gone. Frame lookups check the index against the texture list.
 */
#include "document/device/TextureRecord.h"

#include "document/objects/FrameSequence.h"

float PictureRatio(uint32_t width, uint32_t height)
{
    return width == 0 ? 0.0f : static_cast<float>(height) / static_cast<float>(width);
}

void TextureRecord::Assign(const TexturePtr& picture, const D3DXIMAGE_INFO& info)
{
    texture = picture;
    width = info.Width;
    height = info.Height;
    ratio = PictureRatio(width, height);
}

void ImageTextures::Assign(const TextureRecord& record)
{
    textures.assign(1, record.texture);
    TakeSize(record);
    frameClock = 0.0f;
}

void ImageTextures::TakeSize(const TextureRecord& record)
{
    width = record.width;
    height = record.height;
    ratio = record.ratio;
}

TexturePtr ImageTextures::CurrentFrameTexture() const
{
    return frameIndex < textures.size() ? textures[frameIndex] : TexturePtr();
}

TextureRecord ImageTextures::GetFirstTexture() const
{
    TextureRecord first;
    // An image without frames still passes on its size, with a null texture.
    if (!textures.empty())
        first.texture = textures.front();
    first.width = width;
    first.height = height;
    first.ratio = ratio;
    return first;
}

void ImageTextures::AdvanceFrame(float t)
{
    // Clock and index go in and come back together. The :: below reaches the free function, which
    // this member would otherwise hide.
    FrameClock state{frameClock, frameIndex};
    ::AdvanceFrame(durations, t, state);
    frameClock = state.clock;
    frameIndex = state.index;
}

// Both ratios keep their default of 1 since the two sizes are equal, and playback starts at frame
// 0 whatever frame image has reached.
ImageTextureInfo::ImageTextureInfo(const ImageTextures& image)
    : imageWidth(image.width), imageHeight(image.height), textureWidth(image.width),
      textureHeight(image.height), aspect(image.ratio), frames(image)
{
}
