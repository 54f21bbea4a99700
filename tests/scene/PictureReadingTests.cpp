// The picture an object reads: an object that says it reads the picture gets the background and
// every object behind it, drawn into the layer's render target, and then draws into the back
// buffer; an object that does not gets the background picture alone.
#include "tests/scene/SceneTestSupport.h"

#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "show/layer/Layer.h"
#include "show/view/PictureRect.h"
#include "show/quads/QuadBuffer.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"

#include <gtest/gtest.h>

using namespace scene_test;

namespace
{
constexpr UINT kSide = 64;

enum class Paint
{
    GreenLeftHalf, // a pre-transformed green quad over the left half of the target
    SourceOverAll, // the picture it may read, over the whole back buffer
};

class PaintObject : public QN_ABObj_Constructor
{
public:
    PaintObject(Paint paint, bool reads) : paint(paint), reads(reads) {}
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;

    Paint paint;
    bool reads;
};

class PaintRuntime : public QN_ABObj
{
public:
    using QN_ABObj::QN_ABObj;

    bool NeedsBackground() const override { return Object().reads; }
    void Update(float) override {}
    void Draw(QN_2D_Light& layer) override
    {
        ScreenQuad quad;
        if (Object().paint == Paint::GreenLeftHalf)
        {
            quad.SetRect(0, 0, kSide / 2.0f, kSide);
            QuadBuffer green;
            green.MakeColorQuadRHW(quad, 0xFF00FF00u);
            layer.DrawColorQuad(&green);
            return;
        }
        // The target holds the picture at its own scale; only its corner is sampled here, where
        // the green quad lies when it was captured.
        quad.SetRect(0, 0, kSide, kSide);
        for (ScreenQuadVertex& vertex : quad.vertices)
        {
            vertex.u *= 0.1f;
            vertex.v *= 0.1f;
        }
        ImageQuad source;
        source.SetScreenQuad(layer.GetSourceTextureHolder(), quad);
        layer.DrawScreenQuad(source);
    }

private:
    const PaintObject& Object() const { return static_cast<const PaintObject&>(*Owned()); }
};

std::unique_ptr<QVI_RenderObj> PaintObject::CreateRuntimeObject() const
{
    return std::make_unique<PaintRuntime>(std::make_unique<PaintObject>(*this));
}
} // namespace

TEST(PictureReading, AReadingObjectSeesTheObjectsBehindIt)
{
    TestDevice device(kSide, kSide);
    ASSERT_TRUE(device.Device()) << device.Describe();
    const struct
    {
        const char* fault;
        bool frontReads;
        uint32_t corner;
    } cases[] = {
        {"the reading object did not get the green object behind it", true, 0x00FF00},
        {"an object that does not read got more than the background picture", false, 0xFF0000},
    };
    for (const auto& c : cases)
    {
        ScreenView view;
        MakeUnitCurrent(device.Device(), view);
        LoadedDocument document;
        const auto bytes = SolidDocument({{kSide, kSide, 0xFF0000, 1, 10, 1}});
        ASSERT_EQ(ReadDocument(bytes.data(), bytes.size(), document), S_OK);
        QN_SlideContainer& slide = *document.show->Slides()[0];
        // Drawn from the last to the first: the green quad, then the object over everything.
        slide.DrawnList().push_back(
            std::make_unique<PaintObject>(Paint::SourceOverAll, c.frontReads));
        slide.DrawnList().push_back(std::make_unique<PaintObject>(Paint::GreenLeftHalf, false));
        slide.Build();
        slide.SetPicturePosition(kPictureStretch);
        DrawFrame(document, device.Device(), 0.0f);
        const Frame frame = ReadFrame(device);
        EXPECT_EQ(frame.At(2, 2), c.corner) << c.fault;
        EXPECT_EQ(frame.At(60, 60), frame.At(2, 2)) << c.fault << ": not drawn over everything";
    }
}
