#include "tools/demo-document/DemoDocument.h"

#include "document/archive/Archive.h"
#include "document/objects/AudioFile.h"
#include "document/objects/FileLink.h"
#include "document/resources/StoredResourceManager.h"
#include "document/timelines/RandomTimeLine.h"
#include "imagefx/layers/CodeRainLayer.h"
#include "imagefx/layers/FlameLayer.h"
#include "imagefx/layers/GlassBallLayer.h"
#include "imagefx/layers/LakeLayer.h"
#include "imagefx/layers/UnderwaterLayer.h"
#include "imagefx/layers/WaterRingLayer.h"
#include "imagefx/light/BrightnessLight.h"
#include "imagefx/light/ColouredLight.h"
#include "imagefx/motion/MoveEffect.h"
#include "imagefx/pattern/BackgroundCopy.h"
#include "imagefx/pattern/PatternBrush.h"
#include "imagefx/water/WaterEffect.h"
#include "imagefx/waves/DirectionalWaves.h"
#include "imagefx/waves/UnderwaterWobble.h"
#include "particles/animations/BrownAnimation.h"
#include "particles/animations/PathAnimation.h"
#include "particles/animations/StaticAnimation.h"
#include "particles/systems/BrownAnimation.h"
#include "particles/systems/Bursts.h"
#include "particles/systems/Firefly.h"
#include "particles/systems/PathSprites.h"
#include "particles/systems/PathSystems.h"
#include "particles/systems/SingleSprites.h"
#include "particles/systems/Splashes.h"
#include "particles/systems/Starfield.h"
#include "particles/systems/Vortex.h"
#include "show/layer/Layer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "sound/ToneWave.h"
#include "sound/WavSound.h"
#include "tools/demo-document/DemoImageEffects.h"
#include "tools/picture-maker/BuiltinPictures.h"
#include "tools/picture-maker/DdsWriter.h"
#include "tools/picture-maker/PngWriter.h"
#include "tools/picture-maker/SpritePictures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace
{
const qvi_string kModule = u"common_res.dll";
constexpr int kBlurEffectId = 202;
constexpr int kParticleEffectId = 185;
// Stamps of the stored pictures: fixed, so the document is the same on every build.
constexpr int64_t kPictureStamp = 1700000000;
// The side of the stars' soft dot, in pixels.
constexpr uint32_t kDotSide = 32;
// How long the particle slides show in the demo, and alone in a document of their own.
constexpr float kParticleSlideSeconds = 12.0f;
constexpr float kAloneSlideSeconds = 30.0f;
// The pattern brushes' tile: two frames of twinkling stars.
const FileLinkValue kStarTileLink = {u"C:\\Quorrix\\Demo\\stars.png", kPictureStamp};
constexpr uint32_t kStarTileWidth = 100;
constexpr uint32_t kStarTileHeight = 50;
constexpr float kStarFrameSeconds = 0.5f;

using Shade = void (*)(float u, float v, uint8_t* rgb);

uint8_t Channel(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// Dunes under an evening sky: a wide picture.
void Dunes(float u, float v, uint8_t* rgb)
{
    const float ridge = 0.55f + 0.08f * std::sin(u * 9.0f) + 0.04f * std::sin(u * 23.0f + 1.0f);
    if (v < ridge)
    {
        rgb[0] = Channel(0.95f - v * 0.5f);
        rgb[1] = Channel(0.55f + v * 0.2f);
        rgb[2] = Channel(0.35f + v * 0.6f);
        return;
    }
    const float shade = 0.6f + 0.4f * std::sin((u + v) * 40.0f);
    rgb[0] = Channel(0.8f * shade);
    rgb[1] = Channel(0.55f * shade);
    rgb[2] = Channel(0.25f * shade);
}

// A lighthouse beam over a dark sea: a tall picture.
void Tower(float u, float v, uint8_t* rgb)
{
    const bool tower = std::fabs(u - 0.5f) < 0.06f + v * 0.04f && v > 0.3f;
    const float beam = std::exp(-std::fabs(v - 0.3f - (u - 0.5f) * 0.3f) * 30.0f);
    rgb[0] = Channel(tower ? 0.9f : 0.05f + beam * 0.8f);
    rgb[1] = Channel(tower ? 0.9f : 0.1f + beam * 0.75f);
    rgb[2] = Channel(tower ? 0.85f : 0.3f + v * 0.3f + beam * 0.5f);
}

// Coloured tiles: a square picture.
void Tiles(float u, float v, uint8_t* rgb)
{
    const int cx = static_cast<int>(u * 8.0f), cy = static_cast<int>(v * 8.0f);
    const bool odd = ((cx + cy) & 1) != 0;
    rgb[0] = Channel(odd ? 0.9f : 0.2f + u * 0.5f);
    rgb[1] = Channel(odd ? 0.8f * v : 0.3f);
    rgb[2] = Channel(odd ? 0.3f : 0.6f + 0.4f * (1.0f - u));
}

// Green and violet bands over a night sky: a wide picture, 16:9.
void Aurora(float u, float v, uint8_t* rgb)
{
    const float band = std::exp(-std::pow((v - 0.35f - 0.1f * std::sin(u * 7.0f)) * 8.0f, 2.0f));
    rgb[0] = Channel(0.02f + band * 0.3f * u);
    rgb[1] = Channel(0.05f + band * 0.9f);
    rgb[2] = Channel(0.12f + band * 0.5f * (1.0f - u) + (1.0f - v) * 0.1f);
}

// Blue tiles with pale grout, crossed by the bright bands the sun throws through the water: the
// floor of a pool, a 4:3 picture.
void PoolFloor(float u, float v, uint8_t* rgb)
{
    const float tu = u * 16.0f, tv = v * 12.0f;
    const bool grout =
        std::fabs(tu - std::round(tu)) < 0.06f || std::fabs(tv - std::round(tv)) < 0.08f;
    const float bands =
        std::sin(u * 23.0f + 2.0f * std::sin(v * 17.0f)) * std::sin(v * 19.0f - u * 5.0f);
    const float light = 0.15f * bands * bands;
    rgb[0] = Channel((grout ? 0.75f : 0.1f + 0.1f * v) + light);
    rgb[1] = Channel((grout ? 0.8f : 0.45f + 0.15f * u) + light);
    rgb[2] = Channel((grout ? 0.8f : 0.75f) + light);
}

// Deep space, a little lighter towards the middle: the ground of the starfield.
void Space(float u, float v, uint8_t* rgb)
{
    const float du = u - 0.5f, dv = v - 0.5f;
    const float glow = std::exp(-(du * du + dv * dv) * 6.0f);
    rgb[0] = Channel(0.01f + 0.04f * glow);
    rgb[1] = Channel(0.01f + 0.03f * glow);
    rgb[2] = Channel(0.04f + 0.10f * glow);
}

// A dark blue dusk over a darker ground: the ground of the path systems.
void Dusk(float u, float v, uint8_t* rgb)
{
    const float horizon = 0.7f + 0.03f * std::sin(u * 11.0f);
    const float sky = v < horizon ? 1.0f - v / horizon : 0.0f;
    rgb[0] = Channel(0.03f + 0.12f * sky * sky);
    rgb[1] = Channel(0.03f + 0.05f * sky);
    rgb[2] = Channel(0.08f + 0.2f * sky + (v < horizon ? 0.0f : 0.02f * u));
}

// Dark towers with a few lit windows under a night sky: a 4:3 picture that the rain falls over.
void NightCity(float u, float v, uint8_t* rgb)
{
    const int block = static_cast<int>(u * 12.0f);
    const float roof = 0.35f + 0.3f * std::fabs(std::sin(block * 2.7f + 0.4f));
    if (v < roof)
    {
        rgb[0] = Channel(0.02f);
        rgb[1] = Channel(0.03f + 0.05f * v);
        rgb[2] = Channel(0.08f + 0.12f * v);
        return;
    }
    const int wx = static_cast<int>(u * 96.0f), wy = static_cast<int>(v * 64.0f);
    const bool lit =
        (wx % 2 == 0) && (wy % 2 == 0) && std::sin(wx * 12.9898f + wy * 78.233f) > 0.6f;
    rgb[0] = Channel(lit ? 0.55f : 0.04f);
    rgb[1] = Channel(lit ? 0.6f : 0.05f);
    rgb[2] = Channel(lit ? 0.35f : 0.06f);
}

// Hills under an evening sky, a meadow in front: the lower part becomes the lake.
void Shore(float u, float v, uint8_t* rgb)
{
    const float hills = 0.42f + 0.06f * std::sin(u * 7.0f + 1.0f) + 0.03f * std::sin(u * 19.0f);
    const float sun = std::exp(-((u - 0.7f) * (u - 0.7f) + (v - 0.3f) * (v - 0.3f)) * 60.0f);
    if (v < hills)
    {
        rgb[0] = Channel(0.95f - v * 0.8f + sun);
        rgb[1] = Channel(0.6f - v * 0.3f + sun * 0.8f);
        rgb[2] = Channel(0.45f + v * 0.6f + sun * 0.3f);
        return;
    }
    const float shade = 0.5f + 0.2f * std::sin(u * 31.0f + v * 11.0f);
    rgb[0] = Channel(0.15f * shade);
    rgb[1] = Channel(0.45f * shade + 0.1f);
    rgb[2] = Channel(0.12f * shade);
}

// A dusky harbour: dark violet over darker water.
void Harbour(float u, float v, uint8_t* rgb)
{
    const bool water = v > 0.7f + 0.01f * std::sin(u * 40.0f);
    rgb[0] = Channel(water ? 0.03f : 0.06f + 0.05f * v);
    rgb[1] = Channel(water ? 0.03f : 0.02f + 0.02f * v);
    rgb[2] = Channel(water ? 0.08f : 0.10f + 0.06f * v);
}

// A night sky over a dark town: the ground of the fireworks.
void NightSky(float u, float v, uint8_t* rgb)
{
    const float roofs = 0.85f + 0.04f * std::sin(u * 31.0f) * std::sin(u * 7.0f + 2.0f);
    if (v > roofs)
    {
        rgb[0] = rgb[1] = rgb[2] = Channel(0.02f);
        return;
    }
    rgb[0] = Channel(0.02f + 0.06f * v);
    rgb[1] = Channel(0.02f + 0.05f * v);
    rgb[2] = Channel(0.08f + 0.12f * v);
}

// Weed swaying over a sandy floor in blue-green water, under slanting rays of light: a 3:2
// picture.
void Reef(float u, float v, uint8_t* rgb)
{
    const float ray = 0.12f * std::pow(std::sin((u + 0.3f * v) * 9.0f), 8.0f) * (1.0f - v);
    float r = 0.05f + 0.1f * (1.0f - v) + ray, g = 0.35f + 0.25f * (1.0f - v) + ray,
          b = 0.55f + 0.3f * (1.0f - v) + ray;
    const float floor = 0.78f + 0.04f * std::sin(u * 11.0f);
    if (v > floor)
    {
        const float ripple = 0.08f * std::sin(u * 60.0f + 4.0f * std::sin(v * 30.0f));
        r = 0.72f + ripple;
        g = 0.62f + ripple;
        b = 0.42f;
    }
    for (int k = 0; k < 5; ++k)
    {
        const float centre = 0.12f + 0.19f * k + 0.02f * std::sin(v * 14.0f + k);
        if (std::fabs(u - centre) < 0.012f && v > 0.3f + 0.07f * (k % 3) && v <= floor + 0.02f)
        {
            r = 0.12f;
            g = 0.55f + 0.1f * std::sin(v * 40.0f);
            b = 0.22f;
        }
    }
    rgb[0] = Channel(r);
    rgb[1] = Channel(g);
    rgb[2] = Channel(b);
}

// Dark bricks of a hearth, a faint glow of embers at their foot: a 4:3 picture, dark enough for
// the flames over it to stand out.
void Hearth(float u, float v, uint8_t* rgb)
{
    const float row = v * 12.0f;
    const float shift = (static_cast<int>(row) % 2) * 0.5f;
    const float brickU = u * 8.0f + shift;
    const bool mortar = row - std::floor(row) < 0.08f || brickU - std::floor(brickU) < 0.04f;
    const float shade = mortar ? 0.05f : 0.16f + 0.04f * std::sin(brickU * 7.0f + row * 3.0f);
    const float glow = 0.25f * std::pow(v, 4.0f);
    rgb[0] = Channel(shade + glow);
    rgb[1] = Channel(0.5f * shade + 0.4f * glow);
    rgb[2] = Channel(0.4f * shade);
}

std::vector<uint8_t> PicturePng(uint32_t width, uint32_t height, Shade shade)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    picture.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
            shade((x + 0.5f) / width, (y + 0.5f) / height,
                  &picture.pixels[(static_cast<size_t>(y) * width + x) * 3]);
    }
    return PngWriter::Encode(picture);
}

struct SlideSettings
{
    const char16_t* name;
    const char16_t* picture;
    uint32_t width, height;
    Shade shade;
    float fadeIn, display, fadeOut;
    int cameraMode;
    unsigned int driftZoom; // percent
};

void StoreBytes(StoredResourceManager& resources, const FileLinkValue& key, ResourceBlob blob,
                const std::vector<uint8_t>& bytes)
{
    blob.SetBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    resources.StoreBlob(key, std::move(blob));
}

// Back and forth over three points, slowing into a closer look at the second.
void AddCameraPath(QNM_Camera& camera, uint32_t width, uint32_t height)
{
    const float points[3][4] = {
        {0.35f, 0.3f, 4.0f, 100}, {0.55f, 0.55f, 6.0f, 140}, {0.5f, 0.8f, 5.0f, 110}};
    for (const auto& point : points)
    {
        DX_SmartPnt position(D3DXVECTOR3(point[0] * width, point[1] * height, 0.0f));
        DX_CamPathPnt* added = camera.path.AddPoint(position, nullptr);
        added->TravelTime().value = point[2];
        added->Zoom().value = static_cast<unsigned int>(point[3]);
    }
}

QN_SafePtr<QN_2D_Light> PlainLayer()
{
    return QN_SafePtr<QN_2D_Light>(new QN_2D_Light);
}

QN_SafePtr<QN_SlideContainer> MakeSlide(const SlideSettings& wanted,
                                        StoredResourceManager& resources,
                                        QN_SafePtr<QN_2D_Light> layer = PlainLayer())
{
    const FileLinkValue link{wanted.picture, kPictureStamp};
    StoreBytes(resources, link, ResourceBlob(link.path),
               PicturePng(wanted.width, wanted.height, wanted.shade));
    layer->BackgroundLink().SetValueQuietly(link);
    QNM_Camera& camera = layer->Camera();
    camera.mode.value = wanted.cameraMode;
    camera.zoom.SetValue(wanted.driftZoom);
    // What the authoring tool stores with every layer: the path camera's view, 80 % of the
    // picture.
    camera.SetFixedExtents(wanted.width, wanted.height);
    if (wanted.cameraMode == QNM_Camera::kModePath)
        AddCameraPath(camera, wanted.width, wanted.height);
    auto slide = QN_SafePtr<QN_SlideContainer>(new QN_SlideContainer);
    slide->name.value = wanted.name;
    slide->fadeIn.value = wanted.fadeIn;
    slide->display.value = wanted.display;
    slide->fadeOut.value = wanted.fadeOut;
    slide->SetLayer(layer);
    return slide;
}

// A still slide of tiles, for the documents of one slide that the tests draw.
SlideSettings StillTiles(const char16_t* name, const char16_t* picture, uint32_t width,
                         uint32_t height)
{
    return {name, picture, width, height, Tiles, 0.5f, 2.0f, 0.5f, QNM_Camera::kModeOff, 100};
}

// The show is written with the resources as the current document, so that every link its
// objects write collects what it names; then the resources' record, which holds exactly that.
std::vector<uint8_t> WriteDocument(const QN_SlideShow_Light& show, StoredResourceManager& resources)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    archive->WriteWString(u"KLT v 4.0.0");
    QVI_DocResManager* const previous = GetCurrentDocument();
    MakeCurrentDocument(&resources);
    show.Write(archive);
    MakeCurrentDocument(previous);
    resources.Write(archive);
    return stream.Bytes();
}

// Three tones in turn, a fifth apart, each a little under two seconds with a short pause.
void AddPlaylist(QN_SlideShow_Light& show)
{
    const struct
    {
        const char16_t* name;
        const char16_t* path;
        double frequency;
    } tracks[] = {
        {u"Low", u"C:\\Quorrix\\Demo\\low.wav", 330},
        {u"Middle", u"C:\\Quorrix\\Demo\\middle.wav", 495},
        {u"High", u"C:\\Quorrix\\Demo\\high.wav", 742.5},
    };
    for (const auto& track : tracks)
    {
        DataBlob file(track.path, ToneWave({{track.frequency, 1.8, 0.2}, {0, 0.2}}));
        show.Tracks().push_back(
            QN_SafePtr<QN_AudioFile>(new QN_AudioFile(track.name, std::move(file))));
    }
}

// A WAV sound on the slide, switched on while the slide is shown: its bytes are stored under
// its link, and its continuous time line loops it.
void AddSound(QN_SlideContainer& slide, StoredResourceManager& resources, const qvi_string& name,
              const FileLinkValue& link, const std::vector<uint8_t>& wave)
{
    StoreBytes(resources, link, ResourceBlob(link.path), wave);
    auto sound = std::make_unique<QN_WAV_Constructor>();
    sound->name = name;
    sound->file.SetValueQuietly(link);
    sound->volume.value = 60;
    slide.SwitchedList().push_back(std::move(sound));
}

// Deep rings from one and a half drops a second, the picture alone under the water.
QN_SafePtr<QN_2D_Light> WaterRingLayer()
{
    auto* layer = new QN_WaterRingLight;
    layer->dropRate.SetValue(90);
    layer->dropStrength.value = 100;
    layer->refraction.value = 40;
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value away from its default, and the whole slide captured under the water.
QN_SafePtr<QN_2D_Light> TunedWaterRingLayer()
{
    auto* layer = new QN_WaterRingLight;
    layer->mode.value = 1;
    layer->velocityGain.value = 3;
    layer->rowFactor.value = 10;
    layer->density.value = 20;
    layer->dropStrength.value = 80;
    layer->damping.value = 70;
    layer->refraction.value = 35;
    layer->dropRate.SetValue(120);
    layer->specularLevel.SetValue(60);
    layer->specularPower.SetValue(30);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// A picture of our own stored as the document's frame files under the link: the render block
// makes its texture records from those.
FileLinkValue StoreSpritePicture(StoredResourceManager& resources, const char16_t* path,
                                 const Picture& picture)
{
    const FileLinkValue link{path, kPictureStamp};
    const std::vector<uint8_t> png = PngWriter::Encode(picture);
    ImageFrameData frame;
    frame.Assign(png.data(), static_cast<int32_t>(png.size()));
    resources.StoreFrameFiles(link, {frame});
    return link;
}

// The particles' soft dot of the given side, stored once under its link.
FileLinkValue StoreSoftDot(StoredResourceManager& resources, uint32_t dotSide)
{
    return StoreSpritePicture(resources, u"C:\\Quorrix\\Demo\\soft-dot.png", SoftDot(dotSide));
}

// The picture drawn through the particle effect, added to what lies below (an RGB picture needs
// no alpha), in the tint.
void LookOfDots(ParticleRenderBlock& look, const FileLinkValue& dot, unsigned int size,
                COLORREF tint)
{
    look.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(dot)));
    look.effectLink = QN_HLSLEffectFile(kParticleEffectId, kModule);
    look.particleSize.value = size;
    look.colour.colour.value = tint;
    look.blendMode.value = ParticleLook::kBlendSum;
}

// Shown for a few seconds at a time with pauses between, so that what it emits starts anew at
// each appearance.
void UseRandomTimeLine(QN_ABObj_Constructor& object)
{
    object.timing.SetValue(QVI_SmartTiming::kRandom);
    auto* line = static_cast<QVI_RandomTimeLine*>(object.timing.Current());
    line->hiddenRange.minimum.value = 80;
    line->hiddenRange.maximum.value = 150;
    line->shownRange.minimum.value = 250;
    line->shownRange.maximum.value = 350;
    line->fadeIn.SetValue(40);
    line->fadeOut.SetValue(100);
}

// The spline through the points, given as fractions of the picture.
void AddSplinePoints(SplinePath& spline, std::initializer_list<std::pair<float, float>> points,
                     uint32_t width, uint32_t height)
{
    for (const auto& [u, v] : points)
        spline.AddPoint(DX_SmartPnt(D3DXVECTOR3(u * width, v * height, 0.0f)), nullptr);
}

// A warm stream swaying along an S over the picture, fading its sway in and out at the ends.
std::unique_ptr<QVI_ParticlePath> PathStream(const FileLinkValue& dot, uint32_t width,
                                             uint32_t height)
{
    auto path = std::make_unique<QVI_ParticlePath>();
    path->name = u"Stream";
    AddSplinePoints(path->spline, {{0.1f, 0.8f}, {0.35f, 0.2f}, {0.65f, 0.8f}, {0.9f, 0.2f}}, width,
                    height);
    path->travelSpeed.value = 100;
    path->speedJitter.value = 40;
    path->pathWidth.value = 40;
    path->waveKind.value = QVI_ParticlePath::kSineWave;
    path->waveFrequency.value = 100;
    path->waveInEnd.value = 20;
    path->waveOutStart.value = 80;
    LookOfDots(path->renderBlock, dot, 16, 0x40A0FF);
    return path;
}

// Dots dropped along a wave across the picture once a cycle of a random time line, drifting off
// and fading.
std::unique_ptr<QVI_ParticleTrace> WaveTrace(const FileLinkValue& dot, uint32_t width,
                                             uint32_t height)
{
    auto trace = std::make_unique<QVI_ParticleTrace>();
    trace->name = u"Trace";
    AddSplinePoints(trace->spline, {{0.1f, 0.5f}, {0.5f, 0.35f}, {0.9f, 0.5f}}, width, height);
    trace->traceCount.value = 20;
    trace->particleLifetime.value = 150;
    trace->scatterRadius.value = 6;
    trace->particleSpeed.value = 30;
    // A continuous line has no cycle: the trace needs a line that comes and goes.
    auto line = std::make_unique<QVI_RandomTimeLine>();
    line->shownRange.minimum.value = line->shownRange.maximum.value = 400;
    line->hiddenRange.minimum.value = line->hiddenRange.maximum.value = 50;
    line->fadeIn.value = line->fadeOut.value = 20;
    trace->timing.SetValue(QVI_SmartTiming::kRandom);
    trace->timing.SetTimeLine(std::move(line));
    ParticleRenderBlock& look = trace->renderBlock;
    LookOfDots(look, dot, 20, 0xFFFFFF);
    look.opacityFadeOutStart.value = 30;
    return trace;
}

// Thirty dots wandering about the middle of the picture.
std::unique_ptr<QVI_BrownAnimation> Wanderers(const FileLinkValue& dot, uint32_t width,
                                              uint32_t height)
{
    auto wanderers = std::make_unique<QVI_BrownAnimation>();
    wanderers->name = u"Wanderers";
    wanderers->population.value = 30;
    wanderers->walkSpeed.value = 25;
    wanderers->turnRate.value = 25;
    // Longer than the longest step, so every turn is felt.
    wanderers->turnTime.value = 25;
    wanderers->box.area.SetCentred(width * 0.6f, height * 0.5f,
                                   D3DXVECTOR3(width / 2.0f, height / 2.0f, 0.0f));
    LookOfDots(wanderers->renderBlock, dot, 80, 0x60FF60);
    return wanderers;
}

// Twelve pale fireflies wandering over the whole picture, each shedding short-lived sparks that
// drift outward, shrink and fade.
std::unique_ptr<QVI_Firefly> Fireflies(const FileLinkValue& dot, uint32_t width, uint32_t height)
{
    auto fireflies = std::make_unique<QVI_Firefly>();
    fireflies->name = u"Fireflies";
    fireflies->population.value = 12;
    fireflies->walkSpeed.value = 20;
    fireflies->turnRate.value = 30;
    fireflies->turnTime.value = 25;
    fireflies->box.area.SetCentred(width * 0.8f, height * 0.7f,
                                   D3DXVECTOR3(width / 2.0f, height / 2.0f, 0.0f));
    LookOfDots(fireflies->renderBlock, dot, 28, 0x80FFFF);
    QVI_ParticleTracer& trails = fireflies->tracer;
    trails.emission.rate.value = 60;
    trails.trailLifetime.value = 80;
    trails.circleScale.value = 60;
    trails.spread.value = 70;
    ParticleRenderBlock& look = trails.renderBlock;
    LookOfDots(look, dot, 12, 0x40C0FF);
    look.sizeFadeOutStart.value = 50;
    look.opacityFadeOutStart.value = 30;
    return fireflies;
}

// The systems that follow splines and wander, over the slide's picture.
void AddPathSystems(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                    StoredResourceManager& resources)
{
    const FileLinkValue dot = StoreSoftDot(resources, dotSide);
    slide.DrawnList().push_back(PathStream(dot, width, height));
    slide.DrawnList().push_back(WaveTrace(dot, width, height));
    slide.DrawnList().push_back(Wanderers(dot, width, height));
    slide.DrawnList().push_back(Fireflies(dot, width, height));
}

// A flight through space over the slide's picture: stars born all over it stream from its
// middle, the field turning slowly, each star the soft dot added to what lies below.
void AddStarfield(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                  StoredResourceManager& stored)
{
    const FileLinkValue dot = StoreSoftDot(stored, dotSide);
    auto field = std::make_unique<QVI_ThroughSpaceCtrl>();
    field->name = u"Starfield";
    const D3DXVECTOR3 middle(width / 2.0f, height / 2.0f, 0.0f);
    field->emitter.area.SetCentred(static_cast<float>(width), static_cast<float>(height), middle);
    field->centre.value = middle;
    field->emitter.rate.value = 400;
    field->flightSpeed.value = 100;
    field->rotationSpeed.value = 10;
    LookOfDots(field->renderBlock, dot, 12, 0xFFFFFF);
    slide.DrawnList().push_back(std::move(field));
}

// The glyph sheet of the module, drawn again and stored with the document under a path of its
// own: a module picture always comes from the module, which the saver does not carry.
FileLinkValue StoreGlyphSheet(StoredResourceManager& resources)
{
    const FileLinkValue link{u"C:\\Quorrix\\Demo\\glyphs.png", kPictureStamp};
    StoreBytes(resources, link, ResourceBlob(link.path),
               PngWriter::Encode(BuiltinPictures::GlyphSheet()));
    return link;
}

// Green rain with white heads over the picture, a few changing cells.
QN_SafePtr<QN_2D_Light> CodeRainLayer(StoredResourceManager& resources)
{
    auto* layer = new QN_MatrixCodeLight;
    layer->glyphColour.value = 0x0000D000;
    layer->headColour.value = 0x00FFFFFF;
    layer->speed.value = 40;
    layer->specialCells.value = 30;
    layer->opacity.SetValue(10);
    layer->glyphSheet.SetValueQuietly(StoreGlyphSheet(resources));
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value away from its default: the picture only lights the glyphs.
QN_SafePtr<QN_2D_Light> TunedCodeRainLayer(StoredResourceManager& resources)
{
    auto* layer = new QN_MatrixCodeLight;
    layer->cellSize.value = 24;
    layer->speed.value = 75;
    layer->specialCells.value = 12;
    layer->flicker.value = 1;
    layer->backgroundMode.value = QN_MatrixCodeLight::kBackgroundLuminance;
    layer->startMode.value = 1;
    layer->glyphColour.value = 0x0000FF80;
    layer->headColour.value = 0x00E0FFE0;
    layer->opacity.SetValue(25);
    layer->glyphSheet.SetValueQuietly(StoreGlyphSheet(resources));
    return QN_SafePtr<QN_2D_Light>(layer);
}

// The lake's wave bump map as the layer builds it from the program's wave picture: the heights
// under a grey that fades in towards the picture's top (the fade alpha there, none at the
// bottom), their normals as V8U8 texels, stored under the lake's key. The saver's first load
// takes the lake's bump map from the document alone.
void StoreLakeWaves(StoredResourceManager& resources, const FakeLake2D& lake)
{
    const Picture waves = BuiltinPictures::Waves();
    const uint32_t w = waves.width, h = waves.height;
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 255);
    for (uint32_t y = 0; y < h; ++y)
    {
        const float fade = lake.fadeAlpha.Result() * (1.0f - (y + 0.5f) / h);
        for (uint32_t x = 0; x < w; ++x)
        {
            const float height = waves.pixels[(size_t(y) * w + x) * waves.channels];
            pixels[(size_t(y) * w + x) * 4 + 2] =
                static_cast<uint8_t>(height * (1.0f - fade) + 128.0f * fade + 0.5f);
        }
    }
    const WaveNormalMap map(pixels.data(), w, h, w * 4, float(lake.waveAmplitude.value));
    resources.StoreTexture(lake.key,
                           DataBlob(u"waves.dds", DdsWriter::EncodeV8U8(w, h, map.V8U8Texels())));
}

// A fixed key, so that the document is the same on every build.
RenderTextureKey LakeKey(uint32_t first)
{
    RenderTextureKey key;
    key.guid.Data1 = first;
    key.guid.Data2 = 0x4C41;
    key.guid.Data3 = 0x4B45;
    for (int i = 0; i < 8; ++i)
        key.guid.Data4[i] = static_cast<unsigned char>(0x57 + i);
    return key;
}

// The lower three eighths of the picture mirror the hills, the waves turning slowly.
QN_SafePtr<QN_2D_Light> LakeLayer(StoredResourceManager& resources)
{
    auto* layer = new FakeLake2D;
    layer->key = LakeKey(0x1A4E0001);
    StoreLakeWaves(resources, *layer);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value away from its default; no wave map stored, so the first load builds it.
QN_SafePtr<QN_2D_Light> TunedLakeLayer()
{
    auto* layer = new FakeLake2D;
    layer->waveExtent.SetValue(140);
    layer->speed.SetValue(70);
    layer->lakeFraction.SetValue(40);
    layer->fadeAlpha.SetValue(60);
    layer->tintAlpha.SetValue(45);
    layer->tintFade.SetValue(30);
    layer->waveAmplitude.value = 35;
    layer->hazeHeight.value = 12;
    layer->mirrorSize.value = 2;
    layer->lakeColour.value = 0x00806020;
    layer->key = LakeKey(0x1A4E0002);
    layer->key.name = u"tuned lake";
    return QN_SafePtr<QN_2D_Light>(layer);
}

// A picture of the module drawn again and stored with the document under a path of its own.
FileLinkValue StoreDrawnPicture(StoredResourceManager& resources, const char16_t* path,
                                const Picture& picture)
{
    const FileLinkValue link{path, kPictureStamp};
    StoreBytes(resources, link, ResourceBlob(link.path), PngWriter::Encode(picture));
    return link;
}

// The overlays and the stand, stored for the ball.
void StoreGlassPictures(StoredResourceManager& resources, QN_GlassBallLight& ball)
{
    ball.overlayA.SetValueQuietly(StoreDrawnPicture(
        resources, u"C:\\Quorrix\\Demo\\glass-highlight.png", BuiltinPictures::GlassHighlight()));
    ball.overlayB.SetValueQuietly(StoreDrawnPicture(resources, u"C:\\Quorrix\\Demo\\glass-rim.png",
                                                    BuiltinPictures::GlassRim()));
    ball.stand.SetValueQuietly(StoreDrawnPicture(resources, u"C:\\Quorrix\\Demo\\glass-stand.png",
                                                 BuiltinPictures::GlassStand()));
}

// The slide swinging inside a ball on its stand, over a gradient from deep blue to black.
QN_SafePtr<QN_2D_Light> GlassBallLayer(StoredResourceManager& resources)
{
    auto* layer = new QN_GlassBallLight;
    StoreGlassPictures(resources, *layer);
    layer->standOn.value = 1;
    layer->ballSize.value = 90;
    layer->gradientTop.value = 0x00603010;
    layer->gradientBottom.value = 0x00000000;
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value away from its default: a picture backdrop, the picture scrolling one way.
// Its pictures are small, so that the fuzzer's seed stays within the input size it reads whole.
QN_SafePtr<QN_2D_Light> TunedGlassBallLayer(StoredResourceManager& resources)
{
    auto* layer = new QN_GlassBallLight;
    const Picture small{4, 4, 4, std::vector<uint8_t>(4 * 4 * 4, 200)};
    layer->overlayA.SetValueQuietly(
        StoreDrawnPicture(resources, u"C:\\Quorrix\\Kinds\\glass-a.png", small));
    layer->overlayB.SetValueQuietly(
        StoreDrawnPicture(resources, u"C:\\Quorrix\\Kinds\\glass-b.png", small));
    layer->stand.SetValueQuietly(
        StoreDrawnPicture(resources, u"C:\\Quorrix\\Kinds\\stand.png", small));
    layer->backdropPicture.SetValueQuietly(
        StoreDrawnPicture(resources, u"C:\\Quorrix\\Kinds\\room.png", small));
    layer->speed.SetValue(50);
    layer->ballOffset.value = POINT{20, -10};
    layer->ballSize.value = 120;
    layer->magnification.value = 30;
    layer->overlayBOn.value = 0;
    layer->standOn.value = 1;
    layer->backdropMode.value = QN_GlassBallLight::kPictureBackdrop;
    layer->animationMode.value = 1;
    layer->gradientTop.value = 0x00FF8040;
    layer->gradientBottom.value = 0x00102030;
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Image effects keep their mask under a key with a GUID of its own; a fixed one keeps the
// document the same on every build.
GUID EffectKey(uint8_t number)
{
    return GUID{0x51C0FFEEu, 0x0FC7, 0x4E11, {0x8A, 0x3D, 0x00, 0x00, 0x00, 0x00, 0x00, number}};
}

// The layers' own effects take keys from here on, apart from the scene objects'.
constexpr uint8_t kLayerEffectKeys = 0x40;

// The whole slide wobbling as if seen through water, a little more than by default.
QN_SafePtr<QN_2D_Light> UnderwaterLayer()
{
    auto* layer = new FakeUndervater;
    layer->Effect().key.guid = EffectKey(kLayerEffectKeys);
    layer->Effect().amplitude.SetValue(80);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value of the embedded effect away from its default.
QN_SafePtr<QN_2D_Light> TunedUnderwaterLayer()
{
    auto* layer = new FakeUndervater;
    QN_UnderwaterFX& effect = layer->Effect();
    effect.key.guid = EffectKey(kLayerEffectKeys + 1);
    effect.name = u"Murky water";
    effect.amplitude.SetValue(90);
    effect.wavelength.SetValue(30);
    effect.speed.SetValue(40);
    effect.effectMode.value = 1;
    effect.scale.SetValue(60);
    effect.phase.SetValue(25);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Flames along the bottom of the hearth, the heat shimmering over the whole slide.
QN_SafePtr<QN_2D_Light> FlameLayer()
{
    auto* layer = new QN_FlameLight;
    layer->Fire().key.guid = EffectKey(kLayerEffectKeys + 2);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value of the layer, its distortion and its fire away from its default.
QN_SafePtr<QN_2D_Light> TunedFlameLayer()
{
    auto* layer = new QN_FlameLight;
    layer->fireOffset.value = 10;
    BumpDistortion& distortion = layer->Distortion();
    distortion.speed.SetValue(70);
    distortion.strength.SetValue(40);
    distortion.bumpScale.SetValue(60);
    QN_FireFX& fire = layer->Fire();
    fire.key.guid = EffectKey(kLayerEffectKeys + 3);
    fire.name = u"Embers";
    fire.firstColour.value = 0x40C0FF;
    fire.secondColour.value = 0x2020A0;
    fire.fireValue.value = 3;
    fire.density.SetValue(80);
    fire.brightness.SetValue(30);
    fire.patternRepeat.SetValue(150);
    fire.speed.SetValue(35);
    fire.scale.SetValue(60);
    fire.phase.SetValue(25);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Sparks burst high over the slide at each appearance of their time line and fall back; below
// them a fountain rises.
void AddFireworks(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                  StoredResourceManager& stored)
{
    const FileLinkValue dot = StoreSoftDot(stored, dotSide);
    auto burst = std::make_unique<QVI_BurstPtclSys>();
    burst->name = u"Burst";
    burst->source.point.value = D3DXVECTOR3(width * 0.5f, height * 0.3f, 0.0f);
    burst->total.value = 150;
    burst->startSpeed.SetValue(20); // 80 units a second
    burst->range.value = 300;       // for 3.75 s
    burst->direction.spread.value = 360;
    burst->gravity.SetValue(10);
    LookOfDots(burst->renderBlock, dot, 10, 0x40C0FF);
    burst->renderBlock.opacityFadeOutStart.SetValue(60);
    UseRandomTimeLine(*burst);
    slide.DrawnList().push_back(std::move(burst));

    auto fountain = std::make_unique<QVI_FontainPtclSys>();
    fountain->name = u"Fountain";
    fountain->source.point.value = D3DXVECTOR3(width * 0.5f, height * 0.95f, 0.0f);
    fountain->emission.rate.SetValue(400); // 80 a second
    fountain->startSpeed.SetValue(60);     // 240 units a second, upwards
    fountain->range.value = 600;
    fountain->direction.SetValue(90);
    fountain->direction.spread.value = 20;
    fountain->gravity.SetValue(30);
    LookOfDots(fountain->renderBlock, dot, 8, 0xFFC080);
    fountain->renderBlock.opacityFadeOutStart.SetValue(70);
    slide.DrawnList().push_back(std::move(fountain));
}

// A splash of droplets thrown up from a ring on the water at each appearance of its time line,
// under a steady spray falling from a band across the sky.
void AddSprays(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
               StoredResourceManager& stored)
{
    const FileLinkValue dot = StoreSoftDot(stored, dotSide);
    auto splash = std::make_unique<QVI_SplashPtclSys>();
    splash->name = u"Splash";
    splash->useRing.value = 1;
    splash->ring.point.value = D3DXVECTOR3(width * 0.5f, height * 0.8f, 0.0f);
    splash->ring.radius.value = 60;
    splash->ring.sector.value = 90;
    splash->ring.sector.spread.value = 180;
    splash->total.value = 120;
    splash->lifetime.SetValue(200);
    splash->velocity.value = 90;
    splash->velocity.spread.value = 25;
    splash->startSpeed.SetValue(150);
    LookOfDots(splash->renderBlock, dot, 8, 0xFFE0A0);
    splash->renderBlock.opacityFadeOutStart.SetValue(50);
    UseRandomTimeLine(*splash);
    slide.DrawnList().push_back(std::move(splash));

    auto spray = std::make_unique<QVI_SprayPtclSys>();
    spray->name = u"Spray";
    spray->area.area.SetCentred(width * 0.8f, height * 0.05f,
                                D3DXVECTOR3(width * 0.5f, height * 0.1f, 0.0f));
    spray->emission.rate.SetValue(300); // 60 a second
    spray->lifetime.SetValue(400);
    spray->velocity.value = 270; // down the screen
    spray->velocity.spread.value = 10;
    spray->startSpeed.SetValue(90);
    LookOfDots(spray->renderBlock, dot, 6, 0xFFC0C0);
    spray->renderBlock.opacityFadeIn.SetValue(20);
    spray->renderBlock.opacityFadeOutStart.SetValue(60);
    slide.DrawnList().push_back(std::move(spray));
}

// Three turning arms of particles swirling out of the middle.
void AddVortex(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
               StoredResourceManager& stored)
{
    auto vortex = std::make_unique<QVI_VortexPtclSys>();
    vortex->name = u"Vortex";
    vortex->centre.point.value = D3DXVECTOR3(width * 0.5f, height * 0.5f, 0.0f);
    vortex->emission.rate.SetValue(500); // 100 a second
    vortex->radialSpeed.SetValue(15);    // 30 units a second
    vortex->swirl.SetValue(50);          // half a radian a second
    vortex->arms.value = 3;
    vortex->arm.spread.value = 20;
    vortex->armTurn.SetValue(10); // 20 degrees a second
    vortex->reach.value = 300;
    LookOfDots(vortex->renderBlock, StoreSoftDot(stored, dotSide), 10, 0xFFA0FF);
    vortex->renderBlock.opacityFadeOutStart.SetValue(70);
    slide.DrawnList().push_back(std::move(vortex));
}

// A dial turning slowly on the left; on the right an arrow going back and forth, always
// pointing the way it goes.
void AddSprites(QN_SlideContainer& slide, uint32_t width, uint32_t height, uint32_t dotSide,
                StoredResourceManager& stored)
{
    auto dial = std::make_unique<QVI_StaticObject>();
    dial->name = u"Dial";
    const float side = height * 0.4f;
    dial->rectangle.SetCentred(side, side, D3DXVECTOR3(width * 0.25f, height * 0.5f, 0.0f));
    dial->rotationSpeed.SetValue(10); // 4 degrees a second
    LookOfDots(dial->renderBlock,
               StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\dial.png", Dial(dotSide * 2)), 100,
               0xA0FFA0);
    slide.DrawnList().push_back(std::move(dial));

    auto arrow = std::make_unique<QVI_SigleObjectPath>();
    arrow->name = u"Arrow";
    arrow->path.AddPoint(DX_SmartPnt(D3DXVECTOR3(width * 0.55f, height * 0.5f, 0.0f)), nullptr);
    arrow->path.AddPoint(DX_SmartPnt(D3DXVECTOR3(width * 0.9f, height * 0.5f, 0.0f)), nullptr);
    arrow->pathSpeed.SetValue(20); // 2 units an update
    arrow->orientation.value = QVI_SigleObjectPath::kMirroredTowardsMinusX;
    LookOfDots(
        arrow->renderBlock,
        StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\arrow.png", Arrow(dotSide * 2, dotSide)),
        100, 0xFFFFFF);
    slide.DrawnList().push_back(std::move(arrow));
}

// A picture stored under its link, one blob per frame, each shown for the duration.
QN_ImageFileLink StorePicture(StoredResourceManager& resources, const char16_t* path,
                              const std::vector<Picture>& frames, float duration = 0.0f)
{
    const FileLinkValue link{path, kPictureStamp};
    for (const Picture& frame : frames)
        StoreBytes(resources, link, ResourceBlob(link.path), PngWriter::Encode(frame));
    if (frames.size() > 1)
        resources.StoreFrameDurations(link, std::vector<float>(frames.size(), duration));
    return QN_ImageFileLink(QN_FileLink3(link));
}

// Over a square picture of the given side: a lantern flickering through its frames in effect
// 116, a dozen fireflies wandering over the whole picture, and a fish swimming to and fro near
// the bottom, turned round on its way back. Their pictures are drawn at the given size.
void AddSpriteAnimations(QN_SlideContainer& slide, float side, uint32_t pictureSide,
                         StoredResourceManager& resources)
{
    auto lantern = std::make_unique<QN_StaticAnimation>();
    lantern->name = u"Lantern";
    lantern->imageLinks = {StorePicture(resources, u"C:\\Quorrix\\Demo\\lantern.png",
                                        LanternFrames(pictureSide, 6), 0.12f)};
    lantern->rectangle.SetCentred(side * 0.3f, side * 0.3f, D3DXVECTOR3(side / 2, side * 0.3f, 0));
    lantern->animationSpeed.value = 100;
    slide.DrawnList().push_back(std::move(lantern));

    auto fireflies = std::make_unique<QN_BrownAnimation>();
    fireflies->name = u"Fireflies";
    fireflies->imageLinks = {
        StorePicture(resources, u"C:\\Quorrix\\Demo\\firefly.png", {Firefly(pictureSide / 2)})};
    fireflies->region.SetCentred(side, side, D3DXVECTOR3(side / 2, side / 2, 0));
    fireflies->count.value = 12;
    fireflies->pictureScale.value = 80;
    fireflies->motionScale.value = 20;
    fireflies->changePeriod.value = 10;
    fireflies->steerTime.value = 25;
    slide.DrawnList().push_back(std::move(fireflies));

    auto fish = std::make_unique<QN_PathAnimtion>();
    fish->name = u"Fish";
    fish->imageLinks = {StorePicture(resources, u"C:\\Quorrix\\Demo\\fish.png",
                                     {Fish(pictureSide, pictureSide / 2)})};
    for (const auto& point :
         {D3DXVECTOR3(side * 0.15f, side * 0.8f, 0), D3DXVECTOR3(side * 0.5f, side * 0.86f, 0),
          D3DXVECTOR3(side * 0.85f, side * 0.78f, 0)})
        fish->path.AddPoint(DX_SmartPnt(point), nullptr);
    fish->pathSpeed.value = 20;
    fish->pictureScale.value = 100;
    fish->orientation.value = QN_PathAnimtion::kMirroredUnlessGoingRight;
    slide.DrawnList().push_back(std::move(fish));
}

// Effects no record of the show names yet: they are collected by hand, for the objects that
// will draw through them. The image effects' are collected by the effects that name them.
const DemoEffectLink kUnnamedEffects[] = {
    {"blur", {kModule, kBlurEffectId}},
    {"particles", {kModule, kParticleEffectId}},
};

// The sprite animations' effect, collected by the writes of the objects that name it.
const DemoEffectLink kSpriteEffects[] = {
    {"static_animation", {kModule, QN_StaticAnimation::kDefaultEffectId}},
};

// A module's resource is stored as its id in the module, a file of ours under its path.
ResourceBlob BlobFor(const FileLinkValue& link)
{
    if (link.path == kModule)
        return ResourceBlob(static_cast<int>(link.stamp), kModule);
    return ResourceBlob(link.path);
}

// False when the effect was not given.
bool StoreEffect(StoredResourceManager& stored, const DemoEffectLink& effect,
                 const DemoResources& resources)
{
    const auto bytes = resources.effects.find(effect.name);
    if (bytes == resources.effects.end() || bytes->second.empty())
        return false;
    StoreBytes(stored, effect.link, BlobFor(effect.link), bytes->second);
    return true;
}

// The effects given that no record names yet, each collected under its link.
void StoreUnnamedEffects(StoredResourceManager& stored, const DemoResources& resources)
{
    for (const DemoEffectLink& effect : kUnnamedEffects)
    {
        if (StoreEffect(stored, effect, resources))
            stored.CollectDataLink(QN_FileLink3(effect.link));
    }
}

// The stand-in effects given and the image effects' pictures, each under its link.
void StoreResources(StoredResourceManager& stored, const DemoResources& resources)
{
    StoreUnnamedEffects(stored, resources);
    for (const DemoEffectLink& effect : kSpriteEffects)
        StoreEffect(stored, effect, resources);
    for (const DemoEffectLink& effect : DemoEffectLinks())
        StoreEffect(stored, effect, resources);
    for (const DemoStoredPicture& picture : DemoStoredPictures())
        StoreBytes(stored, picture.link, BlobFor(picture.link), picture.png);
}

// The slides of the demo, in order.
enum DemoSlide : size_t
{
    kDunes,
    kPool,
    kCodeRain,
    kLake,
    kGlassBall,
    kReef,
    kHearth,
    kLighthouse,
    kTiles,
    kAurora,
    // Then the particle slides, in the order of kParticleSlides.
};

// A scene object of the demo and the slide that draws it.
struct PlacedObject
{
    size_t slide;
    std::unique_ptr<QN_ABObj_Constructor> object;
};

// Ripples running slantwise over the dunes, re-drawing the picture drawn so far.
std::unique_ptr<QN_ABObj_Constructor> DuneRipples()
{
    auto waves = std::make_unique<QN_WavesFX>();
    waves->name = u"Ripples";
    waves->key.guid = EffectKey(1);
    waves->effectMode.value = 1;
    waves->amplitude.SetValue(60);
    waves->angle.SetValue(30);
    return waves;
}

// The lighthouse picture brightening and dimming with the light's pulse.
std::unique_ptr<QN_ABObj_Constructor> PulsingLight()
{
    auto light = std::make_unique<QN_LightFX>();
    light->name = u"Pulsing light";
    light->key.guid = EffectKey(2);
    return light;
}

// A blue-violet glow screened over the aurora, pulsing.
std::unique_ptr<QN_ABObj_Constructor> ColouredGlow()
{
    auto light = std::make_unique<QN_LightFX_II>();
    light->name = u"Coloured light";
    light->key.guid = EffectKey(3);
    light->UseBuiltInEffect(QN_LightFX_II::kLegacyEffectId);
    light->blendMode.value = 1;
    light->flickerMode.value = QN_LightFX_II::kPulse;
    light->strength.SetValue(60);
    light->colour.value = 0xFF6040; // COLORREF: blue FF, green 60, red 40
    return light;
}

// The dunes swaying gently from side to side in the heat, over the picture drawn so far.
std::unique_ptr<QN_ABObj_Constructor> HeatSway()
{
    auto move = std::make_unique<QN_MoveFX>();
    move->name = u"Heat sway";
    move->key.guid = EffectKey(4);
    move->effectMode.value = 1;
    move->motionMode.value = QN_MoveFX::kSine;
    move->amount.SetValue(25);
    move->secondAmount.SetValue(25);
    return move;
}

// The lighthouse mirrored across its tower at half brightness, so that its beam shines both
// ways.
std::unique_ptr<QN_ABObj_Constructor> MirroredBeam()
{
    auto copy = std::make_unique<QN_BackgroundCopy>();
    copy->name = u"Mirrored beam";
    copy->key.guid = EffectKey(5);
    copy->effectMode.value = 1;
    copy->horizontalFlag.value = 1;
    return copy;
}

// The tiles seen through slow water, a little blue and shadowed where the surface bends most.
std::unique_ptr<QN_ABObj_Constructor> PoolWater()
{
    auto water = std::make_unique<QN_WaterFX>();
    water->name = u"Water";
    water->key.guid = EffectKey(6);
    water->effectMode.value = 1;
    water->bumpScale.SetValue(15);
    water->drift.SetValue(40);
    water->angle.SetValue(60);
    water->shadows.SetValue(40);
    water->highlight.SetValue(10);
    water->colour.value = 0xFFF0D8; // COLORREF: blue FF, green F0, red D8
    return water;
}

std::unique_ptr<QN_PatternBrush> StarBrush(std::unique_ptr<QN_PatternBrush> brush,
                                           const char16_t* name, uint8_t keyNumber)
{
    brush->name = name;
    brush->key.guid = EffectKey(keyNumber);
    brush->effectMode.value = 1;
    brush->patternLink.SetValueQuietly(kStarTileLink);
    return brush;
}

// Stars twinkling over the aurora, the tile at 60 % of its size.
std::unique_ptr<QN_ABObj_Constructor> TwinklingStars()
{
    auto stars = StarBrush(std::make_unique<QN_PatternBrush>(), u"Stars", 7);
    stars->size.SetValue(60);
    return stars;
}

// Glints on the water over the tiles: the star tile mirrored, turned and shifted, under the
// second class name.
std::unique_ptr<QN_ABObj_Constructor> WaterGlints()
{
    auto glints = StarBrush(std::make_unique<QN_PatternBrushC>(), u"Glints", 8);
    glints->mirrorHorizontally.value = 1;
    glints->angle.value = 30;
    glints->size.SetValue(140);
    glints->offsetX.SetValue(25);
    glints->offsetY.SetValue(10);
    return glints;
}

// A slide draws its objects from the last to the first: each effect here post-processes what
// those after it on its slide drew.
std::vector<PlacedObject> DemoSceneObjects()
{
    std::vector<PlacedObject> objects;
    objects.push_back({kDunes, DuneRipples()});
    objects.push_back({kDunes, HeatSway()});
    objects.push_back({kLighthouse, MirroredBeam()});
    objects.push_back({kLighthouse, PulsingLight()});
    objects.push_back({kTiles, WaterGlints()});
    objects.push_back({kTiles, PoolWater()});
    objects.push_back({kAurora, TwinklingStars()});
    objects.push_back({kAurora, ColouredGlow()});
    return objects;
}

// A four-pointed star of the given radius at (cx, cy): its brightness at (x, y), 0 to 1.
float StarLight(float x, float y, float cx, float cy, float radius)
{
    const float dx = std::fabs(x - cx) / radius, dy = std::fabs(y - cy) / radius;
    const float core = std::exp(-(dx * dx + dy * dy) * 4.0f);
    const float rays = std::exp(-dx * 12.0f - dy) + std::exp(-dy * 12.0f - dx);
    return std::min(1.0f, core + 0.6f * rays);
}

// One frame of the star tile: pale gold, its alpha the stars' light. The bright star and the
// faint one change places from frame to frame.
Picture StarTileFrame(bool second)
{
    Picture picture{kStarTileWidth, kStarTileHeight, 4, {}};
    picture.pixels.reserve(size_t(kStarTileWidth) * kStarTileHeight * 4);
    const float bright = second ? 75.0f : 25.0f, faint = second ? 25.0f : 75.0f;
    for (uint32_t y = 0; y < kStarTileHeight; ++y)
    {
        for (uint32_t x = 0; x < kStarTileWidth; ++x)
        {
            const float px = x + 0.5f, py = y + 0.5f;
            const float light = std::min(1.0f, StarLight(px, py, bright, 20.0f, 14.0f) +
                                                   StarLight(px, py, faint, 38.0f, 6.0f));
            picture.pixels.insert(picture.pixels.end(), {255, 240, 200, Channel(light)});
        }
    }
    return picture;
}

// The pictures the image effects name: the star tile's two frames, and the water's bump
// picture under its module id.
void StoreEffectPictures(StoredResourceManager& resources)
{
    for (const bool second : {false, true})
        StoreBytes(resources, kStarTileLink, ResourceBlob(kStarTileLink.path),
                   PngWriter::Encode(StarTileFrame(second)));
    resources.StoreFrameDurations(kStarTileLink, {kStarFrameSeconds, kStarFrameSeconds});
    const FileLinkValue bump{kModule, QN_WaterFX::kBuiltInBumpPictureId};
    StoreBytes(resources, bump, ResourceBlob(QN_WaterFX::kBuiltInBumpPictureId, kModule),
               PngWriter::Encode(BuiltinPictures::WaterBump()));
}

using AddSystems = void (*)(QN_SlideContainer& slide, uint32_t width, uint32_t height,
                            uint32_t dotSide, StoredResourceManager& stored);

struct ParticleSlideSettings
{
    const char16_t* name;
    const char16_t* picture;
    Shade shade;
    AddSystems add;
};

const ParticleSlideSettings& SettingsOf(ParticleSlide which)
{
    static const ParticleSlideSettings settings[] = {
        {u"Starfield", u"C:\\Quorrix\\Demo\\space.png", Space, AddStarfield},
        {u"Paths", u"C:\\Quorrix\\Demo\\dusk.png", Dusk, AddPathSystems},
        {u"Fireworks", u"C:\\Quorrix\\Demo\\night.png", NightSky, AddFireworks},
        {u"Spray", u"C:\\Quorrix\\Demo\\harbour.png", Harbour, AddSprays},
        {u"Vortex", u"C:\\Quorrix\\Demo\\deep.png", Space, AddVortex},
        {u"Sprites", u"C:\\Quorrix\\Demo\\town.png", NightSky, AddSprites},
    };
    return settings[static_cast<int>(which)];
}

// The slide of the particle systems over a picture of the given size, a still camera, shown for
// the given seconds.
void AddParticleSlide(QN_SlideShow_Light& show, StoredResourceManager& stored, ParticleSlide which,
                      uint32_t width, uint32_t height, uint32_t dotSide, float display)
{
    const ParticleSlideSettings& settings = SettingsOf(which);
    const SlideSettings wanted = {
        settings.name, settings.picture,     width, height, settings.shade, 1.0f, display,
        1.0f,          QNM_Camera::kModeOff, 100};
    show.Slides().push_back(MakeSlide(wanted, stored));
    settings.add(*show.Slides().back(), width, height, dotSide, stored);
}
} // namespace

std::vector<std::string> DemoEffectNames()
{
    std::vector<std::string> names;
    for (const DemoEffectLink& effect : kUnnamedEffects)
        names.push_back(effect.name);
    for (const DemoEffectLink& effect : kSpriteEffects)
        names.push_back(effect.name);
    for (const DemoEffectLink& effect : DemoEffectLinks())
        names.push_back(effect.name);
    return names;
}

std::vector<uint8_t> WriteDemoDocument(const DemoResources& resources)
{
    const SlideSettings slides[] = {
        {u"Dunes", u"C:\\Quorrix\\Demo\\dunes.png", 800, 400, Dunes, 1.5f, 8.0f, 1.5f,
         QNM_Camera::kModeDrift, 130},
        {u"Lighthouse", u"C:\\Quorrix\\Demo\\lighthouse.png", 400, 600, Tower, 1.0f, 12.0f, 1.0f,
         QNM_Camera::kModePath, 100},
        {u"Tiles", u"C:\\Quorrix\\Demo\\tiles.png", 400, 400, Tiles, 0.5f, 6.0f, 2.0f,
         QNM_Camera::kModeOff, 100},
        {u"Aurora", u"C:\\Quorrix\\Demo\\aurora.png", 640, 360, Aurora, 2.0f, 9.0f, 1.0f,
         QNM_Camera::kModeDrift, 115},
    };
    const SlideSettings pool = {
        u"Pool", u"C:\\Quorrix\\Demo\\pool.png", 640, 480, PoolFloor, 1.0f, 7.0f,
        1.0f,    QNM_Camera::kModeDrift,         110};
    const SlideSettings shore = {u"Lake",
                                 u"C:\\Quorrix\\Demo\\shore.png",
                                 640,
                                 480,
                                 Shore,
                                 1.0f,
                                 8.0f,
                                 1.0f,
                                 QNM_Camera::kModeOff,
                                 100};
    const SlideSettings ball = {
        u"Glass ball", u"C:\\Quorrix\\Demo\\ball.png", 640, 480, Tiles, 1.0f, 8.0f,
        1.0f,          QNM_Camera::kModeOff,           100};
    const SlideSettings city = {
        u"Code rain", u"C:\\Quorrix\\Demo\\city.png", 640, 480, NightCity, 1.0f, 8.0f,
        1.0f,         QNM_Camera::kModeOff,           100};
    const SlideSettings reef = {u"Reef", u"C:\\Quorrix\\Demo\\reef.png", 720, 480, Reef, 1.0f, 7.0f,
                                1.0f,    QNM_Camera::kModeOff,           100};
    const SlideSettings hearth = {u"Hearth",
                                  u"C:\\Quorrix\\Demo\\hearth.png",
                                  640,
                                  480,
                                  Hearth,
                                  1.0f,
                                  8.0f,
                                  1.0f,
                                  QNM_Camera::kModeOff,
                                  100};
    QN_SlideShow_Light show;
    StoredResourceManager stored;
    for (const SlideSettings& wanted : slides)
        show.Slides().push_back(MakeSlide(wanted, stored));
    show.Slides().insert(show.Slides().begin() + kPool, MakeSlide(pool, stored, WaterRingLayer()));
    show.Slides().insert(show.Slides().begin() + kCodeRain,
                         MakeSlide(city, stored, CodeRainLayer(stored)));
    show.Slides().insert(show.Slides().begin() + kLake,
                         MakeSlide(shore, stored, LakeLayer(stored)));
    show.Slides().insert(show.Slides().begin() + kGlassBall,
                         MakeSlide(ball, stored, GlassBallLayer(stored)));
    show.Slides().insert(show.Slides().begin() + kReef, MakeSlide(reef, stored, UnderwaterLayer()));
    show.Slides().insert(show.Slides().begin() + kHearth, MakeSlide(hearth, stored, FlameLayer()));
    AddSound(*show.Slides()[kTiles], stored, u"Chime",
             {u"C:\\Quorrix\\Demo\\chime.wav", kPictureStamp},
             ToneWave({{1320, 0.15, 0.15}, {0, 1.35}}));
    AddSpriteAnimations(*show.Slides()[kTiles], 400, 64, stored);
    for (ParticleSlide which : kParticleSlides)
        AddParticleSlide(show, stored, which, 800, 600, kDotSide, kParticleSlideSeconds);
    for (PlacedObject& placed : DemoSceneObjects())
        show.Slides()[placed.slide]->DrawnList().push_back(std::move(placed.object));
    AddPlaylist(show);
    AddDemoImageEffects(show);
    StoreResources(stored, resources);
    StoreEffectPictures(stored);
    return WriteDocument(show, stored);
}

std::vector<uint8_t> WriteDemoObjectsDocument()
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    const SlideSettings wanted = {u"Objects",
                                  u"C:\\Quorrix\\Objects\\picture.png",
                                  2,
                                  2,
                                  Tiles,
                                  0.5f,
                                  2.0f,
                                  0.5f,
                                  QNM_Camera::kModeOff,
                                  100};
    show.Slides().push_back(MakeSlide(wanted, resources));
    for (PlacedObject& placed : DemoSceneObjects())
        show.Slides()[0]->DrawnList().push_back(std::move(placed.object));
    return WriteDocument(show, resources);
}

std::vector<uint8_t> WriteSizedDocument(int slideCount, uint32_t pictureWidth,
                                        uint32_t pictureHeight)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    const Shade shades[] = {Dunes, Tower, Tiles, Aurora};
    for (int i = 0; i < slideCount; ++i)
    {
        const std::u16string path = u"C:\\Quorrix\\Sized\\picture" +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i / 26)) +
                                    u".png";
        const SlideSettings wanted = {
            u"Sized", path.c_str(), pictureWidth, pictureHeight,        shades[i % 4],
            0.5f,     2.0f,         0.5f,         QNM_Camera::kModeOff, 100};
        show.Slides().push_back(MakeSlide(wanted, resources));
    }
    return WriteDocument(show, resources);
}

std::vector<uint8_t> WriteLayerKindDocument(uint32_t pictureWidth, uint32_t pictureHeight)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    const SlideSettings water = {u"Water",
                                 u"C:\\Quorrix\\Kinds\\water.png",
                                 pictureWidth,
                                 pictureHeight,
                                 PoolFloor,
                                 0.5f,
                                 2.0f,
                                 0.5f,
                                 QNM_Camera::kModeDrift,
                                 120};
    show.Slides().push_back(MakeSlide(water, resources, TunedWaterRingLayer()));
    SlideSettings rain = water;
    rain.name = u"Rain";
    rain.picture = u"C:\\Quorrix\\Kinds\\rain.png";
    rain.shade = NightCity;
    show.Slides().push_back(MakeSlide(rain, resources, TunedCodeRainLayer(resources)));
    SlideSettings shore = water;
    shore.name = u"Lake";
    shore.picture = u"C:\\Quorrix\\Kinds\\shore.png";
    shore.shade = Shore;
    show.Slides().push_back(MakeSlide(shore, resources, TunedLakeLayer()));
    SlideSettings glass = water;
    glass.name = u"Glass";
    glass.picture = u"C:\\Quorrix\\Kinds\\glass.png";
    glass.shade = Tiles;
    show.Slides().push_back(MakeSlide(glass, resources, TunedGlassBallLayer(resources)));
    SlideSettings underwater = water;
    underwater.name = u"Underwater";
    underwater.picture = u"C:\\Quorrix\\Kinds\\underwater.png";
    underwater.shade = Reef;
    underwater.cameraMode = QNM_Camera::kModeOff;
    underwater.driftZoom = 100;
    show.Slides().push_back(MakeSlide(underwater, resources, TunedUnderwaterLayer()));
    SlideSettings flame = underwater;
    flame.name = u"Flame";
    flame.picture = u"C:\\Quorrix\\Kinds\\flame.png";
    flame.shade = Hearth;
    show.Slides().push_back(MakeSlide(flame, resources, TunedFlameLayer()));
    return WriteDocument(show, resources);
}

std::vector<uint8_t> WriteSoundDocument(const std::vector<uint8_t>& wave)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    const SlideSettings wanted = {u"Sound",
                                  u"C:\\Quorrix\\Sound\\picture.png",
                                  2,
                                  2,
                                  Tiles,
                                  0.5f,
                                  2.0f,
                                  0.5f,
                                  QNM_Camera::kModeOff,
                                  100};
    show.Slides().push_back(MakeSlide(wanted, resources));
    AddSound(*show.Slides().front(), resources, u"Sound",
             {u"C:\\Quorrix\\Sound\\sound.wav", kPictureStamp}, wave);
    return WriteDocument(show, resources);
}

std::vector<uint8_t> WriteParticleSlideDocument(ParticleSlide which, uint32_t pictureWidth,
                                                uint32_t pictureHeight, uint32_t dotSide,
                                                const DemoResources& resources)
{
    QN_SlideShow_Light show;
    StoredResourceManager stored;
    // Alone, the slide stays long enough for the longest look a test takes at it.
    AddParticleSlide(show, stored, which, pictureWidth, pictureHeight, dotSide, kAloneSlideSeconds);
    StoreUnnamedEffects(stored, resources);
    return WriteDocument(show, stored);
}

std::vector<uint8_t> WriteStarfieldDocument(uint32_t pictureWidth, uint32_t pictureHeight,
                                            uint32_t dotSide, const DemoResources& resources)
{
    return WriteParticleSlideDocument(ParticleSlide::Starfield, pictureWidth, pictureHeight,
                                      dotSide, resources);
}

std::vector<uint8_t> WritePathsDocument(uint32_t pictureWidth, uint32_t pictureHeight,
                                        uint32_t dotSide, const DemoResources& resources)
{
    return WriteParticleSlideDocument(ParticleSlide::Paths, pictureWidth, pictureHeight, dotSide,
                                      resources);
}

std::vector<uint8_t> WriteImageEffectDocument(uint32_t pictureWidth, uint32_t pictureHeight)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    show.Slides().push_back(MakeSlide(
        StillTiles(u"Effects", u"C:\\Quorrix\\Effects\\tiles.png", pictureWidth, pictureHeight),
        resources));
    AddEveryImageEffect(*show.Slides()[0], pictureWidth, pictureHeight);
    return WriteDocument(show, resources);
}

std::vector<uint8_t> WriteAnimationDocument(uint32_t side, uint32_t pictureSide)
{
    QN_SlideShow_Light show;
    StoredResourceManager resources;
    show.Slides().push_back(MakeSlide(
        StillTiles(u"Tiles", u"C:\\Quorrix\\Animations\\tiles.png", side, side), resources));
    AddSpriteAnimations(*show.Slides()[0], static_cast<float>(side), pictureSide, resources);
    return WriteDocument(show, resources);
}
