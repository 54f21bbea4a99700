// The water-ring layer without a device: its record of both versions, the values its raw
// parameters stand for, its drop clock, the render-target bookkeeping of its two modes and the
// geometry of its water pass.
#include "document/maths/Random.h"
#include "document/objects/SceneObject.h"
#include "imagefx/layers/WaterRingLayer.h"
#include "show/view/PictureRect.h"
#include "show/view/ScreenView.h"
#include "tests/imagefx/LayerKindChecks.h"
#include "tests/slideshow/SlideTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using slide_test::ReadLayerBytes;
using slide_test::RecordBytes;

namespace
{
// The base layer's record as version 3 lays it out: picture path, 64-bit stamp, then a camera with
// its default values. It is spelled out field by field so that the test does not lean on the base
// layer's own writer.
void WriteBaseRecord(OutArchive& archive)
{
    archive.WriteRecordHeader(u"QN_2D_Light", 3);
    archive->WriteWString(u"C:\\pictures\\pool.png");
    archive->WriteInt64(77);
    QNM_Camera().Write(archive);
}

// In version 1 the mode stands directly between the header and the base record; none of the nine
// raw values is stored.
std::vector<uint8_t> VersionOneRecord(int mode)
{
    RecordBytes bytes;
    bytes.Archive().WriteRecordHeader(u"QN_WaterRingLight", 1);
    bytes.Archive()->WriteInt(mode);
    WriteBaseRecord(bytes.Archive());
    return bytes.Bytes();
}

// The order of this list is what the tests index by: the table of version 1 defaults follows it,
// and index 6 is the drop rate. A change here must be carried over to both places. The pointers
// reach into the layer and are valid only as long as it lives.
std::vector<MediaParamT<unsigned int>*> RawValues(QN_WaterRingLight& layer)
{
    return {&layer.velocityGain, &layer.rowFactor,     &layer.density,
            &layer.dropStrength, &layer.damping,       &layer.refraction,
            &layer.dropRate,     &layer.specularLevel, &layer.specularPower};
}

// A width or height of 0 is passed on as it is, which the test of views without area relies on.
ScreenQuad Rect(float width, float height)
{
    ScreenQuad quad;
    quad.SetRect(0, 0, width, height);
    return quad;
}

// D3DXVec3TransformCoord takes the point with w = 1 and divides by the resulting w, so the
// matrix's translation counts.
D3DXVECTOR3 Transformed(const D3DXVECTOR3& point, const D3DXMATRIX& matrix)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &point, &matrix);
    return out;
}

// Puts a view into the shared slot for the length of one test and clears the slot at its end, so
// no later test finds a pointer to a dead view. Declare it before the layers: locals die in
// reverse order, so the view outlasts them.
struct CurrentView
{
    CurrentView() { CurrentViewSlot::Set(&view); }
    ~CurrentView() { CurrentViewSlot::Set(nullptr); }
    ScreenView view;
};
} // namespace

TEST(WaterRingRecord, WritesWhatItReads)
{
    QN_WaterRingLight layer;
    const std::vector<MediaParamT<unsigned int>*> raw = RawValues(layer);
    // The raw values run 11, 18, 25 and so on up to 67. As no two are equal, a field read into its
    // neighbour's place shows up.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i]->SetValue(static_cast<unsigned int>(11 + 7 * i));
    layer.mode.value = 1;
    layer.BackgroundLink().SetValueQuietly({u"C:\\pictures\\pool.png", 77});
    RecordBytes bytes;
    layer.Write(bytes.Archive());

    bool atEnd = false;
    const auto read = ReadLayerBytes(bytes.Bytes(), atEnd);
    auto* water = dynamic_cast<QN_WaterRingLight*>(read.get());
    ASSERT_TRUE(water) << "the registry did not make a water-ring layer";
    EXPECT_TRUE(atEnd) << "the reader did not end at the record's end";
    const std::vector<MediaParamT<unsigned int>*> readRaw = RawValues(*water);
    for (size_t i = 0; i < raw.size(); ++i)
        EXPECT_EQ(readRaw[i]->value, 11 + 7 * i) << "raw value " << i;
    EXPECT_EQ(water->mode.value, 1);
    EXPECT_EQ(water->BackgroundLink().Path(), u"C:\\pictures\\pool.png");
    EXPECT_EQ(water->BackgroundLink().Stamp(), 77);
    // Index 6 holds raw 53, and 53 / 60 is about 0.883 drops per second: the raw value counts
    // drops per minute.
    EXPECT_FLOAT_EQ(water->dropRate.Result(), (11 + 7 * 6) / 60.0f)
        << "the drop rate did not follow its stored raw value";
}

TEST(WaterRingRecord, VersionOneHoldsTheModeAlone)
{
    bool atEnd = false;
    const auto read = ReadLayerBytes(VersionOneRecord(1), atEnd);
    auto* water = dynamic_cast<QN_WaterRingLight*>(read.get());
    ASSERT_TRUE(water);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(water->mode.value, 1);
    // Listed in the order of RawValues: three zeros for velocity gain, row factor and density,
    // then drop strength 50, damping 50, refraction 20, drop rate 30, specular level 90 and
    // specular power 50.
    const unsigned int defaults[] = {0, 0, 0, 50, 50, 20, 30, 90, 50};
    const std::vector<MediaParamT<unsigned int>*> raw = RawValues(*water);
    for (size_t i = 0; i < raw.size(); ++i)
        EXPECT_EQ(raw[i]->value, defaults[i]) << "raw value " << i << " lost its default";
    EXPECT_EQ(water->BackgroundLink().Stamp(), 77) << "the layer record after the mode";
}

TEST(WaterRingRecord, RefusesCutRecords)
{
    QN_WaterRingLight layer;
    RecordBytes bytes;
    layer.Write(bytes.Archive());
    const std::vector<uint8_t> whole = bytes.Bytes();
    for (const std::vector<uint8_t>& record : {whole, VersionOneRecord(0)})
    {
        // The cuts fall at 1, 4, 7 bytes and so on, always short of the full length, where the
        // record would rightly be read. Each shorter one must give no layer at all instead of a
        // half-filled one.
        for (size_t cut = 1; cut < record.size(); cut += 3)
        {
            const std::vector<uint8_t> shorter(record.begin(), record.begin() + cut);
            bool atEnd = false;
            EXPECT_FALSE(ReadLayerBytes(shorter, atEnd)) << "a record cut at " << cut;
        }
    }
}

TEST(WaterRingValues, RawValuesStandForTheFieldsConstants)
{
    QN_WaterRingLight layer;
    // A raw 0 does not mean a factor of 0 here: velocity gain, density and row factor all default
    // to raw 0 and stand for 1.0.
    EXPECT_FLOAT_EQ(layer.VelocityGain(), 1.0f);
    EXPECT_FLOAT_EQ(layer.DropStrength(), 0.45f);
    EXPECT_FLOAT_EQ(layer.RefractionDepth(), 0.2f);
    EXPECT_FLOAT_EQ(layer.Density(), 1.0f);
    EXPECT_FLOAT_EQ(layer.RowFactor(), 1.0f);
    EXPECT_FLOAT_EQ(layer.dropRate.Result(), 0.5f);
    EXPECT_FLOAT_EQ(layer.specularLevel.Result(), 0.9f);
    EXPECT_FLOAT_EQ(layer.specularPower.Result(), 40.0f);
    // The cases fit two straight lines that meet at raw 50. Up to there each step adds 0.0018, so
    // 49 gives 0.9 + 0.0882 = 0.9882; beyond it each step adds 0.00018, so 100 gives 0.99 + 0.009
    // = 0.999.
    const struct
    {
        unsigned int raw;
        float damping;
    } cases[] = {{0, 0.9f}, {49, 0.9882f}, {50, 0.99f}, {100, 0.999f}};
    for (const auto& c : cases)
    {
        // The raw value can be set without SetValue because Damping() works from it when called
        // and needs no notice of the change.
        layer.damping.value = c.raw;
        EXPECT_NEAR(layer.Damping(), c.damping, 1e-6f) << "damping raw " << c.raw;
    }
}

TEST(WaterRingDrops, FallOnceTheIntervalHasPassed)
{
    QN_WaterRingLight layer;
    // The water is set up by hand, since a layer without a loaded picture gets none and would have
    // no cells to count.
    layer.Ripple().BuildRefractionTable();
    layer.Ripple().Setup(1.0f, 40.0f, 30.0f, 1.0f);
    // Only the drops are counted: without buffers the surface does not spread them.
    layer.Ripple().ReleaseBuffers();
    // Counts the cells whose velocity is not zero; the comparison adds 1 or 0 for each.
    const auto disturbed = [&] {
        int cells = 0;
        for (const RippleCell& cell : layer.Ripple().Cells())
            cells += cell.velocity != 0.0f;
        return cells;
    };
    // Drops fall at random places, so a fixed seed makes every run disturb the same cells.
    QuorrixSeedRandom(21);
    // The default rate is one drop every 2 s.
    const struct
    {
        // The steps build on each other, so their order matters. The interval is 1 / 0.5 = 2 s and
        // must be exceeded, not just reached: 2.0 drops nothing, 2.01 does and becomes the last
        // drop time. Going back to 1.0 moves that time to 1.0 without a drop; then 2.5 is 1.5 s
        // later and too soon, while 3.5 is 2.5 s later and drops again.
        const char* fault;
        float time;
        float lastDrop;
        int drops;
    } steps[] = {
        {"a drop before 2 s", 1.0f, 0.0f, 0},
        {"a drop at exactly 2 s", 2.0f, 0.0f, 0},
        {"no drop after more than 2 s", 2.01f, 2.01f, 1},
        {"a time going backwards only resets the last drop", 1.0f, 1.0f, 1},
        {"a second drop too soon", 2.5f, 1.0f, 1},
        {"no second drop", 3.5f, 3.5f, 2},
    };
    for (const auto& step : steps)
    {
        layer.AdvanceCamera(step.time);
        EXPECT_FLOAT_EQ(layer.LastDropTime(), step.lastDrop) << step.fault;
        EXPECT_EQ(disturbed() > 0, step.drops > 0) << step.fault;
        // One drop disturbs at most nine cells. This is an upper bound and not an exact count
        // because two drops may share cells.
        EXPECT_LE(disturbed(), 9 * step.drops) << step.fault;
    }
}

TEST(WaterRingDrops, ARateOfZeroNeverDrops)
{
    QN_WaterRingLight layer;
    layer.Ripple().BuildRefractionTable();
    layer.Ripple().Setup(1.0f, 40.0f, 30.0f, 1.0f);
    layer.dropRate.SetValue(0);
    // A rate of 0 has no finite interval, so even a million seconds must not bring a drop. The
    // buffers are kept here, as a surface at rest stays at rest.
    for (float t : {1.0f, 100.0f, 1e6f})
        layer.AdvanceCamera(t);
    EXPECT_EQ(layer.LastDropTime(), 0.0f);
    for (const RippleCell& cell : layer.Ripple().Cells())
        ASSERT_EQ(cell.velocity, 0.0f);
}

TEST(WaterRingLayer, ThePictureWithoutSizeGetsNoWater)
{
    QN_WaterRingLight layer;
    // Without a picture the width is 0, and a water sized by the picture's proportions would have
    // no finite size. The later calls must cope with the empty surface too: 5 s is well past the
    // drop interval, yet there is no cell to hit.
    layer.LoadBackground();
    EXPECT_EQ(layer.GetWidth(), 0u) << "precondition: no picture without a device";
    EXPECT_TRUE(layer.Ripple().Cells().empty()) << "a water of infinite width was set up";
    layer.AdvanceCamera(5.0f);
    layer.RestoreDeviceObjects();
    EXPECT_TRUE(layer.Ripple().Cells().empty());
}

TEST(WaterRingLayer, TheCaptureModeNeedsTheRenderTarget)
{
    QN_WaterRingLight layer;
    const struct
    {
        // Modes 2 and -1 show that the capture hangs on the value 1 itself and not on any value
        // other than 0.
        int mode;
        bool needs;
    } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases)
    {
        layer.mode.value = c.mode;
        EXPECT_EQ(layer.NeedsRenderTarget(), c.needs) << "mode " << c.mode;
    }
}

TEST(WaterRingLayer, AReadingObjectInModeZeroDrawsStretched)
{
    CurrentView current;
    for (int mode : {0, 1})
    {
        QN_WaterRingLight layer;
        layer.mode.value = mode;
        layer.SetPicturePosition(kPictureFill);
        layer.PushRenderTarget();
        // Mode 0 stretches the picture while the target is pushed, and the pop then sets "fit"; it
        // does not bring back the "fill" chosen before. Mode 1 leaves the position alone
        // throughout.
        EXPECT_EQ(layer.PicturePosition(), mode == 0 ? kPictureStretch : kPictureFill)
            << "mode " << mode << " while the target is pushed";
        layer.PopRenderTarget(false);
        EXPECT_EQ(layer.PicturePosition(), mode == 0 ? kPictureFit : kPictureFill)
            << "mode " << mode << " after the pop";
    }
}

TEST(WaterRingLayer, CollectsTheWholeView)
{
    QN_WaterRingLight layer;
    imagefx_test::ExpectCollectsTheWholeView(layer);
    // The plain base layer reports no rectangle, so covering the whole view is the water ring's
    // own doing.
    QN_2D_Light plain;
    std::vector<ViewRect> none;
    EXPECT_FALSE(plain.CollectRects(none));
    EXPECT_TRUE(none.empty());
}

TEST(WaterRingLayer, AViewWithoutAreaIsIgnored)
{
    CurrentView current;
    QN_WaterRingLight layer;
    layer.SetViewQuad(Rect(320, 200));
    // Either side being 0 is enough for the quad to be dropped; the last accepted view, 320 by
    // 200, stays in force.
    layer.SetViewQuad(Rect(0, 200));
    layer.SetViewQuad(Rect(320, 0));
    EXPECT_EQ(layer.ViewQuad().Width(), 320.0f);
    EXPECT_EQ(layer.ViewQuad().Height(), 200.0f);
}

TEST(WaterPass, OnePicturePixelKeepsOneTargetPixel)
{
    // The picture's 400 pixels span 40 units of water, so a unit is 10 pixels both ways and 300
    // pixels are 30 units. A target 800 wide therefore sees 80 units: left stays at -20 and right
    // moves to 60. One 600 high sees 60 units: top stays at 15 and bottom moves to -45.
    const struct
    {
        const char* fault;
        float targetWidth, targetHeight, pictureWidth, pictureHeight;
        WaterVolume volume;
    } cases[] = {
        {"a target of the picture's size sees exactly the water",
         400,
         300,
         400,
         300,
         {-20, 20, -15, 15}},
        {"a target twice as wide sees twice the water, from the left edge",
         800,
         300,
         400,
         300,
         {-20, 60, -15, 15}},
        {"a target twice as high sees twice the water, from the top",
         400,
         600,
         400,
         300,
         {-20, 20, -45, 15}},
    };
    for (const auto& c : cases)
    {
        const WaterVolume v =
            WaterVolumeFor(c.targetWidth, c.targetHeight, c.pictureWidth, c.pictureHeight, 40.0f);
        EXPECT_FLOAT_EQ(v.left, c.volume.left) << c.fault;
        EXPECT_FLOAT_EQ(v.right, c.volume.right) << c.fault;
        EXPECT_FLOAT_EQ(v.bottom, c.volume.bottom) << c.fault;
        EXPECT_FLOAT_EQ(v.top, c.volume.top) << c.fault;
    }
}

TEST(WaterPass, TheWaterLiesInTheViewAndFollowsTheCamera)
{
    const QN_WaterRingLight layer;
    const float w = 40.0f, h = 30.0f;
    D3DXMATRIX still, shifted, zoomed;
    D3DXMatrixIdentity(&still);
    // The camera moves the picture 10 pixels right; then doubles it and moves it 20 pixels.
    D3DXMatrixTranslation(&shifted, 10.0f, 0.0f, 0.0f);
    D3DXMatrixScaling(&zoomed, 2.0f, 2.0f, 1.0f);
    // The row-vector matrices keep the shift in x in _41. It is set after the scaling, so the 20
    // pixels are not doubled themselves.
    zoomed._41 = 20.0f;
    const struct
    {
        const char* fault;
        // A reference, so the three matrices have to be filled before use and outlive the table.
        const D3DXMATRIX& composed;
        float left, top, right, bottom;
    } cases[] = {
        {"without a camera the water fills the volume, first row at the top", still, -20, 15, 20,
         -15},
        {"the camera's shift moves the water", shifted, -10, 15, 30, -15},
        {"the camera's zoom scales the water around its offset", zoomed, 0, 15, 80, -45},
    };
    for (const auto& c : cases)
    {
        // The picture is 40 by 30 pixels and the water 40 by 30 units, so a pixel is one unit.
        // Zooming works from the picture's top left corner: its right edge goes to 2 * 40 + 20 =
        // 100 pixels, which is -20 + 100 = 80, and its bottom edge to 60 pixels, which is 15 - 60
        // = -45.
        const D3DXMATRIX world = WaterWorld(c.composed, layer.WaterView(), w, h, 40, 30);
        // The water lies flat at y = 0 with its rows along z. Its first row, at -h / 2, has to
        // come out at the top of the view.
        const D3DXVECTOR3 first = Transformed(D3DXVECTOR3(-w / 2, 0, -h / 2), world);
        const D3DXVECTOR3 last = Transformed(D3DXVECTOR3(w / 2, 0, h / 2), world);
        EXPECT_NEAR(first.x, c.left, 1e-4f) << c.fault;
        EXPECT_NEAR(first.y, c.top, 1e-4f) << c.fault;
        EXPECT_NEAR(last.x, c.right, 1e-4f) << c.fault;
        EXPECT_NEAR(last.y, c.bottom, 1e-4f) << c.fault;
        EXPECT_NEAR(first.z, -120.0f, 1e-4f) << c.fault << ": the eye is 120 above the water";
    }
}
