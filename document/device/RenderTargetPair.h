// A ping-pong pair of render-target textures: one is current and being rendered into, the
// next pass renders into the other and reads the one before. The targets live in the default
// pool, so they are released before a device reset and created again after it.
#pragma once

#include "document/device/TextureRecord.h"
#include "document/holders/ComPtr.h"
#include "document/platform/Platform.h"

// Render target 0 and the depth-stencil surface, saved while passes render elsewhere and bound
// again afterwards.
class SavedRenderTarget
{
public:
    // Saves the device's current surfaces, letting any saved earlier go.
    void Save(IDirect3DDevice9* device);
    // Binds the saved surfaces again, when there are any, and lets them go.
    void Restore(IDirect3DDevice9* device);

private:
    DX_ComPtr<IDirect3DSurface9> m_target;
    DX_ComPtr<IDirect3DSurface9> m_depth;
};

class RenderTargetPair
{
public:
    // Stores the size; false when either side is 0 (the earlier targets stay) or a target
    // cannot be created (then the pair holds none). On success the size becomes what the
    // device created.
    bool Create(int width, int height);
    // Create at the size, then, when the source holds a texture, its level 0 copied into the
    // current target and the requested size kept.
    void CreateFromTexture(const TexturePtr& source, int width, int height);
    // Releases the current texture and both targets; size and index stay.
    void ReleaseTargets();

    // The other target becomes current and is bound as render target 0 and cleared to opaque
    // black. Answers the target the previous pass rendered, for use as a source.
    TexturePtr Swap();
    // Saves render target 0 and the depth-stencil surface, then renders into the texture. When
    // the texture cannot be bound the saved surfaces are bound again and let go at once.
    HRESULT BeginRender(const TexturePtr& target);
    // Binds the saved surfaces again and lets them go.
    void EndRender();

    // Whether both targets exist at width x height, in the format and pool Create makes them:
    // such a pair can be handed to another user of that size instead of being made again.
    bool Holds(int width, int height) const;

    const TexturePtr& Current() const { return m_current; }
    bool HasTargets() const { return static_cast<bool>(m_current); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    TexturePtr m_current;
    TexturePtr m_targets[2];
    SavedRenderTarget m_saved;
    int m_width = 0;
    int m_height = 0;
    int m_index = 0;
};

// Releases what the holder held and creates a one-level A8R8G8B8 render-target texture in the
// default pool on the current device.
HRESULT CreateRenderTargetTexture(TexturePtr& texture, int width, int height);
