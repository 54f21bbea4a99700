/*
 * Sends the centre, both lines and the unit axes to the compiled effect, by parameter name.
 */
#include "imagefx/geometric/LineEffect.h"

namespace
{
void SetLine(ID3DXEffect& effect, const char* name, const LineEquation& line)
{
    const float values[3] = {line.a, line.b, line.c};
    effect.SetFloatArray(name, values, 3);
}
} // namespace

void QN_LineBased::SetLineParams(QN_2D_Light& layer)
{
    // Has to come before LineParams, which copies line1 and line2 as they stand and does not check
    // which size they were computed for.
    RefreshLines();
    SetCommonParams(layer);
    const auto target = CurrentTargetSize();
    if (!CompiledEffect() || !target)
        return;
    const auto values = LineParams(target->first, target->second);
    if (!values)
        return;
    ID3DXEffect& effect = *CompiledEffect().Get();
    effect.SetFloatArray("Center", values->centre, 2);
    SetLine(effect, "Ln", values->ln);
    SetLine(effect, "Lt", values->lt);
    effect.SetFloatArray("t", values->t, 2);
    effect.SetFloatArray("n", values->n, 2);
}
