// The image effects of the demo document: which stand-in effects and pictures it stores and
// under which links, and the effect objects it puts on its slides.
#pragma once

#include "tools/demo-document/DemoShared.h"

#include <cstdint>
#include <vector>

// The stand-in effects the image effects draw through, each under its link.
const std::vector<DemoEffectLink>& DemoEffectLinks();

// A picture the image effects read, drawn by the picture maker, as a PNG, and the link it is
// stored under: a stand-in of "common_res.dll" under its id, or one of ours under its path.
struct DemoStoredPicture
{
    FileLinkValue link;
    std::vector<uint8_t> png;
};
std::vector<DemoStoredPicture> DemoStoredPictures();

// Puts the image effects on the demo show's slides (the particle slides found by their names).
void AddDemoImageEffects(QN_SlideShow_Light& show);

// One effect of every image-effect kind, each value away from its default, placed on a picture
// of width x height pixels.
void AddEveryImageEffect(QN_SlideContainer& slide, uint32_t width, uint32_t height);

// The image effects among the demo's scene objects, each on the slide it post-processes. The
// pictures they name are stored with the image effects' own (StoreEffectPictures).
std::vector<PlacedObject> DemoImageEffectObjects(StoredResourceManager& stored);

// The pictures the image effects name: the star tile's two frames, and the water's bump
// picture under its module id.
void StoreEffectPictures(StoredResourceManager& resources);
