// The flame layer (QN_FlameLight): flames burn over the lower part of the slide's picture, drawn
// by an embedded fire effect through its technique "AsEffect" on a quad of the layer's own, and
// a heat distortion can make the whole slide shimmer: the slide is captured in the layer's
// render target and drawn to the screen through a scrolling bump map.
//
// The record, the switches, the fire quad's placement and the clocks are portable; the render
// states, the fire quad, the fire's draw on it and the distortion's pass before the borders are
// the device file's.
#pragma once

#include "imagefx/fire/FireEffect.h"
#include "imagefx/layers/BumpDistortion.h"
#include "show/layer/Layer.h"

#include <cstdint>
#include <memory>

struct FlameDevice;

// Where the fire quad lies over a picture of width x height pixels: across the whole width and
// 65 % of the height, its bottom at the picture's bottom edge moved down by the offset's raw
// value x 0.5 % of the height.
struct FireQuadSpan
{
    float width;
    float top;
    float bottom;
};
FireQuadSpan FireQuadFor(uint32_t width, uint32_t height, unsigned int offsetRaw);

class QN_FlameLight : public QN_2D_Light
{
public:
    static constexpr int kVersion = 2;
    // From version 2 the record embeds the fire effect's whole record.
    static constexpr int kFireRecordVersion = 2;
    static constexpr int kFirePatternId = 7;
    static constexpr int kFireNoiseId = 8;

    // The fire draws the module's flame picture 7 bent by its noise picture 8.
    QN_FlameLight();
    ~QN_FlameLight() override;

    void Write(OutArchive& archive) const override;
    // The record body after its header: the switches, the offset, the distortion's links and
    // values, the fire (its whole record, or before version 2 its speed and two links not used
    // any more), then the layer's own record. False when the stream fails.
    bool Read(InArchive& archive, int version);

    // The base's load, the fire quad, the distortion's resources (without its effect the
    // distortion is switched off), the placement, then the fire takes its effect and pictures.
    void LoadBackground() override;
    void RestoreDeviceObjects() override;
    // With the distortion on: the captured slide through the distortion; then the borders
    // unless skipped. A push that found no target captured nothing: the slide was drawn to the
    // screen as it is, and no empty capture is drawn over it.
    void DrawBorders(bool skip) override;
    // The picture, then the fire over it while the fire is switched on.
    void DrawBackground(bool keep) override;
    // The fire's clock, the camera, the distortion's clock.
    void AdvanceCamera(float seconds) override;
    bool CollectRects(std::vector<ViewRect>& rects) override;
    // Any value other than 0 switches the distortion on.
    bool NeedsRenderTarget() const override { return Distorts(); }
    // The base's reload, then the distortion and the fire quad over the picture.
    void ReloadBackground() override;

    QN_FireFX& Fire() { return m_fire; }
    const QN_FireFX& Fire() const { return m_fire; }
    BumpDistortion& Distortion() { return m_distortion; }
    const BumpDistortion& Distortion() const { return m_distortion; }

    // Non-zero: the fire is drawn over the picture.
    MediaParamT<int> fireSwitch{1};
    // Non-zero: the heat distortion; 0 once the distortion's effect cannot be had.
    MediaParamT<int> distortionSwitch{1};
    // Moves the fire down by raw x 0.5 % of the picture's height.
    MediaParamT<unsigned int> fireOffset{0};

private:
    bool Distorts() const { return distortionSwitch.value != 0; }
    void WriteFields(OutArchive& archive) const;
    bool ReadDistortion(InArchive& archive);
    bool ReadFire(InArchive& archive, int version);
    // The device halves: the fire quad's buffer, its placement and the fire drawn on it.
    void CreateFireQuad();
    void PlaceFireQuad();
    void DrawFire();

    QN_FireFX m_fire;
    BumpDistortion m_distortion;
    struct DeviceDeleter
    {
        void operator()(FlameDevice* device) const;
    };
    std::unique_ptr<FlameDevice, DeviceDeleter> m_device;
};
