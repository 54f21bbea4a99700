// Shared pieces of the scene tests on a device: documents of stored pictures, a unit
// context for a test device, and pixel probes of what was drawn.
#pragma once

#include "document/holders/SafePtr.h"
#include "document/objects/FileLink.h"
#include "show/layer/Layer.h"
#include "show/slides/DocumentLoader.h"
#include "show/view/ScreenView.h"
#include "tests/device/TestDevice.h"
#include "tools/picture-maker/PngWriter.h"

#include <cstdint>
#include <vector>

namespace scene_test
{
struct SolidSlide
{
    uint32_t width, height;
    uint32_t rgb; // 0xRRGGBB
    float fadeIn, display, fadeOut;
};

// A further picture of one colour (0xAARRGGBB) stored in the document under its link, for the
// objects a test adds to a slide: as a picture, or as the frame file of a frame sequence.
struct SolidPicture
{
    FileLinkValue link;
    uint32_t width, height;
    uint32_t argb;
    bool frameFile = false;
};

// A picture of one colour (0xAARRGGBB): opaque colours are stored as RGB, others with their
// alpha.
Picture SolidColour(uint32_t width, uint32_t height, uint32_t argb);

// A document of one slide per entry, each showing its own stored solid picture, camera off,
// and the further pictures.
std::vector<uint8_t> SolidDocument(const std::vector<SolidSlide>& slides,
                                   const std::vector<SolidPicture>& pictures = {});

struct PictureSlide
{
    QN_SafePtr<QN_2D_Light> layer;
    Picture picture;
    float fadeIn, display, fadeOut;
};

// A file the document carries under its link, as it carries an object's effect or sound.
struct StoredFile
{
    FileLinkValue link;
    std::vector<uint8_t> bytes;
};

// A further picture stored in the document under its link as it is drawn: as a picture, or as
// the frame file a particle system's render block takes its textures from.
struct StoredPicture
{
    FileLinkValue link;
    Picture picture;
    bool frameFile = false;
};

// A document of one slide per entry, each on its own layer showing its picture, stored under a
// link of its own, the further pictures and the files.
std::vector<uint8_t> PictureDocument(const std::vector<PictureSlide>& slides,
                                     const std::vector<SolidPicture>& pictures = {},
                                     const std::vector<StoredFile>& files = {},
                                     const std::vector<StoredPicture>& drawn = {});

// Publishes the device, its back buffer and a screen view of the test's own as the current
// unit, the way a monitor's scene does.
void MakeUnitCurrent(IDirect3DDevice9* device, ScreenView& view);

// Reads the document, builds every slide and gives each the picture position.
HRESULT LoadAndBuild(const std::vector<uint8_t>& bytes, int picturePosition,
                     LoadedDocument& document);

// Updates the show to the time and draws one frame between BeginScene and EndScene.
void DrawFrame(const LoadedDocument& document, IDirect3DDevice9* device, float time);

struct Frame
{
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;

    uint32_t At(UINT x, UINT y) const { return pixels[y * width + x] & 0x00FFFFFFu; }
    int Red(UINT x, UINT y) const { return static_cast<int>((At(x, y) >> 16) & 0xFF); }
    int Green(UINT x, UINT y) const { return static_cast<int>((At(x, y) >> 8) & 0xFF); }
    int Blue(UINT x, UINT y) const { return static_cast<int>(At(x, y) & 0xFF); }
};

Frame ReadFrame(const TestDevice& device);
} // namespace scene_test
