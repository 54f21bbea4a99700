// The text objects' draws through the text effect on the device.
#include "effects/text/TextObjects.h"

#include "document/params/ColourParams.h"
#include "particles/render/BatchRenderer.h"

#include <array>
#include <vector>

// Draws batch 0 once per pass, in list order, so later passes land on earlier ones. The sprite's
// vertices serve all passes; only the effect's parameters and technique differ.
void QN_StaticText::DrawPasses(const TextPasses& passes)
{
    QVI_ParticleSystemMech* mech = Mech();
    DX_ComPtr<ID3DXEffect> effect = renderBlock.Effect();
    if (!mech || !effect)
        return;
    const std::vector<ImageTextureInfo>& pictures = renderBlock.TextureRecords();
    for (const TextPass& pass : passes)
    {
        effect->SetTexture("Texture", pictures[pass.image].CurrentFrame());
        if (pass.withColour)
        {
            const std::array<float, 3> rgb = ColourFractions(shadowColour.colour.value);
            // The effect takes fractions, so the alpha byte is scaled: 51 becomes 0.2 and 255
            // becomes 1.
            const float colour[4] = {rgb[0], rgb[1], rgb[2], shadowColour.Alpha() / 255.0f};
            effect->SetFloatArray("Color", colour, 4);
        }
        const float shift[2] = {pass.shift.x, pass.shift.y};
        effect->SetFloatArray("Shift", shift, 2);
        // The parameters are set before this call because the draw uses their current values.
        mech->DrawBatch(effect, pass.technique, 0);
    }
}
