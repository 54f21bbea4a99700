/*
 * Builds a one-slide document in memory around a layer the test supplies, loads it, plays it in
 * fixed time steps and measures how far two frames lie apart. LayerScene ties this together: its
 * constructor makes the device's unit current, seeds the random numbers and loads, and DrawUntil
 * carries on from the time kept in next. Objects travel as constructors and are in the slide's
 * list before it is built. A failed load is only recorded in loaded, so a test has to check that
 * before it draws.
 */
#include "tests/layer_kinds/LayerKindSupport.h"

#include "document/maths/Random.h"
#include "document/objects/RenderObject.h"
#include "show/quads/QuadBuffer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace layer_kind_test
{
namespace
{
uint8_t Channel(double value)
{
    // Adding 0.5 before the cast rounds to the nearest level: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5);
}

int ChannelDifference(uint32_t a, uint32_t b, int shift)
{
    // The casts come before the subtraction, since unsigned 10 - 20 would wrap round instead of
    // giving a distance of 10.
    return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
}

int PixelDifference(uint32_t a, uint32_t b)
{
    // The top byte is left out, so pixels that differ only in alpha count as equal.
    return std::max(
        {ChannelDifference(a, b, 16), ChannelDifference(a, b, 8), ChannelDifference(a, b, 0)});
}

class GreenRuntime : public QN_ABObj
{
public:
    using QN_ABObj::QN_ABObj;
    void Update(float) override {}
    void Draw(QN_2D_Light& layer) override
    {
        ScreenQuad quad;
        // Pre-transformed coordinates are target pixels, so this covers targets up to 4096 by
        // 4096.
        quad.SetRect(0, 0, 4096, 4096);
        QuadBuffer green;
        green.MakeColorQuadRHW(quad, 0xFF000000u | kObjectGreen);
        layer.DrawColorQuad(&green);
    }
};
} // namespace

std::unique_ptr<QVI_RenderObj> GreenObject::CreateRuntimeObject() const
{
    // The runtime object gets its own copy and does not depend on the constructor in the slide's
    // list.
    return std::make_unique<GreenRuntime>(std::make_unique<GreenObject>(*this));
}

std::vector<std::unique_ptr<QN_ABObj_Constructor>> Objects(bool green)
{
    std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects;
    if (green)
        objects.push_back(std::make_unique<GreenObject>());
    return objects;
}

LayerScene::LayerScene(TestDevice& device, QN_SafePtr<QN_2D_Light> layer, const Picture& picture,
                       int position, bool green)
    : device(device)
{
    scene_test::MakeUnitCurrent(device.Device(), view);
    // Seeded before the load and anew for each scene, so that two scenes played one after the
    // other can be compared.
    QuorrixSeedRandom(1234);
    loaded =
        LoadSlide(LayerDocument(std::move(layer), picture), position, Objects(green), document);
}

scene_test::Frame LayerScene::DrawUntil(float until)
{
    // The slack keeps the frame at until itself, which the rounding of repeated 0.05f steps could
    // otherwise drop. DrawUntil(1.0f) followed by DrawUntil(1.5f) resumes at 1.05.
    for (float t = next; t <= until + 1e-4f; t += 0.05f)
        scene_test::DrawFrame(document, device.Device(), t);
    next = until + 0.05f;
    return scene_test::ReadFrame(device);
}

QN_2D_Light& LayerScene::Layer() const
{
    return *document.show->CurrentSlide()->Layer();
}

scene_test::Frame PlainFrame(TestDevice& device, const Picture& picture, int position, float until)
{
    LayerScene plain(device, QN_SafePtr<QN_2D_Light>(new QN_2D_Light), picture, position);
    // EXPECT_EQ, because ASSERT_EQ returns without a value and cannot stand in a function that
    // returns a frame.
    EXPECT_EQ(plain.loaded, S_OK);
    return plain.DrawUntil(until);
}

Picture BandedPicture(uint32_t width, uint32_t height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    picture.pixels.resize(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            uint8_t* rgb = &picture.pixels[(static_cast<size_t>(y) * width + x) * 3];
            // The stripes repeat every 8 pixels whatever the width, while the bands scale with the
            // picture. Red stays between 0.05 and 0.95 (0.5 ± 0.2 ± 0.25), so the clamp never
            // flattens them.
            const double stripes = 0.25 * std::sin((x + 0.5) * 6.2831853 / 8.0);
            rgb[0] = Channel(0.5 + 0.2 * std::sin(u * 6.2831853 * 3.0) + stripes);
            rgb[1] = Channel(0.5 + 0.4 * std::sin(v * 6.2831853 * 2.0 + 1.0));
            rgb[2] = Channel(0.5 + 0.4 * std::sin((u + v) * 6.2831853 * 5.0));
        }
    }
    return picture;
}

std::vector<uint8_t> LayerDocument(QN_SafePtr<QN_2D_Light> layer, const Picture& picture,
                                   const std::vector<scene_test::StoredPicture>& further)
{
    return scene_test::PictureDocument({{std::move(layer), picture, 1.0f, 100.0f, 1.0f}}, {}, {},
                                       further);
}

HRESULT LoadSlide(const std::vector<uint8_t>& bytes, int picturePosition,
                  std::vector<std::unique_ptr<QN_ABObj_Constructor>> objects,
                  LoadedDocument& document)
{
    const HRESULT hr = ReadDocument(bytes.data(), bytes.size(), document);
    // The slide is touched only after a successful read; on failure the objects are destroyed with
    // the parameter.
    if (FAILED(hr))
        return hr;
    QN_SlideContainer& slide = *document.show->Slides()[0];
    for (auto& object : objects)
        slide.DrawnList().push_back(std::move(object));
    slide.Build();
    slide.SetPicturePosition(picturePosition);
    return S_OK;
}

int LargestDifference(const scene_test::Frame& a, const scene_test::Frame& b)
{
    int largest = 0;
    // Only the pixels both frames have are compared; an empty frame gives 0.
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        largest = std::max(largest, PixelDifference(a.pixels[i], b.pixels[i]));
    return largest;
}

int PixelsDiffering(const scene_test::Frame& a, const scene_test::Frame& b, int threshold)
{
    int count = 0;
    // Strictly above the threshold: at 16, a difference of 16 does not count and 17 does.
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        count += PixelDifference(a.pixels[i], b.pixels[i]) > threshold;
    return count;
}
} // namespace layer_kind_test
