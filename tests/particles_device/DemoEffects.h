// The compiled stand-in effects the demo document stores, for the particle slides drawn on a
// device.
#pragma once

#include "tests/effects/EffectFiles.h"
#include "tools/demo-document/DemoDocument.h"

inline DemoResources CompiledDemoEffects()
{
    DemoResources effects;
    effects.effects["blur"] = ReadWholeFile(EffectBinaryPath("blur"));
    effects.effects["particles"] = ReadWholeFile(EffectBinaryPath("particles"));
    return effects;
}
