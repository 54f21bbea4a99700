#include "tools/demo-document/DemoGenerators.h"

#include "effects/generators/AnimatedFont.h"
#include "effects/generators/Plant.h"
#include "effects/generators/RadialRays.h"
#include "tools/picture-maker/GeneratorPictures.h"

#include <memory>
#include <string>

namespace
{
constexpr int64_t kEffectStamp = 1;
const FileLinkValue kPlantSwayLink = {u"C:\\Quorrix\\Demo\\plant_sway.fxo", kEffectStamp};

constexpr const char* kTitle = "QUORRIX";
constexpr uint32_t kGlyphWidth = 24;
constexpr uint32_t kGlyphHeight = 32;
constexpr uint32_t kGlyphFrames = 3;
// The aurora picture is 640 x 360: the title centred in its upper part, clear of the edge the
// drifting camera crops, half as large again.
constexpr float kTitleCentreX = 320.0f;
constexpr float kTitleTop = 60.0f;
constexpr float kGlyphAdvance = 26.0f;

// Each letter's glyph picture, stored once; its frames glow on at a pace of its own, so the
// letters pulse out of step.
QN_FileLink3 StoreGlyph(StoredResourceManager& stored, char letter)
{
    const std::u16string path =
        u"C:\\Quorrix\\Demo\\glyph-" + std::u16string(1, static_cast<char16_t>(letter)) + u".png";
    const float seconds = 0.18f + 0.05f * static_cast<float>(letter % 5);
    return StorePicture(stored, path.c_str(),
                        GlyphFrames(letter, kGlyphWidth, kGlyphHeight, kGlyphFrames), seconds);
}

std::unique_ptr<QN_ABObj_Constructor> Title(StoredResourceManager& stored)
{
    auto font = std::make_unique<QN_AnimatedFont>();
    font->name = u"Title";
    const std::string text = kTitle;
    font->text.value = qvi_string(text.begin(), text.end());
    font->animationSpeed.value = 100;
    font->scale.SetValue(150);
    const float width = kGlyphAdvance * static_cast<float>(text.size());
    font->position.value = D3DXVECTOR3(kTitleCentreX, kTitleTop + kGlyphHeight / 2.0f, 0);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto character = static_cast<uint16_t>(text[i]);
        // A letter met again names the glyph already stored.
        if (font->glyphMap.count(character) == 0)
            font->glyphMap[character] = StoreGlyph(stored, text[i]);
        font->glyphLinks.push_back(QN_ImageFileLink(font->glyphMap[character]));
        font->particles.emplace_back(kTitleCentreX - width / 2 + kGlyphAdvance * i, kTitleTop,
                                     0.0f);
    }
    font->layoutFirst.value = kGlyphHeight;
    font->layoutSecond.value = static_cast<unsigned int>(kGlyphAdvance);
    return font;
}

// On the dunes' 800 x 400 picture, standing on the foreground left of the middle.
std::unique_ptr<QN_ABObj_Constructor> SwayingPlant(StoredResourceManager& stored)
{
    auto plant = std::make_unique<QN_Plant>();
    plant->name = u"Plant";
    plant->imageLinks = {
        StorePicture(stored, u"C:\\Quorrix\\Demo\\plant.png", {PlantPicture(64, 128)})};
    plant->effectLink.SetValueQuietly(kPlantSwayLink);
    plant->rectangle.SetCentred(80, 160, D3DXVECTOR3(250, 310, 0));
    plant->colour1.colour.value = 0xFFFFFF;
    plant->swaySpeed.value = 50;   // Time in seconds
    plant->frequency.SetValue(15); // 1.5 radians a second
    plant->wMagnitude.SetValue(40);
    plant->bMagnitude.SetValue(25);
    return plant;
}

// A sun in the sky of the dunes' 800 x 400 picture: a dozen warm rays of seeded, uneven lengths
// and spacing, turning slowly and added to the picture.
std::unique_ptr<QN_ABObj_Constructor> SunRays(StoredResourceManager& stored)
{
    auto rays = std::make_unique<QN_RadialRays>();
    rays->name = u"Sun rays";
    rays->imageLinks = {StorePicture(stored, u"C:\\Quorrix\\Demo\\ray.png", {RayPicture(128, 32)})};
    rays->effectLink.SetValueQuietly(kGeneratorBlendLink);
    rays->blendMode.value = QN_TexParticleGenerator::kBlendSum;
    rays->position.value = D3DXVECTOR3(620, 95, 0);
    rays->colour1.colour.value = 0x60C0FF; // COLORREF: blue 60, green C0, red FF
    rays->colour1.transparency.SetValue(30);
    rays->rayLength.value = 110;
    rays->rayWidth.value = 22;
    rays->rayCount.value = 12;
    rays->randomRays.value = 1;
    rays->seed.value = 7;
    rays->lengthVariation.SetValue(40);
    rays->rotationSpeed.value = 10; // a fifth of a radian a second
    rays->rotationMode.value = QN_RadialRays::kTurn;
    rays->fadeDepth.SetValue(60);
    return rays;
}
} // namespace

std::vector<PlacedObject> DemoGeneratorObjects(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;
    objects.push_back({kAurora, Title(stored)});
    objects.push_back({kDunes, SwayingPlant(stored)});
    objects.push_back({kDunes, SunRays(stored)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoGeneratorEffects()
{
    static const std::vector<DemoEffectLink> effects = {{"plant_sway", kPlantSwayLink}};
    return effects;
}
