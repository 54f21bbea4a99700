// The image effects of the demo document: which stand-in effects and pictures it stores and
// under which links, and the effect objects it puts on its slides.
#pragma once

#include "document/objects/FileLink.h"

#include <cstdint>
#include <vector>

class QN_SlideContainer;
class QN_SlideShow_Light;

// A compiled stand-in effect (resources/effects/NAME.fx.txt) and the link it is stored under:
// the effect's id in "common_res.dll", or a path of ours for an effect without a built-in one.
struct DemoEffectLink
{
    const char* name;
    FileLinkValue link;
};
const std::vector<DemoEffectLink>& DemoEffectLinks();

// A picture the image effects read, drawn by the picture maker, as a PNG, and the link it is
// stored under: a stand-in of "common_res.dll" under its id, or one of ours under its path.
struct DemoStoredPicture
{
    FileLinkValue link;
    std::vector<uint8_t> png;
};
std::vector<DemoStoredPicture> DemoStoredPictures();

// Puts the image effects on the demo show's slides, found by their names.
void AddDemoImageEffects(QN_SlideShow_Light& show);

// One effect of every image-effect kind, each value away from its default, placed on a picture
// of width x height pixels.
void AddEveryImageEffect(QN_SlideContainer& slide, uint32_t width, uint32_t height);
