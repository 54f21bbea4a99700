// The demo's special layer kinds: each kind as the demo shows it, and each with every value away
// from its default (the document of every layer kind the tests and the fuzzer read).
#pragma once

#include "tools/demo-document/DemoShared.h"

// Deep rings from one and a half drops a second, the picture alone under the water.
QN_SafePtr<QN_2D_Light> WaterRingLayer();
QN_SafePtr<QN_2D_Light> TunedWaterRingLayer();

// Green rain with white heads over the picture, its glyph sheet stored with the document.
QN_SafePtr<QN_2D_Light> CodeRainLayer(StoredResourceManager& resources);
QN_SafePtr<QN_2D_Light> TunedCodeRainLayer(StoredResourceManager& resources);

// The lower part of the picture mirrored in a lake, its wave map stored with the document.
QN_SafePtr<QN_2D_Light> LakeLayer(StoredResourceManager& resources);
QN_SafePtr<QN_2D_Light> TunedLakeLayer();

// The slide swinging inside a glass ball, its pictures stored with the document.
QN_SafePtr<QN_2D_Light> GlassBallLayer(StoredResourceManager& resources);
QN_SafePtr<QN_2D_Light> TunedGlassBallLayer(StoredResourceManager& resources);

// The whole slide wobbling as if seen through water.
QN_SafePtr<QN_2D_Light> UnderwaterLayer();
QN_SafePtr<QN_2D_Light> TunedUnderwaterLayer();

// Flames along the bottom of the slide, the heat shimmering over it.
QN_SafePtr<QN_2D_Light> FlameLayer();
QN_SafePtr<QN_2D_Light> TunedFlameLayer();
