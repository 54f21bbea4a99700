// The render block in a build without a device: no picture is decoded and
// nothing is drawn.
#include "particles/render/RenderBlock.h"

struct RenderBlockDevice
{
};

void ParticleRenderBlock::DeviceDeleter::operator()(RenderBlockDevice* device) const
{
    delete device;
}

// Every link gets the record of a picture that could not be decoded (no frames,
// the picture covering its whole texture, square), as a device build gives for
// a picture it cannot find.
void ParticleRenderBlock::Reset()
{
    m_textures.assign(pictures.value.links.size(), ImageTextureInfo{});
}

void ParticleRenderBlock::LoadResources() {}

bool ParticleRenderBlock::HasBlurTargets() const
{
    return false;
}

void ParticleRenderBlock::Draw(QVI_ParticleSystemMech&, int, QN_2D_Light&) {}
void ParticleRenderBlock::DrawGlow(QVI_ParticleSystemMech&, int, QN_2D_Light&) {}
