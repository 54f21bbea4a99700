// The generator render object's batches on a device: buffers kept or made again, sprites
// written only where they are held and while locked, and the sprites of the single rectangle,
// the Brownian items and the path sprite read back.
#include "particles/animations/BrownAnimation.h"
#include "particles/animations/PathAnimation.h"
#include "particles/animations/StaticAnimation.h"
#include "tests/generators/GeneratorDeviceSupport.h"

#include <cmath>

using namespace generator_device_test;
using namespace generator_test;

namespace
{
class GeneratorBatchTest : public GeneratorDeviceTest
{
protected:
    // The tests here need a device only and load no document, so the fixture stops at MakeDevice;
    // a failed assertion in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(MakeDevice(64, 64)) << Device().Describe(); }
};

// Corners are expected in the order the batch stores them: left at the higher y, left at the lower
// y, then the same two on the right. A 2 x 4 sprite about the origin is therefore (-1, 2), (-1,
// -2), (1, 2), (1, -2).
void ExpectCorners(const std::vector<DX_V::PCT>& quad, const float (&xy)[4][2], const char* what)
{
    // SpriteVertices returns an empty vector when the batch cannot be locked or lacks the sprite,
    // so the size is checked before indexing. The fatal assertion leaves this helper only; the
    // calling test goes on.
    ASSERT_EQ(quad.size(), 4u) << what << ": the batch could not be read";
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(quad[i].x, xy[i][0], 1e-4f) << what << ", vertex " << i;
        EXPECT_NEAR(quad[i].y, xy[i][1], 1e-4f) << what << ", vertex " << i;
    }
}
} // namespace

TEST_F(GeneratorBatchTest, ABatchKeepsItsBuffersUntilItMustHoldMoreSpritesThanEver)
{
    QN_ParticlesObj object(nullptr);
    object.SetBatchCount(1);
    ASSERT_TRUE(object.ResizeBatch(0, 10));
    // The address is kept for comparison and holds no reference; an unchanged address after the
    // smaller resize shows that the buffer was kept.
    const IDirect3DVertexBuffer9* first = object.batches[0].vertexBuffer.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(object.ResizeBatch(0, 4));
    EXPECT_EQ(object.batches[0].vertexBuffer.Get(), first) << "10 to 4 made new buffers";
    EXPECT_EQ(object.counts[0], 4u);
    EXPECT_EQ(object.bounds[0].size(), 4u);
    // One more than the 10 sprites the buffers were made for forces new ones. Capacity is counted
    // in triangles, two to a sprite, hence 22.
    ASSERT_TRUE(object.ResizeBatch(0, 11));
    EXPECT_EQ(object.batches[0].triangleCapacity, 22u) << "11 did not make new buffers";
    EXPECT_EQ(object.counts[0], 11u);
}

// Buffers that could not be made leave no capacity behind, so the next resize makes them rather
// than trusting a batch that holds nothing.
TEST_F(GeneratorBatchTest, ABatchWhoseBuffersFailedIsMadeOnTheNextResize)
{
    QN_ParticlesObj object(nullptr);
    object.SetBatchCount(1);
    IDirect3DDevice9* const device = GetCurrentDevice();
    SetCurrentDevice(nullptr); // the buffers cannot be made
    // The result is not asserted here because the current device must be put back first; the
    // capacity checked below tells how the resize ended.
    object.ResizeBatch(0, 10);
    SetCurrentDevice(device);
    EXPECT_EQ(object.batches[0].triangleCapacity, 0u) << "a capacity for buffers never made";
    ASSERT_TRUE(object.ResizeBatch(0, 10));
    EXPECT_NE(object.batches[0].vertexBuffer.Get(), nullptr) << "the resize did not try again";
    EXPECT_EQ(object.batches[0].triangleCapacity, 20u);
}

TEST_F(GeneratorBatchTest, SpritesAreWrittenOnlyWhereTheBatchHoldsThemAndWhileItIsLocked)
{
    QN_ParticlesObj object(nullptr);
    object.SetBatchCount(1);
    ASSERT_TRUE(object.ResizeBatch(0, 10));
    ASSERT_TRUE(object.ResizeBatch(0, 2)); // holds 10, counts 2
    const SpriteQuad quad = BuildSpriteQuadCentered(0, 0, 0, 2, 4);
    EXPECT_FALSE(object.SetQuad(0, 0, quad)) << "written while not locked";
    ASSERT_TRUE(object.LockBatch(0));
    EXPECT_FALSE(object.LockBatch(1)) << "one batch: index 1 locked";
    // Sprite 1 is the last of the two counted. Index 2 would still fit the buffer made for 10 but
    // is refused, so the limit is the count and not the capacity; index 100 lies past both.
    EXPECT_TRUE(object.SetQuad(0, 1, quad));
    EXPECT_FALSE(object.SetQuad(0, 2, quad)) << "past the count";
    EXPECT_FALSE(object.SetQuad(0, 100, quad)) << "past the buffer";
    object.UnlockBatch(0);
    // SetQuad also notes the sprite's rectangle. Its top is the lower y: a height of 4 about 0
    // gives top -2, although the first vertex of the quad sits at y = 2.
    const ViewRect& bounds = object.bounds[0][1];
    EXPECT_EQ(bounds.left, -1.0f);
    EXPECT_EQ(bounds.top, -2.0f);
    EXPECT_EQ(bounds.width, 2.0f);
    EXPECT_EQ(bounds.height, 4.0f);
    ExpectCorners(SpriteVertices(object.batches[0], 1), {{-1, 2}, {-1, -2}, {1, 2}, {1, -2}},
                  "sprite 1");
    EXPECT_EQ(object.batches[0].writePointer, nullptr) << "unlocking clears the write pointer";
}

TEST_F(GeneratorBatchTest, ParticlesBecomeSquaresOrTurnedSpritesOfTheirScaleAndAlpha)
{
    QN_ParticlesObj object(nullptr);
    object.SetBatchCount(1);
    ASSERT_TRUE(object.ResizeBatch(0, 2));
    SmartColorAlpha red;
    // The colour value keeps red in its low byte, while the vertex colour below has it in bits 16
    // to 23, so 0x0000FF comes back as FF0000 under the alpha byte.
    red.colour.value = 0x0000FF;
    QN_Particle particle(10.0f, 20.0f, 0.0f);
    particle.attributes[QN_Particle::kScale] = 2.0f;
    particle.attributes[QN_Particle::kAlpha] = 0.5f;
    ASSERT_TRUE(object.LockBatch(0));
    // The size 3 times the particle's scale 2 gives a side of 6, so the corners lie 3 to either
    // side of (10, 20): x from 7 to 13, y from 17 to 23.
    EXPECT_TRUE(object.PutSprite(0, 0, particle, 3.0f, 1.0f, red));
    particle.attributes[QN_Particle::kAngle] = 3.14159265f / 2;
    EXPECT_TRUE(object.PutRotatedSprite(1, particle, 2.0f, 1.0f, 1.0f, red));
    object.UnlockBatch(0);

    const std::vector<DX_V::PCT> square = SpriteVertices(object.batches[0], 0);
    ExpectCorners(square, {{7, 23}, {7, 17}, {13, 23}, {13, 17}}, "a 6 x 6 square");
    // Alpha 0.5 of 255 is 127.5, which is rounded up to 0x80 here.
    EXPECT_EQ(square[0].colour, 0x80FF0000u) << "red at alpha 0.5";
    // Width axis (4, 0) turned a quarter to (0, 4), height axis (0, 2) to (-2, 0).
    const std::vector<DX_V::PCT> turned = SpriteVertices(object.batches[0], 1);
    // Vertex 0 starts at (-2, 1) from the centre; a quarter turn takes it to (-1, -2), which about
    // (10, 20) is (9, 18).
    ExpectCorners(turned, {{9, 18}, {11, 18}, {9, 22}, {11, 22}}, "turned a quarter");
    // Opposite turns cover the same area, so the direction from vertex 0 to vertex 2 is checked
    // for its sign as well.
    EXPECT_NEAR(turned[2].y - turned[0].y, 4.0f, 1e-4f) << "the first axis points along +y";
}

TEST_F(GeneratorBatchTest, TheSingleRectangleWritesItsOneSpriteWhenAttached)
{
    // Mirroring leaves the corners in place and changes the texture coordinates alone: the
    // horizontal switch exchanges u between left and right, the vertical one exchanges v between
    // top and bottom.
    const struct
    {
        const char* what;
        int horizontal, vertical;
        float u[4], v[4];
    } cases[] = {
        {"plain", 0, 0, {0, 0, 1, 1}, {1, 0, 1, 0}},
        {"mirrored left to right", 1, 0, {1, 1, 0, 0}, {1, 0, 1, 0}},
        {"mirrored top to bottom", 0, 1, {0, 0, 1, 1}, {0, 1, 0, 1}},
        {"both: half a turn", 1, 1, {1, 1, 0, 0}, {0, 1, 0, 1}},
    };
    for (const auto& c : cases)
    {
        QN_StaticAnimation still;
        // 40 x 20 about (50, 50) spans x from 30 to 70 and y from 40 to 60.
        still.rectangle.SetCentred(40, 20, D3DXVECTOR3(50, 50, 0));
        still.horizontalMirror.value = c.horizontal;
        still.verticalMirror.value = c.vertical;
        still.colour1.colour.value = 0x0000FF;
        still.colour1.transparency.SetValue(50); // alpha byte 127
        auto object = MakeObject(still);
        // No Update is called before this point, so the batch and its sprite must come from
        // attaching the generator.
        ASSERT_EQ(object->BatchCount(), 1u) << c.what;
        EXPECT_EQ(object->counts[0], 1u) << c.what;
        const std::vector<DX_V::PCT> quad = SpriteVertices(object->batches[0], 0);
        ExpectCorners(quad, {{30, 60}, {30, 40}, {70, 60}, {70, 40}}, c.what);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(quad[i].u, c.u[i]) << c.what << ", vertex " << i;
            EXPECT_EQ(quad[i].v, c.v[i]) << c.what << ", vertex " << i;
            EXPECT_EQ(quad[i].colour, 0x7FFF0000u) << c.what;
        }
        EXPECT_EQ(object->bounds[0][0].width, 40.0f) << c.what;
    }
}

TEST_F(GeneratorBatchTest, BrownianItemsAreSpritesOfThePicturesSizeTimesTheFactor)
{
    QN_BrownAnimation brown;
    brown.region.SetCentred(60, 60, D3DXVECTOR3(32, 32, 0));
    brown.count.value = 3;
    // 200 percent doubles the 5 x 10 picture to 10 x 20, so the corners below lie 5 and 10 from
    // the item's position.
    brown.pictureScale.SetValue(200);
    brown.images = {PictureOfSize(5, 10)};
    auto object = MakeObject(brown);
    object->Update(0.1f);
    // The items are read from the generator the object holds, not from the local one it was made
    // from.
    auto& clone = GeneratorOf<QN_BrownAnimation>(*object);
    ASSERT_EQ(clone.particles.size(), 3u);
    EXPECT_EQ(object->counts[0], 3u);
    size_t j = 0;
    for (const QN_Particle& item : clone.particles)
    {
        // Sprites are written in the order of the particle list, so a running index pairs them
        // with the items.
        const std::vector<DX_V::PCT> quad = SpriteVertices(object->batches[0], j++);
        const float x = item.position.x, y = item.position.y;
        ExpectCorners(quad, {{x - 5, y + 10}, {x - 5, y - 10}, {x + 5, y + 10}, {x + 5, y - 10}},
                      "10 x 20 about the item");
        EXPECT_EQ(quad[0].colour, 0xFFFFFFFFu);
    }
}

TEST_F(GeneratorBatchTest, APauseMovesThePathSpriteByAFifthOfASecondAtTheSpeed)
{
    QN_PathAnimtion walker;
    walker.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(10, 30, 0)), nullptr);
    walker.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(50, 30, 0)), nullptr);
    walker.pictureScale.SetValue(100);
    walker.images = {PictureOfSize(4, 4)};
    auto object = MakeObject(walker);
    object->Update(0.0f);
    // The step of 0.5 counts as 0.2 s: 3 x 0.2 = 0.6 moves the centre from x = 10 to 10.6, and a 4
    // x 4 sprite about it spans 8.6 to 12.6.
    object->Update(0.5f);
    EXPECT_EQ(object->counts[0], 1u);
    // Raw 1: 3 units a second, for at most 0.2 s.
    ExpectCorners(SpriteVertices(object->batches[0], 0),
                  {{8.6f, 32}, {8.6f, 28}, {12.6f, 32}, {12.6f, 28}}, "0.6 along the path");
}

TEST_F(GeneratorBatchTest, AGeneratorWithoutAPictureWritesNoSprite)
{
    QN_PathAnimtion walker;
    walker.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(10, 30, 0)), nullptr);
    walker.path.AddPoint(DX_SmartPnt(D3DXVECTOR3(50, 30, 0)), nullptr);
    auto path = MakeObject(walker);
    path->Update(0.0f);
    path->Update(0.1f);
    // The path starts at (10, 30), so a position still at the origin shows that the sprite was not
    // even placed on the path.
    EXPECT_EQ(GeneratorOf<QN_PathAnimtion>(*path).Position(), D3DXVECTOR3(0, 0, 0))
        << "no picture: the sprite is neither moved nor written";

    QN_BrownAnimation brown;
    brown.count.value = 2;
    auto items = MakeObject(brown);
    items->Update(0.1f);
    // The count of sprites to draw and the number of live items differ here: with no picture there
    // is no size to write, yet both items exist.
    EXPECT_EQ(items->counts[0], 0u);
    EXPECT_EQ(GeneratorOf<QN_BrownAnimation>(*items).particles.size(), 2u) << "items still live";
}
