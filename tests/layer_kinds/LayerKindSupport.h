// Shared pieces of the layer-kind tests on a device: a document of one slide on a layer the
// test makes, showing a stored picture with detail, and comparisons of the frames drawn.
#pragma once

#include "document/objects/SceneObject.h"
#include "tests/scene/SceneTestSupport.h"

#include <memory>
#include <vector>

namespace layer_kind_test
{
// Smooth colour bands with fine stripes in them, so that a shifted picture differs at most
// pixels while bilinear sampling of the unshifted one stays close to it.
Picture BandedPicture(uint32_t width, uint32_t height);

// A document of one slide on the given layer, showing the picture stored under its own link.
std::vector<uint8_t> LayerDocument(QN_SafePtr<QN_2D_Light> layer, const Picture& picture,
                                   const std::vector<scene_test::StoredPicture>& further = {});

// Reads the document, adds the objects to its slide (drawn from the last to the first), builds
// the slide and gives it the picture position.
HRESULT LoadSlide(const std::vector<uint8_t>& bytes, int picturePosition,
                  std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects,
                  LoadedDocument& document);

// The largest difference of one channel between the two frames, and how many pixels differ by
// more than the threshold in some channel.
int LargestDifference(const scene_test::Frame& a, const scene_test::Frame& b);
int PixelsDiffering(const scene_test::Frame& a, const scene_test::Frame& b, int threshold);
} // namespace layer_kind_test
