#include "tools/demo-document/DemoLayers.h"

#include "imagefx/layers/CodeRainLayer.h"
#include "imagefx/layers/FlameLayer.h"
#include "imagefx/layers/GlassBallLayer.h"
#include "imagefx/layers/LakeLayer.h"
#include "imagefx/layers/UnderwaterLayer.h"
#include "imagefx/layers/WaterRingLayer.h"
#include "tools/picture-maker/BuiltinPictures.h"
#include "tools/picture-maker/DdsWriter.h"

namespace
{
// The glyph sheet of the module, drawn again and stored with the document under a path of its
// own: a module picture always comes from the module, which the saver does not carry.
FileLinkValue StoreGlyphSheet(StoredResourceManager& resources)
{
    const FileLinkValue link{u"C:\\Quorrix\\Demo\\glyphs.png", kPictureStamp};
    StoreBytes(resources, link, ResourceBlob(link.path),
               PngWriter::Encode(BuiltinPictures::GlyphSheet()));
    return link;
}

// The lake's wave bump map as the layer builds it from the program's wave picture: the heights
// under a grey that fades in towards the picture's top (the fade alpha there, none at the
// bottom), their normals as V8U8 texels, stored under the lake's key. The saver's first load
// takes the lake's bump map from the document alone.
void StoreLakeWaves(StoredResourceManager& resources, const FakeLake2D& lake)
{
    const Picture waves = BuiltinPictures::Waves();
    const uint32_t w = waves.width, h = waves.height;
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 255);
    for (uint32_t y = 0; y < h; ++y)
    {
        const float fade = lake.fadeAlpha.Result() * (1.0f - (y + 0.5f) / h);
        for (uint32_t x = 0; x < w; ++x)
        {
            const float height = waves.pixels[(size_t(y) * w + x) * waves.channels];
            pixels[(size_t(y) * w + x) * 4 + 2] =
                static_cast<uint8_t>(height * (1.0f - fade) + 128.0f * fade + 0.5f);
        }
    }
    const WaveNormalMap map(pixels.data(), w, h, w * 4, float(lake.waveAmplitude.value));
    resources.StoreTexture(lake.key,
                           DataBlob(u"waves.dds", DdsWriter::EncodeV8U8(w, h, map.V8U8Texels())));
}

// A fixed key, so that the document is the same on every build.
RenderTextureKey LakeKey(uint32_t first)
{
    RenderTextureKey key;
    key.guid.Data1 = first;
    key.guid.Data2 = 0x4C41;
    key.guid.Data3 = 0x4B45;
    for (int i = 0; i < 8; ++i)
        key.guid.Data4[i] = static_cast<unsigned char>(0x57 + i);
    return key;
}

// The overlays and the stand, stored for the ball.
void StoreGlassPictures(StoredResourceManager& resources, QN_GlassBallLight& ball)
{
    ball.overlayA.SetValueQuietly(StoreDrawnPicture(
        resources, u"C:\\Quorrix\\Demo\\glass-highlight.png", BuiltinPictures::GlassHighlight()));
    ball.overlayB.SetValueQuietly(StoreDrawnPicture(resources, u"C:\\Quorrix\\Demo\\glass-rim.png",
                                                    BuiltinPictures::GlassRim()));
    ball.stand.SetValueQuietly(StoreDrawnPicture(resources, u"C:\\Quorrix\\Demo\\glass-stand.png",
                                                 BuiltinPictures::GlassStand()));
}

// The layers' own effects take keys from here on, apart from the scene objects'.
constexpr uint8_t kLayerEffectKeys = 0x40;
} // namespace

// Deep rings from one and a half drops a second, the picture alone under the water.
QN_SafePtr<QN_2D_Light> WaterRingLayer()
{
    auto* layer = new QN_WaterRingLight;
    layer->dropRate.SetValue(90);
    layer->dropStrength.value = 100;
    layer->refraction.value = 40;
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value away from its default, and the whole slide captured under the water.
QN_SafePtr<QN_2D_Light> TunedWaterRingLayer()
{
    auto* layer = new QN_WaterRingLight;
    layer->mode.value = 1;
    layer->velocityGain.value = 3;
    layer->rowFactor.value = 10;
    layer->density.value = 20;
    layer->dropStrength.value = 80;
    layer->damping.value = 70;
    layer->refraction.value = 35;
    layer->dropRate.SetValue(120);
    layer->specularLevel.SetValue(60);
    layer->specularPower.SetValue(30);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Green rain with white heads over the picture, a few changing cells.
QN_SafePtr<QN_2D_Light> CodeRainLayer(StoredResourceManager& resources)
{
    auto* layer = new QN_MatrixCodeLight;
    layer->glyphColour.value = 0x0000D000;
    layer->headColour.value = 0x00FFFFFF;
    layer->speed.value = 40;
    layer->specialCells.value = 30;
    layer->opacity.SetValue(10);
    layer->glyphSheet.SetValueQuietly(StoreGlyphSheet(resources));
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value away from its default: the picture only lights the glyphs.
QN_SafePtr<QN_2D_Light> TunedCodeRainLayer(StoredResourceManager& resources)
{
    auto* layer = new QN_MatrixCodeLight;
    layer->cellSize.value = 24;
    layer->speed.value = 75;
    layer->specialCells.value = 12;
    layer->flicker.value = 1;
    layer->backgroundMode.value = QN_MatrixCodeLight::kBackgroundLuminance;
    layer->startMode.value = 1;
    layer->glyphColour.value = 0x0000FF80;
    layer->headColour.value = 0x00E0FFE0;
    layer->opacity.SetValue(25);
    layer->glyphSheet.SetValueQuietly(StoreGlyphSheet(resources));
    return QN_SafePtr<QN_2D_Light>(layer);
}

// The lower three eighths of the picture mirror the hills, the waves turning slowly.
QN_SafePtr<QN_2D_Light> LakeLayer(StoredResourceManager& resources)
{
    auto* layer = new FakeLake2D;
    layer->key = LakeKey(0x1A4E0001);
    StoreLakeWaves(resources, *layer);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value away from its default; no wave map stored, so the first load builds it.
QN_SafePtr<QN_2D_Light> TunedLakeLayer()
{
    auto* layer = new FakeLake2D;
    layer->waveExtent.SetValue(140);
    layer->speed.SetValue(70);
    layer->lakeFraction.SetValue(40);
    layer->fadeAlpha.SetValue(60);
    layer->tintAlpha.SetValue(45);
    layer->tintFade.SetValue(30);
    layer->waveAmplitude.value = 35;
    layer->hazeHeight.value = 12;
    layer->mirrorSize.value = 2;
    layer->lakeColour.value = 0x00806020;
    layer->key = LakeKey(0x1A4E0002);
    layer->key.name = u"tuned lake";
    return QN_SafePtr<QN_2D_Light>(layer);
}

// The slide swinging inside a ball on its stand, over a gradient from deep blue to black.
QN_SafePtr<QN_2D_Light> GlassBallLayer(StoredResourceManager& resources)
{
    auto* layer = new QN_GlassBallLight;
    StoreGlassPictures(resources, *layer);
    layer->standOn.value = 1;
    layer->ballSize.value = 90;
    layer->gradientTop.value = 0x00603010;
    layer->gradientBottom.value = 0x00000000;
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value away from its default: a picture backdrop, the picture scrolling one way.
// Its pictures are small, so that the fuzzer's seed stays within the input size it reads whole.
QN_SafePtr<QN_2D_Light> TunedGlassBallLayer(StoredResourceManager& resources)
{
    auto* layer = new QN_GlassBallLight;
    const Picture small{4, 4, 4, std::vector<uint8_t>(4 * 4 * 4, 200)};
    layer->overlayA.SetValueQuietly(
        StoreDrawnPicture(resources, u"C:\\Quorrix\\Kinds\\glass-a.png", small));
    layer->overlayB.SetValueQuietly(
        StoreDrawnPicture(resources, u"C:\\Quorrix\\Kinds\\glass-b.png", small));
    layer->stand.SetValueQuietly(
        StoreDrawnPicture(resources, u"C:\\Quorrix\\Kinds\\stand.png", small));
    layer->backdropPicture.SetValueQuietly(
        StoreDrawnPicture(resources, u"C:\\Quorrix\\Kinds\\room.png", small));
    layer->speed.SetValue(50);
    layer->ballOffset.value = POINT{20, -10};
    layer->ballSize.value = 120;
    layer->magnification.value = 30;
    layer->overlayBOn.value = 0;
    layer->standOn.value = 1;
    layer->backdropMode.value = QN_GlassBallLight::kPictureBackdrop;
    layer->animationMode.value = 1;
    layer->gradientTop.value = 0x00FF8040;
    layer->gradientBottom.value = 0x00102030;
    return QN_SafePtr<QN_2D_Light>(layer);
}

// The whole slide wobbling as if seen through water, a little more than by default.
QN_SafePtr<QN_2D_Light> UnderwaterLayer()
{
    auto* layer = new FakeUndervater;
    layer->Effect().key.guid = EffectKey(kLayerEffectKeys);
    layer->Effect().amplitude.SetValue(80);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value of the embedded effect away from its default.
QN_SafePtr<QN_2D_Light> TunedUnderwaterLayer()
{
    auto* layer = new FakeUndervater;
    QN_UnderwaterFX& effect = layer->Effect();
    effect.key.guid = EffectKey(kLayerEffectKeys + 1);
    effect.name = u"Murky water";
    effect.amplitude.SetValue(90);
    effect.wavelength.SetValue(30);
    effect.speed.SetValue(40);
    effect.effectMode.value = 1;
    effect.scale.SetValue(60);
    effect.phase.SetValue(25);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Flames along the bottom of the hearth, the heat shimmering over the whole slide.
QN_SafePtr<QN_2D_Light> FlameLayer()
{
    auto* layer = new QN_FlameLight;
    layer->Fire().key.guid = EffectKey(kLayerEffectKeys + 2);
    return QN_SafePtr<QN_2D_Light>(layer);
}

// Every value of the layer, its distortion and its fire away from its default.
QN_SafePtr<QN_2D_Light> TunedFlameLayer()
{
    auto* layer = new QN_FlameLight;
    layer->fireOffset.value = 10;
    BumpDistortion& distortion = layer->Distortion();
    distortion.speed.SetValue(70);
    distortion.strength.SetValue(40);
    distortion.bumpScale.SetValue(60);
    QN_FireFX& fire = layer->Fire();
    fire.key.guid = EffectKey(kLayerEffectKeys + 3);
    fire.name = u"Embers";
    fire.firstColour.value = 0x40C0FF;
    fire.secondColour.value = 0x2020A0;
    fire.fireValue.value = 3;
    fire.density.SetValue(80);
    fire.brightness.SetValue(30);
    fire.patternRepeat.SetValue(150);
    fire.speed.SetValue(35);
    fire.scale.SetValue(60);
    fire.phase.SetValue(25);
    return QN_SafePtr<QN_2D_Light>(layer);
}
