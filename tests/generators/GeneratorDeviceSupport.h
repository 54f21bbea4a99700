// What the generator tests on a device share: a unit made current on a test device, with or
// without a loaded document of solid pictures; the vertices of a batch read back; and a layer
// that notes every effect draw it is asked for.
#pragma once

#include "document/device/CurrentDevice.h"
#include "document/objects/FileLink.h"
#include "show/layer/Layer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/quads/SpriteArray.h"
#include "tests/particles/GeneratorTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace generator_device_test
{
// The effects of the test module beside the program: the static animation's 116 and the
// mask-and-blend stand-in 252.
inline QN_HLSLEffectFile TestModuleEffect(int id)
{
    return QN_HLSLEffectFile(id, u"common_res_test.dll");
}

inline FileLinkValue PictureLink(const char16_t* name)
{
    return {qvi_string(u"C:\\Test\\") + name + u".png", 7};
}

inline QN_ImageFileLink ImageLink(const FileLinkValue& value)
{
    return QN_ImageFileLink(QN_FileLink3(value));
}

// The vertices of sprite j of the batch; empty when it cannot be locked.
inline std::vector<DX_V::PCT> SpriteVertices(QN_SimpleMesh& batch, size_t j)
{
    const DX_V::PCT* vertices = batch.LockVertices();
    if (!vertices || (j + 1) * 4 > batch.vertexCount)
    {
        batch.UnlockVertices();
        return {};
    }
    std::vector<DX_V::PCT> copy(vertices + j * 4, vertices + j * 4 + 4);
    batch.UnlockVertices();
    return copy;
}

// One draw through an effect (or without one), as the layer was asked for it.
struct EffectDraw
{
    std::string technique; // empty without an effect
    bool spriteRange = false;
    IDirect3DBaseTexture9* texture = nullptr;
    IDirect3DBaseTexture9* texture1 = nullptr;
    IDirect3DBaseTexture9* texture2 = nullptr;
    IDirect3DBaseTexture9* texture3 = nullptr;
    float colour[4] = {};
    // Compared only, never used: the render target and the layer's picture drawn so far.
    IDirect3DSurface9* target = nullptr;
    IDirect3DTexture9* source = nullptr;
    int count = 0;
};

// A layer that notes the effect's state at each sprite-range and effect draw, then draws.
class RecordingLayer : public QN_2D_Light
{
public:
    void DrawSpriteRange(const QN_SpriteArrayT& item, EffectHolder& effect, int first,
                         int count) override;
    void DrawWithEffect(const QN_SimpleMesh& item, EffectHolder& effect) override;

    std::vector<EffectDraw> draws;

private:
    void Record(EffectHolder& effect, bool spriteRange, int count);
};

// A device of the given back-buffer size made the current unit; Load reads a document of one
// solid slide of that size (red unless another colour is given; picture pixels are back-buffer
// pixels) with the further pictures, solid and drawn.
class GeneratorDeviceTest : public ::testing::Test
{
protected:
    static constexpr uint32_t kRed = 0xFF0000;

    bool MakeDevice(UINT width, UINT height);
    bool Load(UINT width, UINT height, const std::vector<scene_test::SolidPicture>& pictures,
              const std::vector<scene_test::StoredPicture>& drawn = {},
              uint32_t slideRgb = kRed);
    QN_SlideContainer& Slide() { return *document.show->Slides()[0]; }
    // The slide's layer becomes a recording one over the same picture.
    RecordingLayer& RecordLayer();
    // Builds the slide with the object, stretched, and draws one frame at each time.
    scene_test::Frame DrawWith(std::unique_ptr<QN_ABObj_Constructor> object,
                               const std::vector<float>& times = {0.1f});
    // The runtime object the slide built for its first object.
    QN_ParticlesObj& BuiltObject();
    TestDevice& Device() { return *m_device; }

private:
    // The device goes last: the document's textures and the view before it.
    std::unique_ptr<TestDevice> m_device;
    ScreenView m_view;

protected:
    LoadedDocument document;
};
} // namespace generator_device_test
