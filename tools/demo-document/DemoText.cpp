/*
 * Builds three text objects for the square tiles slide, each showing a picture of its words that
 * is drawn here and stored with the document. One template does the shared setup: name, centred
 * rectangle, picture link and text effect; the builder then sets only what differs and moves the
 * object into the list. The words are given twice, once for the picture and once for the object's
 * text value, so a change to one needs the same change to the other.
 */
#include "tools/demo-document/DemoText.h"

#include "effects/text/TextObjects.h"
#include "tools/demo-document/DemoParticles.h"
#include "tools/picture-maker/TextPictures.h"

#include <memory>
#include <string>
#include <utility>

namespace
{
// The tiles slide is 400 pixels square.
constexpr float kSide = 400.0f;

// Text must have a name, a rectangle and a renderBlock. The text picture is the first link in the
// block's list, so whatever a caller pushes later comes after it.
template <class Text>
std::unique_ptr<Text> TextOn(const char16_t* name, const D3DXVECTOR3& middle, float width,
                             float height, const FileLinkValue& text)
{
    auto object = std::make_unique<Text>();
    object->name = name;
    object->rectangle.SetCentred(width, height, middle);
    object->renderBlock.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(text)));
    // The object draws through the text effect whatever it names; naming it makes the document
    // carry the stand-in.
    object->renderBlock.effectLink = QN_HLSLEffectFile(QN_StaticText::kEffectId, kDemoModule);
    return object;
}

FileLinkValue StoreText(StoredResourceManager& stored, const char16_t* path,
                        const std::string& text, uint32_t dot, uint32_t width, uint32_t height)
{
    return StoreSpritePicture(stored, path, TextPicture(text, dot, width, height));
}
} // namespace

std::vector<PlacedObject> DemoTextObjects(StoredResourceManager& stored)
{
    std::vector<PlacedObject> objects;

    // The middle lies at y = 400 x 0.18 = 72, so the 64 high rectangle reaches from 40 to 104.
    auto title = TextOn<QN_StaticText>(
        u"Title", D3DXVECTOR3(kSide / 2, kSide * 0.18f, 0), 256, 64,
        StoreText(stored, u"C:\\Quorrix\\Demo\\title.png", "QUORRIX", 5, 256, 64));
    title->block.text.value = u"QUORRIX";
    // The panel becomes the second link, behind the text picture in the list, and has the title's
    // own 256 by 64 size.
    title->renderBlock.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(
        StoreSpritePicture(stored, u"C:\\Quorrix\\Demo\\panel.png",
                           RoundedPanel(256, 64, 16, 0x203060)))));
    title->shadowOn.value = 1;
    title->shadowColour.colour.value = 0x202020;
    title->shadowColour.transparency.SetValue(30);
    title->shadowDistance.value = 4;
    title->shadowDirection.SetValue(315); // down and to the right
    objects.push_back({kTiles, std::move(title)});

    auto ticker = TextOn<QN_ScrollingTex>(
        u"Ticker", D3DXVECTOR3(kSide / 2, kSide / 2, 0), 240, 32,
        StoreText(stored, u"C:\\Quorrix\\Demo\\ticker.png", "SCROLLING TEXT", 3, 256, 32));
    ticker->block.text.value = u"SCROLLING TEXT";
    ticker->direction.value = 2; // in from the right
    UseRandomTimeLine(*ticker);
    objects.push_back({kTiles, std::move(ticker)});

    auto link = TextOn<QN_TextLink>(
        u"Link", D3DXVECTOR3(kSide / 2, kSide * 0.68f, 0), 128, 32,
        StoreText(stored, u"C:\\Quorrix\\Demo\\link.png", "LINK", 4, 128, 32));
    link->block.text.value = u"LINK";
    link->linkValue.value = 1;
    link->renderBlock.colour.colour.value = 0xFFD080; // a light blue
    objects.push_back({kTiles, std::move(link)});
    return objects;
}

const std::vector<DemoEffectLink>& DemoTextEffects()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<DemoEffectLink> effects = {
        {"text_objects", {kDemoModule, QN_StaticText::kEffectId}},
    };
    return effects;
}
