// The three sprite render objects over their controls: the animated picture, what the layer is
// asked to draw, restarts, hit tests, rectangles and the glow's colour and target key.
#include "tests/particles/SpriteFixture.h"

#include "particles/sprites/EffectSpriteObjects.h"
#include "particles/sprites/SpriteArrayObject.h"
#include "show/layer/Layer.h"
#include "show/layer/LayerItems.h"

#include <cmath>
#include <memory>

using namespace sprite_test;

namespace
{
// Keeps what the objects ask of the layer instead of drawing it.
class CapturingLayer : public QN_2D_Light
{
public:
    // The item is copied, so the test can read it after the draw has returned.
    void DrawSpriteArray(const SpriteArrayItem& item) override { spriteArrays.push_back(item); }
    void DrawIndexedColoredWithEffect(const QN_IndexedMesh& item, EffectHolder& effect) override
    {
        // Only addresses are kept, so the mesh and the effect must still exist when a test
        // compares them. std::addressof gives the holder's real address even where its type
        // overloads the & operator.
        coloredDraws.push_back({&item, std::addressof(effect)});
    }

    std::vector<SpriteArrayItem> spriteArrays;
    std::vector<std::pair<const QN_IndexedMesh*, const EffectHolder*>> coloredDraws;
};

// Makes each kind of render object over a recording control. The objects own their controls, so a
// test reaches a control through the geometry's owner and reads what it recorded through the
// shared call lists.
class SpriteObjectTest : public SpriteTest
{
protected:
    // The object gets a copy of the fixture's control as it stands now. Settings must be made
    // before this call; later changes have to go to the copy. The copy records into the same call
    // list as the original.
    std::unique_ptr<QN_SpriteArrayObj> SpriteArray()
    {
        return std::make_unique<QN_SpriteArrayObj>(std::make_unique<TestSpriteControl>(control));
    }
    std::unique_ptr<QN_GlowingObj> Glowing()
    {
        auto glow = std::make_unique<TestGlowControl>();
        glow->timing.SetTimeLine(std::make_unique<timing_test::ScriptedLine>(kPhaseShown, 1.0f));
        // Taken before the control is moved into the object. Each call replaces the list, so it
        // belongs to the object made last.
        glowCalls = glow->calls;
        return std::make_unique<QN_GlowingObj>(std::move(glow));
    }
    std::unique_ptr<QN_FXObj> EffectDrawn(bool drawsWithEffect)
    {
        auto fx = std::make_unique<TestFXControl>();
        fx->drawsWithEffect = drawsWithEffect;
        fxCalls = fx->calls;
        return std::make_unique<QN_FXObj>(std::move(fx));
    }

    // Shared ownership keeps the recordings readable after the object and its control are gone.
    std::shared_ptr<ControlCalls> glowCalls;
    std::shared_ptr<ControlCalls> fxCalls;
};

// Two frames of 0.5 and 0.25 s, no textures.
ImageTextureInfo TwoFrames(std::vector<float> durations)
{
    ImageTextureInfo info;
    info.frames.durations = std::move(durations);
    return info;
}
} // namespace

TEST_F(SpriteObjectTest, TheAnimatedPictureStepsByItsDurationsOnTheSecondClock)
{
    auto object = SpriteArray();
    object->SetInfo(TwoFrames({0.5f, 0.25f}));
    const struct
    {
        float now;
        // A change needs more than the current frame's duration since the last change. Frame 0
        // ends at 0.52, past 0.5. Frame 1 then counts from 0.52: at 0.75 it has had 0.23 s of its
        // 0.25, at 0.78 it has had 0.26, and the index wraps to 0. No two times are more than 0.2
        // s apart, so the clock follows them without being cut.
        uint32_t frame;
    } steps[] = {{0.2f, 0}, {0.4f, 0}, {0.48f, 0}, {0.52f, 1}, {0.7f, 1}, {0.75f, 1}, {0.78f, 0}};
    for (const auto& step : steps)
    {
        object->Update(step.now);
        EXPECT_EQ(object->frameIndex, step.frame) << "at a sprite clock of " << step.now;
    }
    EXPECT_NEAR(object->frameTime, 0.78f, 1e-5f) << "the frame time is the clock at the change";

    auto single = SpriteArray();
    single->SetInfo(TwoFrames({0.3f}));
    for (float now : {0.2f, 0.29f, 0.31f})
        single->Update(now);
    EXPECT_EQ(single->frameIndex, 0u) << "one frame never leaves frame 0";
    // At 0.31 the only frame has outlived its 0.3 s: the index wraps from 0 to 0, but the change
    // still sets the time.
    EXPECT_NEAR(single->frameTime, 0.31f, 1e-5f) << "but its frame time is refreshed";
}

TEST_F(SpriteObjectTest, AnEmptyPictureNeverAdvances)
{
    auto object = SpriteArray();
    // No picture was set, so there are no durations to look up, and the call must report no change
    // however late the time is.
    for (float now = 0.1f; now < 2.0f; now += 0.1f)
        EXPECT_FALSE(object->AdvanceFrame(now));
    EXPECT_EQ(object->frameIndex, 0u);
}

TEST_F(SpriteObjectTest, UpdateClearsTheEventFlagFirst)
{
    auto object = SpriteArray();
    // The object's own copy of the control, since the flag of the fixture's control is not the one
    // that Update clears.
    auto& owner = *object->geometry.Owner();
    owner.eventFlag = true;
    object->Update(0.1f);
    EXPECT_FALSE(owner.eventFlag);
}

// The batch holds what its buffers were made for: three sprites where a device made them (the
// Windows build runs these tests on one), none where no buffer could be made (the native build
// has no device), and a batch that holds none is drawn with none.
TEST_F(SpriteObjectTest, TheLayerDrawsTheCountTheBatchHolds)
{
    control.count.value = 3;
    control.blendMode.value = 1;
    auto object = SpriteArray();
    auto& owner = *object->geometry.Owner();
    // Whether a buffer exists decides the expected numbers, so the same test serves with and
    // without a device. Two triangles a sprite make the capacity 6 or 0.
    const int held = object->geometry.vertexBuffer ? 3 : 0;
    EXPECT_EQ(object->geometry.triangleCapacity, 2u * held) << "a capacity for buffers not made";
    CapturingLayer layer;
    const struct
    {
        const char* fault;
        unsigned int count;
        // True goes through SetValue, so the batch is remade for the new count. False changes the
        // bare value and leaves the batch as the row before made it, so the rows must run in this
        // order: 10 is cut to the three from the first row. 20000 sprites would need 80000
        // vertices, more than the 65536 that 16-bit indices reach.
        bool notify;
        int drawn;
    } cases[] = {
        {"the control's count", 3, true, held},
        {"a count the batch was not made for draws at most what it holds", 10, false, held},
        {"a count no batch can hold draws nothing", 20000, true, 0},
    };
    for (const auto& c : cases)
    {
        if (c.notify)
            owner.count.SetValue(c.count);
        else
            owner.count.value = c.count;
        // Emptied for each row so that the size check proves one request per draw. A batch that
        // holds nothing is still handed to the layer, with a count of 0.
        layer.spriteArrays.clear();
        object->Draw(layer);
        ASSERT_EQ(layer.spriteArrays.size(), 1u) << c.fault;
        const SpriteArrayItem& item = layer.spriteArrays[0];
        EXPECT_EQ(item.spriteCount, c.drawn) << c.fault;
        EXPECT_EQ(item.batch, &object->geometry) << c.fault;
        EXPECT_EQ(item.blendMode, 1) << c.fault;
    }
}

TEST_F(SpriteObjectTest, AHitTestAsksTheControlWithThePointAsFloats)
{
    auto object = SpriteArray();
    EXPECT_TRUE(object->HitTest(10, 20));
    // The object's control is a copy, but its hits show up here because the call list is shared.
    ASSERT_EQ(control.calls->hits.size(), 1u);
    EXPECT_EQ(control.calls->hits[0], std::make_pair(10.0f, 20.0f));
    // The temporary object is gone after this statement; its call list is checked below through
    // the fixture's own pointer.
    EXPECT_FALSE(Glowing()->HitTest(10, 20)) << "only sprite arrays forward hit tests";
    EXPECT_FALSE(EffectDrawn(true)->HitTest(10, 20));
    EXPECT_TRUE(glowCalls->hits.empty());
    EXPECT_TRUE(fxCalls->hits.empty());
}

TEST_F(SpriteObjectTest, OnlyASpriteArrayClearsEdgeStateOnRestart)
{
    auto array = SpriteArray();
    auto glowing = Glowing();
    auto fx = EffectDrawn(true);
    const struct
    {
        const char* name;
        QN_ABObj* object;
        const ParticleGeomArray* geometry;
        bool clears;
    } cases[] = {
        {"a sprite array", array.get(), &array->geometry, true},
        {"a glowing object", glowing.get(), &glowing->geometry, false},
        {"an effect-drawn object", fx.get(), &fx->geometry, false},
    };
    for (const auto& c : cases)
    {
        SpriteParticle& sprite = *c.geometry->Sprites()[0];
        sprite.edgeWords[0] = sprite.edgeWords[1] = 1.0f;
        // In order: the respawn count, the deadline and the elapsed time. A restart clears the
        // last two at most.
        sprite.edgeTiming = {7, 2.0f, 3.0f};
        sprite.edgeIndex = 2;
        // Moves the view clock off 0 first; otherwise the check that the restart resets it would
        // hold without any reset.
        c.object->Update(0.1f);
        c.object->Restart();
        // The edge words start at 1, so an object that leaves them alone still shows 1. The clock
        // is reset for all three kinds, whether or not the edge state is.
        const float cleared = c.clears ? 0.0f : 1.0f;
        EXPECT_EQ(sprite.edgeWords[0], cleared) << c.name;
        EXPECT_EQ(sprite.edgeWords[1], cleared) << c.name;
        EXPECT_EQ(sprite.edgeTiming.deadline, c.clears ? 0.0f : 2.0f) << c.name;
        EXPECT_EQ(sprite.edgeTiming.elapsed, c.clears ? 0.0f : 3.0f) << c.name;
        EXPECT_EQ(sprite.edgeTiming.respawned, 7) << c.name << ": restart is not a rebirth";
        EXPECT_EQ(sprite.edgeIndex, 2) << c.name;
        EXPECT_EQ(c.geometry->Owner()->RunningTime(), 0.0f) << c.name << ": view clock kept";
    }
}

TEST_F(SpriteObjectTest, TheRectanglesBoundEverySprite)
{
    control.count.value = 2;
    auto object = SpriteArray();
    const auto& sprites = object->geometry.Sprites();
    sprites[0]->halfWidth = 10.0f;
    sprites[0]->halfHeight = 5.0f;
    // Turned by 45 degrees: the corners lie on the axes through the centre.
    const float r = std::sqrt(0.5f);
    sprites[1]->position = D3DXVECTOR3(200.0f, 50.0f, 0.0f);
    sprites[1]->xAxis = D3DXVECTOR3(r, r, 0.0f);
    sprites[1]->yAxis = D3DXVECTOR3(-r, r, 0.0f);
    sprites[1]->halfWidth = sprites[1]->halfHeight = 10.0f;
    object->geometry.Owner()->count.value = 1; // counted or not, every sprite has a rectangle
    std::vector<ViewRect> rects;
    object->CollectRects(rects, ViewRect{0, 0, 640, 480});
    ASSERT_EQ(rects.size(), 2u);
    // Centre (100, 100) with half extents 10 and 5: left 90, top 95, and twice the half extents
    // for the size.
    EXPECT_FLOAT_EQ(rects[0].left, 90.0f);
    EXPECT_FLOAT_EQ(rects[0].top, 95.0f);
    EXPECT_FLOAT_EQ(rects[0].width, 20.0f);
    EXPECT_FLOAT_EQ(rects[0].height, 10.0f);
    // The corner 10 * (r, r) + 10 * (-r, r) is (0, 20r), about 14.14 from the centre. The
    // rectangle therefore starts near (185.86, 35.86) and is about 28.28 wide and high, more than
    // the 20 of the unturned sprite.
    const float reach = 20.0f * r;
    EXPECT_NEAR(rects[1].left, 200.0f - reach, 1e-4f);
    EXPECT_NEAR(rects[1].top, 50.0f - reach, 1e-4f);
    EXPECT_NEAR(rects[1].width, 2 * reach, 1e-4f);
    EXPECT_NEAR(rects[1].height, 2 * reach, 1e-4f);
}

TEST_F(SpriteObjectTest, UsedAreaCoordinatesFollowTheRatiosAndMirrors)
{
    ImageTextureInfo info;
    // The picture fills only part of its texture, 200 of 256 columns and 100 of 128 rows. Both
    // ratios are 0.78125, exact in binary, so the results can be compared for equality.
    info.widthRatio = 200.0f / 256.0f;
    info.heightRatio = 100.0f / 128.0f;
    const struct
    {
        const char* fault;
        int mirrorH, mirrorV;
        // By vertex: left bottom, left top, right bottom, right top. Mirroring swaps 0 with the
        // ratio, not with 1, so the coordinates stay inside the used area.
        float u[4], v[4];
    } cases[] = {
        {"unmirrored", 0, 0, {0, 0, 0.78125f, 0.78125f}, {0.78125f, 0, 0.78125f, 0}},
        {"mirrored both ways", 1, 1, {0.78125f, 0.78125f, 0, 0}, {0, 0.78125f, 0, 0.78125f}},
    };
    for (const auto& c : cases)
    {
        control.count.value = 2;
        control.mirrorHorizontally.value = c.mirrorH;
        control.mirrorVertically.value = c.mirrorV;
        auto object = SpriteArray();
        object->SetInfo(info);
        // The count grows unannounced beyond the two quads the vertices hold: nothing is
        // written past them (the sanitizers see to that).
        object->geometry.Owner()->count.value = 5;
        DX_V::PCT quads[8] = {};
        // The second argument is the number of vertices, so the limit is 8 / 4 = 2 quads even
        // though the count now says 5.
        object->RewriteUsedArea(quads, 8);
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ(quads[i].u, c.u[i % 4]) << c.fault << ", vertex " << i;
            EXPECT_EQ(quads[i].v, c.v[i % 4]) << c.fault << ", vertex " << i;
        }
    }
}

TEST_F(SpriteObjectTest, AnEffectDrawnObjectDrawsOnlyWhenItsControlSaysSo)
{
    for (const bool draws : {false, true})
    {
        auto object = EffectDrawn(draws);
        CapturingLayer layer;
        object->Draw(layer);
        // The setup runs once per draw even when it declines, because its answer is what decides
        // the drawing. The call list is new for each pass, so the number does not add up over the
        // loop.
        EXPECT_EQ(fxCalls->setups, 1);
        if (!draws)
        {
            EXPECT_TRUE(layer.coloredDraws.empty()) << "drawn although SetupEffect said no";
            continue;
        }
        ASSERT_EQ(layer.coloredDraws.size(), 1u) << "not drawn although SetupEffect said yes";
        // The owner is handed out as its base type. The cast holds because EffectDrawn gave this
        // object an effect control.
        const auto& owner = static_cast<const QN_BaseFXCtrl&>(*object->geometry.Owner());
        EXPECT_EQ(layer.coloredDraws[0].first, &object->geometry);
        EXPECT_EQ(layer.coloredDraws[0].second, std::addressof(owner.compiledEffect));
    }
}

TEST_F(SpriteObjectTest, AnEffectDrawnObjectMovesItsSpritesAndExports)
{
    auto object = EffectDrawn(true);
    object->Update(0.1f);
    EXPECT_FLOAT_EQ(object->geometry.Owner()->RunningTime(), 0.1f);
    EXPECT_EQ(fxCalls->updated.size(), 1u);
    SpriteExportState state;
    object->ExportStep(state, false);
    // The text stops before the segment's length, which is known only when the segment ends; a
    // later step would still add to it.
    EXPECT_EQ(state.segmentText, "[ [0,1,");
}

TEST_F(SpriteObjectTest, AGlowingObjectPreparesEachFrameBeforeItsClocksMove)
{
    auto object = Glowing();
    EXPECT_TRUE(object->NeedsBackground()) << "the glow reads the picture drawn so far";
    object->Update(0.1f);
    object->Update(0.2f);
    // With one sprite, each update leaves one "prepare" followed by one "update".
    const std::vector<std::string> order = {"prepare", "update", "prepare", "update"};
    EXPECT_EQ(glowCalls->order, order);
    ASSERT_EQ(glowCalls->runningTimesAtPrepare.size(), 2u);
    // The second preparation still sees the 0.1 s of the first update, not 0.2.
    EXPECT_FLOAT_EQ(glowCalls->runningTimesAtPrepare[1], 0.1f) << "prepared after the clock moved";
}

TEST_F(SpriteObjectTest, TheGlowColourCarriesStrengthTimesIntensity)
{
    auto object = Glowing();
    auto& glow = static_cast<QN_GlowEffectCtrl&>(*object->geometry.Owner());
    // Glowing installed a ScriptedLine, so this cast holds and lets the test set the intensity.
    auto& line = static_cast<timing_test::ScriptedLine&>(*glow.timing.Current());
    glow.glowColour.value = RGB(255, 0, 51);
    const struct
    {
        const char* fault;
        unsigned int strength;
        float intensity;
        float alpha;
    } cases[] = {
        {"strength 0 sends no glow whatever the time line", 0, 1.0f, 0.0f},
        {"strength 100 sends the intensity", 100, 0.25f, 0.25f},
        {"strength 200 sends twice the intensity", 200, 0.5f, 1.0f},
    };
    for (const auto& c : cases)
    {
        glow.glowStrength.SetValue(c.strength);
        line.Set(kPhaseShown, c.intensity);
        const D3DXVECTOR4 colour = object->BlendColor();
        EXPECT_FLOAT_EQ(colour.x, 1.0f) << c.fault;
        EXPECT_FLOAT_EQ(colour.y, 0.0f) << c.fault;
        // 51 / 255 is 0.2. Red, green and blue are the same in every row, even at strength 0:
        // strength and intensity only reach the fourth component, as strength / 100 * intensity,
        // for instance 200 / 100 * 0.5 = 1.
        EXPECT_FLOAT_EQ(colour.z, 0.2f) << c.fault;
        EXPECT_FLOAT_EQ(colour.w, c.alpha) << c.fault;
    }
}

TEST_F(SpriteObjectTest, EveryGlowingObjectKeysItsTargetByANewGuid)
{
    // Declared before the objects, so it is in place while they are made and is destroyed after
    // them.
    timing_test::FakePlatform platform;
    auto first = Glowing();
    auto second = Glowing();
    // Two objects with equal keys would ask for the same target. The name is left empty, so the
    // GUID alone has to tell them apart.
    EXPECT_NE(first->TargetKey().guid, second->TargetKey().guid);
    EXPECT_NE(first->TargetKey().guid, GUID{}) << "no GUID was made";
    EXPECT_TRUE(first->TargetKey().name.empty());
    EXPECT_TRUE(first->TargetKey().flag);
}
