/*
 * Loads, stores and draws a rain of glyphs over a layer's picture. Loading copies the parameters
 * into m_settings, from which each grid is built, and sizes one quad per grid cell; the grid and
 * the quads must therefore be renewed together when the frame or cell size changes. A frame takes
 * two calls: AdvanceCamera keeps the seconds, then DrawBackground passes them to RainFrame, which
 * steps the grid, walks it with the cursor and fills m_vertices for the upload. Colours and
 * opacity skip m_settings and are read from the parameters on each frame.
 */
#include "imagefx/layers/CodeRainLayer.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/maths/Truncation.h"
#include "document/params/ColourParams.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"

#include <algorithm>
#include <climits>

namespace
{
const qvi_string kClassName = u"QN_MatrixCodeLight";
constexpr int kSheetVersion = 2;
constexpr float kOpacityScale = -0.01f;
constexpr float kOpacityOffset = 1.0f;
constexpr unsigned int kMinSpeed = 1;
constexpr unsigned int kMaxSpeed = 100;
constexpr int32_t kGlyphsBesideTheSheet = 2;

// Registration is a side effect of initialising this constant. It has to stay below kClassName,
// because constants of one file that need run-time initialisation are set up in the order they are
// declared.
const bool g_codeRainRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT_II<QN_MatrixCodeLight, QN_2D_Light>>(
        GetLayerClassRegistry(), kClassName);

// Values too large for int32_t stop at INT32_MAX instead of turning negative: 4294967295 gives
// 2147483647, not -1.
int32_t ToInt32(unsigned int value)
{
    return static_cast<int32_t>(std::min<unsigned int>(value, INT32_MAX));
}

// The layer frame's picture size, which the grid covers.
void FrameSize(int32_t& width, int32_t& height)
{
    const LayerFrame& frame = GetCurrentLayerFrame();
    width = std::max(frame.pictureWidth, 0);
    height = std::max(frame.pictureHeight, 0);
}
} // namespace

int32_t GlyphCountOfSheet(uint32_t width, uint32_t height)
{
    if (width == 0)
        return kGlyphsBesideTheSheet;
    // A sheet of 32 by 1024 gives 32 cells and so a count of 34. The cells are capped at 253
    // before the 2 is added, which keeps the sum within 255.
    const uint32_t cells = height / width;
    return static_cast<int32_t>(
        std::min<uint32_t>(cells, CodeRainGrid::kMaxGlyphs - kGlyphsBesideTheSheet) +
        kGlyphsBesideTheSheet);
}

uint32_t RainVertexColour(const GlyphQuad& quad, const RainColours& colours)
{
    float alpha = colours.opacity;
    if (quad.style == GlyphQuad::kDim)
        alpha = colours.opacity * 0.5f;
    const std::vector<float>* map = colours.luminance;
    if (map && !map->empty() && quad.style != GlyphQuad::kBright)
    {
        // Scales the cell position to the map. With 45 rows, row 44 reads map row 256 * 44 / 45 =
        // 250; as a cell's row stays below the row count, the result stays below 256. The
        // luminance alpha replaces the one set above, so dim glyphs are not halved here.
        const int64_t row = int64_t(kLuminanceSide) * quad.row / std::max(colours.rows, 1);
        const int64_t column = int64_t(kLuminanceSide) * quad.column / std::max(colours.columns, 1);
        alpha = (*map)[size_t(row * kLuminanceSide + column)] * colours.opacity;
    }
    const uint32_t rgb =
        quad.style == GlyphQuad::kBright ? colours.headColour : colours.glyphColour;
    // At opacity 0.75 a normal glyph gets alpha 191 (191.25 truncated) and a dim one 95. The mask
    // comes last so that it can clear the alpha of leftover quads whatever their style.
    return ArgbFromColorRef(rgb, LowByteOfTruncated(alpha * 255.0f)) & quad.colourMask;
}

QN_MatrixCodeLight::QN_MatrixCodeLight() : glyphSheet(QN_FileLink3(kDefaultSheetId, kBuiltInModule))
{
    // The raw value counts transparency: 0 gives factor 1, 25 gives 0.75 and 100 gives 0.
    opacity.SetMapping(kOpacityScale, kOpacityOffset);
}

QN_MatrixCodeLight::~QN_MatrixCodeLight() = default;

void QN_MatrixCodeLight::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFields(archive);
    QN_2D_Light::Write(archive);
}

// The order here is the record's layout, and Read must take the fields in the same order.
void QN_MatrixCodeLight::WriteFields(OutArchive& archive) const
{
    for (const MediaParamT<unsigned int>* raw : {&cellSize, &speed, &specialCells})
        WriteParam(archive, *raw);
    for (const MediaParamT<int>* raw : {&flicker, &backgroundMode, &startMode})
        WriteParam(archive, *raw);
    WriteParam(archive, glyphColour);
    WriteParam(archive, headColour);
    WriteParam(archive, opacity);
    WriteFileLink(archive, glyphSheet);
}

bool QN_MatrixCodeLight::Read(InArchive& archive, int version)
{
    for (MediaParamT<unsigned int>* raw : {&cellSize, &speed, &specialCells})
    {
        if (!ReadParam(archive, *raw, ParamRead::Raw))
            return false;
    }
    for (MediaParamT<int>* raw : {&flicker, &backgroundMode, &startMode})
    {
        if (!ReadParam(archive, *raw, ParamRead::Raw))
            return false;
    }
    if (!ReadParam(archive, glyphColour, ParamRead::Raw) ||
        !ReadParam(archive, headColour, ParamRead::Raw) ||
        !ReadParam(archive, opacity, ParamRead::Notifying))
        return false;
    // Records of version 1 end before the link, so they keep the default sheet set by the
    // constructor.
    if (version >= kSheetVersion && !ReadFileLink(archive, glyphSheet))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_2D_Light::Read(archive, baseVersion);
}

float QN_MatrixCodeLight::OpacityFactor() const
{
    return std::max(opacity.Result(), 0.0f);
}

void QN_MatrixCodeLight::LoadBackground()
{
    QN_2D_Light::LoadBackground();
    ScreenQuad unit;
    unit.SetRect(0.0f, 0.0f, 1.0f, 1.0f);
    SetViewQuad(unit);
    // The sheet goes first because it decides the glyph count in m_settings, which the grids built
    // by ApplySettings copy.
    LoadGlyphSheet();
    ApplySettings();
    UpdateQuadCount();
    BuildLuminanceMap();
}

// Each setting is taken in turn, with a fresh grid after each (every grid scatters its
// specials, so the draws follow the same sequence every load).
void QN_MatrixCodeLight::ApplySettings()
{
    // Six grids come out of this sequence, one of them inside SetCellSize. On a first load with
    // specialCells at 50, the first three still use the default of 10 and draw 9 pairs each, the
    // last three 49 each. Merging the steps would shift the shared random sequence.
    RebuildGrid();
    SetCellSize(cellSize.value);
    m_settings.speed = static_cast<int32_t>(std::clamp(speed.value, kMinSpeed, kMaxSpeed));
    RebuildGrid();
    m_settings.specialCells = ToInt32(specialCells.value);
    RebuildGrid();
    m_settings.flicker = flicker.value;
    RebuildGrid();
    m_settings.startMode = startMode.value;
    RebuildGrid();
}

void QN_MatrixCodeLight::SetCellSize(unsigned int size)
{
    m_settings.cellSize = std::max(ToInt32(size), 1);
    RebuildGrid();
    UpdateQuadCount();
}

void QN_MatrixCodeLight::RebuildGrid()
{
    int32_t width = 0, height = 0;
    FrameSize(width, height);
    m_cursor = std::make_unique<CodeRainCursor>(CodeRainGrid::Create(m_settings, width, height));
}

void QN_MatrixCodeLight::UpdateQuadCount()
{
    int32_t width = 0, height = 0;
    FrameSize(width, height);
    // This must match the sizing in CodeRainGrid::Create. A frame of 1920 x 1080 with cells of 16
    // gives 68 rows of 121 columns, so 8228 quads.
    const auto cell =
        static_cast<uint32_t>(CodeRainGrid::FittingCellSize(m_settings.cellSize, width, height));
    m_quadCount = (uint32_t(height) / cell + 1) * (uint32_t(width) / cell + 1);
    m_vertices.assign(size_t(m_quadCount) * kVerticesPerQuad, DX_V::PCT{});
    ResizeQuadBatch();
}

void QN_MatrixCodeLight::BuildLuminanceMap()
{
    if (backgroundMode.value == kBackgroundPicture)
        m_luminance.clear();
    else if (backgroundMode.value == kBackgroundLuminance)
        ReadPictureLuminance();
}

void QN_MatrixCodeLight::TakeLuminance(const uint8_t* pixels, uint32_t pitch)
{
    if (pixels)
        m_luminance = LuminanceFromPixels(pixels, pitch);
    else
        m_luminance.assign(size_t(kLuminanceSide) * kLuminanceSide, 0.0f);
}

// The simulation steps once per drawn frame, whatever the time between frames.
void QN_MatrixCodeLight::DrawBackground(bool keep)
{
    RainFrame(m_frameTime);
    DrawRainOver(keep);
}

void QN_MatrixCodeLight::AdvanceCamera(float seconds)
{
    // The base class is not called here because RainFrame passes it the time; calling it in both
    // places would advance the camera twice.
    m_frameTime = seconds;
}

void QN_MatrixCodeLight::SetPicturePosition(int mode)
{
    QN_2D_Light::SetPicturePosition(mode);
    RebuildGrid();
    UpdateQuadCount();
}

bool QN_MatrixCodeLight::CollectRects(std::vector<ViewRect>& rects)
{
    return CollectWholeView(rects);
}

void QN_MatrixCodeLight::ReloadBackground()
{
    QN_2D_Light::ReloadBackground();
    BuildLuminanceMap();
    // The new grid starts empty, so the rain begins again. It uses the values already in
    // m_settings; ApplySettings is not run.
    RebuildGrid();
    UpdateQuadCount();
}

RainColours QN_MatrixCodeLight::Colours() const
{
    RainColours colours;
    colours.glyphColour = glyphColour.value;
    colours.headColour = headColour.value;
    colours.opacity = OpacityFactor();
    if (backgroundMode.value == kBackgroundLuminance)
        colours.luminance = &m_luminance;
    if (m_cursor)
    {
        colours.columns = m_cursor->Grid().Columns();
        colours.rows = m_cursor->Grid().Rows();
    }
    return colours;
}

// Quads after the frame's last glyph keep its place, with alpha 0.
void QN_MatrixCodeLight::RainFrame(float seconds)
{
    QN_2D_Light::AdvanceCamera(seconds);
    if (!m_cursor)
        return;
    m_cursor->BeginFrame();
    GlyphQuad quad;
    quad.halfWidth = quad.halfHeight = float(m_settings.cellSize) * 0.5f;
    CodeRainGrid& grid = m_cursor->Grid();
    // BeginFrame has just moved the last frame's count into ShownBefore, so it must run before
    // this. A count equal to the number of quads means that each cell showed a glyph, and the
    // drops then write blanks.
    grid.StepColumns(m_cursor->ShownBefore() >= m_quadCount);
    grid.SpawnDrops();
    const RainColours colours = Colours();
    m_vertices.resize(size_t(m_quadCount) * kVerticesPerQuad);
    // NextGlyph also ages the cells it passes, so it runs once per quad even after the glyphs run
    // out. Those later calls return false and leave a transparent quad, which overwrites what the
    // previous frame left in that slot.
    for (uint32_t i = 0; i < m_quadCount; ++i)
    {
        m_cursor->NextGlyph(quad);
        WriteGlyphVertices(quad, RainVertexColour(quad, colours), &m_vertices[size_t(i) * 4]);
    }
    UploadQuads();
}
