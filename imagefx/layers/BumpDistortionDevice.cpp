// The heat distortion's device half: its quad (a managed XYZ|TEX1 strip, placed in picture
// pixels), the bump map's current texture and the compiled effect, both the document's.
#include "imagefx/layers/BumpDistortion.h"

#include "document/device/DocResManager.h"
#include "show/quads/QuadBuffer.h"

// Defined here so that the header needs no device types. The deleter is out of line for the same
// reason: delete needs the complete type.
struct BumpDistortion::Device
{
    QuadBuffer quad;
    TexturePtr bumpTexture;
    EffectHolder effect;
};

namespace
{
constexpr char kTechnique[] = "BumpmapDistortLow2";
constexpr float kInitialWidth = 800.0f;
constexpr float kInitialHeight = 600.0f;
} // namespace

void BumpDistortion::DeviceDeleter::operator()(Device* device) const
{
    delete device;
}

bool BumpDistortion::LoadResources()
{
    if (!m_device)
        m_device.reset(new Device);
    const float w = kInitialWidth, h = kInitialHeight;
    // Each vertex is x, y, z, u, v. WriteQuad replaces the positions alone, so it must keep this
    // corner order or the picture would be turned or mirrored.
    m_device->quad.CreateWithVertices(
        {{0, h, 0, 0, 1}, {0, 0, 0, 0, 0}, {w, h, 0, 1, 1}, {w, 0, 0, 1, 0}});
    // Dropped first, so that a reload without a current document reports no effect instead of
    // keeping the old one.
    m_device->effect.Reset();
    if (QN_DocResManager* manager = GetCurrentDocResManager())
    {
        m_device->bumpTexture = manager->GetImage(bumpMap).CurrentFrameTexture();
        m_device->effect = manager->GetEffect(effectLink);
    }
    return HasEffect();
}

bool BumpDistortion::HasEffect() const
{
    return m_device && m_device->effect;
}

void BumpDistortion::WriteQuad(uint32_t width, uint32_t height)
{
    // A size set before LoadResources changes the aspect but no quad, and loading then starts at
    // 800 x 600, so SetSize has to follow it.
    if (!m_device)
        return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    m_device->quad.WritePositions({{0, h, 0}, {0, 0, 0}, {w, h, 0}, {w, 0, 0}});
}

void BumpDistortion::SendValues()
{
    // Needs a device and an effect; AdvanceTime checks HasEffect before calling.
    const BumpDistortionValues values = Values();
    ID3DXEffect& effect = *m_device->effect.Get();
    effect.SetFloat("stenght", values.strength);
    effect.SetFloatArray("Offset", values.offset, 2);
    effect.SetFloatArray("bump_scale", values.bumpScale, 2);
}

void BumpDistortion::Draw(QN_2D_Light& renderer, const TextureHolder& slide)
{
    if (!HasEffect() || !slide)
        return;
    ID3DXEffect& effect = *m_device->effect.Get();
    // The slide comes from the caller with each draw, so its texture is set here and not with the
    // clock's values.
    effect.SetTexture("SceneTex", slide.Get());
    effect.SetTexture("Bumpmap", m_device->bumpTexture.Get());
    effect.SetTechnique(kTechnique);
    renderer.DrawWithEffect(m_device->quad, m_device->effect);
}
