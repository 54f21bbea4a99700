// The wave effect (QN_WavesFX): parallel waves running across the picture in the direction of
// an angle, their height following the object's time line.
#pragma once

#include "document/params/ScaledParams.h"
#include "imagefx/base/ImageEffect.h"

// "time" of both wave effects: the running time x 0.08.
float WaveEffectTime(float runningTime);

// What QN_WavesFX sends to its compiled effect.
struct WaveParameters
{
    float direction[2];  // "direction": the opposite of the wave direction
    float directionN[2]; // "direction_n": the wave normal, along which the picture is shifted
    float frequency;     // "frequency" = 1 / wavelength
    float amplitude;     // "amplitude" = amplitude x intensity
    float time;          // "time" = running time x 0.08
};

class QN_WavesFX : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kBuiltInEffectId = 77;
    static constexpr unsigned int kDefaultSpeedRaw = 25;
    static constexpr unsigned int kDefaultAmplitudeRaw = 50;
    static constexpr unsigned int kDefaultWavelengthRaw = 50;
    static constexpr float kAmplitudeStep = 0.00025f;
    static constexpr float kWavelengthStep = 0.0005f;
    static constexpr float kWavelengthOffset = 0.001f;

    // The built-in effect 77 at speed 25, the vectors of angle 0.
    QN_WavesFX();
    // Copies the base, both scaled parameters, the angle and reverse; binds listeners of its
    // own and recomputes the vectors, so that values read without notification take effect in
    // the clone.
    QN_WavesFX(const QN_WavesFX& other);
    QN_WavesFX& operator=(const QN_WavesFX&) = delete;

    void Write(OutArchive& archive) const override;
    // Amplitude, wavelength, angle and reverse, then the base header and body. No field
    // depends on the version.
    bool Read(InArchive& archive, int version);

    // The wave parameters, then the shared draw.
    void ApplyEffect(QN_2D_Light& layer) override;
    std::unique_ptr<QN_FX_Constructor> Clone() const override;

    // Wave direction := (1, 0) turned against the angle; the normal := (0, 1) turned the same
    // way, or with reverse set (-1, 0), the opposite of the wave direction.
    void UpdateVectors();
    // What ApplyEffect sends at the time line's intensity.
    WaveParameters Parameters(float intensity) const;

    // The wave height at full intensity, in picture heights.
    UINTSclaleTo<float> amplitude{kDefaultAmplitudeRaw};
    UINTSclaleTo<float> wavelength{kDefaultWavelengthRaw};
    // The direction of travel in degrees.
    MediaParamT<unsigned int> angle{0};
    MediaParamT<int> reverse{0};

    const D3DXVECTOR4& WaveDirection() const { return m_direction; }
    const D3DXVECTOR4& WaveNormal() const { return m_normal; }

private:
    static void OnGeometryChanged(QN_WavesFX* effect);
    void SetMappings();
    // Binds the two listeners that keep the vectors following the angle and reverse.
    void ListenToGeometry();

    ControlList<QN_WavesFX> m_listeners{this};
    D3DXVECTOR4 m_direction{1.0f, 0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 m_normal{0.0f, 1.0f, 0.0f, 0.0f};
};
