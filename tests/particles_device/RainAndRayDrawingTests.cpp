// The rain on glass and the ray of light drawn on a slide through the particle effect's
// stand-in, read back: drops only on their pane, and a ray lit in its middle that fades to the
// picture at both of its ends.
#include "effects/rain/RainOnGlass.h"
#include "effects/rays/RayOfLight.h"
#include "particles/render/BatchRenderer.h"
#include "tests/particles_device/SlideObjectDrawing.h"

#include <cmath>

using scene_test::Frame;

namespace
{
const FileLinkValue kWhiteLink = {u"C:\\Test\\white.png", 7};

bool Lit(const Frame& frame, UINT x, UINT y)
{
    return frame.Red(x, y) > 200 && frame.Green(x, y) > 200 && frame.Blue(x, y) > 200;
}

class RainAndRayDrawing : public SlideObjectDrawing
{
protected:
    void SetUp() override
    {
        const std::vector<uint8_t> effect = ReadWholeFile(EffectBinaryPath("particles"));
        ASSERT_FALSE(effect.empty());
        Load({{kWhiteLink, 16, 16, 0xFFFFFFFFu, true}}, {{{u"common_res.dll", 185}, effect}}, {});
    }

    static void White(ParticleRenderBlock& look, unsigned int size, int blend)
    {
        look.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(kWhiteLink)));
        look.effectLink = QN_HLSLEffectFile(185, u"common_res.dll");
        look.particleSize.value = size;
        look.blendMode.value = blend;
    }

    std::vector<float> Times(int count)
    {
        std::vector<float> times;
        for (int i = 1; i <= count; ++i)
            times.push_back(i * 0.1f);
        return times;
    }
};
} // namespace

TEST_F(RainAndRayDrawing, DropsLieOnlyOnTheirPane)
{
    auto rain = std::make_unique<QN_RainOnGlass>();
    rain->emitter.area.SetCentred(200, 140, D3DXVECTOR3(200, 150, 0)); // (100, 80) to (300, 220)
    rain->emission.rate.SetValue(500); // 100 a second
    rain->fallSpeed.SetValue(80);
    rain->fallDirection.SetValue(270);
    White(rain->renderBlock, 8, ParticleLook::kBlendNormal);
    DrawWith(std::move(rain), Times(10));
    // A drop's corner reaches at most its half diagonal past its middle, which is on the pane.
    constexpr int kMargin = 7;
    for (const Frame& frame : frames)
    {
        int inside = 0, outside = 0;
        for (UINT y = 0; y < frame.height; ++y)
        {
            for (UINT x = 0; x < frame.width; ++x)
            {
                if (!Lit(frame, x, y))
                    continue;
                const bool onPane = x >= 100 && x <= 300 && y >= 80 && y <= 220;
                const bool nearPane = int(x) >= 100 - kMargin && int(x) <= 300 + kMargin &&
                                      int(y) >= 80 - kMargin && int(y) <= 220 + kMargin;
                inside += onPane ? 1 : 0;
                outside += nearPane ? 0 : 1;
            }
        }
        EXPECT_GT(inside, 200) << "hardly any drops on the pane";
        EXPECT_EQ(outside, 0) << "drops off the pane";
    }
}

TEST_F(RainAndRayDrawing, ARayIsLitInItsMiddleAndFadesToThePictureAtBothEnds)
{
    auto rays = std::make_unique<QN_RayOfLight>();
    // Upright: the start edge y = 50 from x 100 (c2) to 300 (c0), the end edge y = 250.
    rays->area.corners[0].value = D3DXVECTOR3(300, 50, 0);
    rays->area.corners[1].value = D3DXVECTOR3(300, 250, 0);
    rays->area.corners[2].value = D3DXVECTOR3(100, 50, 0);
    rays->area.corners[3].value = D3DXVECTOR3(100, 250, 0);
    rays->timing.SetValue(QVI_SmartTiming::kManual); // no warm-up: the ray is born at 0
    rays->rayCount.value = 1;
    rays->lifetime.value.SetValue(40); // 4 s: at full light after 2 s
    rays->width.value.SetValue(30);
    rays->fadeInLength.SetValue(30);
    rays->fadeOutLength.SetValue(30);
    White(rays->renderBlock, 0, ParticleLook::kBlendSum);
    const Frame frame = DrawWith(std::move(rays), Times(20));
    // Where the ray lies across the area.
    QN_SlideContainer& slide = *Slide();
    auto& mech = dynamic_cast<QVI_ParticleSystemMech&>(*slide.DrawnObjects()[0].Get());
    const auto& control = static_cast<QN_RayOfLight&>(mech.Control());
    ASSERT_EQ(control.particles.Size(), 1u);
    const float across = (*control.particles.begin())->position.x;
    const UINT x = static_cast<UINT>(std::lround(100 + 200 * across));
    EXPECT_TRUE(Lit(frame, x, 150)) << "the ray's middle is not lit at x " << x;
    EXPECT_TRUE(Lit(frame, x, 120)) << "the end of the fade-in is not lit";
    EXPECT_LT(frame.Red(x, 52), 0x40) << "the ray does not fade out at its start edge";
    EXPECT_LT(frame.Red(x, 248), 0x40) << "the ray does not fade out at its end edge";
    const int halfway = frame.Red(x, 80);
    EXPECT_GT(halfway, 0x60) << "no light half way along the fade";
    EXPECT_LT(halfway, 0xF0) << "the fade is not gradual";
    const UINT beside = x > 200 ? x - 40 : x + 40;
    EXPECT_EQ(frame.At(beside, 150), kDark) << "lit beside the ray";
}
