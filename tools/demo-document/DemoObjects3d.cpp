/*
 * Builds three 3D objects for the lake slide and hands them back as a list of placed objects.
 * Meshes are generated as X text and pictures as PNG bytes, then they take one of two routes. The
 * butterflies and the clock put theirs in the stored resources under module ids, while the leaves
 * carry theirs inside the object. The store passed in must therefore be the one saved with the
 * document, or the first two lose their resources.
 */
#include "tools/demo-document/DemoObjects3d.h"

#include "effects/objects3d/Butterflies.h"
#include "effects/objects3d/Clock.h"
#include "effects/objects3d/FloatingItems.h"
#include "tools/mesh-maker/MeshMaker.h"
#include "tools/picture-maker/ObjectPictures.h"

namespace
{
// Shared by the butterfly body, wing and leaf pictures; the clock's pictures set their own sides,
// 256 and 64.
constexpr uint32_t kPictureSide = 128;

// Copies the characters without a terminating zero, so the result is exactly as long as the text.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A resource of the module stored with the document under its id.
void StoreModuleResource(StoredResourceManager& stored, int id, const std::vector<uint8_t>& bytes)
{
    // The id and module go into both the link and the blob, so the two have to agree.
    StoreBytes(stored, FileLinkValue{kDemoModule, id}, ResourceBlob(id, kDemoModule), bytes);
}

// Two butterflies flying about the upper part of the shore.
std::unique_ptr<QN_ABObj_Constructor> Butterflies(StoredResourceManager& stored)
{
    // These three ids come from the constructor's class and are not set on the object below,
    // unlike the wing picture, whose link is assigned to its texture.
    StoreModuleResource(stored, QN_ButterflyConstructor::kBodyPictureId,
                        PngWriter::Encode(ButterflyBody(kPictureSide)));
    StoreModuleResource(stored, QN_ButterflyConstructor::kBodyMeshId,
                        Bytes(ButterflyBodyMesh().ToX()));
    StoreModuleResource(stored, QN_ButterflyConstructor::kWingMeshId,
                        Bytes(ButterflyWingMesh().ToX()));
    auto butterflies = std::make_unique<QN_ButterflyConstructor>();
    butterflies->name = u"Butterflies";
    butterflies->texture = StorePicture(stored, u"C:\\Quorrix\\Demo\\wing.png",
                                        {ButterflyWing(kPictureSide)});
    butterflies->itemCount.value = 2;
    butterflies->size.value = 120;
    butterflies->left = 0.1f;
    butterflies->right = 0.9f;
    butterflies->top = 0.1f;
    butterflies->bottom = 0.6f;
    return butterflies;
}

// A clock standing in the sky over the shore, clear of the butterflies' flight.
std::unique_ptr<QN_ABObj_Constructor> ShoreClock(StoredResourceManager& stored)
{
    StoreModuleResource(stored, QN_ClockConstructor::kMeshId, Bytes(ClockPlateMesh().ToX()));
    StoreModuleResource(stored, QN_ClockConstructor::kDialPictureId,
                        PngWriter::Encode(ClockDial(256)));
    StoreModuleResource(stored, QN_ClockConstructor::kHandsPictureId,
                        PngWriter::Encode(ClockHands(64)));
    auto clock = std::make_unique<QN_ClockConstructor>();
    clock->name = u"Clock";
    clock->size.value = 100;
    clock->rectangle.firstExtra.value = 560;
    clock->rectangle.secondExtra.value = 80;
    return clock;
}

// A dozen leaves falling over the shore, swaying and tumbling; their mesh and picture travel in
// the object's own record.
std::unique_ptr<QN_ABObj_Constructor> FallingLeaves()
{
    auto leaves = std::make_unique<QN_3D_in_2D_array_Constructor>();
    leaves->name = u"Leaves";
    // Kept in a local so that data() and size() below describe the same string; two ToX() calls
    // would give two separate temporaries.
    const std::string mesh = LeafMesh().ToX();
    // The name only labels the blob. Assigning it replaces the whole blob, so the bytes must be
    // set afterwards.
    leaves->mesh = ResourceBlob(qvi_string(u"leaf.x"));
    leaves->mesh.SetBytes(mesh.data(), static_cast<uint32_t>(mesh.size()));
    const std::vector<uint8_t> picture = PngWriter::Encode(Leaf(kPictureSide));
    leaves->texture = ResourceBlob(qvi_string(u"leaf.png"));
    leaves->texture.SetBytes(picture.data(), static_cast<uint32_t>(picture.size()));
    leaves->itemCount.value = 12;
    leaves->drift.itemSize.value = 36;
    leaves->drift.speed.value = 40;
    leaves->drift.sway.value = 50;
    leaves->drift.swayChange.value = 30;
    leaves->drift.spin.value = 100;
    leaves->drift.direction.SetAngle(270);
    return leaves;
}
} // namespace

std::vector<PlacedObject> DemoObjects3d(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;
    objects.push_back({kLake, Butterflies(stored)});
    objects.push_back({kLake, FallingLeaves()});
    objects.push_back({kLake, ShoreClock(stored)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoObjects3dEffects()
{
    // Static, so the returned reference stays valid after the call; the list is empty, and a loop
    // over it does nothing.
    static const std::vector<DemoEffectLink> none;
    return none;
}
