#include "tools/demo-document/DemoFXSprites.h"

#include "effects/fxsprites/Explosion.h"
#include "effects/fxsprites/TextLayers.h"
#include "imagefx/fire/FireEffect.h"
#include "tools/picture-maker/DdsWriter.h"
#include "tools/picture-maker/FXSpritePictures.h"
#include "tools/picture-maker/TextPictures.h"

#include <memory>
#include <string>

namespace
{
// Neither effect has a built-in one: the document stores both under paths of ours.
const FileLinkValue kExplosionLink = {u"C:\\Quorrix\\Demo\\explosion.fxo", kPictureStamp};
const FileLinkValue kTextLayersLink = {u"C:\\Quorrix\\Demo\\text_layers.fxo", kPictureStamp};
// The keys of the texts' pictures, fixed so that the document is the same on every build.
constexpr uint8_t kTextKeys = 0x60;
// The line scrolls through the dunes once in eight seconds.
constexpr unsigned int kScrollPeriod = 8;
constexpr int kScrollFromTheRight = 2;

// An orange explosion over the aurora's horizon (640 x 360), its noise drifting up and to the
// right, flaring up now and then.
std::unique_ptr<QN_ExplosionConstructor> AuroraExplosion(StoredResourceManager& stored)
{
    auto explosion = std::make_unique<QN_ExplosionConstructor>();
    explosion->name = u"Explosion";
    explosion->effect = QN_HLSLEffectFile(kExplosionLink);
    explosion->mainImage = StorePicture(stored, u"C:\\Quorrix\\Demo\\explosion_gradient.png",
                                        {ExplosionGradient(128, 4)});
    // The fire's noise picture, which the document stores for the image effects.
    explosion->secondImage =
        QN_ImageFileLink(QN_FileLink3(FileLinkValue{kDemoModule, QN_FireFX::kBuiltinNoiseId}));
    explosion->position.value = D3DXVECTOR3(470, 120, 0);
    explosion->size.value = 170;
    explosion->colour.value = RGB(255, 210, 90);
    explosion->secondColour.value = RGB(190, 30, 0);
    explosion->driftDirection.SetValue(45);
    explosion->seed.value = 2026;
    // Flaring up for two seconds after a fade-in of half a second, then gone for one to three.
    ShowAtRandom(*explosion, 100, 300, 200, 50, 80);
    return explosion;
}

// A text layer of the given kind over the dunes (800 x 400), its picture the text in white dots
// stored under the key.
template <class Text>
std::unique_ptr<Text> DunesText(StoredResourceManager& stored, const char16_t* name,
                                const std::string& text, uint8_t keyNumber, uint32_t dot,
                                uint32_t width, uint32_t height, const D3DXVECTOR3& middle)
{
    auto layer = std::make_unique<Text>();
    layer->name = name;
    layer->effect = QN_HLSLEffectFile(kTextLayersLink);
    layer->text.value = qvi_string(text.begin(), text.end());
    layer->position.value = middle;
    layer->width.value = width;
    layer->height.value = height;
    layer->key = RenderTextureKey{EffectKey(keyNumber), u"", true};
    stored.StoreTexture(layer->key,
                        DataBlob(qvi_string(name) + u".dds",
                                 DdsWriter::EncodeArgb(TextPicture(text, dot, width, height))));
    return layer;
}
} // namespace

std::vector<PlacedObject> DemoFXSpriteObjects(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;
    objects.push_back({kAurora, AuroraExplosion(stored)});
    auto title = DunesText<QN_StaticTextConstructor>(stored, u"Dunes title", "DUNES", kTextKeys, 6,
                                                     256, 64, D3DXVECTOR3(170, 60, 0));
    title->colour.value = RGB(255, 235, 170);
    objects.push_back({kDunes, std::move(title)});

    auto line =
        DunesText<QN_ScrollingTextConstructor>(stored, u"Dunes line", "SAND AND WIND",
                                               kTextKeys + 1, 3, 360, 24, D3DXVECTOR3(400, 376, 0));
    line->colour.value = RGB(255, 255, 255);
    line->scrollPeriod.value = kScrollPeriod;
    line->direction.value = kScrollFromTheRight;
    line->textureWidth = 360.0f;
    line->textureHeight = 24.0f;
    objects.push_back({kDunes, std::move(line)});

    auto link = DunesText<QN_TextLinkConstructor>(stored, u"Dunes link", "MORE", kTextKeys + 2, 4,
                                                  96, 32, D3DXVECTOR3(720, 40, 0));
    link->colour.value = RGB(140, 200, 255);
    link->linkValue.value = 1;
    objects.push_back({kDunes, std::move(link)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoFXSpriteEffects()
{
    static const std::vector<DemoEffectLink> effects = {
        {"explosion", kExplosionLink},
        {"text_layers", kTextLayersLink},
    };
    return effects;
}
