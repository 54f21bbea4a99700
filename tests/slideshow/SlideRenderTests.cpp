// The pass protocol of a slide's drawing: how many render-target passes a slide counts, when
// its layer pushes, swaps and pops the target, and which objects draw.
#include "tests/slideshow/SlideTestSupport.h"

#include <gtest/gtest.h>

using namespace slide_test;

namespace
{
struct ObjectSettings
{
    const char* name;
    bool readsPicture;
    bool enabled;
};

// The enabled setting is not applied here. It belongs to the runtime objects, which the test
// reaches through DrawnObjects once the slide is built.
std::vector<std::unique_ptr<TestObject>> Objects(const std::vector<ObjectSettings>& wantedList)
{
    std::vector<std::unique_ptr<TestObject>> objects;
    for (const ObjectSettings& wanted : wantedList)
        objects.push_back(Object(wanted.name, wanted.readsPicture));
    return objects;
}
} // namespace

TEST(SlideRender, PushesSwapsAndPopsTheTargetPerReadingObject)
{
    // Objects are listed front first: the slide draws from the last to the first.
    const struct
    {
        const char* fault;
        std::vector<ObjectSettings> objects;
        bool layerNeedsTarget;
        // One pass for each object that reads the picture, plus one if the layer needs the target
        // itself. Each reading object uses up a pass before it draws: it swaps while passes remain
        // and pops on the last. Two readers give 2, a swap and then a pop; one reader on a layer
        // that needs the target also gives 2, but the second pass stays pushed.
        int passes;
        EventLog events;
    } cases[] = {
        {"no objects: background and borders only", {}, false, 0, {"background", "borders"}},
        {"plain objects draw back to front without a target",
         {{"front", false, true}, {"back", false, true}},
         false,
         0,
         {"background", "draw back", "draw front", "borders"}},
        {"one reading object pops into the back buffer before it draws",
         {{"reader", true, true}, {"plain", false, true}},
         false,
         1,
         {"push", "background", "draw plain", "pop", "draw reader", "borders"}},
        {"two reading objects: the back one swaps, the front one pops",
         {{"front", true, true}, {"back", true, true}},
         false,
         2,
         {"push", "background", "swap", "draw back", "pop", "draw front", "borders"}},
        {"a layer that needs the target keeps it pushed after its reading object swaps",
         {{"reader", true, true}},
         true,
         2,
         {"push", "background", "swap", "draw reader", "borders"}},
        {"a layer that needs the target pushes it with no reading object",
         {},
         true,
         1,
         {"push", "background", "borders"}},
        {"a disabled reading object still takes part in the pass counting",
         {{"front", true, true}, {"off", true, false}},
         false,
         2,
         {"push", "background", "swap", "pop", "draw front", "borders"}},
    };
    for (const auto& c : cases)
    {
        auto slide = BuiltSlide(Objects(c.objects), c.layerNeedsTarget);
        for (size_t i = 0; i < c.objects.size(); ++i)
        {
            // The qualified call bypasses the override in TestRuntimeObject, which would put an
            // "off" entry in the log and upset the comparison of events below.
            if (!c.objects[i].enabled)
                slide->DrawnObjects()[i]->QVI_RenderObj::SetEnabled(false);
        }
        EXPECT_EQ(slide->CountPasses(), c.passes) << c.fault;
        slide->Render(false);
        EXPECT_EQ(Log(), c.events) << c.fault;
    }
}

TEST(SlideRender, SwitchedObjectsAreNeverDrawn)
{
    auto slide = std::make_unique<QN_SlideContainer>();
    slide->SetLayer(QN_SafePtr<QN_2D_Light>(new LoggingLayer));
    // The object reads the picture, so it would raise the pass count to 1 if the slide looked at
    // its switched list while counting.
    slide->SwitchedList().push_back(Object("sound", true));
    slide->Build();
    // The log is shared and may hold entries from building or from earlier tests; only what Render
    // does is to be compared.
    Log().clear();
    EXPECT_EQ(slide->CountPasses(), 0) << "a switched object that reads the picture counted";
    slide->Render(false);
    EXPECT_EQ(Log(), (EventLog{"background", "borders"}));
}

TEST(SlideRender, ParallaxFactorByDepth)
{
    // The expected factors follow 100 / depth - 1: depth 50 gives 2 - 1 = 1, depth 200 gives 0.5 -
    // 1 = -0.5, and depth 100 gives 0. Depth 0 has no quotient and is expected to give 0.
    const struct
    {
        const char* fault;
        unsigned int depth;
        float factor;
    } cases[] = {
        {"the picture's own plane moved", 100, 0.0f},
        {"a nearer object not moved by the whole offset", 50, 1.0f},
        {"a farther object not moved by minus half", 200, -0.5f},
        {"depth 0 divided by zero", 0, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ParallaxFactor(c.depth), c.factor) << c.fault;
}
