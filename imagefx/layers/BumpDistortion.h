// The flame layer's heat distortion: the captured slide drawn to the screen through a bump map
// that scrolls diagonally, so the picture shimmers as if seen through rising hot air (effect
// technique "BumpmapDistortLow2").
//
// The links, the parameters, the clock and the values sent to the effect are portable; the quad
// the slide is drawn on, the bump texture and the compiled effect are the device file's. Without
// a device there is no effect, and the distortion neither steps nor draws.
#pragma once

#include "document/objects/FileLink.h"
#include "document/params/ScaledParams.h"
#include "show/layer/Layer.h"

#include <cstdint>
#include <memory>

// What a step sends: "stenght", "Offset" and "bump_scale".
struct BumpDistortionValues
{
    float strength;
    float offset[2];
    float bumpScale[2];
};

class BumpDistortion
{
public:
    static constexpr int kBumpMapId = 62;
    static constexpr int kEffectId = 63;

    BumpDistortion();
    ~BumpDistortion();
    BumpDistortion(const BumpDistortion&) = delete;
    BumpDistortion& operator=(const BumpDistortion&) = delete;

    // Makes the quad (800 x 600 until SetSize), takes the bump map's current texture and the
    // compiled effect from the current document; whether there is an effect.
    bool LoadResources();
    // The quad spans the picture's width x height pixels; the bump map keeps its proportions
    // across it.
    void SetSize(uint32_t width, uint32_t height);
    // One step of the clock at time t (seconds), then the values sent; nothing without an
    // effect.
    void AdvanceTime(float t);
    // The captured slide through the effect, on the quad the renderer places as the current
    // screen view says; nothing without an effect or a slide.
    void Draw(QN_2D_Light& renderer, const TextureHolder& slide);

    // The clock's step alone: at most 0.2 s, times the speed; a time going backwards restarts
    // the step from it.
    void StepClock(float t);
    BumpDistortionValues Values() const;
    bool HasEffect() const;

    QN_ImageFileLink bumpMap;
    QN_HLSLEffectFile effectLink;
    MediaSpeedParam speed;
    UINTSclaleTo<float> strength;
    UINTSclaleTo<float> bumpScale;
    // The quad's height / width.
    float aspect = 1.0f;

private:
    struct Device;
    struct DeviceDeleter
    {
        void operator()(Device* device) const;
    };
    // The device halves: the values set on the effect, the quad's positions over the picture.
    void SendValues();
    void WriteQuad(uint32_t width, uint32_t height);

    std::unique_ptr<Device, DeviceDeleter> m_device;
};
