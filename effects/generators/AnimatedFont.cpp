/*
 * Stores, loads and animates a text made of small pictures, one quad per glyph. Attaching copies
 * the linked pictures into the glyph list, writes the quads into batch 0 and sets that batch's
 * matrix; these steps depend on each other in that order. After that, updates touch only the frame
 * clocks, and the vertices stay as written. Picture k belongs to particle k, so the order of both
 * lists must be kept together.
 */
#include "effects/generators/AnimatedFont.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/objects/FrameSequence.h"
#include "document/params/ParamRecords.h"
#include "particles/generators/GeneratorResources.h"
#include "particles/generators/ParticlesObject.h"

#include <algorithm>
#include <iterator>

namespace
{
// Used both for the factory registration and in the record header, so a written record names the
// class that can read it.
const qvi_string kClassName = u"QN_AnimatedFont";
constexpr float kAnimationScale = 0.01f;
constexpr float kPercent = 0.01f;
// A glyph map entry is at least its character and a link.
constexpr size_t kMinGlyphEntryBytes = 2 + kMinFileLinkBytes;

const bool g_fontRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_AnimatedFont>>(
    ClassRegistry::Instance(), kClassName);

// The count comes first, then character, path and stamp for each entry, in ascending character
// order because the map is sorted. ReadGlyphMap relies on this layout.
void WriteGlyphMap(OutArchive& archive, const std::map<uint16_t, QN_FileLink3>& glyphMap)
{
    archive->WriteInt(static_cast<int>(glyphMap.size()));
    for (const auto& [character, link] : glyphMap)
    {
        archive->WriteWChar(static_cast<qvi_char>(character));
        archive->WriteWString(link.Path());
        archive->WriteInt64(link.Stamp());
    }
}

bool ReadGlyphMap(InArchive& archive, std::map<uint16_t, QN_FileLink3>& glyphMap)
{
    return archive.ReadElements(kMinGlyphEntryBytes, [&]() {
        qvi_char character = 0;
        QN_FileLink3 link;
        if (!archive->ReadWChar(character) || !ReadFileLink(archive, link))
            return false;
        // The map is not cleared before reading: a character that occurs twice keeps its last
        // link, and entries already present for other characters remain.
        glyphMap[static_cast<uint16_t>(character)] = link;
        return true;
    });
}
} // namespace

QN_AnimatedFont::QN_AnimatedFont()
{
    animationSpeed.SetMapping(kAnimationScale, 0.0f);
    scale.SetMapping(kPercent, 0.0f);
}

void QN_AnimatedFont::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, text);
    WriteParam(archive, animationSpeed);
    WriteParam(archive, scale);
    WriteParam(archive, layoutFirst);
    WriteParam(archive, layoutSecond);
    WriteParam(archive, layoutThird);
    WriteParam(archive, layoutFourth);
    WriteGlyphMap(archive, glyphMap);
    WriteImageLinks(archive, glyphLinks);
    QN_StaticGenerator::Write(archive);
}

// Expects its own record header to be consumed already; only the base record's header is read
// here. The chain must follow the order in Write, and it stops at the first failure, leaving the
// fields read so far changed.
bool QN_AnimatedFont::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, text, ParamRead::Raw) &&
           ReadParam(archive, animationSpeed, ParamRead::Raw) &&
           ReadParam(archive, scale, ParamRead::Notifying) &&
           ReadParam(archive, layoutFirst, ParamRead::Raw) &&
           ReadParam(archive, layoutSecond, ParamRead::Raw) &&
           ReadParam(archive, layoutThird, ParamRead::Raw) &&
           ReadParam(archive, layoutFourth, ParamRead::Raw) && ReadGlyphMap(archive, glyphMap) &&
           ReadImageLinks(archive, glyphLinks) && archive.ReadRecordHeader(baseVersion) &&
           QN_StaticGenerator::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleGenerator> QN_AnimatedFont::Clone() const
{
    return std::make_unique<QN_AnimatedFont>(*this);
}

void QN_AnimatedFont::Attach(QN_ParticlesObj& object)
{
    QN_StaticGenerator::Attach(object);
    // Batch 0 must exist before the quads and the matrix are put into it below.
    object.SetBatchCount(1);
    // A glyph stored in the document is in its image table from the load on, so the module
    // pictures serve both the module's glyphs and the document's own.
    TakeDocumentImages(glyphLinks, true, glyphs);
    BuildGlyphs(object);
    UpdateTransform(object);
}

void QN_AnimatedFont::Update(float time, QN_ParticlesObj&)
{
    animationSpeed.Advance(time);
    for (ImageTextures& glyph : glyphs)
    {
        // The glyph keeps clock and index as separate fields, so they are copied into the state
        // and back. All glyphs see the same running total, but each has its own durations and
        // place in its sequence.
        FrameClock state{glyph.frameClock, glyph.frameIndex};
        AdvanceFrame(glyph.durations, animationSpeed.Total(), state);
        glyph.frameClock = state.clock;
        glyph.frameIndex = state.index;
    }
}

size_t QN_AnimatedFont::GlyphCount() const
{
    // With 5 pictures and 3 positions the result is 3; the two spare pictures get no quad.
    return std::min(glyphs.size(), particles.size());
}

SpriteQuad QN_AnimatedFont::GlyphQuad(size_t k) const
{
    // k must be below GlyphCount(), since neither this step nor the picture index is checked.
    const QN_Particle& place = *std::next(particles.begin(), static_cast<std::ptrdiff_t>(k));
    const ImageTextures& glyph = glyphs[k];
    return BuildSpriteQuadAtCorner(place.position.x, place.position.y, place.position.z,
                                   static_cast<float>(glyph.width),
                                   static_cast<float>(glyph.height));
}

// The order of the products matters: move the position to the origin, scale, move back. With
// position x 100 and scale 0.5, a corner at x 120 goes to 20, then 10, then 110, while the
// position itself stays put.
D3DXMATRIX QN_AnimatedFont::ScaleTransform() const
{
    const D3DXVECTOR3& p = position.value;
    const float s = scale.Result();
    D3DXMATRIX toOrigin, scaling, back, scaled, transform;
    D3DXMatrixTranslation(&toOrigin, -p.x, -p.y, -p.z);
    D3DXMatrixScaling(&scaling, s, s, s);
    D3DXMatrixTranslation(&back, p.x, p.y, p.z);
    D3DXMatrixMultiply(&scaled, &toOrigin, &scaling);
    D3DXMatrixMultiply(&transform, &scaled, &back);
    return transform;
}

void QN_AnimatedFont::BuildGlyphs(QN_ParticlesObj& object)
{
    const size_t n = GlyphCount();
    // The tests run in order: the batch is sized before it is locked, and every early return
    // happens without a lock held.
    if (n == 0 || !object.ResizeBatch(0, static_cast<uint32_t>(n)) || !object.LockBatch(0))
        return;
    for (size_t k = 0; k < n; ++k)
        object.SetQuad(0, k, GlyphQuad(k));
    object.UnlockBatch(0);
}

void QN_AnimatedFont::UpdateTransform(QN_ParticlesObj& object)
{
    const D3DXMATRIX transform = ScaleTransform();
    QN_SpriteArrayT& batch = object.batches[0];
    batch.local = transform;
    batch.world = transform;
    // The result is always computed from the untouched outline, so calling this again does not
    // scale twice.
    for (int i = 0; i < MediaQuad::kCornerCount; ++i)
        D3DXVec3TransformCoord(&placedOutline.corners[i].value, &outline.corners[i].value,
                               &transform);
}
