#include "particles/controls/SpriteProperties.h"

#include "document/maths/Truncation.h"
#include "document/timelines/Timing.h"
#include "particles/sprites/SpriteArrayObject.h"

namespace
{
// The transparency percentage maps to the alpha byte as trunc(255 - 2.55 x percent).
constexpr float kTransparencyScale = -2.55f;
constexpr float kTransparencyOffset = 255.0f;
} // namespace

QN_BaseSpriteProp::QN_BaseSpriteProp()
{
    transparency.SetMapping(kTransparencyScale, kTransparencyOffset);
    spriteSpeed.SetMapping(kSpriteSpeedUnit, 0.0f);
}

bool QN_BaseSpriteProp::IsExportSegmentFull(int framesInSegment) const
{
    return framesInSegment > kExportSegmentFrames;
}

void QN_BaseSpriteProp::InitParticle(SpriteParticle&) {}

void QN_BaseSpriteProp::UpdateParticle(SpriteParticle&) {}

uint32_t QN_BaseSpriteProp::NextFrame(uint32_t index) const
{
    return (index + 1) % StripFrames();
}

int32_t QN_BaseSpriteProp::GetCount() const
{
    return static_cast<int32_t>(count.value);
}

uint32_t QN_BaseSpriteProp::ApplyTimeLineAlpha(uint32_t argb) const
{
    const float alpha = static_cast<float>(argb >> 24);
    const uint32_t scaled = LowByteOfTruncated(alpha * timing.Current()->GetIntensity());
    return (scaled << 24) | (argb & 0x00FFFFFFu);
}

std::unique_ptr<QVI_RenderObj> QN_ParticleSystemCtrl::CreateRuntimeObject() const
{
    return std::make_unique<QN_SpriteArrayObj>(CloneAs<QN_ParticleSystemCtrl>());
}
