// The generators drawn on a scene slide: the static animation through effect 116, the Brownian
// and path sprites through the fixed-function path whatever effect they name, and the textured
// generators' mask passes and blend composites with the test module's stand-in effect.
#include "document/device/RenderTargetPair.h"
#include "particles/animations/BrownAnimation.h"
#include "particles/animations/PathAnimation.h"
#include "particles/animations/StaticAnimation.h"
#include "tests/generators/GeneratorDeviceSupport.h"

using namespace generator_device_test;
using namespace generator_test;
using scene_test::Frame;
using scene_test::SolidPicture;

namespace
{
constexpr UINT kSide = 64;
// The links are both the names the pictures are stored under in the document and what a
// generator's image link refers to, so the same constant must serve both places.
const FileLinkValue kBlue = PictureLink(u"blue");
const FileLinkValue kWhite = PictureLink(u"white");
const std::vector<SolidPicture> kPictures = {{kBlue, 16, 16, 0xFF0000FFu},
                                             {kWhite, 16, 16, 0xFFFFFFFFu}};
// An id for which no effect loads, used to reach the paths taken without one.
constexpr int kMissingEffect = 96;

// A textured generator that writes one 16-pixel sprite at the middle and draws it masked (or,
// joined, into the mask only) by its blend mode.
class MaskedGenerator : public QN_TexParticleGenerator
{
public:
    // The base class attaches first, then the mask target is acquired if wanted, and the one
    // sprite is written once here; nothing moves it later.
    void Attach(QN_ParticlesObj& object) override
    {
        QN_TexParticleGenerator::Attach(object);
        if (withMaskTarget)
            AcquireMaskTarget();
        object.SetBatchCount(1);
        object.ResizeBatch(0, 1);
        if (!object.LockBatch(0))
            return;
        // 16 x 16 about (32, 32) covers 24 to 40 both ways, so tests probe the centre for the
        // sprite and (5, 5) for the untouched slide.
        object.SetQuad(0, 0, BuildSpriteQuadCentered(kSide / 2.0f, kSide / 2.0f, 0, 16, 16));
        object.UnlockBatch(0);
    }
    // DrawMasked draws into the mask and then composites it, while DrawJoinMask stops after the
    // mask. The frame texture is handed over for the case without an effect, where the picture is
    // drawn by itself.
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override
    {
        if (joined)
            DrawJoinMask(0, layer, object);
        else
            DrawMasked(layer, object, FrameTexture(0).Get());
    }
    // The slide draws a copy of the generator, so the copy must be of this type and carry both
    // switches; the tests read the mask target and effect from that copy as well.
    std::unique_ptr<QN_ParticleGenerator> Clone() const override
    {
        return std::make_unique<MaskedGenerator>(*this);
    }

    bool withMaskTarget = true;
    bool joined = false;
};

// Effect 252 supplies the mask and composite techniques; a test changes the returned generator
// further before handing a copy to the slide.
MaskedGenerator Masked(int blendMode)
{
    MaskedGenerator generator;
    generator.imageLinks = {ImageLink(kBlue)};
    generator.effectLink = TestModuleEffect(252);
    generator.blendMode.value = blendMode;
    return generator;
}

// A texture returns the same surface object for level 0 at each request, so this address can be
// compared with the render target noted at a draw. An empty texture gives null.
IDirect3DSurface9* SurfaceOf(const TexturePtr& texture)
{
    DX_ComPtr<IDirect3DSurface9> surface;
    if (texture)
        texture->GetSurfaceLevel(0, &surface);
    return surface.Get(); // compared only: the texture keeps its level
}

class GeneratorDrawingTest : public GeneratorDeviceTest
{
protected:
    void SetUp() override { ASSERT_TRUE(Load(kSide, kSide, kPictures)) << Device().Describe(); }

    // The slide's colour where nothing was drawn.
    void ExpectRedAt(const Frame& frame, UINT x, UINT y, const char* what)
    {
        EXPECT_EQ(frame.At(x, y), kRed) << what << ": drawn at (" << x << ", " << y << ")";
    }
};
} // namespace

TEST_F(GeneratorDrawingTest, TheStaticAnimationTintsItsPictureThroughEffect116)
{
    // The tint multiplies the picture: white in green turns green, and blue in white stays blue.
    // Transparency 50 gives alpha byte 127, so over the red slide green comes to 127 and red to
    // 255 - 127 = 128.
    const struct
    {
        const char* what;
        FileLinkValue picture;
        COLORREF colour;
        unsigned int transparency;
        int effectId;
        int red, green, blue;
    } cases[] = {
        {"a white picture in green", kWhite, RGB(0, 255, 0), 0, 116, 0, 255, 0},
        {"half transparent over red", kWhite, RGB(0, 255, 0), 50, 116, 128, 127, 0},
        {"the picture's own colour in white", kBlue, RGB(255, 255, 255), 0, 116, 0, 0, 255},
        {"without its effect nothing", kWhite, RGB(0, 255, 0), 0, kMissingEffect, 255, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Loading anew drops the previous case's object, which would otherwise stay on the slide
        // and be drawn too.
        ASSERT_TRUE(Load(kSide, kSide, kPictures)) << Device().Describe();
        auto still = std::make_unique<QN_StaticAnimation>();
        still->imageLinks = {ImageLink(c.picture)};
        still->effectLink = TestModuleEffect(c.effectId);
        still->rectangle.SetCentred(16, 16, D3DXVECTOR3(32, 32, 0));
        still->colour1.colour.value = c.colour;
        still->colour1.transparency.SetValue(c.transparency);
        const Frame frame = DrawWith(std::move(still));
        const uint32_t centre = frame.At(32, 32);
        // The frame's pixel is 0xRRGGBB. A difference of 2 per channel leaves room for rounding in
        // the blend.
        EXPECT_NEAR(static_cast<int>(centre >> 16), c.red, 2) << c.what;
        EXPECT_NEAR(static_cast<int>((centre >> 8) & 0xFF), c.green, 2) << c.what;
        EXPECT_NEAR(static_cast<int>(centre & 0xFF), c.blue, 2) << c.what;
        // The rectangle spans 24 to 40, so x = 20 is four pixels outside its left edge.
        ExpectRedAt(frame, 20, 32, c.what);
    }
}

TEST_F(GeneratorDrawingTest, TheStaticAnimationSetsItsTechniqueFrameAndColour)
{
    RecordingLayer& layer = RecordLayer();
    auto still = std::make_unique<QN_StaticAnimation>();
    still->imageLinks = {ImageLink(kBlue)};
    still->effectLink = TestModuleEffect(116);
    still->rectangle.SetCentred(16, 16, D3DXVECTOR3(32, 32, 0));
    still->colour1.colour.value = RGB(255, 128, 0);
    still->colour1.transparency.SetValue(20); // alpha byte 204
    DrawWith(std::move(still));
    const auto& drawn = GeneratorOf<QN_StaticAnimation>(BuiltObject());
    // Checked first, since without the effect the technique and parameter checks below would fail
    // for a reason they do not show.
    ASSERT_TRUE(drawn.effect) << "effect 116 of the test module did not load";
    ASSERT_EQ(layer.draws.size(), 1u);
    const EffectDraw& draw = layer.draws[0];
    EXPECT_EQ(draw.technique, "Blend_Normal");
    EXPECT_TRUE(draw.spriteRange);
    EXPECT_EQ(draw.count, 1);
    EXPECT_EQ(draw.texture, drawn.FrameTexture(0).Get());
    // The effect takes the colour as fractions of 255 in the order red, green, blue, alpha, unlike
    // the packed value set above.
    const float colour[4] = {1.0f, 128 / 255.0f, 0.0f, 204 / 255.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(draw.colour[i], colour[i], 1e-5f) << "Color " << i;
}

// Without an effect of their own the Brownian and path sprites draw their picture through the
// fixed-function path; with one, through that effect.
TEST_F(GeneratorDrawingTest, BrownianAndPathSpritesDrawThroughTheirEffectOrTheirPictureAlone)
{
    // Id 0 means that no effect link is set at all, which differs from a link whose effect does
    // not load.
    for (const int effectId : {0, 116})
    {
        ASSERT_TRUE(Load(kSide, kSide, kPictures)) << Device().Describe();
        RecordingLayer& brownLayer = RecordLayer();
        auto brown = std::make_unique<QN_BrownAnimation>();
        brown->imageLinks = {ImageLink(kBlue)};
        if (effectId != 0)
            brown->effectLink = TestModuleEffect(effectId);
        // A region without extent leaves the item a single possible position, so the pixel to
        // probe is known despite the random placing.
        brown->region.SetCentred(0, 0, D3DXVECTOR3(32, 32, 0)); // one place only
        brown->count.value = 1;
        brown->pictureScale.SetValue(100);
        const Frame frame = DrawWith(std::move(brown), {0.1f, 0.2f});
        ASSERT_FALSE(brownLayer.draws.empty()) << "effect " << effectId;
        // The last draw is examined: its technique must be empty exactly when no effect was named.
        EXPECT_EQ(brownLayer.draws.back().technique.empty(), effectId == 0)
            << "the Brownian sprites' effect, effect " << effectId;
        EXPECT_TRUE(brownLayer.draws.back().spriteRange);
        // Colours are compared for the plain picture only; with the effect the test is about which
        // way the draw went.
        if (effectId == 0)
        {
            EXPECT_EQ(frame.At(32, 32), 0x0000FFu) << "the item's picture";
            ExpectRedAt(frame, 20, 32, "beside the item");
        }

        ASSERT_TRUE(Load(kSide, kSide, kPictures)) << Device().Describe();
        RecordingLayer& pathLayer = RecordLayer();
        auto walker = std::make_unique<QN_PathAnimtion>();
        walker->imageLinks = {ImageLink(kBlue)};
        if (effectId != 0)
            walker->effectLink = TestModuleEffect(effectId);
        walker->path.AddPoint(DX_SmartPnt(D3DXVECTOR3(16, 32, 0)), nullptr);
        walker->path.AddPoint(DX_SmartPnt(D3DXVECTOR3(48, 32, 0)), nullptr);
        // Half of 16 is 8, so the sprite about the start at x = 16 spans 12 to 20. In a tenth of a
        // second it moves at most a few tenths, which keeps x = 17 inside and x = 30 well ahead of
        // it.
        walker->pictureScale.SetValue(50); // 8 x 8
        const Frame path = DrawWith(std::move(walker), {0.0f, 0.1f});
        ASSERT_FALSE(pathLayer.draws.empty()) << "effect " << effectId;
        EXPECT_EQ(pathLayer.draws.back().technique.empty(), effectId == 0)
            << "the path sprites' effect, effect " << effectId;
        if (effectId == 0)
        {
            EXPECT_EQ(path.At(17, 32), 0x0000FFu) << "the sprite at the path's start";
            ExpectRedAt(path, 30, 32, "along the path ahead of the sprite");
        }
    }
}

TEST_F(GeneratorDrawingTest, TheMaskIsCompositedByTheBlendMode)
{
    // The blue sprite over the red slide tells the modes apart: 0 replaces red with blue, 1 and 3
    // both give magenta, and 4 leaves red because no composite follows. Modes 1 and 3 agree in
    // colour, so the technique name has to separate them.
    const struct
    {
        int blendMode;
        const char* technique; // null: no composite
        // Where the composite needs the picture below, that picture is Texture1 and the mask moves
        // to Texture2; otherwise the mask is Texture1.
        bool readsPicture;
        uint32_t centre;
    } cases[] = {
        {0, "CommonTex", false, 0x0000FF},   {1, "Blend_ScreenTex", true, 0xFF00FF},
        {2, "Blend_ColorDodgeTex", true, 0}, {3, "Blend_SumTex", false, 0xFF00FF},
        {4, nullptr, false, 0xFF0000},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Load(kSide, kSide, kPictures)) << Device().Describe();
        RecordingLayer& layer = RecordLayer();
        const Frame frame = DrawWith(std::make_unique<MaskedGenerator>(Masked(c.blendMode)));
        const auto& drawn = GeneratorOf<MaskedGenerator>(BuiltObject());
        ASSERT_TRUE(drawn.effect) << "the stand-in effect 252 did not load";
        ASSERT_TRUE(drawn.maskTarget && drawn.maskTarget->HasTargets());
        // The address of the mask's surface is taken once and compared with the target of both
        // draws: the first must go into it, the second must not.
        IDirect3DSurface9* mask = SurfaceOf(drawn.maskTarget->Current());

        // The sprites go into the mask in all five modes; the second draw is the composite, which
        // mode 4 leaves out.
        ASSERT_EQ(layer.draws.size(), c.technique ? 2u : 1u) << "mode " << c.blendMode;
        const EffectDraw& masked = layer.draws[0];
        EXPECT_EQ(masked.technique, "BlendMask");
        EXPECT_TRUE(masked.spriteRange);
        EXPECT_EQ(masked.texture1, drawn.FrameTexture(0).Get());
        EXPECT_EQ(masked.target, mask) << "the sprites were not drawn into the mask";
        if (c.technique)
        {
            const EffectDraw& composite = layer.draws[1];
            EXPECT_EQ(composite.technique, c.technique);
            EXPECT_FALSE(composite.spriteRange) << "the composite draws the picture's quad";
            EXPECT_NE(composite.target, mask);
            IDirect3DBaseTexture9* maskTexture = drawn.maskTarget->Current().Get();
            EXPECT_EQ(c.readsPicture ? composite.texture2 : composite.texture1, maskTexture)
                << "mode " << c.blendMode;
            if (c.readsPicture)
            {
                // Without this check two null pointers would compare equal on the next line and
                // pass.
                ASSERT_NE(composite.source, nullptr) << "no picture drawn so far";
                EXPECT_EQ(composite.texture1, composite.source) << "not the picture below";
            }
        }
        // Mode 2 is checked by its technique and inputs alone; its centre in the table is not
        // used.
        if (c.blendMode != 2)
            EXPECT_EQ(frame.At(32, 32), c.centre) << "mode " << c.blendMode;
        ExpectRedAt(frame, 5, 5, "outside the sprite");
    }
}

TEST_F(GeneratorDrawingTest, WithoutAnEffectOrAMaskTargetTheMaskedPassesAreSkipped)
{
    RecordingLayer& plain = RecordLayer();
    MaskedGenerator noEffect = Masked(0);
    // The mask target is still acquired here, so the missing effect alone decides the outcome: one
    // plain draw of the picture, without mask or composite.
    noEffect.effectLink = TestModuleEffect(kMissingEffect);
    const Frame frame = DrawWith(std::make_unique<MaskedGenerator>(noEffect));
    ASSERT_EQ(plain.draws.size(), 1u);
    EXPECT_EQ(plain.draws[0].technique, "") << "drawn without an effect";
    EXPECT_EQ(frame.At(32, 32), 0x0000FFu) << "the picture on stage 0";

    // A fresh document and layer start the second half with an empty list of draws and without the
    // first generator's blue sprite.
    ASSERT_TRUE(Load(kSide, kSide, kPictures)) << Device().Describe();
    RecordingLayer& unmasked = RecordLayer();
    MaskedGenerator noTarget = Masked(0);
    // The effect loads in this half, but with no target even the plain picture is not drawn,
    // unlike the case above.
    noTarget.withMaskTarget = false;
    const Frame skipped = DrawWith(std::make_unique<MaskedGenerator>(noTarget));
    EXPECT_TRUE(unmasked.draws.empty()) << "no mask target: nothing to draw into";
    ExpectRedAt(skipped, 32, 32, "without a mask target");
}

TEST_F(GeneratorDrawingTest, TheJoinMaskDrawsEveryBatchIntoTheWhiteMask)
{
    RecordingLayer& layer = RecordLayer();
    MaskedGenerator joined = Masked(0);
    // Blend mode 0 would add a composite through DrawMasked; the join path must ignore it and
    // leave a single draw into the mask.
    joined.joined = true;
    DrawWith(std::make_unique<MaskedGenerator>(joined));
    const auto& drawn = GeneratorOf<MaskedGenerator>(BuiltObject());
    ASSERT_TRUE(drawn.maskTarget);
    ASSERT_EQ(layer.draws.size(), 1u) << "the caller composites afterwards";
    EXPECT_EQ(layer.draws[0].technique, "JoinMask");
    EXPECT_EQ(layer.draws[0].texture1, drawn.FrameTexture(0).Get());
    // The target is compared instead of a pixel, since nothing has brought the mask onto the slide
    // yet.
    EXPECT_EQ(layer.draws[0].target, SurfaceOf(drawn.maskTarget->Current()));
}
