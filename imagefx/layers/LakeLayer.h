// The lake layer: the lower part of the slide's picture becomes a lake that mirrors the band
// above the horizon. The mirror is drawn through the fixed-function bump-environment stage with
// a wave bump map whose 2 x 2 matrix turns over time; a tint in the lake colour darkens the water
// towards the viewer and a thin haze band softens the shoreline.
//
// The wave bump map is the V8U8 normal map of the program's own wave picture ("DDS" 2), or the
// texture the document stores under the layer's key. The record, the parameters, the geometry
// and the clock are portable; the textures, buffers and passes are the device file's.
#pragma once

#include "document/params/ColourParams.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "document/resources/ResourceKeys.h"
#include "imagefx/layers/LakeSurface.h"
#include "show/layer/Layer.h"

#include <memory>

struct LakeDevice;

class FakeLake2D : public QN_2D_Light
{
public:
    static constexpr int kVersion = 2;
    // The lake's colour as a COLORREF: red 0x00, green 0x80, blue 0x40.
    static constexpr COLORREF kDefaultColour = 0x00408000;

    FakeLake2D();
    ~FakeLake2D() override;

    void Write(OutArchive& archive) const override;
    // The record body after its header: the ten values from version 2, the key (every version),
    // then the layer's own record. False when the stream fails.
    bool Read(InArchive& archive, int version);

    void DrawIndexedQuad(IndexedQuadItem& item, int setupValue, int furtherValue) override;
    void LoadBackground() override;
    void RestoreDeviceObjects() override;
    void DrawBackground(bool keep) override;
    void AdvanceCamera(float seconds) override;
    bool CollectRects(std::vector<ViewRect>& rects) override;
    void ReloadBackground() override;

    // b, and whether the picture gets a lake at all.
    float Fraction() const { return LakeFraction(lakeFraction.value); }
    bool DrawsLake() const;
    const LakeVertices& MeshVertices() const { return m_vertices; }
    const BumpMatrix2& BumpMatrix() const { return m_bumpMatrix; }
    // The tint's alphas along the lake's near edge and at the horizon.
    float TintAlphaNear() const { return tintAlpha.Result(); }
    float TintAlphaHorizon() const { return (1.0f - tintFade.Result()) * tintAlpha.Result(); }
    bool FirstLoad() const { return m_firstLoad; }

    UINTSclaleTo<float> waveExtent{100};
    MediaSpeedParam speed{50};
    UINTSclaleTo<float> lakeFraction{25};
    UINTSclaleTo<float> fadeAlpha{100};
    UINTSclaleTo<float> tintAlpha{31};
    UINTSclaleTo<float> tintFade{58};
    MediaParamT<unsigned int> waveAmplitude{25};
    MediaParamT<unsigned int> hazeHeight{7};
    MediaParamT<int> mirrorSize{1};
    SmartCOLORREF lakeColour{kDefaultColour};
    RenderTextureKey key;

private:
    void WriteFields(OutArchive& archive) const;
    // The mirror quad's geometry and the mesh's positions for the loaded picture.
    void SetMirrorGeometry();

    // The device halves: the mesh buffer, the colour quads, the wave texture, the mirror copy,
    // the stored texture and the bump pass.
    void InitMesh();
    void UploadMesh();
    void MakeColourQuads();
    void SetColourQuadRGB();
    void BuildWaveTexture();
    void MakeMirrorCopy();
    void TakeStoredBumpTexture();
    void StoreBumpTexture() const;
    void SetupBumpPass();

    LakeVertices m_vertices{};
    MirrorGeometry m_mirror{};
    BumpMatrix2 m_bumpMatrix{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_firstLoad = true;
    struct DeviceDeleter
    {
        void operator()(LakeDevice* device) const;
    };
    std::unique_ptr<LakeDevice, DeviceDeleter> m_device;
};
