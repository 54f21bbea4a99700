// The picture records the resource manager hands out: one decoded picture with its size, and a
// picture's frame sequence with the size of the picture and of its textures.
#pragma once

#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

#include <cstdint>
#include <vector>

using TexturePtr = DX_ComPtr<IDirect3DTexture9>;

// One decoded picture: its texture and the size of the source picture.
struct TextureRecord
{
    TexturePtr texture;
    uint32_t width = 0;
    uint32_t height = 0;
    float ratio = 1.0f; // height / width

    // Shares the texture; width, height and ratio from the image information.
    void Assign(const TexturePtr& picture, const D3DXIMAGE_INFO& info);
};

// The frames of a picture: frame i is shown for durations[i] seconds.
struct TextureFrames
{
    std::vector<TexturePtr> textures; // a slot may be empty when its frame did not decode
    std::vector<float> durations;
};

// One picture of the manager's image table. Loaded once its texture list is not empty, even
// when a slot holds no texture; an empty entry has no textures and size 0.
struct ImageTextures : TextureFrames
{
    uint32_t width = 0;
    uint32_t height = 0;
    float ratio = 0.0f; // height / width
    float frameClock = 0.0f;
    uint32_t frameIndex = 0;

    bool IsLoaded() const { return !textures.empty(); }
    // The record's picture as the only frame (durations stay), its size, frame clock 0.
    void Assign(const TextureRecord& record);
    // Width, height and ratio of a decoded picture.
    void TakeSize(const TextureRecord& record);
    // Frame 0's texture with the picture's size; no texture when there is no frame.
    TextureRecord GetFirstTexture() const;
    // The texture of the frame the clock stands at; none when there is no such frame.
    TexturePtr CurrentFrameTexture() const;
    // Steps the frame sequence at time t in seconds: one frame at most per call
    // (document/objects/FrameSequence.h).
    void AdvanceFrame(float t);
};

// A picture decoded from frame files, with the size of the image and of its first texture.
struct ImageTextureInfo
{
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    float widthRatio = 1.0f;  // image / texture width
    float heightRatio = 1.0f; // image / texture height
    float aspect = 1.0f;      // image height / image width
    TextureFrames frames;
    uint32_t frameIndex = 0;
    float frameClock = 0.0f;

    ImageTextureInfo() = default;
    // Textures and durations shared; image and texture size both the picture's.
    explicit ImageTextureInfo(const ImageTextures& image);

    // The texture of the frame shown now; null when that frame did not decode.
    IDirect3DTexture9* CurrentFrame() const
    {
        return frameIndex < frames.textures.size() ? frames.textures[frameIndex].Get() : nullptr;
    }
};

// height / width, 0 for a picture without width rather than a division by zero.
float PictureRatio(uint32_t width, uint32_t height);
