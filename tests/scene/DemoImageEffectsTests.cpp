// The demo document's image effects, loaded by a render unit the way the saver loads it: every
// effect finds the stand-in effect the document stores for it, and the water, the pattern
// brushes, the fire, the waterfall and the clouds the pictures they name.
#include "tests/scene/SceneTestSupport.h"

#include "imagefx/base/EffectRuntime.h"
#include "imagefx/fire/FireEffect.h"
#include "imagefx/pattern/PatternBrush.h"
#include "imagefx/sky/CloudEffect.h"
#include "imagefx/water/WaterEffect.h"
#include "imagefx/water/WaterfallEffect.h"
#include "show/scene/MonitorScene.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

using namespace scene_test;

// Renders the demo document just far enough to load it, then walks the drawn objects of every
// slide and checks that each image effect has its compiled effect and, for the kinds that use
// pictures, its textures. Nothing is compared on screen; the checks read the state that loading
// leaves in the runtime objects, and the closing totals prove that the walk met the expected
// effects.
TEST(DemoImageEffects, EveryEffectFindsItsStoredEffectAndPictures)
{
    TestDevice device(256, 192);
    ASSERT_TRUE(device.Device()) << device.Describe();
    MonitorScene scene;
    scene.MakeCurrent(device.Device());
    // The first frame only shows the splash and the second loads the document, so a single frame
    // would leave no show to inspect.
    for (const float t : {0.0f, 0.1f, 0.2f})
        ASSERT_EQ(scene.Render(t, kPictureFit), S_OK);
    ASSERT_TRUE(scene.Show());
    size_t effects = 0, waters = 0, brushes = 0;
    for (const auto& slide : scene.Show()->Slides())
    {
        // Slides that have not been shown yet are checked too, so their effects must already hold
        // their resources after these three frames.
        for (const auto& object : slide->DrawnObjects())
        {
            const auto* runtime = dynamic_cast<const QN_BrushObj*>(object.Get());
            if (!runtime)
                continue;
            ++effects;
            QN_FX_Constructor& effect = runtime->Effect();
            // The name's spelling depends on the compiler, so it only labels failure messages.
            const std::string kind = typeid(effect).name();
            EXPECT_TRUE(effect.CompiledEffect()) << kind << ": its stand-in is not stored";
            if (const auto* water = dynamic_cast<const QN_WaterFX*>(&effect))
            {
                ++waters;
                EXPECT_TRUE(water->BumpTexture()) << "picture 89 is not stored";
            }
            if (const auto* fire = dynamic_cast<const QN_FireFX*>(&effect))
            {
                EXPECT_TRUE(fire->PatternTexture()) << "picture 93 is not stored";
                EXPECT_TRUE(fire->NoiseTexture()) << "picture 8 is not stored";
            }
            if (const auto* falls = dynamic_cast<const QN_WaterfallFX*>(&effect))
                EXPECT_TRUE(falls->NoiseTexture()) << "the waterfall's noise 8 is not stored";
            if (const auto* clouds = dynamic_cast<const QN_CloudFX*>(&effect))
                EXPECT_TRUE(clouds->CloudTexture()) << "the cloud picture is not stored";
            if (const auto* brush = dynamic_cast<const QN_PatternBrush*>(&effect))
            {
                ++brushes;
                const PatternFrames& tile = brush->Pattern();
                // Fatal, because the next check indexes both frames.
                ASSERT_EQ(tile.textures.size(), 2u) << "the star tile's two frames";
                EXPECT_TRUE(tile.textures[0] && tile.textures[1]);
                // Exact comparison works here because 0.5 has an exact binary representation.
                EXPECT_EQ(tile.durations, (std::vector<float>{0.5f, 0.5f}));
                EXPECT_EQ(tile.width, 100u);
                EXPECT_EQ(tile.height, 50u);
            }
        }
    }
    // Without these totals an empty walk would pass, as the checks above run only for effects that
    // are found.
    EXPECT_EQ(effects, 21u) << "every image effect of the demo";
    EXPECT_EQ(waters, 1u);
    EXPECT_EQ(brushes, 2u) << "a pattern brush of each class";
}
