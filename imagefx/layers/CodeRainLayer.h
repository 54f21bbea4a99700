// The code-rain layer: columns of glyphs rain down over the slide's picture. The simulation
// (imagefx/layers/CodeRain.h) takes one step per drawn frame and is written into one quad per
// cell; the picture can stay under the rain, be replaced by black while the glyphs take their
// brightness from the picture's luminance, or not be drawn at all.
//
// The record, the parameters, the grid and the frame's vertices are portable; the glyph sheet,
// the luminance copy of the picture and the quad batch are the device file's.
#pragma once

#include "document/params/ColourParams.h"
#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "imagefx/layers/CodeRain.h"
#include "show/layer/Layer.h"

#include <memory>
#include <vector>

struct CodeRainDevice;

// The glyphs of a vertical sheet of the given size: height / width + 2, at most 255 (what a
// cell's glyph byte holds). A sheet without width (none could be loaded) gives 2, and the rain
// draws nothing.
int32_t GlyphCountOfSheet(uint32_t width, uint32_t height);

// What the rain's vertex colours are made of.
struct RainColours
{
    uint32_t glyphColour = 0; // COLORREF
    uint32_t headColour = 0;  // COLORREF
    float opacity = 1.0f;
    // Background mode 1: the picture's 256 x 256 luminance, which lights the glyphs that are
    // not bright; empty otherwise.
    const std::vector<float>* luminance = nullptr;
    int32_t columns = 1, rows = 1;
};

// A glyph's vertex colour: the head colour for bright glyphs, the glyph colour otherwise, with
// the opacity as alpha (halved for dim ones, the luminance times the opacity for the not bright
// ones in background mode 1), masked by the quad's colour mask.
uint32_t RainVertexColour(const GlyphQuad& quad, const RainColours& colours);

class QN_MatrixCodeLight : public QN_2D_Light
{
public:
    static constexpr int kVersion = 2;
    static constexpr int kDefaultSheetId = 40;
    static constexpr int kBackgroundPicture = 0;
    static constexpr int kBackgroundLuminance = 1;

    QN_MatrixCodeLight();
    ~QN_MatrixCodeLight() override;

    void Write(OutArchive& archive) const override;
    // The record body after its header: the nine values, the glyph sheet from version 2, then
    // the layer's own record. False when the stream fails.
    bool Read(InArchive& archive, int version);

    void LoadBackground() override;
    void RestoreDeviceObjects() override;
    void DrawBackground(bool keep) override;
    // Only keeps the time: the camera and the rain move when the background is drawn.
    void AdvanceCamera(float seconds) override;
    void SetPicturePosition(int mode) override;
    void DrawScreenQuad(const ImageQuad& quad) override;
    bool CollectRects(std::vector<ViewRect>& rects) override;
    void ReloadBackground() override;

    // One step of the rain and its quads written, at the time given: the camera advances, the
    // columns step and spawn, every quad takes the next glyph.
    void RainFrame(float seconds);
    // A fresh grid over the layer frame at the cell size (at least 1), and its quads.
    void SetCellSize(unsigned int size);
    // One quad per cell of the layer frame.
    uint32_t QuadCount() const { return m_quadCount; }
    const CodeRainConfig& Settings() const { return m_settings; }
    const CodeRainCursor* Cursor() const { return m_cursor.get(); }
    // Four vertices per quad, as the last frame wrote them.
    const std::vector<DX_V::PCT>& FrameVertices() const { return m_vertices; }
    const std::vector<float>& Luminance() const { return m_luminance; }
    // The opacity's alpha factor: raw values above 100 give none rather than a wrapped alpha.
    float OpacityFactor() const;

    MediaParamT<unsigned int> cellSize{16};
    MediaParamT<unsigned int> speed{20};
    MediaParamT<unsigned int> specialCells{50};
    MediaParamT<int> flicker{0};
    MediaParamT<int> backgroundMode{kBackgroundPicture};
    MediaParamT<int> startMode{2};
    SmartCOLORREF glyphColour{0};
    SmartCOLORREF headColour{0};
    UINTSclaleTo<float> opacity{0};
    QN_ImageFileLink glyphSheet;

protected:
    // The settings the next grid is built from, for the sheet's glyph count (the device half
    // sets it from the loaded sheet).
    void SetGlyphCount(int32_t count) { m_settings.glyphCount = count; }
    // A copy of the picture's luminance, from 256 x 256 pixels of 0xAARRGGBB (null: the copy
    // failed, the map is all 0).
    void TakeLuminance(const uint8_t* pixels, uint32_t pitch);

private:
    void WriteFields(OutArchive& archive) const;
    // The load's sequence of grids, each setting taken in turn.
    void ApplySettings();
    // A fresh, empty grid over the layer frame and a cursor at its first cell.
    void RebuildGrid();
    // One quad per cell of the layer frame (the batch is made again).
    void UpdateQuadCount();
    RainColours Colours() const;
    // Mode 0 frees the map, mode 1 takes the picture's, other modes keep it.
    void BuildLuminanceMap();

    // The device halves: the glyph sheet into the batch, the picture's luminance, the batch's
    // size and vertices, and the frame's draw under the background mode.
    void LoadGlyphSheet();
    void ReadPictureLuminance();
    void ResizeQuadBatch();
    void UploadQuads();
    void DrawRainOver(bool keep);

    CodeRainConfig m_settings;
    std::unique_ptr<CodeRainCursor> m_cursor;
    std::vector<float> m_luminance;
    std::vector<DX_V::PCT> m_vertices;
    uint32_t m_quadCount = 0;
    float m_frameTime = 0.0f;
    struct DeviceDeleter
    {
        void operator()(CodeRainDevice* device) const;
    };
    std::unique_ptr<CodeRainDevice, DeviceDeleter> m_device;
};
