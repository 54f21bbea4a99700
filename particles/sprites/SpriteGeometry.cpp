/*
 * Keeps a list of sprites at the length of its owner's count and turns them into quads or export
 * text. Bind ties SetCount to the count parameter, so buffers and sprites follow it; Update moves
 * the sprites, and FillQuads writes four vertices for each under the buffer lock. Corners, colour
 * and texture range are worked out per sprite, while the strip's frame index and switch time are
 * shared by the whole array. Until Bind has set the owner, SetCount, Update and ExportFrame do
 * nothing.
 */
#include "particles/sprites/SpriteGeometry.h"

#include "document/maths/Truncation.h"
#include "document/timelines/Timing.h"
#include "particles/controls/SpriteProperties.h"
#include "particles/render/QuadVertices.h"
#include "show/view/ScreenView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace
{
// The view that maps picture units to render-target pixels; the identity without one.
D3DXMATRIX CurrentViewMatrix()
{
    if (const ScreenView* current = CurrentViewSlot::Get())
        return current->View();
    D3DXMATRIX view;
    D3DXMatrixIdentity(&view);
    return view;
}

D3DXVECTOR4 TimesView(const D3DXVECTOR3& point, const D3DXMATRIX& view)
{
    D3DXVECTOR4 out;
    // The point is taken with w = 1, so the view's translation is part of the result, which is not
    // divided by w.
    D3DXVec3Transform(&out, &point, &view);
    return out;
}

// The sprite's own axes scaled to unit extents, inverted: the transform an export consumer
// applies to a unit sprite. A singular matrix stays as it is.
D3DXMATRIX SpriteTransform(const SpriteParticle& sprite, float width, float height)
{
    // WriteSpriteEntry passes twice the absolute half extents, so each factor is 1 or -1: a half
    // width of -20 gives -40 / 40 = -1, and the mirroring ends up in the matrix.
    const D3DXVECTOR3 a = sprite.xAxis * (2.0f * sprite.halfWidth / width);
    const D3DXVECTOR3 b = sprite.yAxis * (2.0f * sprite.halfHeight / height);
    D3DXMATRIX m(a.x, a.y, a.z, 0.0f, b.x, b.y, b.z, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 1.0f);
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &m))
        m = inverse;
    return m;
}

} // namespace

void WriteSpriteCorners(const SpriteParticle& sprite, DX_V::PCT* quad)
{
    WriteQuadCorners(quad, sprite.position, sprite.xAxis * (2.0f * sprite.halfWidth),
                     sprite.yAxis * (2.0f * sprite.halfHeight));
}

ParticleGeomArray::ParticleGeomArray() = default;

ParticleGeomArray::~ParticleGeomArray() = default;

void ParticleGeomArray::Bind(QN_BaseSpriteProp& owner)
{
    // The owner is stored first because binding runs SetCount at once, and that returns without
    // making sprites while there is no owner. Only the pointer is kept, so the owner must outlive
    // its use here.
    m_owner = &owner;
    m_listeners.BindMember(owner.count, &ParticleGeomArray::SetCount);
}

void ParticleGeomArray::SetCount(unsigned int n)
{
    if (!m_owner)
        return;
    if (n != 0)
    {
        ReleaseVertexBuffer();
        CreateBuffers(n);
        m_quadsWritten = false;
    }
    // A count from a document is not trusted with memory: no batch holds more sprites than
    // this, so more would never be drawn.
    const size_t wanted = std::min<size_t>(n, kMaxSpritesPerArray);
    while (m_sprites.size() < wanted)
    {
        auto sprite = std::make_unique<SpriteParticle>();
        sprite->InitGeometry(*m_owner);
        sprite->InitAppearance(*m_owner);
        m_sprites.push_back(std::move(sprite));
        // The owner's hook comes last: it finds the sprite already in the list and can replace the
        // defaults the two Init calls gave it.
        m_owner->InitParticle(*m_sprites.back());
    }
    // Sprites leave from the back, so the remaining ones keep their index and their state.
    while (m_sprites.size() > wanted)
        m_sprites.pop_back();
}

void ParticleGeomArray::Update(float now)
{
    if (!m_owner)
        return;
    // Both clocks move before the sprites do, so UpdateParticle works with the time of this frame.
    m_owner->AdvanceTime(now);
    m_owner->spriteSpeed.Advance(now);
    // By index: an effect may change its own count while it moves a sprite.
    for (size_t i = 0; i < m_sprites.size(); ++i)
        m_owner->UpdateParticle(*m_sprites[i]);
}

uint32_t ParticleGeomArray::CountedSprites() const
{
    if (!m_owner)
        return 0;
    // The count parameter itself is not capped, so it can exceed the sprites that SetCount made.
    return static_cast<uint32_t>(std::min<size_t>(m_owner->count.value, m_sprites.size()));
}

void ParticleGeomArray::FillQuads(const QN_BaseSpriteProp& owner)
{
    // Four vertices belong to each sprite. After a count of 0 the old buffers stay: with 40
    // vertices, 10 differs from 0 and nothing is written.
    if (vertexCount / 4 != owner.count.value)
        return;
    DX_V::PCT* vertices = LockVertices();
    if (!vertices)
        return;
    WriteQuads(owner, vertices, std::min<uint32_t>(owner.count.value, m_sprites.size()));
    UnlockVertices();
    m_quadsWritten = true;
}

void ParticleGeomArray::WriteQuads(const QN_BaseSpriteProp& owner, DX_V::PCT* vertices,
                                   uint32_t quads)
{
    // Clamped here as well, since callers may pass vertices they locked themselves and ask for
    // more quads than there are sprites. The vertices must have room for four per quad written.
    const uint32_t written = std::min<uint32_t>(quads, static_cast<uint32_t>(m_sprites.size()));
    for (uint32_t k = 0; k < written; ++k)
        WriteQuad(owner, *m_sprites[k], vertices + 4 * k);
}

void ParticleGeomArray::WriteQuad(const QN_BaseSpriteProp& owner, const SpriteParticle& sprite,
                                  DX_V::PCT* quad)
{
    WriteSpriteCorners(sprite, quad);
    // The time line's alpha goes into the quad only; the sprite's own colour is unchanged, so a
    // fade does not build up from frame to frame.
    WriteQuadColour(quad, owner.ApplyTimeLineAlpha(sprite.colour));
    float va = sprite.verticalRange[0];
    float vb = sprite.verticalRange[1];
    if (owner.mirrorVertically.value != 0)
        std::swap(va, vb);
    float ua = sprite.horizontalRange[0];
    float ub = sprite.horizontalRange[1];
    if (owner.mirrorHorizontally.value != 0)
        std::swap(ua, ub);
    // The strip frame replaces both u values, the mirrored order included, so StepStripFrame makes
    // the swap again.
    if (owner.stripAnimation)
        StepStripFrame(owner, ua, ub);
    WriteQuadTexCoords(quad, TexCoordsSpanning(ua, ub, va, vb));
}

// A strip of no frames is one frame, and a frame rate of 0 never moves on (its period is
// infinite): neither divides by zero.
void ParticleGeomArray::StepStripFrame(const QN_BaseSpriteProp& owner, float& ua, float& ub)
{
    const float step = 1.0f / static_cast<float>(owner.StripFrames());
    const float clock = owner.RunningTime();
    // This runs for each sprite of a pass. The sprite that moves the frame on sets the switch time
    // to the clock, so the following ones see a difference of 0. At 10 frames a second, a clock of
    // 0.45 and a last switch at 0.1 still move on by one frame: lost time is not caught up.
    if (owner.frameRate != 0.0f && clock - m_frameSwitchTime > 1.0f / owner.frameRate)
    {
        m_frameIndex = owner.NextFrame(m_frameIndex);
        m_frameSwitchTime = clock;
    }
    else if (m_frameSwitchTime > clock)
    {
        m_frameSwitchTime = 0.0f; // the clock was reset
    }
    // With 4 frames the step is 0.25, and frame 2 shows u from 0.5 to 0.75.
    ua = static_cast<float>(m_frameIndex) * step;
    ub = static_cast<float>(m_frameIndex + 1) * step;
    if (owner.mirrorHorizontally.value != 0)
        std::swap(ua, ub);
}

// A key frame's sprites are written when the run opens, when a segment closes and at the final
// step; the steps between are only counted. A first segment closed at the tenth step leaves "[
// [0,1,10],[1,2," as segment text, with the segment index at 1 and the step count back at 0.
void ParticleGeomArray::ExportFrame(SpriteExportState& state, bool final)
{
    if (!m_owner)
        return;
    const int32_t phase = m_owner->timing.Current()->GetPhase();
    ++state.framesInSegment;
    if (state.segmentText.empty())
    {
        state.segmentText += "[ [0,1,";
        state.frameText += "[ ";
        WriteFrameText(state.frameText);
    }
    else if (final)
    {
        WriteFrameText(state.frameText);
        state.frameText += " ]";
        state.segmentText += std::to_string(state.framesInSegment) + "] ]";
    }
    else if (m_owner->IsExportSegmentFull(state.framesInSegment) || phase != m_lastExportPhase)
    {
        WriteFrameText(state.frameText);
        const int32_t k = ++state.segmentIndex;
        state.segmentText += std::to_string(state.framesInSegment) + "],[" + std::to_string(k) +
                             "," + std::to_string(k + 1) + ",";
        state.framesInSegment = 0;
    }
    // Recorded on the opening step too, so a phase left from an earlier run cannot close the new
    // run's first segment.
    m_lastExportPhase = phase;
}

void ParticleGeomArray::WriteFrameText(std::string& text) const
{
    text += "[ ";
    const uint32_t counted = CountedSprites();
    for (uint32_t k = 0; k < counted; ++k)
        WriteSpriteEntry(*m_sprites[k], text);
    text += " ],";
}

void ParticleGeomArray::WriteSpriteEntry(const SpriteParticle& sprite, std::string& text) const
{
    DX_V::PCT quad[kVerticesPerQuad] = {};
    WriteSpriteCorners(sprite, quad);
    const D3DXVECTOR3 topLeft(quad[1].x, quad[1].y, quad[1].z);
    const float width = 2.0f * std::fabs(sprite.halfWidth);
    const float height = 2.0f * std::fabs(sprite.halfHeight);
    const D3DXMATRIX m = SpriteTransform(sprite, width, height);
    const D3DXMATRIX view = CurrentViewMatrix();
    const D3DXVECTOR4 p = TimesView(topLeft, view);
    const D3DXVECTOR4 s = TimesView(D3DXVECTOR3(width, height, 0.0f), view);
    // The shift leaves the alpha byte: 51 becomes 51 / 255 = 0.2.
    const float alpha =
        static_cast<float>(m_owner->ApplyTimeLineAlpha(sprite.colour) >> 24) / 255.0f;
    // Four integers of at most 11 characters and seven %g values of at most 13 fit here with the
    // punctuation, so no entry is cut short.
    char entry[256];
    std::snprintf(entry, sizeof entry, "{x:%d,y:%d,cx:%d,cy:%d,tr:[%g,%g,%g,%g,%g,%g],a:%g},",
                  TruncateToInt32(p.x), TruncateToInt32(p.y), TruncateToInt32(s.x),
                  TruncateToInt32(s.y), m._11, m._12, m._13, m._21, m._22, m._23, alpha);
    text += entry;
}
