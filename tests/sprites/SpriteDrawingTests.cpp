// The three sprite objects drawn on a scene slide with the test module's stand-in glow effect:
// what reaches the screen, and the glow's passes with their techniques, parameters and target.
#include "tests/sprites/SpriteDeviceSupport.h"

#include "particles/sprites/EffectSpriteObjects.h"
#include "particles/sprites/SpriteArrayObject.h"
#include "document/resources/DocumentSlot.h"
#include "document/device/CurrentDevice.h"
#include "document/device/RenderTargetPair.h"
#include "show/layer/Layer.h"
#include "show/view/PictureRect.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"

#include <string>

using namespace sprite_test;
using namespace scene_test;

namespace
{
constexpr UINT kSide = 64;
// Blue shows where a sprite was drawn, the clear one leaves the glow beneath it visible, and the
// white glow picture lets the glow colour alone decide the result. These links must stay above
// kPictures, which copies them during start-up in the order of the file.
const FileLinkValue kBlueSprite = PictureLink(u"blue");
const FileLinkValue kClearSprite = PictureLink(u"clear");
const FileLinkValue kWhiteGlow = PictureLink(u"glow");
const std::vector<SolidPicture> kPictures = {{kBlueSprite, 16, 16, 0xFF0000FFu},
                                             {kClearSprite, 16, 16, 0x00000000u},
                                             {kWhiteGlow, 16, 16, 0xFFFFFFFFu}};

// One draw through an effect, as the layer was asked for it.
struct EffectDraw
{
    // Stays empty when there is no effect or its technique cannot be described.
    std::string technique;
    IDirect3DBaseTexture9* texture1 = nullptr;
    IDirect3DBaseTexture9* texture2 = nullptr;
    float blendColor[4] = {};
    UINT targetWidth = 0, targetHeight = 0;
    float viewWidth = 0, viewHeight = 0;
};

// A layer that notes the effect's state at each effect draw, then draws.
class RecordingLayer : public QN_2D_Light
{
public:
    // Notes the state first, while it is what the draw is about to use, and then really draws, so
    // that a test can check both the passes and the pixels.
    void DrawIndexedColoredWithEffect(const QN_IndexedMesh& item, EffectHolder& effect) override
    {
        Record(effect);
        QN_2D_Light::DrawIndexedColoredWithEffect(item, effect);
    }
    void DrawWithEffect(const QN_SimpleMesh& item, EffectHolder& effect) override
    {
        Record(effect);
        QN_2D_Light::DrawWithEffect(item, effect);
    }

    // In drawing order, with nothing here clearing it, so a test expecting an exact count must
    // draw a single frame.
    std::vector<EffectDraw> draws;

private:
    // Null when the effect has no parameter of that name or no texture set in it. GetTexture adds
    // a reference, which the local pointer gives back on return.
    static IDirect3DBaseTexture9* TextureOf(ID3DXEffect* effect, const char* name)
    {
        DX_ComPtr<IDirect3DBaseTexture9> texture;
        effect->GetTexture(name, &texture);
        return texture.Get(); // compared only, never used: the effect keeps its reference
    }

    void Record(EffectHolder& effect)
    {
        EffectDraw draw;
        D3DXTECHNIQUE_DESC technique = {};
        // The effect may be missing, and a draw without one is still recorded, with default
        // values.
        if (effect &&
            SUCCEEDED(effect->GetTechniqueDesc(effect->GetCurrentTechnique(), &technique)))
            draw.technique = technique.Name;
        if (effect)
        {
            draw.texture1 = TextureOf(effect.Get(), "Texture1");
            draw.texture2 = TextureOf(effect.Get(), "Texture2");
            effect->GetFloatArray("BlendColor", draw.blendColor, 4);
        }
        DX_ComPtr<IDirect3DSurface9> target;
        D3DSURFACE_DESC desc = {};
        // Asks the device itself, so a pass drawn into an off-screen target shows the size of that
        // target and not of the screen. A failure leaves the size at 0.
        if (SUCCEEDED(GetCurrentDevice()->GetRenderTarget(0, &target)))
            target->GetDesc(&desc);
        draw.targetWidth = desc.Width;
        draw.targetHeight = desc.Height;
        const ScreenQuad& quad = ViewQuad();
        // Opposite corners of the view give its extent. Screen y grows downwards, so bottom minus
        // top is positive.
        draw.viewWidth = quad.vertices[kTopRight].x - quad.vertices[kBottomLeft].x;
        draw.viewHeight = quad.vertices[kBottomRight].y - quad.vertices[kTopLeft].y;
        draws.push_back(draw);
    }
};

// An effect-drawn control that draws its sprites with the stand-in's sprite technique and its
// main picture, or declines.
class CommonTechniqueControl : public TestFXControl
{
public:
    // Copies the full type, so that a cloned control keeps the SetupEffect below.
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<CommonTechniqueControl>(*this);
    }
    bool SetupEffect(QN_2D_Light& layer, ParticleGeomArray& geometry) override
    {
        // The base class decides first whether to draw at all. Returning false declines the draw,
        // and the effect must exist before its technique and texture are set.
        if (!TestFXControl::SetupEffect(layer, geometry) || !compiledEffect)
            return false;
        // Kept in a member because the draw follows after this method has returned, and the
        // texture has to last until then.
        m_picture = CurrentFrameTexture(mainImage);
        compiledEffect->SetTechnique("Common");
        compiledEffect->SetTexture("Texture1", m_picture.Get());
        return true;
    }

private:
    TexturePtr m_picture;
};

// Takes and returns the control's own type, so nothing of a derived control is cut off. Size 16
// around (32, 32) covers 24 to 40 both ways, and the place stays the same on a wider slide.
template <class Control>
Control Centred(Control control, const FileLinkValue& picture)
{
    control.size.value = 16;
    control.mainImage.SetValueQuietly(picture);
    control.birthPlace = D3DXVECTOR3(kSide / 2.0f, kSide / 2.0f, 0.0f);
    return control;
}

TestGlowControl GlowControl(const FileLinkValue& sprite, int blendMode)
{
    TestGlowControl glow = Centred(TestGlowControl(), sprite);
    glow.effect = GlowEffectLink();
    glow.secondImage.SetValueQuietly(kWhiteGlow);
    // Pure green over the red slide makes the blend modes easy to tell apart; it reaches the
    // effect as BlendColor (0, 1, 0, 1).
    glow.glowColour.value = RGB(0, 255, 0);
    glow.blendMode.value = blendMode;
    return glow;
}

class SpriteDrawingTest : public SpriteDeviceTest
{
protected:
    bool LoadSlide(UINT width = kSide, UINT height = kSide)
    {
        return Load(width, height, kPictures);
    }

    // Needs a successful Load before it. The reference ends with the document, so it has to be
    // fetched again after the next Load.
    QN_SlideContainer& Slide() { return *document.show->Slides()[0]; }

    // The slide's layer becomes a recording one over the same picture.
    RecordingLayer& RecordLayer()
    {
        auto layer = QN_SafePtr<QN_2D_Light>(new RecordingLayer);
        // The new layer starts without the slide's picture, so the link is carried over; otherwise
        // there would be no red below the sprites.
        layer->BackgroundLink().SetValueQuietly(Slide().Layer()->BackgroundLink().Value());
        Slide().SetLayer(layer);
        return static_cast<RecordingLayer&>(*Slide().Layer());
    }

    // Builds the slide with the object and draws one frame.
    Frame DrawWith(std::unique_ptr<QN_ABObj_Constructor> object)
    {
        // The object must be in the list before Build, which makes the drawn objects from it. The
        // slide was already built once while loading, so it has to be built again for the new one.
        Slide().DrawnList().push_back(std::move(object));
        Slide().Build();
        Slide().SetPicturePosition(kPictureStretch);
        DrawFrame(document, Device().Device(), 0.1f);
        return ReadFrame(Device());
    }
};
} // namespace

TEST_F(SpriteDrawingTest, ASpriteArrayDrawsItsPictureWhereItsSpriteIs)
{
    ASSERT_TRUE(LoadSlide()) << Device().Describe();
    const Frame frame =
        DrawWith(std::make_unique<TestSpriteControl>(Centred(TestSpriteControl(), kBlueSprite)));
    // The 16-pixel sprite centred at (32, 32) covers 24 to 40 both ways.
    for (const UINT x : {25u, 32u, 39u})
        EXPECT_EQ(frame.At(x, 32), 0x0000FFu) << "the sprite's picture is not at x " << x;
    for (const UINT x : {22u, 42u})
        EXPECT_EQ(frame.At(x, 32), 0xFF0000u) << "drawn outside the sprite at x " << x;
}

TEST_F(SpriteDrawingTest, TheGlowIsCompositedUnderTheSprites)
{
    // Screening gives 1 - (1 - a)(1 - b) for each channel, so red under green becomes yellow,
    // 0xFFFF00. The clear sprite is used where the glow itself must be seen, the blue one where
    // the sprite has to cover it.
    const struct
    {
        const char* fault;
        FileLinkValue sprite;
        int blendMode;
        uint32_t centre;
    } cases[] = {
        {"blend mode 0 did not lay the green glow over the red picture", kClearSprite, 0, 0x00FF00},
        {"blend mode 1 did not screen the glow (red + green)", kClearSprite, 1, 0xFFFF00},
        {"the sprite pass did not draw the sprites over the glow", kBlueSprite, 0, 0x0000FF},
    };
    for (const auto& c : cases)
    {
        // Loads afresh for every case, so no object or glow from the one before is left on the
        // slide.
        ASSERT_TRUE(LoadSlide()) << Device().Describe();
        const Frame frame =
            DrawWith(std::make_unique<TestGlowControl>(GlowControl(c.sprite, c.blendMode)));
        EXPECT_EQ(frame.At(32, 32), c.centre) << c.fault;
        EXPECT_EQ(frame.At(5, 5), 0xFF0000u) << c.fault << ": the glow spread over the picture";
    }
}

TEST_F(SpriteDrawingTest, TheGlowDrawsThreePassesIntoItsOwnTargetWhateverTheScreen)
{
    // Two screen widths show that the glow target keeps its 512 x 512 while the later passes
    // follow the screen.
    for (const UINT width : {kSide, 96u})
    {
        ASSERT_TRUE(LoadSlide(width, kSide)) << Device().Describe();
        // The layer must be swapped before the object is built and drawn, or its passes would go
        // to the old one and not be noted.
        RecordingLayer& layer = RecordLayer();
        DrawWith(std::make_unique<TestGlowControl>(GlowControl(kBlueSprite, 1)));
        auto* glowing = dynamic_cast<QN_GlowingObj*>(Slide().DrawnObjects()[0].Get());
        ASSERT_TRUE(glowing);
        // The object's geometry owns the control that really draws; its textures are what the
        // recorded pointers are compared with, not those of the control made above.
        const auto& glow = static_cast<const QN_GlowEffectCtrl&>(*glowing->geometry.Owner());
        ASSERT_TRUE(glow.compiledEffect) << "the stand-in effect 97 did not load";
        ASSERT_TRUE(glowing->GlowTarget());

        // The entries are indexed by pass below: glow, composite, sprites. Any other count has to
        // end the test.
        ASSERT_EQ(layer.draws.size(), 3u) << "on a " << width << "-pixel screen";
        const EffectDraw& glowPass = layer.draws[0];
        EXPECT_EQ(glowPass.technique, "Blend_Max");
        EXPECT_EQ(glowPass.texture1, glow.glowTexture.Get());
        EXPECT_EQ(glowPass.targetWidth, 512u) << "the glow pass is not in its 512 x 512 target";
        EXPECT_EQ(glowPass.targetHeight, 512u);
        EXPECT_FLOAT_EQ(glowPass.viewWidth, 512.0f) << "nor seen through a 512 x 512 view";
        EXPECT_FLOAT_EQ(glowPass.viewHeight, 512.0f);

        const EffectDraw& composite = layer.draws[1];
        EXPECT_EQ(composite.technique, "Blend_Screen") << "blend mode 1";
        // The texture that the first pass filled is the second input here, which ties the two
        // passes together.
        EXPECT_EQ(composite.texture2, glowing->GlowTarget()->Current().Get());
        EXPECT_NE(composite.texture1, nullptr) << "no picture below to composite over";
        // The first input has to be the picture below, not the glow laid over itself.
        EXPECT_NE(composite.texture1, composite.texture2);
        const float green[4] = {0, 1, 0, 1};
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(composite.blendColor[i], green[i]) << "BlendColor " << i;
        EXPECT_EQ(composite.targetWidth, width) << "the composite is not on the screen";

        const EffectDraw& sprites = layer.draws[2];
        EXPECT_EQ(sprites.technique, "Common");
        EXPECT_EQ(sprites.texture1, glow.spriteTexture.Get());
        EXPECT_EQ(sprites.targetWidth, width);
    }
}

// Without its effect nothing can draw; without its target or its glow picture there is no glow
// to composite, but the sprites still draw over the picture.
TEST_F(SpriteDrawingTest, AGlowWithoutItsTargetOrGlowPictureDrawsItsSpritesAlone)
{
    const struct
    {
        const char* fault;
        // False takes that part away; each row lacks exactly one, so a failure points to it.
        bool effect, glowPicture, target;
        bool sprites; // else nothing at all
    } cases[] = {
        {"without an effect", false, true, true, false},
        {"without a glow picture", true, false, true, true},
        {"without its target (lost)", true, true, false, true},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(LoadSlide()) << Device().Describe();
        RecordingLayer& layer = RecordLayer();
        TestGlowControl glow = GlowControl(kBlueSprite, 0);
        if (!c.effect)
            glow.effect = QN_HLSLEffectFile(96, u"common_res_test.dll"); // no such effect
        if (!c.glowPicture)
            glow.secondImage.SetValueQuietly({});
        // The steps of DrawWith are spelled out here because the target has to be released between
        // the show's update and its rendering.
        Slide().DrawnList().push_back(std::make_unique<TestGlowControl>(glow));
        Slide().Build();
        Slide().SetPicturePosition(kPictureStretch);
        auto* glowing = dynamic_cast<QN_GlowingObj*>(Slide().DrawnObjects()[0].Get());
        ASSERT_TRUE(glowing && glowing->GlowTarget());
        // The slide's start restores the device objects: the target is lost after it.
        document.show->Update(0.1f);
        // Released any earlier, the target would be made again by the update above and the case
        // would test an ordinary glow.
        if (!c.target)
            glowing->GlowTarget()->ReleaseTargets();
        // Direct3D 9 takes draw calls only between BeginScene and EndScene, and rendering the show
        // directly leaves that pair to the test.
        ASSERT_EQ(Device().Device()->BeginScene(), S_OK);
        document.show->Render(false);
        Device().Device()->EndScene();
        const Frame frame = ReadFrame(Device());
        if (!c.sprites)
        {
            EXPECT_TRUE(layer.draws.empty()) << c.fault;
            // The object reads the picture and draws nothing, so nothing covers the screen.
            EXPECT_EQ(frame.At(32, 32), frame.At(5, 5)) << c.fault << ": a sprite or glow drawn";
            // The checks below index the first draw, which does not exist in this case.
            continue;
        }
        ASSERT_EQ(layer.draws.size(), 1u) << c.fault << ": the sprite pass alone";
        EXPECT_EQ(layer.draws[0].technique, "Common") << c.fault;
        EXPECT_EQ(frame.At(32, 32), 0x0000FFu) << c.fault << ": the sprite was not drawn";
        EXPECT_NE(frame.At(5, 5), 0x0000FFu) << c.fault << ": drawn beyond the sprite";
    }
}

TEST_F(SpriteDrawingTest, AnEffectDrawnObjectDrawsOnlyWhenItsControlAsks)
{
    for (const bool draws : {true, false})
    {
        ASSERT_TRUE(LoadSlide()) << Device().Describe();
        // Keeps the derived type through Centred, so the object drawn below uses the SetupEffect
        // of this control.
        CommonTechniqueControl control = Centred(CommonTechniqueControl(), kBlueSprite);
        control.effect = GlowEffectLink();
        control.drawsWithEffect = draws;
        const Frame frame = DrawWith(std::make_unique<CommonTechniqueControl>(control));
        // When the control declines, the slide's red must remain: the sprites are not drawn in
        // some plainer way instead.
        EXPECT_EQ(frame.At(32, 32), draws ? 0x0000FFu : 0xFF0000u)
            << (draws ? "not drawn though its control asked" : "drawn though its control declined");
    }
}
