#include "tools/demo-document/DemoPicturesAndSound.h"

#include "document/objects/AudioFile.h"
#include "sound/Mp3Sound.h"
#include "sound/ToneWave.h"
#include "sound/WavSound.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace DemoShades
{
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

void Noise(float u, float v, uint8_t* rgb)
{
    uint32_t bitsU = 0, bitsV = 0;
    std::memcpy(&bitsU, &u, sizeof bitsU);
    std::memcpy(&bitsV, &v, sizeof bitsV);
    // Two rounds of a multiply-xorshift mix spread every bit of both over the result.
    uint32_t hash = bitsU * 0x9E3779B1u ^ (bitsV + 0x7F4A7C15u);
    for (int round = 0; round < 2; ++round)
    {
        hash ^= hash >> 16;
        hash *= 0x85EBCA6Bu;
        hash ^= hash >> 13;
        hash *= 0xC2B2AE35u;
    }
    hash ^= hash >> 16;
    rgb[0] = static_cast<uint8_t>(hash);
    rgb[1] = static_cast<uint8_t>(hash >> 8);
    rgb[2] = static_cast<uint8_t>(hash >> 16);
}
} // namespace DemoShades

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

void AddMp3(QN_SlideContainer& slide, const qvi_string& name, const qvi_string& path,
            const std::vector<uint8_t>& mp3)
{
    auto sound = std::make_unique<QN_MP3_Constructor>();
    sound->name = name;
    sound->data = DataBlob(path, mp3);
    sound->volume.value = 70;
    slide.SwitchedList().push_back(std::move(sound));
}
