// Shared pieces of the layer-kind tests on a device: a document of one slide on a layer the
// test makes, showing a stored picture with detail, played frame by frame, a green object that
// covers the target, and comparisons of the frames drawn.
#pragma once

#include "document/objects/SceneObject.h"
#include "show/view/ScreenView.h"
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

// The colour of GreenObject.
constexpr uint32_t kObjectGreen = 0x00FF00;

// A pre-transformed green quad over any target.
class GreenObject : public QN_ABObj_Constructor
{
public:
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;
};

// None, or one green object.
std::vector<std::unique_ptr<QN_ABObj_Constructor>> Objects(bool green);

// The layer's document loaded on the device's unit, with the random drops seeded the same on
// every run.
struct LayerScene
{
    LayerScene(TestDevice& device, QN_SafePtr<QN_2D_Light> layer, const Picture& picture,
               int position, bool green = false);

    // Frames every 0.05 s up to the time; the last one read back.
    scene_test::Frame DrawUntil(float until);
    QN_2D_Light& Layer() const;

    TestDevice& device;
    ScreenView view;
    LoadedDocument document;
    HRESULT loaded = E_FAIL;
    float next = 0.0f;
};

// What the plain layer draws of the picture; its document is gone again afterwards, so that its
// render targets do not stand in the way of a device reset.
scene_test::Frame PlainFrame(TestDevice& device, const Picture& picture, int position, float until);

// The largest difference of one channel between the two frames, and how many pixels differ by
// more than the threshold in some channel.
int LargestDifference(const scene_test::Frame& a, const scene_test::Frame& b);
int PixelsDiffering(const scene_test::Frame& a, const scene_test::Frame& b, int threshold);
} // namespace layer_kind_test
