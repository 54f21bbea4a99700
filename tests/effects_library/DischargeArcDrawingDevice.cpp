// A discharge arc drawn on a device over a dark picture, read back: its filament lights the way
// between its two points with a bluish glow beside it, nothing far from it is touched, and the
// arc takes a new path as time goes on.
#include "effects/sprites/DischargeArcs.h"
#include "show/view/Camera.h"
#include "show/view/PictureRect.h"
#include "tests/scene/SceneTestSupport.h"
#include "tools/demo-document/DemoShared.h"
#include "tools/picture-maker/StaticSpritePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace scene_test;

namespace
{
constexpr UINT kSide = 200;
constexpr uint32_t kGround = 0x101418;
const D3DXVECTOR3 kStart(30.0f, 40.0f, 0.0f);
const D3DXVECTOR3 kEnd(170.0f, 160.0f, 0.0f);
// The stand-in of the arcs' built-in effect, carried by the tests' module.
const QN_HLSLEffectFile kGlowEffect(QN_DischargeFXConstructor::kEffectId, u"common_res_test.dll");

constexpr int kGroundRed = (kGround >> 16) & 0xFF;

// The point at the fraction of the way from the start to the end, moved sideways by the
// distance along the arc's unit normal.
D3DXVECTOR3 OnTheWay(float fraction, float sideways)
{
    const D3DXVECTOR3 way = kEnd - kStart;
    const float length = std::hypot(way.x, way.y);
    const D3DXVECTOR3 normal(way.y / length, -way.x / length, 0.0f);
    return kStart + way * fraction + normal * sideways;
}

uint32_t PixelAt(const Frame& frame, const D3DXVECTOR3& p)
{
    return frame.At(static_cast<UINT>(std::lround(p.x)), static_cast<UINT>(std::lround(p.y)));
}

int RedOf(uint32_t rgb)
{
    return static_cast<int>((rgb >> 16) & 0xFF);
}

int BlueOf(uint32_t rgb)
{
    return static_cast<int>(rgb & 0xFF);
}

// The reddest pixel across the way at the fraction, within the distance either side: the
// filament, white tinted pale yellow, wanders about the straight line inside its band, while
// the glow, which has no red, cannot light it.
int ReddestAcross(const Frame& frame, float fraction, float within)
{
    int reddest = 0;
    for (float sideways = -within; sideways <= within; sideways += 1.0f)
        reddest = std::max(reddest, RedOf(PixelAt(frame, OnTheWay(fraction, sideways))));
    return reddest;
}

// A device of kSide x kSide pixels showing one slide of a dark picture of that size, stretched
// so that picture pixels are screen pixels, with one arc on it whose built-in pictures the
// document carries under their module ids.
class DischargeArcDrawing : public ::testing::Test
{
protected:
    void Show(std::unique_ptr<QN_DischargeFXConstructor> arc)
    {
        ASSERT_TRUE(device.Device()) << device.Describe();
        MakeUnitCurrent(device.Device(), view);
        StoredResourceManager stored;
        const struct
        {
            int id;
            Picture picture;
        } arcPictures[] = {
            {QN_DischargeFXConstructor::kCracklingArcId, CracklingArc()},
            {QN_DischargeFXConstructor::kSmoothArcId, SmoothArc()},
        };
        for (const auto& picture : arcPictures)
            StoreBytes(stored, FileLinkValue{kDemoModule, picture.id},
                       ResourceBlob(picture.id, kDemoModule), PngWriter::Encode(picture.picture));
        arc->secondImage = StorePicture(stored, u"C:\\Test\\glow.png", {GlowBlob(64)});
        QN_SlideShow_Light show;
        const SlideSettings slide = {u"Dark", u"C:\\Test\\dark.png", kSide, kSide,
                                     [](float, float, uint8_t* rgb) {
                                         rgb[0] = (kGround >> 16) & 0xFF;
                                         rgb[1] = (kGround >> 8) & 0xFF;
                                         rgb[2] = kGround & 0xFF;
                                     },
                                     0.0f, 60.0f, 0.0f, QNM_Camera::kModeOff, 100};
        show.Slides().push_back(MakeSlide(slide, stored));
        show.Slides()[0]->DrawnList().push_back(std::move(arc));
        ASSERT_EQ(LoadAndBuild(WriteDocument(show, stored), kPictureStretch, document), S_OK);
    }

    TestDevice device{kSide, kSide};
    ScreenView view;
    LoadedDocument document;
};

// An arc of four segments between the test's points, through the tests' glow effect, with the
// default bluish glow (COLORREF 0xFF9900: no red, some green, full blue).
std::unique_ptr<QN_DischargeFXConstructor> ArcOfStyle(int style, unsigned int jitterRaw)
{
    auto arc = std::make_unique<QN_DischargeFXConstructor>();
    arc->effect = kGlowEffect;
    arc->style.value = style;
    // The writer keeps only the stored pictures an object names.
    arc->mainImage.SetValueQuietly({kDemoModule, style != 0
                                                     ? QN_DischargeFXConstructor::kCracklingArcId
                                                     : QN_DischargeFXConstructor::kSmoothArcId});
    arc->count.value = 4;
    arc->size.value = 40;
    arc->jitter.SetValue(jitterRaw, nullptr);
    arc->startPoint.value = kStart;
    arc->endPoint.value = kEnd;
    return arc;
}
} // namespace

TEST_F(DischargeArcDrawing, TheArcLightsItsWayWithAGlowBesideItAndNothingFarFromIt)
{
    for (const int style : {1, 0})
    {
        ASSERT_NO_FATAL_FAILURE(Show(ArcOfStyle(style, 0)));
        DrawFrame(document, device.Device(), 0.05f);
        DrawFrame(document, device.Device(), 0.1f);
        const Frame frame = ReadFrame(device);
        EXPECT_EQ(frame.At(0, kSide - 1), kGround) << "style " << style << ": the far corner";
        for (const float fraction : {0.05f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.95f})
            EXPECT_GT(ReddestAcross(frame, fraction, 8.0f), kGroundRed + 100)
                << "style " << style << ": no filament " << fraction << " of the way";
        // Beside the filament, inside the sprites' band at a segment's middle, the glow shows
        // blue over the dark picture and no more red.
        for (const float sideways : {-10.0f, 10.0f})
        {
            const uint32_t beside = PixelAt(frame, OnTheWay(0.375f, sideways));
            EXPECT_GT(BlueOf(beside) - RedOf(beside), 24)
                << "style " << style << ": no bluish glow " << sideways << " pixels aside";
        }
        // Well clear of the sprites, sideways and beyond the two ends, the picture is untouched.
        for (const D3DXVECTOR3& away : {OnTheWay(0.5f, 45.0f), OnTheWay(0.5f, -45.0f),
                                       OnTheWay(-0.2f, 0.0f), OnTheWay(1.2f, 0.0f)})
            EXPECT_EQ(PixelAt(frame, away), kGround)
                << "style " << style << ": lit at (" << away.x << ", " << away.y << ")";
    }
}

TEST_F(DischargeArcDrawing, FramesAFifthOfASecondApartShowNewPaths)
{
    ASSERT_NO_FATAL_FAILURE(Show(ArcOfStyle(1, 50)));
    DrawFrame(document, device.Device(), 0.05f);
    DrawFrame(document, device.Device(), 0.1f);
    const Frame before = ReadFrame(device);
    DrawFrame(document, device.Device(), 0.3f);
    const Frame after = ReadFrame(device);
    size_t changed = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i)
        changed += (before.pixels[i] & 0xFFFFFF) != (after.pixels[i] & 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(changed, 200u) << "the arc kept its path for 0.2 s";
    EXPECT_EQ(after.At(0, kSide - 1), kGround) << "the new path strayed to the far corner";
}
