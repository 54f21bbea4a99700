/*
 * Drives a camera over a picture with chosen clock times and checks where it looks, how far it
 * zooms and when a movement ends. Most motion tests build a rig, which joins a camera to the view
 * it moves, and then call Advance with the time of each frame; the camera's state carries over
 * from call to call. The storage tests write records into memory, in the current layout or field
 * by field in an older one, and read them back through one helper. No device is needed for any of
 * this.
 */
#include "show/view/Camera.h"

#include "document/archive/Archive.h"
#include "document/paths/PathPoints.h"
#include "document/maths/Random.h"
#include "show/view/ScreenView.h"
#include "tests/document/CountingListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// One stop of a camera path in picture pixels. The travel time is in seconds, and a zoomPercent of
// 100 means zoom 1.
struct PathPoint
{
    float x, y, travelTime;
    unsigned int zoomPercent;
};

// A camera switched on over a picture of the given size, in the given mode and with a path.
struct CameraRig
{
    // The mode, the path and the view are set before ResetMotion, so the motion starts from the
    // finished setup. Render target and back buffer have the picture's size, which lets the tests
    // state positions in picture pixels.
    CameraRig(int mode, uint32_t width, uint32_t height, const std::vector<PathPoint>& points = {})
    {
        camera.mode.value = mode;
        camera.on.value = 1;
        for (const PathPoint& p : points)
        {
            DX_CamPathPnt* point =
                camera.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(p.x, p.y, 0)), nullptr);
            point->TravelTime().value = p.travelTime;
            point->Zoom().value = p.zoomPercent;
        }
        ViewQuadDesc desc;
        desc.quad.SetRect(0, 0, static_cast<float>(width), static_cast<float>(height));
        desc.pictureWidth = width;
        desc.pictureHeight = height;
        desc.renderTarget = {width, height};
        desc.backBuffer = {width, height};
        camera.ApplyView(view, desc);
        camera.ResetMotion();
    }

    ScreenView view;
    QNM_Camera camera;
};

// A segment is one movement or pause of the camera. Its values are copied when it starts, because
// the camera overwrites them with the next one.
struct Segment
{
    float start, end;
    D3DXVECTOR3 target;
};

// Steps the camera in 0.1 s frames until it has started count segments.
std::vector<Segment> RunSegments(CameraRig& rig, size_t count)
{
    std::vector<Segment> segments;
    // A start before time 0 matches no real segment, so the one that starts at 0 is counted too.
    float lastStart = -1.0f;
    // The frame limit ends the loop if the camera stops starting segments. The list is then
    // shorter than asked for, so callers check its size first.
    for (int frame = 0; frame < 100000 && segments.size() < count; ++frame)
    {
        // The time is computed from the frame number, so rounding errors do not add up over a long
        // run.
        rig.camera.Advance(rig.view, frame * 0.1f);
        if (rig.camera.SegmentStart() != lastStart)
        {
            lastStart = rig.camera.SegmentStart();
            segments.push_back({lastStart, rig.camera.SegmentEnd(), rig.camera.Target()});
        }
    }
    return segments;
}

// This record serves two tests: one reads it whole and compares these values, the other cuts it at
// each byte. The picture link is left at its default, which the reading test also checks.
std::vector<uint8_t> WriteVersion3Record()
{
    QNM_Camera camera;
    camera.mode.value = QNM_Camera::kModePath;
    camera.fixedWidth.value = 640;
    camera.fixedHeight.value = 480;
    DX_CamPathPnt* point = camera.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(1, 2, 3)), nullptr);
    point->TravelTime().value = 7.5f;
    point->Zoom().value = 150;
    camera.zoom.SetValue(140);
    camera.speed.SetValue(100);
    QN_IOF_W stream;
    OutArchive archive(&stream);
    camera.Write(archive);
    return stream.Bytes();
}

// Older layouts are written field by field because the camera's own Write is used for version 3.
// The order is on value, zoom, speed and, from version 2, the picture link; there is no path or
// fixed size.
std::vector<uint8_t> WriteOldRecord(int version, int cameraOn)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    archive.WriteRecordHeader(u"QNM_Camera", version);
    stream.WriteInt(cameraOn);
    stream.WriteUInt(150); // zoom
    stream.WriteUInt(25);  // speed
    if (version >= 2)
        WriteFileLink(archive, QN_FileLink3(FileLinkValue{u"pic.png", 42}));
    return stream.Bytes();
}

// Reads one camera from the bytes and returns null when that fails. The position is stored in both
// cases and tells how far the reader got, so a caller can check that it stopped at the record's
// end.
std::unique_ptr<QNM_Camera> ReadBytes(const std::vector<uint8_t>& bytes, size_t* position)
{
    ResourceBuffer buffer(bytes.data(), bytes.size());
    QN_IOF_R stream(&buffer);
    InArchive archive(&stream);
    auto camera = ReadCamera(archive);
    *position = buffer.Position();
    return camera;
}
} // namespace

TEST(QNM_Camera, DriftTargetsKeepTheZoomedViewInsideThePicture)
{
    // A fixed seed repeats the same random choices on every run, so the share of pauses counted
    // below does not vary.
    QuorrixSeedRandom(12345);
    CameraRig rig(QNM_Camera::kModeDrift, 1000, 800);
    int pauses = 0;
    const int segments = 400;
    for (int i = 0; i < segments; ++i)
    {
        const D3DXVECTOR3 before = rig.camera.Target();
        // NextTarget is called directly, without frames in between. Starts 10 s apart leave room
        // for the longest segment of 7 s.
        rig.camera.NextTarget(i * 10.0f);
        const float length = rig.camera.SegmentEnd() - rig.camera.SegmentStart();
        // The exact comparison works because starts that are multiples of 10, and the same values
        // plus 0.5, have exact float forms in this range. No glide is this short.
        if (length == 0.5f)
        {
            ++pauses;
            EXPECT_EQ(rig.camera.Target(), before) << "a pause keeps the view still";
            continue;
        }
        EXPECT_GE(length, 5.0f) << "a glide lasts 5 to 7 s";
        EXPECT_LE(length, 7.0f) << "a glide lasts 5 to 7 s";
        // At zoom 1.2 the view shows 1000 / 1.2 = 833.33 pixels. Its centre must stay half of
        // that, 416.67, from either side, which gives 416.67 to 583.33; the limits allow a little
        // for rounding. The height works the same way with 800 / 1.2 = 666.67.
        EXPECT_GE(rig.camera.Target().x, 416.66f) << "zoom 1.2 over 1000 pixels";
        EXPECT_LE(rig.camera.Target().x, 583.34f) << "zoom 1.2 over 1000 pixels";
        EXPECT_GE(rig.camera.Target().y, 333.33f) << "zoom 1.2 over 800 pixels";
        EXPECT_LE(rig.camera.Target().y, 466.67f) << "zoom 1.2 over 800 pixels";
    }
    // Of 400 segments, more than 160 and fewer than 240 must be pauses.
    EXPECT_GT(pauses, segments * 4 / 10) << "about half the segments are pauses";
    EXPECT_LT(pauses, segments * 6 / 10) << "about half the segments are pauses";
    EXPECT_EQ(rig.view.VisibleWidth(), 833.0f) << "the visible part is the picture / zoom";
    EXPECT_EQ(rig.view.VisibleHeight(), 666.0f) << "truncated to whole pixels";
}

TEST(QNM_Camera, PathSegmentsLastTheTimeOfTheirLowerPoint)
{
    // The three travel times differ, so a duration shows which point it was taken from. The last
    // point's 4 s must not appear at all.
    CameraRig rig(QNM_Camera::kModePath, 1000, 800,
                  {{100, 100, 2, 100}, {500, 400, 3, 100}, {900, 700, 4, 100}});
    const std::vector<Segment> segments = RunSegments(rig, 6);
    ASSERT_EQ(segments.size(), 6u);
    const struct
    {
        const char* fault;
        float duration;
        float targetX;
    } expected[] = {
        {"0 -> 1 lasts point 0's time", 2, 500},
        {"1 -> 2 lasts point 1's time", 3, 900},
        {"2 -> 1 lasts point 1's time, not the last point's own", 3, 500},
        {"1 -> 0 lasts point 0's time", 2, 100},
        {"0 -> 1 again after the turn", 2, 500},
        {"1 -> 2 again", 3, 900},
    };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(segments[i].end - segments[i].start, expected[i].duration, 1e-3)
            << expected[i].fault;
        EXPECT_EQ(segments[i].target.x, expected[i].targetX) << expected[i].fault;
    }
    // A segment starts on the first frame that finds the previous one over, which can be one frame
    // of 0.1 s late. The tolerance is just above that.
    for (size_t i = 1; i < 6; ++i)
        EXPECT_NEAR(segments[i].start, segments[i - 1].end, 0.11) << "segments follow on";
}

TEST(QNM_Camera, PathZoomEasesBetweenPointZooms)
{
    CameraRig rig(QNM_Camera::kModePath, 1000, 800, {{0, 0, 4, 100}, {1000, 0, 4, 150}});
    // The ease is (1 - cos(pi x t / 4)) / 2 for a segment of 4 s. At 1 s it is (1 - 0.7071) / 2 =
    // 0.1464, so x is 146.4 of 1000 and the zoom is 1 + 0.5 x 0.1464 = 1.073.
    const struct
    {
        const char* fault;
        float now;
        float zoom;
        float x;
    } cases[] = {
        {"the first step starts the first segment", 0.0f, 1.0f, 0.0f},
        {"half way the half-cosine ease is at 0.5", 2.0f, 1.25f, 500.0f},
        {"a quarter of the way the ease is slow", 1.0f, 1.0f + 0.5f * 0.1464466f, 146.4466f},
    };
    for (const auto& c : cases)
    {
        // Each case needs a new camera, since Advance builds on earlier calls. The outer rig stays
        // untouched for the check of the way back.
        CameraRig fresh(QNM_Camera::kModePath, 1000, 800, {{0, 0, 4, 100}, {1000, 0, 4, 150}});
        // Steps of at most 0.2 s keep the camera time equal to the slide time.
        for (float t = 0.0f; t < c.now; t += 0.1f)
            fresh.camera.Advance(fresh.view, t);
        // The loop stops before c.now, so this step lands exactly on it. For a time of 0 it is the
        // only step.
        fresh.camera.Advance(fresh.view, c.now);
        EXPECT_NEAR(fresh.camera.CurrentZoom(), c.zoom, 1e-3) << c.fault;
        EXPECT_NEAR(fresh.camera.Position().x, c.x, 0.5) << c.fault;
    }
    // The run stops as soon as the second segment starts, so the zooms read below belong to the
    // way back.
    const std::vector<Segment> segments = RunSegments(rig, 2);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_FLOAT_EQ(rig.camera.StartZoom(), 1.5f) << "the way back starts at 150 %";
    EXPECT_FLOAT_EQ(rig.camera.TargetZoom(), 1.0f) << "and eases back to 100 %";
}

TEST(QNM_Camera, CameraTimeStepsAreClampedAndNeverNegative)
{
    // A raw speed of 50 is factor 1 and 100 is factor 2. With the clamp first, a gap of 3 s gives
    // 0.2 x 2 = 0.4; clamping the product would give 0.2. In the last row the steps are 0.1, 0 and
    // 0.1: the step to 0.15 is measured from 0.05 and not from the highest time seen.
    const struct
    {
        const char* fault;
        std::vector<float> times;
        unsigned int speedRaw;
        float total;
    } cases[] = {
        {"a 3 s frame gap advances by at most 0.2 s x speed", {0.0f, 3.0f}, 50, 0.2f},
        {"the clamp applies before the speed factor", {0.0f, 3.0f}, 100, 0.4f},
        {"time going backwards gives a step of 0", {0.0f, 0.1f, 0.05f}, 50, 0.1f},
        {"after going backwards the clock runs from the new time",
         {0.0f, 0.1f, 0.05f, 0.15f},
         50,
         0.2f},
    };
    for (const auto& c : cases)
    {
        CameraRig rig(QNM_Camera::kModeDrift, 1000, 800);
        rig.camera.speed.SetValue(c.speedRaw);
        for (float t : c.times)
            rig.camera.Advance(rig.view, t);
        EXPECT_NEAR(rig.camera.speed.Total(), c.total, 1e-5) << c.fault;
    }
}

TEST(QNM_Camera, DegenerateMotionStaysFinite)
{
    // NAN as the expected position marks a case where the result only has to be finite. The single
    // point carries a zoom of 200 % and the camera one of 120 %, so the zoom of 1 checked below
    // can come from neither.
    const struct
    {
        const char* fault;
        int mode;
        unsigned int zoomPercent;
        std::vector<PathPoint> points;
        float expectX, expectY;
    } cases[] = {
        {"a path of one point stays at it",
         QNM_Camera::kModePath,
         120,
         {{300, 200, 5, 200}},
         300,
         200},
        {"a path without points stays at the picture centre",
         QNM_Camera::kModePath,
         120,
         {},
         500,
         400},
        {"a travel time of 0 must not divide by zero",
         QNM_Camera::kModePath,
         120,
         {{0, 0, 0, 100}, {100, 0, 0, 100}},
         NAN,
         NAN},
        {"a drift zoom of 0 must not divide by zero", QNM_Camera::kModeDrift, 0, {}, NAN, NAN},
    };
    for (const auto& c : cases)
    {
        CameraRig rig(c.mode, 1000, 800, c.points);
        rig.camera.zoom.SetValue(c.zoomPercent);
        for (int frame = 0; frame < 200; ++frame)
            rig.camera.Advance(rig.view, frame * 0.1f);
        EXPECT_TRUE(std::isfinite(rig.camera.Position().x)) << c.fault;
        EXPECT_TRUE(std::isfinite(rig.camera.Position().y)) << c.fault;
        // This matrix element is the x translation, so a position that is not finite would also
        // reach the view through it.
        EXPECT_TRUE(std::isfinite(rig.view.Camera()._41)) << c.fault;
        if (!std::isnan(c.expectX))
        {
            EXPECT_EQ(rig.camera.Position().x, c.expectX) << c.fault;
            EXPECT_EQ(rig.camera.Position().y, c.expectY) << c.fault;
            EXPECT_EQ(rig.camera.CurrentZoom(), 1.0f) << c.fault << ": zoom 1 with < 2 points";
        }
    }
}

TEST(QNM_Camera, OffOrHiddenCameraUsesNoCameraMatrix)
{
    // Each row fails just one of the two conditions, which shows that the mode and the on value
    // can each keep the camera out.
    const struct
    {
        const char* fault;
        int mode;
        int on;
    } cases[] = {
        {"mode off", QNM_Camera::kModeOff, 1},
        {"a drift camera the slide does not show", QNM_Camera::kModeDrift, 0},
    };
    for (const auto& c : cases)
    {
        CameraRig rig(c.mode, 1000, 800);
        rig.camera.on.value = c.on;
        rig.camera.Advance(rig.view, 0.0f);
        EXPECT_FALSE(rig.view.CameraOn()) << c.fault;
    }
    // Without this opposite case, a view that never used a camera would pass the loop above.
    CameraRig moving(QNM_Camera::kModeDrift, 1000, 800);
    moving.camera.Advance(moving.view, 0.0f);
    EXPECT_TRUE(moving.view.CameraOn()) << "a shown drift camera moves the view";
}

TEST(QNM_Camera, FixedExtentsAreEightyPercentAndNotifyOnlyOnChange)
{
    QNM_Camera camera;
    CountingListener width;
    camera.fixedWidth.AppendListener(&width);
    // 1001 x 0.8 = 800.8 and 999 x 0.8 = 799.2 are both cut to whole pixels.
    camera.SetFixedExtents(1001, 999);
    EXPECT_EQ(camera.fixedWidth.value, 800u);
    EXPECT_EQ(camera.fixedHeight.value, 799u);
    EXPECT_EQ(width.calls, 1);
    // The input changes but the result does not: 1000 x 0.8 is 800 again. Notification therefore
    // depends on the stored value and not on the argument.
    camera.SetFixedExtents(1000, 999);
    EXPECT_EQ(width.calls, 1) << "an unchanged extent must not notify";
    // The listener is declared after the camera and so is destroyed first. It is removed before
    // that, so the camera keeps no pointer to it.
    camera.fixedWidth.RemoveListener(&width);
}

TEST(QNM_Camera, RecordsOfEveryVersionRead)
{
    size_t position = 0;
    const std::vector<uint8_t> v3 = WriteVersion3Record();
    const auto read3 = ReadBytes(v3, &position);
    ASSERT_TRUE(read3) << "version 3";
    // A reader that stops early or late would start whatever follows in the stream at the wrong
    // byte.
    EXPECT_EQ(position, v3.size()) << "the reader ends at the record's end";
    EXPECT_EQ(read3->mode.value, QNM_Camera::kModePath);
    EXPECT_EQ(read3->fixedWidth.value, 640u);
    EXPECT_EQ(read3->fixedHeight.value, 480u);
    ASSERT_EQ(read3->path.Points().size(), 1u);
    EXPECT_EQ(read3->path.Points()[0]->value, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(read3->path.Points()[0]->TravelTime().value, 7.5f);
    EXPECT_EQ(read3->path.Points()[0]->Zoom().value, 150u);
    EXPECT_FLOAT_EQ(read3->zoom.Result(), 1.4f);
    EXPECT_FLOAT_EQ(read3->speed.Result(), 2.0f) << "a stored speed still sets the speed factor";
    EXPECT_EQ(read3->pictureLink.Stamp(), 6) << "the default link is resource 6";

    // The on value is all an old record says about the mode, so any value but 0 becomes drift. The
    // stamp of 42 is the one WriteOldRecord stores; version 1 stores none, and the default of 6
    // remains.
    const struct
    {
        const char* fault;
        int version;
        int cameraOn;
        int mode;
        int64_t linkStamp;
    } old[] = {
        {"version 2: any non-zero on value is drift", 2, 5, QNM_Camera::kModeDrift, 42},
        {"version 2: zero is off", 2, 0, QNM_Camera::kModeOff, 42},
        {"version 1 has no picture link", 1, 1, QNM_Camera::kModeDrift, 6},
    };
    for (const auto& c : old)
    {
        const std::vector<uint8_t> bytes = WriteOldRecord(c.version, c.cameraOn);
        const auto camera = ReadBytes(bytes, &position);
        ASSERT_TRUE(camera) << c.fault;
        EXPECT_EQ(position, bytes.size()) << c.fault;
        EXPECT_EQ(camera->mode.value, c.mode) << c.fault;
        // The stored 150 is zoom 1.5, and the stored speed of 25 is 25 / 50 = 0.5.
        EXPECT_FLOAT_EQ(camera->zoom.Result(), 1.5f) << c.fault;
        EXPECT_FLOAT_EQ(camera->speed.Result(), 0.5f) << c.fault;
        EXPECT_EQ(camera->pictureLink.Stamp(), c.linkStamp) << c.fault;
        EXPECT_TRUE(camera->path.Points().empty()) << c.fault;
    }
}

TEST(QNM_Camera, TruncatedRecordsFailTheRead)
{
    const std::vector<uint8_t> full = WriteVersion3Record();
    // Each proper prefix is tried, from no bytes at all to one byte short. A cut at a field
    // boundary must fail as well, not just one inside a field.
    for (size_t cut = 0; cut < full.size(); ++cut)
    {
        const std::vector<uint8_t> bytes(full.begin(), full.begin() + cut);
        size_t position = 0;
        EXPECT_FALSE(ReadBytes(bytes, &position)) << "record cut at byte " << cut;
    }
}

TEST(QNM_Camera, AssignmentCopiesParametersPathAndMotion)
{
    CameraRig source(QNM_Camera::kModePath, 1000, 800, {{10, 20, 2, 100}, {30, 40, 3, 120}});
    // One step starts the first segment, so the source has a target and an end time that a new
    // camera would not have. Without it the comparisons below could pass with nothing copied.
    source.camera.Advance(source.view, 0.0f);
    QNM_Camera copy;
    CountingListener modeListener;
    // The listener is attached to the copy before the assignment. Its one call shows that the
    // assignment keeps the copy's own listeners and reports the new value to them.
    copy.mode.AppendListener(&modeListener);
    copy = source.camera;
    EXPECT_EQ(modeListener.calls, 1) << "parameters are assigned with notification";
    EXPECT_EQ(copy.mode.value, QNM_Camera::kModePath);
    ASSERT_EQ(copy.path.Points().size(), 2u);
    // The pointers are compared and not the coordinates, so a point edited through one camera
    // changes for the other too.
    EXPECT_EQ(copy.path.Points()[0], source.camera.path.Points()[0]) << "points are shared";
    EXPECT_EQ(copy.Target(), source.camera.Target()) << "the motion state is copied";
    EXPECT_EQ(copy.SegmentEnd(), source.camera.SegmentEnd());
    EXPECT_EQ(copy.Cursor(), source.camera.Cursor());
    copy.mode.RemoveListener(&modeListener);
}
