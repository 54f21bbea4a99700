#include "tools/demo-document/DemoStaticSprites.h"

#include "effects/sprites/DischargeArcs.h"
#include "effects/sprites/StaticSprites.h"
#include "tools/picture-maker/PngWriter.h"
#include "tools/picture-maker/StaticSpritePictures.h"

namespace
{
// Additive blending: the lamp and the spark light what lies under them.
constexpr int kAdditive = 1;

// A lamp at the top of the lighthouse; still, so its quad is written once.
std::unique_ptr<QN_ABObj_Constructor> LighthouseLamp(StoredResourceManager& stored)
{
    auto lamp = std::make_unique<QN_StatObjConstructor>();
    lamp->name = u"Lamp";
    lamp->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\lamp.png", {Lamp(64)});
    lamp->size.value = 90;
    lamp->blendMode.value = kAdditive;
    lamp->colour.value = 0x0080E0FF;
    lamp->isStatic.value = 1;
    lamp->bounds.firstExtra.value = 200;
    lamp->bounds.secondExtra.value = 95;
    return lamp;
}

// A red flower by the water, swaying about its foot.
std::unique_ptr<QN_ABObj_Constructor> ShoreFlower(StoredResourceManager& stored)
{
    auto flower = std::make_unique<QN_FlowerConstructor>();
    flower->name = u"Flower";
    flower->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\flower.png", {Flower(64, 128)});
    flower->size.value = 120;
    flower->colour.value = 0x00FFFFFF;
    flower->swayAmplitude = 8.0f;
    flower->angle.value = 5;
    flower->bounds.firstExtra.value = 540;
    flower->bounds.secondExtra.value = 410;
    return flower;
}

// Grass along the bottom of the shore, swaying in a wave across the picture.
std::unique_ptr<QN_ABObj_Constructor> MeadowGrass(StoredResourceManager& stored)
{
    auto grass = std::make_unique<QN_GrassConstructor>();
    grass->name = u"Grass";
    grass->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\grass.png", {GrassBlade(32, 128)});
    grass->count.value = 70;
    grass->size.value = 64;
    grass->scaleMinimum = 0.6f;
    grass->scaleMaximum = 1.3f;
    grass->colour.value = 0x00FFFFFF;
    grass->swayAmplitude = 10.0f;
    grass->top = 0.8f;
    return grass;
}

// A spark crackling in the hearth's fire, showing its four frames in random order; it stays in
// the fire's lower part of the picture, where the hearth burns bright.
std::unique_ptr<QN_ABObj_Constructor> HearthSpark(StoredResourceManager& stored)
{
    constexpr uint32_t kFrames = 4;
    auto spark = std::make_unique<QN_DischargeConstructor>();
    spark->name = u"Spark";
    spark->mainImage =
        StorePicture(stored, u"C:\\Quorrix\\Demo\\spark.png", {SparkStrip(64, kFrames)});
    spark->frameCount = kFrames;
    spark->frameRate = 12.0f;
    spark->stripAnimation = true;
    spark->size.value = 160;
    spark->blendMode.value = kAdditive;
    spark->colour.value = 0x00FFFFFF;
    spark->bounds.firstExtra.value = 320;
    spark->bounds.secondExtra.value = 360;
    return spark;
}

// The arcs' built-in pictures, stored with the document under their module ids, and their
// glow, whose link is answered.
QN_ImageFileLink StoreArcPictures(StoredResourceManager& stored)
{
    const struct
    {
        int id;
        Picture picture;
    } arcs[] = {
        {QN_DischargeFXConstructor::kCracklingArcId, CracklingArc()},
        {QN_DischargeFXConstructor::kSmoothArcId, SmoothArc()},
    };
    for (const auto& arc : arcs)
        StoreBytes(stored, FileLinkValue{kDemoModule, arc.id}, ResourceBlob(arc.id, kDemoModule),
                   PngWriter::Encode(arc.picture));
    return StorePicture(stored, u"C:\\Quorrix\\Demo\\arc_glow.png", {GlowBlob(64)});
}

// An arc of the style between the points, with a bluish glow.
std::unique_ptr<QN_DischargeFXConstructor> Arc(const QN_ImageFileLink& glow, int style,
                                               const D3DXVECTOR3& start, const D3DXVECTOR3& end)
{
    auto arc = std::make_unique<QN_DischargeFXConstructor>();
    arc->name = u"Arc";
    arc->style.value = style;
    arc->mainImage.SetValueQuietly({kDemoModule, style != 0
                                                     ? QN_DischargeFXConstructor::kCracklingArcId
                                                     : QN_DischargeFXConstructor::kSmoothArcId});
    arc->secondImage = glow;
    arc->glowColour.value = 0x00FF9933;
    arc->startPoint.value = start;
    arc->endPoint.value = end;
    return arc;
}

// A crackling arc across the night city.
std::unique_ptr<QN_ABObj_Constructor> CityArc(const QN_ImageFileLink& glow)
{
    auto arc = Arc(glow, 1, D3DXVECTOR3(110.0f, 150.0f, 0.0f), D3DXVECTOR3(530.0f, 330.0f, 0.0f));
    arc->count.value = 8;
    arc->size.value = 40;
    return arc;
}

// A calm arc between the lighthouse's lamp and the sea.
std::unique_ptr<QN_ABObj_Constructor> LighthouseArc(const QN_ImageFileLink& glow)
{
    auto arc = Arc(glow, 0, D3DXVECTOR3(200.0f, 110.0f, 0.0f), D3DXVECTOR3(330.0f, 420.0f, 0.0f));
    arc->count.value = 4;
    arc->size.value = 30;
    arc->jitter.SetValue(20, nullptr);
    return arc;
}
} // namespace

std::vector<PlacedObject> DemoStaticSprites(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;
    objects.push_back({kLighthouse, LighthouseLamp(stored)});
    objects.push_back({kLake, ShoreFlower(stored)});
    objects.push_back({kLake, MeadowGrass(stored)});
    objects.push_back({kHearth, HearthSpark(stored)});
    const QN_ImageFileLink arcGlow = StoreArcPictures(stored);
    objects.push_back({kCodeRain, CityArc(arcGlow)});
    objects.push_back({kLighthouseArc, LighthouseArc(arcGlow)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoStaticSpriteEffects()
{
    static const std::vector<DemoEffectLink> effects = {
        {"glow", {kDemoModule, QN_DischargeFXConstructor::kEffectId}}};
    return effects;
}
