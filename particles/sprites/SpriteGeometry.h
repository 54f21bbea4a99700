// The sprites of one sprite effect and the batch they are drawn from: ParticleGeomArray keeps
// one SpriteParticle per sprite of its owner's count, advances the owner's clocks each frame,
// lets the owner move every sprite, and writes one quad per sprite, stepping through the frames
// of a picture strip. It can also write each frame's sprites as text, for an export of the
// animation (SpriteExportState).
#pragma once

#include "document/params/Parameter.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/quads/SpriteArray.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QN_BaseSpriteProp;

// One run of the frame export, as its caller keeps it. A run starts with empty texts and zeros.
struct SpriteExportState
{
    // "[ [0,1,n],[1,2,n],... ]": segment i runs from key frame i to key frame i + 1 over n steps.
    std::string segmentText;
    // "[ " then one block of sprites per key frame, then " ]".
    std::string frameText;
    int32_t segmentIndex = 0;
    int32_t framesInSegment = 0;
};

class ParticleGeomArray : public QN_SpriteArrayT
{
public:
    ParticleGeomArray();
    ParticleGeomArray(const ParticleGeomArray&) = delete;
    ParticleGeomArray& operator=(const ParticleGeomArray&) = delete;
    ~ParticleGeomArray();

    // The owner's sprites from now on: SetCount is bound to its count parameter, so it runs at
    // once with the current count and again on every change.
    void Bind(QN_BaseSpriteProp& owner);

    // New buffers for n sprites (none made for 0: the old ones stay); sprites appended, each
    // given its geometry and appearance and then passed to the owner's InitParticle, or the
    // last ones deleted, until n are left. A count beyond what one batch can hold makes no
    // buffers and stops the sprites at that many.
    void SetCount(unsigned int n);
    // The owner's view clock and second clock advance to the local time now (seconds), then the
    // owner moves every sprite, in list order.
    void Update(float now);
    // The quads of the first count sprites, written into the locked batch; nothing when the
    // batch is not sized for the owner's count or cannot be locked.
    void FillQuads(const QN_BaseSpriteProp& owner);
    // Whether FillQuads wrote into the buffers SetCount made last: new buffers hold nothing.
    bool QuadsWritten() const { return m_quadsWritten; }
    // FillQuads' work on vertices already locked: quad k of the first quads sprites, from
    // vertex 4k. The strip frame advances at most once, at its first sprite as a rule.
    void WriteQuads(const QN_BaseSpriteProp& owner, DX_V::PCT* vertices, uint32_t quads);

    // One step of the frame export; the final flag closes the run.
    void ExportFrame(SpriteExportState& state, bool final);
    // The current frame's block, "[ " then an entry for each of the first count sprites, then
    // " ],", appended to the text.
    void WriteFrameText(std::string& text) const;

    QN_BaseSpriteProp* Owner() const { return m_owner; }
    const std::vector<std::unique_ptr<SpriteParticle>>& Sprites() const { return m_sprites; }
    uint32_t FrameIndex() const { return m_frameIndex; }

private:
    // The owner's count, never more than the sprites there are.
    uint32_t CountedSprites() const;
    // The strip frame's u range after the frame test of one sprite.
    void StepStripFrame(const QN_BaseSpriteProp& owner, float& ua, float& ub);
    void WriteQuad(const QN_BaseSpriteProp& owner, const SpriteParticle& sprite, DX_V::PCT* quad);
    void WriteSpriteEntry(const SpriteParticle& sprite, std::string& text) const;

    QN_BaseSpriteProp* m_owner = nullptr;
    std::vector<std::unique_ptr<SpriteParticle>> m_sprites;
    ControlList<ParticleGeomArray> m_listeners{this};
    // The owner's view clock at the last strip-frame change, and that frame.
    float m_frameSwitchTime = 0.0f;
    uint32_t m_frameIndex = 0;
    // The time line's phase at the previous export step.
    int32_t m_lastExportPhase = 0;
    bool m_quadsWritten = false;
};

// The corners of a sprite's quad (QuadCorners about its position along its full axes) into the
// quad's four vertices.
void WriteSpriteCorners(const SpriteParticle& sprite, DX_V::PCT* quad);
