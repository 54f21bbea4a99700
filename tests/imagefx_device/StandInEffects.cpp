/*
 * Builds one-slide documents, puts scene objects on the slide, draws frames on a test device and
 * reads back the pixels or an effect's parameters. Loading and building are two steps: LoadSlide
 * parses the bytes and picks the first slide, then BuildWithObjects hands the objects over and
 * builds it. BuildDocumentSlide and BuildPictureSlide chain the two. The EffectSlide owns the
 * document, so it must outlive any use of its slide pointer or of a reference from BuiltEffect.
 * The first Draw starts the slide and its clocks, so RunClockTo and other changes to a built
 * effect come after it.
 */
#include "tests/imagefx_device/StandInEffects.h"

#include "document/objects/RenderObject.h"
#include "imagefx/base/EffectRuntime.h"
#include "show/layer/Layer.h"
#include "show/quads/QuadBuffer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"
#include "show/view/ScreenViewDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace imagefx_device_test
{
namespace
{
class GreenLeftHalfRuntime : public QN_ABObj
{
public:
    using QN_ABObj::QN_ABObj;

    void Update(float) override {}
    // Pre-transformed, so it covers the left half of the render-target pass as well as of the
    // back buffer: the picture is stretched over both.
    void Draw(QN_2D_Light& layer) override
    {
        // The size is asked for at draw time because the bound target can differ from pass to
        // pass. On a 400 x 200 target the quad is 200 wide and 200 high.
        const SurfaceSize target = GetRenderTargetSize();
        ScreenQuad quad;
        quad.SetRect(0, 0, target.width / 2.0f, static_cast<float>(target.height));
        QuadBuffer green;
        green.MakeColorQuadRHW(quad, 0xFF00FF00u);
        layer.DrawColorQuad(&green);
    }
};
} // namespace

StandInEffect::StandInEffect(int mode, bool linked)
{
    effectMode.value = mode;
    if (linked)
        effectLink.SetValueQuietly({u"common_res_test.dll", kStandInEffectId});
}

void GridStandInEffect::Attach(TextureHolder& mask)
{
    StandInEffect::Attach(mask);
    Grid().Build(2, 2);
    UpdateGrid();
}

void GridStandInEffect::ApplyEffect(QN_2D_Light& layer)
{
    // This override does not go through DrawEffect, so it sends the common parameters itself
    // before drawing. The grid comes from Attach, which must have run first.
    SetCommonParams(layer);
    DrawWithGrid(layer);
}

std::unique_ptr<QVI_RenderObj> GreenLeftHalf::CreateRuntimeObject() const
{
    // The runtime object gets a copy of its own, so this const scene object can be built again and
    // need not outlive it.
    return std::make_unique<GreenLeftHalfRuntime>(std::make_unique<GreenLeftHalf>(*this));
}

namespace
{
HRESULT LoadSlide(const std::vector<uint8_t>& bytes, EffectSlide& built)
{
    const HRESULT hr = ReadDocument(bytes.data(), bytes.size(), built.document);
    if (FAILED(hr))
        return hr;
    // A plain pointer into built.document, which keeps the ownership. The document must hold at
    // least one slide; when reading fails, the pointer stays as it was.
    built.slide = built.document.show->Slides()[0].Get();
    return S_OK;
}
} // namespace

Picture ColourPicture(uint32_t width, uint32_t height, uint32_t rgb)
{
    Picture picture{width, height, 3, {}};
    picture.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < picture.pixels.size(); i += 3)
    {
        // The narrowing casts keep the low byte of each shift: 0x8080B0 is stored as 0x80, 0x80,
        // 0xB0, red first.
        picture.pixels[i] = static_cast<uint8_t>(rgb >> 16);
        picture.pixels[i + 1] = static_cast<uint8_t>(rgb >> 8);
        picture.pixels[i + 2] = static_cast<uint8_t>(rgb);
    }
    return picture;
}

HRESULT BuildEffectSlide(IDirect3DDevice9* device, ScreenView& view, const SlidePicture& picture,
                         std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects,
                         EffectSlide& built)
{
    const uint32_t grey = picture.grey;
    // Grey must stay within 0 to 255, or its upper bits would spill into the next channel. 200 is
    // 0xC8 and gives 0xC8C8C8.
    const uint32_t rgb = grey << 16 | grey << 8 | grey;
    // No fade-in: the objects' clocks then start at 0 with the first frame.
    return BuildDocumentSlide(
        device, view, scene_test::SolidDocument({{picture.width, picture.height, rgb, 0, 10, 1}}),
        std::move(objects), built);
}

HRESULT BuildDocumentSlide(IDirect3DDevice9* device, ScreenView& view,
                           const std::vector<uint8_t>& bytes,
                           std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects,
                           EffectSlide& built)
{
    scene_test::MakeUnitCurrent(device, view);
    const HRESULT hr = LoadSlide(bytes, built);
    // On failure the objects are destroyed with the parameter and the slide is not built.
    if (FAILED(hr))
        return hr;
    BuildWithObjects(built, std::move(objects));
    return S_OK;
}

// On S_OK the slide is loaded but not built: BuildWithObjects must follow before a frame is drawn.
HRESULT LoadPictureSlide(IDirect3DDevice9* device, ScreenView& view, const Picture& picture,
                         EffectSlide& built, const std::vector<scene_test::SolidPicture>& stored)
{
    scene_test::MakeUnitCurrent(device, view);
    return LoadSlide(scene_test::PictureDocument(
                         {{QN_SafePtr<QN_2D_Light>(new QN_2D_Light), picture, 1, 10, 1}}, stored),
                     built);
}

HRESULT BuildPictureSlide(IDirect3DDevice9* device, ScreenView& view, const Picture& picture,
                          const std::vector<scene_test::SolidPicture>& stored,
                          std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects,
                          EffectSlide& built)
{
    const HRESULT hr = LoadPictureSlide(device, view, picture, built, stored);
    if (FAILED(hr))
        return hr;
    BuildWithObjects(built, std::move(objects));
    return S_OK;
}

void BuildWithObjects(EffectSlide& built,
                      std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects)
{
    // The slide takes ownership of the objects, and the list has to be complete before Build.
    // Their order is kept, so the index given to BuiltEffect is the position in the caller's list.
    for (auto& object : objects)
        built.slide->DrawnList().push_back(std::move(object));
    built.slide->Build();
    built.slide->SetPicturePosition(kPictureStretch);
}

Picture BlockPicture(uint32_t width, uint32_t height, uint8_t grey, uint8_t blockGrey,
                     uint32_t left, uint32_t right)
{
    Picture picture{width, height, 3, {}};
    picture.pixels.reserve(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
    {
        // Three equal bytes make one grey pixel. With left 100 and right 300, columns 100 to 299
        // get blockGrey; a left not below right gives no block at all.
        for (uint32_t x = 0; x < width; ++x)
            picture.pixels.insert(picture.pixels.end(), 3,
                                  x >= left && x < right ? blockGrey : grey);
    }
    return picture;
}

FileLinkValue InTestModule(const QN_FileLink3& link)
{
    return {u"common_res_test.dll", link.Stamp()};
}

void ApplyInScene(const TestDevice& device, QN_FX_Constructor& effect, QN_2D_Light& layer)
{
    // Without an open scene nothing is applied, and the effect's parameters keep the values they
    // had before the call.
    if (FAILED(device.Device()->BeginScene()))
        return;
    effect.ApplyEffect(layer);
    device.Device()->EndScene();
}

std::vector<float> EffectFloats(QN_FX_Constructor& effect, const char* name, UINT count)
{
    std::vector<float> values(count);
    // An empty result stands for failure, both for an effect without a compiled effect and for a
    // name that cannot be read as that many floats.
    if (!effect.CompiledEffect() ||
        FAILED(effect.CompiledEffect()->GetFloatArray(name, values.data(), count)))
        return {};
    return values;
}

void ExpectEffectFloats(QN_FX_Constructor& effect, const char* name,
                        std::initializer_list<float> expected, const char* what)
{
    const std::vector<float> read = EffectFloats(effect, name, static_cast<UINT>(expected.size()));
    // The size check guards the indexing below. A fatal failure leaves just this helper, so the
    // calling test goes on.
    ASSERT_EQ(read.size(), expected.size()) << name << " not read back " << what;
    size_t i = 0;
    for (const float value : expected)
    {
        EXPECT_NEAR(read[i], value, 1e-5) << name << ", value " << i << " " << what;
        ++i;
    }
}

Picture MarkerPicture()
{
    Picture picture = ColourPicture(kMarkerSide, kMarkerSide, 0);
    for (int y = -kMarkerHalf; y < kMarkerHalf; ++y)
    {
        for (int x = -kMarkerHalf; x < kMarkerHalf; ++x)
        {
            // The square covers rows 124 to 131 and columns 156 to 163. Its first pixel starts at
            // byte (124 * 256 + 156) * 3 = 95700.
            const size_t at = (static_cast<size_t>(kMarkerCentre + y) * kMarkerSide +
                               static_cast<size_t>(kMarkerX + x)) *
                              3;
            picture.pixels[at] = picture.pixels[at + 1] = picture.pixels[at + 2] = 255;
        }
    }
    return picture;
}

std::optional<Point> RedCentroid(const scene_test::Frame& frame)
{
    double sum = 0, x = 0, y = 0;
    for (UINT row = 0; row < frame.height; ++row)
    {
        for (UINT column = 0; column < frame.width; ++column)
        {
            const int red = frame.Red(column, row);
            sum += red;
            // Half a pixel is added so that positions refer to pixel centres. The undistorted
            // marker's columns, 156.5 to 163.5, then average to exactly 160, which is kMarkerX.
            x += double(red) * (column + 0.5);
            y += double(red) * (row + 0.5);
        }
    }
    // A frame without red has no centre, and the division below would be by zero.
    if (sum == 0)
        return std::nullopt;
    return Point{float(x / sum), float(y / sum)};
}

std::optional<Point> MarkerDrawnThrough(const TestDevice& device, const MakeEffect& make,
                                        const PrepareEffect& prepare)
{
    ScreenView view;
    EffectSlide built;
    if (FAILED(
            BuildPictureSlide(device.Device(), view, MarkerPicture(), {}, Objects(make()), built)))
        return std::nullopt;
    if (!prepare)
        return RedCentroid(built.Draw(device));
    // The first frame starts the slide, which restarts its objects' clocks: what prepare sets
    // must come after it.
    built.Draw(device);
    prepare(BuiltEffect(built, 0));
    return RedCentroid(built.Draw(device));
}

// AdvanceTime is given a growing time, not a step. The call with 0 after the reset gives the clock
// its starting point, and each later call moves on by kMaxStep at most, until the total is
// reached. The raw speed must make the clock advance: with a speed of 0 and a positive running
// time the loop would not end.
void RunClockTo(QN_FX_Constructor& effect, float runningTime, unsigned int unitSpeedRaw)
{
    effect.speed.SetValue(unitSpeedRaw);
    effect.speed.ResetClock();
    float t = 0.0f;
    effect.AdvanceTime(t);
    // The margin of 1e-6 keeps float rounding in the sum from asking for further tiny steps.
    while (effect.speed.Total() < runningTime - 1e-6f)
    {
        t += std::min(MediaSpeedParam::kMaxStep, runningTime - effect.speed.Total());
        effect.AdvanceTime(t);
    }
    effect.speed.SetValue(0);
}

scene_test::Frame EffectSlide::Draw(const TestDevice& device, float time)
{
    // Whatever an earlier frame left in the back buffer must not pass for this frame's picture.
    device.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, kLeftoverColour, 1.0f, 0);
    scene_test::DrawFrame(document, device.Device(), time);
    return scene_test::ReadFrame(device);
}

QN_FX_Constructor& BuiltEffect(const EffectSlide& built, size_t index)
{
    // An index past the end or a runtime object of another type throws here, which fails the test
    // instead of handing back a wrong effect.
    auto& runtime = dynamic_cast<QN_BrushObj&>(*built.slide->DrawnObjects().at(index));
    return runtime.Effect();
}
} // namespace imagefx_device_test
