/*
 * Moves the view over a slide's picture, either drifting between random points or travelling along
 * a stored path. ApplyView comes first: it records the picture size and sets how much of the
 * picture is visible. ResetMotion then puts the motion at its start, and each Advance eases the
 * position between m_start and m_target, asking NextTarget for a new segment when the current one
 * has run out. Segment times are measured on the speed parameter's running total, not on the
 * caller's clock. Reading accepts three generations of records.
 */
#include "show/view/Camera.h"

#include "document/archive/Archive.h"
#include "document/paths/PathPoints.h"
#include "document/maths/Random.h"
#include "show/view/ScreenView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr unsigned int kDefaultZoomPercent = 120;
constexpr unsigned int kDefaultSpeed = 50;
constexpr int kPictureResourceId = 6;
constexpr float kPauseSeconds = 0.5f;
constexpr float kFixedExtentShare = 0.8f;

// A float as an unsigned extent: truncated, NaN and negatives 0, huge values the largest.
unsigned int ToExtent(float value)
{
    if (!(value > 0.0f))
        return 0;
    // The largest unsigned value rounds up to 4294967296 as a float, so whatever passes this test
    // fits the cast below, which would be undefined for larger values.
    if (value >= static_cast<float>(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(value);
}

float ZoomOfPoint(const DX_CamPathPnt& point)
{
    return static_cast<float>(point.Zoom().value) * 0.01f;
}

// A random offset from the centre that keeps a view zoomed by zoom inside the picture.
float DriftCoordinate(float zoom, float draw, float side)
{
    // The result is a picture coordinate. For a side of 1000 and a zoom of 1.25 the view is 800
    // wide: draw 0 gives 600, 0.5 gives 500 and 1 gives 400, so the view spans 200 to 1000 at one
    // end and 0 to 800 at the other. Zoom must not be 0; DriftZoom sees to that.
    return ((1.0f - zoom) * (draw * 2.0f - 1.0f) / zoom + 1.0f) * side * 0.5f;
}
} // namespace

QNM_Camera::QNM_Camera()
    : mode(kModeOff), zoom(kDefaultZoomPercent), speed(kDefaultSpeed), on(0), fixedWidth(0),
      fixedHeight(0)
{
    // With these factors the defaults come to a zoom of 1.2 (120 x 0.01) and a speed of 1.0 (50 x
    // 0.02).
    zoom.SetMapping(0.01f, 0.0f);
    speed.SetMapping(0.02f, 0.0f);
    pictureLink.SetValueQuietly(QN_FileLink3(kPictureResourceId, kBuiltInModule).Value());
}

// Settings are passed on value by value, so the parameters of this camera stay its own objects.
// The state of the motion is copied as well: segment, cursor, direction and position.
QNM_Camera& QNM_Camera::operator=(const QNM_Camera& other)
{
    if (this == &other)
        return *this;
    mode.SetValue(other.mode.value);
    zoom.SetValue(other.zoom.value);
    speed.SetValue(other.speed.value);
    on.SetValue(other.on.value);
    // The link's listeners hear of it only when the picture really differs.
    if (pictureLink.Value() != other.pictureLink.Value())
    {
        pictureLink.SetValueQuietly(other.pictureLink.Value());
        pictureLink.Notify(nullptr);
    }
    fixedWidth.SetValue(other.fixedWidth.value);
    fixedHeight.SetValue(other.fixedHeight.value);
    path.Points() = other.path.Points();
    path.Notify(nullptr);
    m_start = other.m_start;
    m_target = other.m_target;
    m_startZoom = other.m_startZoom;
    m_targetZoom = other.m_targetZoom;
    m_segmentStart = other.m_segmentStart;
    m_segmentEnd = other.m_segmentEnd;
    m_pictureWidth = other.m_pictureWidth;
    m_pictureHeight = other.m_pictureHeight;
    m_cursor = other.m_cursor;
    m_forward = other.m_forward;
    m_position = other.m_position;
    m_currentZoom = other.m_currentZoom;
    return *this;
}

// Version 3 stores a mode, the fixed extents and a path; older records store one on/off number
// instead, where anything but 0 means drift. Zoom and speed follow in all versions, and the
// picture link from version 2 on, so version 1 keeps the link set by the constructor. After a
// failure the camera may be partly filled; ReadCamera discards it.
bool QNM_Camera::Read(InArchive& archive, int version)
{
    if (version >= 3)
    {
        int storedMode = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        if (!archive->ReadInt(storedMode) || !archive->ReadUInt(width) ||
            !archive->ReadUInt(height) || !ReadCamPathPoints(archive, path.Points()))
            return false;
        mode.value = storedMode;
        fixedWidth.value = width;
        fixedHeight.value = height;
        path.Notify(nullptr);
    }
    else
    {
        int cameraOn = 0;
        if (!archive->ReadInt(cameraOn))
            return false;
        mode.SetValue(cameraOn != 0 ? kModeDrift : kModeOff);
    }
    unsigned int zoomPercent = 0;
    unsigned int speedRaw = 0;
    if (!archive->ReadUInt(zoomPercent) || !archive->ReadUInt(speedRaw))
        return false;
    zoom.SetValue(zoomPercent);
    // Stored without telling anyone; the speed's own result follows the raw value.
    speed.value = speedRaw;
    speed.OnChanged(nullptr);
    return version < 2 || ReadFileLink(archive, pictureLink);
}

void QNM_Camera::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QNM_Camera", kWrittenVersion);
    WriteFields(archive);
}

// Fields go out in the order Read expects from version 3. The on switch is not part of the record.
void QNM_Camera::WriteFields(OutArchive& archive) const
{
    archive->WriteInt(mode.value);
    archive->WriteUInt(fixedWidth.value);
    archive->WriteUInt(fixedHeight.value);
    WriteCamPathPoints(archive, path.Points());
    archive->WriteUInt(zoom.value);
    archive->WriteUInt(speed.value);
    WriteFileLink(archive, pictureLink);
}

float QNM_Camera::DriftZoom() const
{
    const float z = zoom.Result();
    // ApplyView and DriftCoordinate divide by this value, so a zero, negative or non-finite zoom
    // counts as 1, which shows the whole picture.
    return std::isfinite(z) && z > 0.0f ? z : 1.0f;
}

void QNM_Camera::ApplyView(ScreenView& view, const ViewQuadDesc& desc)
{
    // Kept even when the camera is off, since ResetMotion, Advance and the drift targets all work
    // from this size.
    m_pictureWidth = desc.pictureWidth;
    m_pictureHeight = desc.pictureHeight;
    float visibleWidth = static_cast<float>(desc.pictureWidth);
    float visibleHeight = static_cast<float>(desc.pictureHeight);
    if (on.value != 0 && desc.picturePosition != kPictureExact)
    {
        if (mode.value == kModeDrift)
        {
            // A drift shows a smaller part of the picture: 1000 x 800 at 120 percent gives 833 x
            // 666, with fractions cut off.
            visibleWidth = static_cast<float>(ToExtent(visibleWidth / DriftZoom()));
            visibleHeight = static_cast<float>(ToExtent(visibleHeight / DriftZoom()));
        }
        else if (mode.value == kModePath)
        {
            visibleWidth = static_cast<float>(fixedWidth.value);
            visibleHeight = static_cast<float>(fixedHeight.value);
        }
    }
    view.SetViewQuad(desc, visibleWidth, visibleHeight);
}

void QNM_Camera::ResetMotion()
{
    m_start = m_target = D3DXVECTOR3(m_pictureWidth * 0.5f, m_pictureHeight * 0.5f, 0.0f);
    m_startZoom = m_targetZoom = 1.0f;
    // An end of 0 makes the first Advance with a total of 0 or more choose a target at once.
    m_segmentStart = m_segmentEnd = 0.0f;
    m_cursor = 0;
    if (mode.value == kModePath && !path.Points().empty())
    {
        // A path starts on its first point with that point's zoom instead of the picture's centre.
        const DX_CamPathPnt& first = *path.Points().front();
        m_start = m_target = first.value;
        m_startZoom = m_targetZoom = ZoomOfPoint(first);
    }
    m_forward = true;
}

float QNM_Camera::Ease(float total) const
{
    const float span = m_segmentEnd - m_segmentStart;
    // A segment without duration (a travel time of 0) is over at once.
    const float fraction =
        span > 0.0f ? std::clamp((total - m_segmentStart) / span, 0.0f, 1.0f) : 1.0f;
    // A half cosine wave, slow at both ends: a quarter of the time covers about 0.15 of the way,
    // half the time 0.5.
    return (1.0f - std::cos(D3DX_PI * fraction)) * 0.5f;
}

void QNM_Camera::Advance(ScreenView& view, float now)
{
    // The speed's clock also advances while the camera is off, as this comes before the early
    // return.
    speed.Advance(now);
    const float total = speed.Total();
    if (mode.value == kModeOff || on.value == 0)
    {
        m_currentZoom = 1.0f;
        view.SetCameraView(m_pictureWidth, m_pictureHeight, m_position.x, m_position.y, 1.0f,
                           false);
        return;
    }
    // At most one segment is started per call, and it begins at the current total. After a long
    // gap the camera therefore does not race through the targets it missed.
    if (total >= m_segmentEnd)
        NextTarget(total);
    const float t = Ease(total);
    m_position = m_start + (m_target - m_start) * t;
    // A path of fewer than two points has nothing to interpolate, so its zoom stays 1.
    const bool pathZoom = mode.value == kModePath && path.Points().size() >= 2;
    m_currentZoom = pathZoom ? m_startZoom + (m_targetZoom - m_startZoom) * t : 1.0f;
    view.SetCameraView(m_pictureWidth, m_pictureHeight, m_position.x, m_position.y, m_currentZoom,
                       true);
}

void QNM_Camera::NextTarget(float time)
{
    // The new segment begins at the old target, where easing ended, so the view does not jump.
    m_start = m_target;
    m_startZoom = m_targetZoom;
    m_segmentStart = time;
    if (mode.value == kModeDrift)
        NextDriftTarget();
    else if (mode.value == kModePath)
        NextPathTarget(time);
}

void QNM_Camera::NextDriftTarget()
{
    // On this outcome the target stays equal to the start, and the camera rests for half a unit of
    // the speed's total before it tries again.
    if (!QuorrixRandOdd())
    {
        m_segmentEnd = m_segmentStart + kPauseSeconds;
        return;
    }
    const float z = DriftZoom();
    // The draws are separate statements to fix their order: x, y, then the duration. Swapping them
    // would give another path for the same random sequence.
    const float drawX = QuorrixRandUnit();
    const float drawY = QuorrixRandUnit();
    m_target.x = DriftCoordinate(z, drawX, static_cast<float>(m_pictureWidth));
    m_target.y = DriftCoordinate(z, drawY, static_cast<float>(m_pictureHeight));
    // A draw between 0 and 1 makes the move last 5 to 7 units.
    m_segmentEnd = QuorrixRandUnit() * 2.0f + 5.0f + m_segmentStart;
}

// Walks the points to and fro. With three points the cursor goes 0, 1, 2, 1, 0, and the stretch
// between two neighbours takes the travel time of the lower-numbered one in both directions.
void QNM_Camera::NextPathTarget(float time)
{
    const auto& points = path.Points();
    // Here the target and the segment's end stay as they are, so the camera stands still. The size
    // check also keeps the subtraction of 2 below from wrapping around.
    if (points.size() < 2 || m_cursor >= points.size())
        return;
    // A cursor at the first point always leads forward, even after the points changed.
    if (m_cursor == 0)
        m_forward = true;
    if (m_forward)
    {
        m_segmentEnd = points[m_cursor]->TravelTime().value + time;
        ++m_cursor;
    }
    else
    {
        --m_cursor;
        m_segmentEnd = points[m_cursor]->TravelTime().value + time;
    }
    // Stepping past the last point turns the walk round: with three points the cursor went from 2
    // to 3 and is set to 1. The end is computed again because the time taken above belonged to the
    // last point, not to this stretch.
    if (m_cursor >= points.size())
    {
        m_forward = false;
        m_cursor = points.size() - 2;
        m_segmentEnd = points[m_cursor]->TravelTime().value + m_segmentStart;
    }
    if (m_cursor == 0)
        m_forward = true;
    m_target = points[m_cursor]->value;
    m_targetZoom = ZoomOfPoint(*points[m_cursor]);
}

// Takes 80 percent of each side as the visible extent for path mode: 1920 x 1080 gives 1536 x 864.
void QNM_Camera::SetFixedExtents(uint32_t width, uint32_t height)
{
    fixedWidth.SetValue(ToExtent(static_cast<float>(width) * kFixedExtentShare));
    fixedHeight.SetValue(ToExtent(static_cast<float>(height) * kFixedExtentShare));
}

std::unique_ptr<QNM_Camera> ReadCamera(InArchive& archive)
{
    int version = 0;
    if (!archive.ReadRecordHeader(version))
        return nullptr;
    auto camera = std::make_unique<QNM_Camera>();
    if (!camera->Read(archive, version))
        return nullptr;
    return camera;
}
