// Image effects of test classes that draw with the stand-in compiled effect of the tests'
// module (resource 250 of "common_res_test.dll": "Main" draws the red of "Background", "MainFX"
// half of it), and the pieces the read-back tests share.
#pragma once

#include "document/objects/RenderObject.h"
#include "imagefx/base/ImageEffect.h"
#include "show/slides/SlideContainer.h"
#include "tests/scene/SceneTestSupport.h"
#include "tools/picture-maker/PngWriter.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace imagefx_device_test
{
constexpr int kStandInEffectId = 250;
constexpr int kPostProcess = 1;
constexpr int kBackgroundPicture = 0;
// What the back buffer holds before each frame: magenta.
constexpr D3DCOLOR kLeftoverColour = 0xFFFF00FFu;

// The scene objects of a slide, the first drawn last.
inline std::vector<std::unique_ptr<QN_ABObj_Constructor>> Objects()
{
    return {};
}

template <class First, class... Rest>
std::vector<std::unique_ptr<QN_ABObj_Constructor>> Objects(First first, Rest... rest)
{
    auto objects = Objects(std::move(rest)...);
    objects.insert(objects.begin(), std::move(first));
    return objects;
}

// Draws through the shared tail: the background quad through "Main" or "MainFX".
class StandInEffect : public QN_FX_Constructor
{
public:
    // Without a link the effect has no compiled effect.
    explicit StandInEffect(int mode, bool linked = true);

    void ApplyEffect(QN_2D_Light& layer) override { DrawEffect(layer); }
    std::unique_ptr<QN_FX_Constructor> Clone() const override
    {
        return std::make_unique<StandInEffect>(*this);
    }
};

// Draws through a 2 x 2 grid over its quad, built when it is attached.
class GridStandInEffect : public StandInEffect
{
public:
    using StandInEffect::StandInEffect;

    void Attach(TextureHolder& mask) override;
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override
    {
        return std::make_unique<GridStandInEffect>(*this);
    }
};

// A scene object that paints the left half of whatever target is bound green.
class GreenLeftHalf : public QN_ABObj_Constructor
{
public:
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;
};

// A document of one slide showing a width x height picture of one grey, without a fade-in (the
// first frame is the objects' time 0); the objects go on the slide, the first of them drawn
// last; the slide is built with the picture stretched.
struct EffectSlide
{
    // Draws one frame over a back buffer cleared to the leftover colour and reads it back.
    scene_test::Frame Draw(const TestDevice& device, float time = 0.0f);

    LoadedDocument document;
    QN_SlideContainer* slide = nullptr;
};

struct SlidePicture
{
    uint32_t width, height;
    uint32_t grey;
};

HRESULT BuildEffectSlide(IDirect3DDevice9* device, ScreenView& view, const SlidePicture& picture,
                         std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects,
                         EffectSlide& built);
// The same over the first slide of a document of the test's own.
HRESULT BuildDocumentSlide(IDirect3DDevice9* device, ScreenView& view,
                           const std::vector<uint8_t>& documentBytes,
                           std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects,
                           EffectSlide& built);

// The same in two steps, for objects that need the loaded document first: a document of one
// slide showing the picture (and storing the further pictures), loaded and current; then the
// objects put on the slide and built.
HRESULT LoadPictureSlide(IDirect3DDevice9* device, ScreenView& view, const Picture& picture,
                         EffectSlide& built,
                         const std::vector<scene_test::SolidPicture>& stored = {});
void BuildWithObjects(EffectSlide& built,
                      std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects);

// An RGB picture of one grey with a block of another grey between the columns left (included)
// and right (excluded), the whole height.
Picture BlockPicture(uint32_t width, uint32_t height, uint8_t grey, uint8_t blockGrey,
                     uint32_t left, uint32_t right);

// The link's resource of the tests' module instead of "common_res.dll": the same id.
FileLinkValue InTestModule(const QN_FileLink3& link);

// Both steps at once.
HRESULT BuildPictureSlide(IDirect3DDevice9* device, ScreenView& view, const Picture& picture,
                          const std::vector<scene_test::SolidPicture>& stored,
                          std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects,
                          EffectSlide& built);

// An RGB picture of one colour (0xRRGGBB).
Picture ColourPicture(uint32_t width, uint32_t height, uint32_t rgb);

// The effect's ApplyEffect between BeginScene and EndScene, for reading back what it sent.
void ApplyInScene(const TestDevice& device, QN_FX_Constructor& effect, QN_2D_Light& layer);
// count floats of the effect's compiled effect, read back by name; empty when it has none.
std::vector<float> EffectFloats(QN_FX_Constructor& effect, const char* name, UINT count);
// The effect's floats under the name are the expected ones, each within 1e-5.
void ExpectEffectFloats(QN_FX_Constructor& effect, const char* name,
                        std::initializer_list<float> expected, const char* what = "");

// The distortion tests' marker: an 8 x 8 white square on black, 32 pixels right of the middle
// of a 256 x 256 picture, drawn on a target of that size.
constexpr UINT kMarkerSide = 256;
constexpr float kMarkerCentre = kMarkerSide / 2.0f;
constexpr float kMarkerX = kMarkerCentre + 32.0f;
constexpr int kMarkerHalf = 4;
constexpr float kPositionTolerance = 2.0f;
Picture MarkerPicture();

struct Point
{
    float x, y;
};

// The centre of the red drawn, weighted by its level; none when nothing is red.
std::optional<Point> RedCentroid(const scene_test::Frame& frame);

using MakeEffect = std::function<std::unique_ptr<QN_FX_Constructor>()>;
using PrepareEffect = std::function<void(QN_FX_Constructor&)>;
// Where the marker lies once drawn through the effect made; with prepare, in the second frame,
// prepare having had the built clone after the first (which restarts the clocks). None when the
// slide could not be built or nothing red was drawn.
std::optional<Point> MarkerDrawnThrough(const TestDevice& device, const MakeEffect& make,
                                        const PrepareEffect& prepare = {});

// The effect's clock run from 0 to the running time in steps the clock takes whole, at the raw
// speed whose factor is 1, then stopped: the frame drawn next adds nothing to it. The slide's
// start restarts the clock, so this belongs after the first frame.
void RunClockTo(QN_FX_Constructor& effect, float runningTime, unsigned int unitSpeedRaw);

// The clone inside the runtime object at the index of the slide's drawn objects.
QN_FX_Constructor& BuiltEffect(const EffectSlide& built, size_t index);
} // namespace imagefx_device_test
