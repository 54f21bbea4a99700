// The demo's generated pictures (the shades its slides are drawn in) and its sounds: the show's
// playlist of tones and the WAV sounds slides switch on.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <vector>

// Each shade: the colour at (u, v) of a picture of its kind.
namespace DemoShades
{
void Dunes(float u, float v, uint8_t* rgb);
void Tower(float u, float v, uint8_t* rgb);
void Tiles(float u, float v, uint8_t* rgb);
void Aurora(float u, float v, uint8_t* rgb);
void PoolFloor(float u, float v, uint8_t* rgb);
void Space(float u, float v, uint8_t* rgb);
void Dusk(float u, float v, uint8_t* rgb);
void NightCity(float u, float v, uint8_t* rgb);
void Shore(float u, float v, uint8_t* rgb);
void Harbour(float u, float v, uint8_t* rgb);
void NightSky(float u, float v, uint8_t* rgb);
void Reef(float u, float v, uint8_t* rgb);
void Hearth(float u, float v, uint8_t* rgb);
// A different colour at every (u, v), from a hash of the two: a picture no compression shrinks.
void Noise(float u, float v, uint8_t* rgb);
} // namespace DemoShades

// Three tones in turn, a fifth apart, each a little under two seconds with a short pause.
void AddPlaylist(QN_SlideShow_Light& show);

// An MP3 on the slide, its bytes embedded in its record under the authored file's path; its
// continuous time line plays it while the slide is shown.
void AddMp3(QN_SlideContainer& slide, const qvi_string& name, const qvi_string& path,
            const std::vector<uint8_t>& mp3);

// A WAV sound on the slide, switched on while the slide is shown: its bytes are stored under
// its link, and its continuous time line loops it.
void AddSound(QN_SlideContainer& slide, StoredResourceManager& resources, const qvi_string& name,
              const FileLinkValue& link, const std::vector<uint8_t>& wave);
