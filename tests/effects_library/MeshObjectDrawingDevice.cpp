// The 3D objects drawn on a device from a document that carries their meshes and pictures,
// read back: the clock's hands by the local time, and leaves seen from both sides as they
// tumble.
#include "document/platform/PlatformServices.h"
#include "effects/objects3d/Clock.h"
#include "effects/objects3d/FloatingItems.h"
#include "show/view/Camera.h"
#include "show/view/PictureRect.h"
#include "tests/scene/SceneTestSupport.h"
#include "tools/demo-document/DemoShared.h"
#include "tools/mesh-maker/MeshMaker.h"
#include "tools/picture-maker/ObjectPictures.h"

#include <gtest/gtest.h>

using namespace scene_test;

namespace
{
constexpr UINT kSide = 200;
constexpr uint32_t kGround = 0x204060;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

void StoreModuleResource(StoredResourceManager& stored, int id, const std::vector<uint8_t>& bytes)
{
    StoreBytes(stored, FileLinkValue{kDemoModule, id}, ResourceBlob(id, kDemoModule), bytes);
}

// Shows the clock at the time the test sets; no time, no clock.
class SetClock : public PlatformServices
{
public:
    bool NewGuid(GUID& guid) override { return DefaultPlatformServices().NewGuid(guid); }
    std::optional<int64_t> FileModificationTime(const qvi_string&) override
    {
        return std::nullopt;
    }
    std::optional<LocalClockTime> LocalTime() override { return time; }

    std::optional<LocalClockTime> time;
};

bool IsDark(const Frame& frame, UINT x, UINT y)
{
    return frame.Red(x, y) < 80 && frame.Green(x, y) < 80 && frame.Blue(x, y) < 80;
}

bool IsGround(const Frame& frame, UINT x, UINT y)
{
    return frame.At(x, y) == kGround;
}

// A device of kSide x kSide pixels showing one slide of a solid picture of that size,
// stretched so that picture pixels are screen pixels, with the given object on it.
class MeshObjectDrawing : public ::testing::Test
{
protected:
    void Show(std::unique_ptr<QN_ABObj_Constructor> object, StoredResourceManager& stored)
    {
        ASSERT_TRUE(device.Device()) << device.Describe();
        MakeUnitCurrent(device.Device(), view);
        QN_SlideShow_Light show;
        const SlideSettings slide = {u"Ground", u"C:\\Test\\ground.png", kSide, kSide,
                                     [](float, float, uint8_t* rgb) {
                                         rgb[0] = 0x20;
                                         rgb[1] = 0x40;
                                         rgb[2] = 0x60;
                                     },
                                     0.0f, 60.0f, 0.0f, QNM_Camera::kModeOff, 100};
        show.Slides().push_back(MakeSlide(slide, stored));
        show.Slides()[0]->DrawnList().push_back(std::move(object));
        ASSERT_EQ(LoadAndBuild(WriteDocument(show, stored), kPictureStretch, document), S_OK);
    }

    TestDevice device{kSide, kSide};
    ScreenView view;
    LoadedDocument document;
};
} // namespace

TEST_F(MeshObjectDrawing, TheClockShowsThreeOClock)
{
    StoredResourceManager stored;
    StoreModuleResource(stored, QN_ClockConstructor::kMeshId, Bytes(ClockPlateMesh().ToX()));
    StoreModuleResource(stored, QN_ClockConstructor::kDialPictureId,
                        PngWriter::Encode(ClockDial(128)));
    StoreModuleResource(stored, QN_ClockConstructor::kHandsPictureId,
                        PngWriter::Encode(ClockHands(64)));
    auto clock = std::make_unique<QN_ClockConstructor>();
    clock->size.value = 160;
    clock->rectangle.firstExtra.value = 100;
    clock->rectangle.secondExtra.value = 100;
    ASSERT_NO_FATAL_FAILURE(Show(std::move(clock), stored));
    SetClock services;
    services.time = LocalClockTime{3, 0, 0};
    PlatformServices* before = SetPlatformServices(&services);
    DrawFrame(document, device.Device(), 0.5f);
    DrawFrame(document, device.Device(), 1.0f);
    const Frame frame = ReadFrame(device);
    SetPlatformServices(before);
    EXPECT_FALSE(IsGround(frame, 100, 150)) << "the dial covers the square around the centre";
    EXPECT_FALSE(IsGround(frame, 60, 100));
    EXPECT_TRUE(IsGround(frame, 10, 10)) << "outside the dial the picture shows";
    EXPECT_TRUE(IsDark(frame, 100, 70)) << "the minute hand points up at 3:00";
    EXPECT_TRUE(IsDark(frame, 125, 100)) << "the hour hand points right";
    EXPECT_FALSE(IsDark(frame, 75, 100)) << "nothing points left";
    EXPECT_FALSE(IsDark(frame, 100, 130)) << "nothing points down";
}

TEST_F(MeshObjectDrawing, TumblingLeavesShowFromBothSides)
{
    StoredResourceManager stored;
    auto leaves = std::make_unique<QN_3D_in_2D_array_Constructor>();
    const std::string mesh = LeafMesh().ToX();
    leaves->mesh = ResourceBlob(qvi_string(u"leaf.x"));
    leaves->mesh.SetBytes(mesh.data(), static_cast<uint32_t>(mesh.size()));
    const std::vector<uint8_t> picture = PngWriter::Encode(Leaf(64));
    leaves->texture = ResourceBlob(qvi_string(u"leaf.png"));
    leaves->texture.SetBytes(picture.data(), static_cast<uint32_t>(picture.size()));
    leaves->itemCount.value = 3;
    leaves->drift.itemSize.value = 120;
    leaves->drift.speed.value = 1;
    leaves->drift.spin.value = 100;
    ASSERT_NO_FATAL_FAILURE(Show(std::move(leaves), stored));
    // Each leaf turns some 30 degrees a frame about every axis: within twelve frames each
    // shows its back, which a one-sided draw would drop.
    for (int i = 1; i <= 12; ++i)
    {
        DrawFrame(document, device.Device(), 0.1f * static_cast<float>(i));
        const Frame frame = ReadFrame(device);
        int leafPixels = 0;
        for (UINT y = 0; y < kSide; y += 2)
            for (UINT x = 0; x < kSide; x += 2)
                leafPixels += (!IsGround(frame, x, y) && frame.Red(x, y) > 0x60) ? 1 : 0;
        EXPECT_GT(leafPixels, 20) << "frame " << i << ": the leaves vanished";
    }
}
