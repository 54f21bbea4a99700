// The layer's camera: it moves the view over the background picture, off (the picture stands
// still), random drift (the view, zoomed in, glides to random points and pauses now and then)
// or path (back and forth along points, each with its own travel time and zoom). It works in
// the picture's pixels and hands its result to the screen view.
#pragma once

#include "document/objects/FileLink.h"
#include "document/archive/SerialItem.h"
#include "document/params/TypedParameter.h"
#include "document/params/ScaledParams.h"
#include "document/paths/SmartPath.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class InArchive;
class OutArchive;
class ScreenView;
struct ViewQuadDesc;

class QNM_Camera : public QN_IOF_Item
{
public:
    enum Mode
    {
        kModeOff = 0,
        kModeDrift = 1,
        kModePath = 2,
    };
    static constexpr int kWrittenVersion = 3;

    QNM_Camera();
    // Parameters (assigned with notification), path points (shared) and the motion state.
    QNM_Camera& operator=(const QNM_Camera& other);
    QNM_Camera(const QNM_Camera&) = delete;

    // The fields of a record of the given version. False when the record is cut short.
    bool Read(InArchive& archive, int version);
    void Write(OutArchive& archive) const override;
    void WriteFields(OutArchive& archive) const;

    // The picture's visible part under the current mode, then the screen view's view quad.
    void ApplyView(ScreenView& view, const ViewQuadDesc& desc);
    // One motion step at the given seconds since the slide started.
    void Advance(ScreenView& view, float now);
    // Back at the start: the picture centre, or the first path point in path mode.
    void ResetMotion();
    // Starts the next motion segment at the given camera time.
    void NextTarget(float time);
    // 80 % of the picture's size, truncated; each extent notifies only when it changes.
    void SetFixedExtents(uint32_t width, uint32_t height);

    // The drift zoom used for the motion: a zoom that is not a positive number counts as 1, so
    // a bad document cannot divide by zero.
    float DriftZoom() const;

    MediaParamT<int> mode;
    UINTSclaleTo<float> zoom;
    MediaSpeedParam speed;
    // 1 while the slide shows this camera; not stored in the record.
    MediaParamTB<int> on;
    // Stored with the camera; the player does not draw it.
    QN_ImageFileLink pictureLink;
    MediaParamT<unsigned int> fixedWidth;
    MediaParamT<unsigned int> fixedHeight;
    CameraPath path;

    const D3DXVECTOR3& Start() const { return m_start; }
    const D3DXVECTOR3& Target() const { return m_target; }
    float SegmentStart() const { return m_segmentStart; }
    float SegmentEnd() const { return m_segmentEnd; }
    float StartZoom() const { return m_startZoom; }
    float TargetZoom() const { return m_targetZoom; }
    // The position and zoom of the last step.
    const D3DXVECTOR3& Position() const { return m_position; }
    float CurrentZoom() const { return m_currentZoom; }
    size_t Cursor() const { return m_cursor; }
    bool Forward() const { return m_forward; }

private:
    void NextDriftTarget();
    void NextPathTarget(float time);
    // The half-cosine ease of the current segment at camera time total, from 0 to 1.
    float Ease(float total) const;

    D3DXVECTOR3 m_start{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_target{0.0f, 0.0f, 0.0f};
    float m_startZoom = 1.0f;
    float m_targetZoom = 1.0f;
    float m_segmentStart = 0.0f;
    float m_segmentEnd = 0.0f;
    uint32_t m_pictureWidth = 0;
    uint32_t m_pictureHeight = 0;
    size_t m_cursor = 0;
    bool m_forward = true;
    D3DXVECTOR3 m_position{0.0f, 0.0f, 0.0f};
    float m_currentZoom = 1.0f;
};

// A camera record: the class name and version, then a default camera reads the fields. Null
// when the record is cut short.
std::unique_ptr<QNM_Camera> ReadCamera(InArchive& archive);
