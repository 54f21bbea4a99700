// Which image effects make the slide capture the picture drawn so far: an effect that asks for
// it and then draws nothing leaves the slide black, so only an enabled effect in post-process
// mode that has a compiled effect and a picture of some size may ask. Natively no effect is
// ever compiled, so a stand-in interface takes the compiled effect's place.
#include "tests/imagefx/TestEffects.h"

#include "document/resources/DocumentSlot.h"
#include "imagefx/base/EffectRuntime.h"
#include "imagefx/light/ColouredLight.h"
#include "imagefx/pattern/PatternBrush.h"

#include <gtest/gtest.h>

using namespace imagefx_test;

namespace
{
struct StandInEffect final : ID3DXEffect
{
    HRESULT QueryInterface(const GUID&, void**) override { return E_NOTIMPL; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    ULONG references = 1;
};
} // namespace

TEST(EffectBackgroundQuery, OnlyAnEffectThatWillDrawAsksForThePicture)
{
    StandInEffect compiled;
    QVI_DocResManager document;
    MakeCurrentDocument(&document);
    for (int mode : {0, 1})
        for (bool enabled : {false, true})
            for (bool hasEffect : {false, true})
                for (int pictureHeight : {0, 300})
                {
                    document.GetLayerFrame().pictureWidth = 400;
                    document.GetLayerFrame().pictureHeight = pictureHeight;
                    CountingEffect effect;
                    effect.effectMode.SetValue(mode);
                    const auto runtime = effect.CreateRuntimeObject();
                    auto& brush = dynamic_cast<QN_BrushObj&>(*runtime);
                    if (hasEffect)
                    {
                        compiled.AddRef();
                        brush.Effect().CompiledEffect() = EffectHolder(&compiled);
                    }
                    brush.SetEnabled(enabled);
                    const bool expected = mode != 0 && enabled && hasEffect && pictureHeight > 0;
                    EXPECT_EQ(brush.NeedsBackground(), expected)
                        << "mode " << mode << ", enabled " << enabled << ", effect " << hasEffect
                        << ", picture height " << pictureHeight;
                }
    MakeCurrentDocument(nullptr);
    EXPECT_EQ(compiled.references, 1u) << "every runtime object let its effect go";
}

// A pattern brush in post-process mode draws only with a pattern it can place: without one it
// must not ask for the picture either.
TEST(EffectBackgroundQuery, PatternBrushAsksOnlyWithAPatternToDraw)
{
    StandInEffect compiled;
    QVI_DocResManager document;
    MakeCurrentDocument(&document);
    document.GetLayerFrame().pictureWidth = 400;
    document.GetLayerFrame().pictureHeight = 200;
    const struct
    {
        const char* what;
        uint32_t patternWidth, patternHeight;
        unsigned int sizeRaw;
        bool asks;
    } cases[] = {
        {"a pattern", 100, 50, 100, true},
        {"no pattern picture", 0, 0, 100, false},
        {"a pattern of width 0", 0, 50, 100, false},
        {"size 0", 100, 50, 0, false},
    };
    for (const auto& c : cases)
    {
        QN_PatternBrush brush;
        brush.effectMode.SetValue(1);
        brush.size.SetValue(c.sizeRaw);
        const auto runtime = brush.CreateRuntimeObject();
        auto& object = dynamic_cast<QN_BrushObj&>(*runtime);
        compiled.AddRef();
        object.Effect().CompiledEffect() = EffectHolder(&compiled);
        dynamic_cast<QN_PatternBrush&>(object.Effect())
            .TakePattern({{TextureHolder()}, {}, c.patternWidth, c.patternHeight});
        EXPECT_EQ(object.NeedsBackground(), c.asks) << c.what;
    }
    MakeCurrentDocument(nullptr);
    EXPECT_EQ(compiled.references, 1u) << "every runtime object let its effect go";
}

// The coloured light reads the picture for the blend modes 1 to 4; a mode outside 0 to 4 names
// no technique and draws nothing, so it must not ask either (the slide would stay black), and
// without its compiled effect (a new one has no link) it asks for nothing.
TEST(EffectBackgroundQuery, ColouredLightAsksOnlyForTheBlendsThatReadThePicture)
{
    StandInEffect compiled;
    QVI_DocResManager document;
    MakeCurrentDocument(&document);
    document.GetLayerFrame().pictureWidth = 400;
    document.GetLayerFrame().pictureHeight = 300;
    const struct
    {
        int blendMode;
        bool asks;
    } cases[] = {{0, false}, {1, true},  {2, true},  {3, true},
                 {4, true},  {5, false}, {7, false}, {-1, false}};
    for (const auto& c : cases)
        for (const bool hasEffect : {false, true})
        {
            QN_LightFX_II light;
            light.blendMode.SetValue(c.blendMode);
            const auto runtime = light.CreateRuntimeObject();
            auto& brush = dynamic_cast<QN_BrushObj&>(*runtime);
            if (hasEffect)
            {
                compiled.AddRef();
                brush.Effect().CompiledEffect() = EffectHolder(&compiled);
            }
            EXPECT_EQ(brush.NeedsBackground(), c.asks && hasEffect)
                << "blend mode " << c.blendMode << ", effect " << hasEffect;
        }
    MakeCurrentDocument(nullptr);
    EXPECT_EQ(compiled.references, 1u) << "every runtime object let its effect go";
}
