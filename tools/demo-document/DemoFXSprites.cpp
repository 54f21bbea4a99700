#include "tools/demo-document/DemoFXSprites.h"

#include "effects/fxsprites/Explosion.h"
#include "imagefx/fire/FireEffect.h"
#include "tools/picture-maker/FXSpritePictures.h"

#include <memory>

namespace
{
// The explosion has no built-in effect: the document stores it under a path of ours.
const FileLinkValue kExplosionLink = {u"C:\\Quorrix\\Demo\\explosion.fxo", kPictureStamp};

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
} // namespace

std::vector<PlacedObject> DemoFXSpriteObjects(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;
    objects.push_back({kAurora, AuroraExplosion(stored)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoFXSpriteEffects()
{
    static const std::vector<DemoEffectLink> effects = {
        {"explosion", kExplosionLink},
    };
    return effects;
}
