// What the sprite objects write into their batches on a device, read back: the quads of the
// sprites, the batches kept or skipped, the hold flag and the used area of padded textures.
#include "tests/sprites/SpriteDeviceSupport.h"

#include "particles/sprites/SpriteArrayObject.h"

using namespace sprite_test;

namespace
{
using SpriteBatchTest = SpriteDeviceTest;

const FileLinkValue kSquare = PictureLink(u"square");
const FileLinkValue kWide = PictureLink(u"wide");
const FileLinkValue kPadded = PictureLink(u"padded");

// The object gets its own copy of the control, so later changes to the caller's control do not
// reach it. Tests change the live one through geometry.Owner().
std::unique_ptr<QN_SpriteArrayObj> SpritesOf(const TestSpriteControl& control)
{
    return std::make_unique<QN_SpriteArrayObj>(std::make_unique<TestSpriteControl>(control));
}

TestSpriteControl SpriteControl(const FileLinkValue& picture, unsigned int count = 1)
{
    TestSpriteControl control;
    control.size.value = 64;
    control.count.value = count;
    control.mainImage.SetValueQuietly(picture);
    return control;
}

// Moves the first sprite one pixel right and answers where its quad's corner 1 must then be.
float NudgeFirstSprite(QN_SpriteArrayObj& object)
{
    // Only the sprite in memory moves; the batch shows the move once Update writes the quads
    // again. Corner 1 read back from the batch therefore tells whether a write took place. There
    // must be at least one sprite.
    SpriteParticle& sprite = *object.geometry.Sprites()[0];
    sprite.position.x += 1.0f;
    return sprite.position.x - sprite.halfWidth;
}
} // namespace

TEST_F(SpriteBatchTest, TheQuadsOfTheSpritesAreWrittenIntoTheBatch)
{
    ASSERT_TRUE(Load(64, 64, {{kSquare, 64, 64, 0xFF0000FFu}, {kWide, 128, 64, 0xFF0000FFu}}))
        << Device().Describe();
    auto square = SpritesOf(SpriteControl(kSquare));
    square->Update(0.05f);
    const std::vector<DX_V::PCT> vertices = ReadVertices(square->geometry);
    ASSERT_EQ(vertices.size(), 4u) << "no batch of one sprite";
    // Each row is x, y, u, v, in the order bottom left, top left, bottom right, top right. A
    // 64-pixel sprite centred at (100, 100) reaches from 68 to 132 both ways.
    const float expected[4][4] = {
        {68, 132, 0, 1}, {68, 68, 0, 0}, {132, 132, 1, 1}, {132, 68, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(vertices[i].x, expected[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].y, expected[i][1]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].u, expected[i][2]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].v, expected[i][3]) << "vertex " << i;
        EXPECT_EQ(vertices[i].colour, 0xFFFFFFFFu) << "vertex " << i;
    }

    auto wide = SpritesOf(SpriteControl(kWide));
    wide->Update(0.05f);
    const std::vector<DX_V::PCT> wideVertices = ReadVertices(wide->geometry);
    ASSERT_EQ(wideVertices.size(), 4u);
    // The picture is 128 x 64, so the sprite is 64 wide and 32 high, and its bottom edge lies at
    // 100 + 16 = 116.
    EXPECT_FLOAT_EQ(wideVertices[0].y, 116.0f)
        << "the stored picture's ratio 0.5 halves the height";
    EXPECT_FLOAT_EQ(wideVertices[2].x, 132.0f) << "and keeps the width";
}

TEST_F(SpriteBatchTest, ABatchNotMadeForTheCountIsLeftAloneAndCountZeroKeepsIt)
{
    ASSERT_TRUE(Load(64, 64, {{kSquare, 64, 64, 0xFF0000FFu}})) << Device().Describe();
    auto object = SpritesOf(SpriteControl(kSquare, 3));
    object->Update(0.05f);
    QN_BaseSpriteProp& owner = *object->geometry.Owner();
    // Kept only to compare addresses later: the same buffer must still be there after the count
    // has gone to 0.
    IDirect3DVertexBuffer9* const buffer = object->geometry.vertexBuffer.Get();
    ASSERT_TRUE(buffer);

    NudgeFirstSprite(*object);
    // Assigning the value directly, and not through SetValue, leaves the count and the batch in
    // disagreement. The nudged sprite would put corner 1 at 69, so reading 68 proves that Update
    // wrote nothing.
    owner.count.value = 2; // unannounced: the batch still holds three
    object->Update(0.1f);
    EXPECT_FLOAT_EQ(ReadVertices(object->geometry)[1].x, 68.0f)
        << "quads were written into a batch of another count";

    // SetValue acts at once, without an Update. The sprites go, but the batch keeps its room for
    // three: 3 x 4 = 12 vertices and 3 x 2 = 6 triangles.
    owner.count.SetValue(0);
    EXPECT_EQ(object->geometry.vertexBuffer.Get(), buffer) << "count 0 replaced the batch";
    EXPECT_EQ(object->geometry.vertexCount, 12u);
    EXPECT_EQ(object->geometry.triangleCapacity, 6u);
    EXPECT_TRUE(object->geometry.Sprites().empty());
}

TEST_F(SpriteBatchTest, HeldQuadsAreWrittenOnlyWhenThePictureChangesFrame)
{
    ASSERT_TRUE(Load(64, 64, {{kSquare, 64, 64, 0xFF0000FFu}})) << Device().Describe();
    const struct
    {
        const char* name;
        std::vector<float> durations;
        // With 0.5 and 0.25, the step at 0.52 passes the first duration and writes; 0.7 comes only
        // 0.18 later and does not, and 0.79 does. A single duration still causes a write each time
        // it runs out.
        std::vector<std::pair<float, bool>> steps; // local time, quads written
    } cases[] = {
        {"durations 0.5 and 0.25",
         {0.5f, 0.25f},
         {{0.2f, false},
          {0.4f, false},
          {0.52f, true},
          {0.7f, false},
          {0.79f, true},
          {0.9f, false}}},
        {"one duration of 0.3",
         {0.3f},
         {{0.2f, false}, {0.31f, true}, {0.5f, false}, {0.62f, true}, {0.7f, false}}},
    };
    for (const auto& c : cases)
    {
        TestSpriteControl control = SpriteControl(kSquare);
        control.isStatic.value = 1;
        auto object = SpritesOf(control);
        ImageTextureInfo info;
        info.frames.durations = c.durations;
        // The loaded picture is a still one, so the frame durations are handed to the object
        // directly.
        object->SetInfo(info);
        // The starting value for the steps: what the batch holds before the first of them.
        float written = ReadVertices(object->geometry)[1].x;
        for (const auto& [now, writes] : c.steps)
        {
            // The sprite moves at every step, written or not, so a stale batch never matches by
            // chance. Skipped moves add up, and the next write shows them all at once.
            const float corner = NudgeFirstSprite(*object);
            object->Update(now);
            const float read = ReadVertices(object->geometry)[1].x;
            if (writes)
                EXPECT_FLOAT_EQ(read, corner) << c.name << ": not written at " << now;
            else
                EXPECT_FLOAT_EQ(read, written) << c.name << ": written at " << now;
            written = read;
        }
    }
}

// A still picture never changes frame: a held array writes its quads once into the buffers
// its count made, and holds them from then on.
TEST_F(SpriteBatchTest, HeldQuadsOfAStillPictureAreWrittenOnceForEveryNewBatch)
{
    ASSERT_TRUE(Load(64, 64, {{kSquare, 64, 64, 0xFF0000FFu}})) << Device().Describe();
    TestSpriteControl control = SpriteControl(kSquare);
    control.isStatic.value = 1;
    auto object = SpritesOf(control);
    // An info without frame durations makes the picture a still one.
    object->SetInfo(ImageTextureInfo());
    const struct
    {
        float now;
        unsigned int newCount; // 0: the batch stays
        bool writes;
    } steps[] = {
        {0.05f, 0, true}, {0.1f, 0, false}, {0.5f, 0, false}, {0.6f, 2, true}, {0.7f, 0, false}};
    float written = 0.0f;
    for (const auto& step : steps)
    {
        // The count comes before the nudge because setting it changes the list of sprites, and the
        // expected corner must belong to a sprite that Update can write.
        if (step.newCount != 0)
            object->geometry.Owner()->count.SetValue(step.newCount);
        const float corner = NudgeFirstSprite(*object);
        object->Update(step.now);
        const std::vector<DX_V::PCT> vertices = ReadVertices(object->geometry);
        // Corner 1 is indexed below, so an empty result has to end the test here.
        ASSERT_FALSE(vertices.empty()) << "no batch at " << step.now;
        if (step.writes)
            EXPECT_FLOAT_EQ(vertices[1].x, corner) << "not written at " << step.now;
        else
            EXPECT_FLOAT_EQ(vertices[1].x, written) << "written again at " << step.now;
        written = vertices[1].x;
    }
}

TEST_F(SpriteBatchTest, TheUsedAreaOfAPaddedTextureReplacesTheStrip)
{
    ASSERT_TRUE(Load(64, 64, {{kPadded, 200, 100, 0xFF0000FFu, true}})) << Device().Describe();
    TestSpriteControl control = SpriteControl(kPadded);
    // Asks for a strip of four frames at 10 a second, which would have moved on by 0.2 s; on a
    // padded texture these settings must have no effect on the coordinates.
    control.textureMode = 2;
    control.stripAnimation = true;
    control.frameCount = 4;
    control.frameRate = 10.0f;
    auto object = SpritesOf(control);
    // The 200 x 100 picture must sit in a 256 x 128 texture, or the coordinates expected below
    // would mean nothing.
    ASSERT_EQ(object->textureInfo.textureWidth, 256u) << "precondition: a padded texture";
    ASSERT_EQ(object->textureInfo.textureHeight, 128u) << "precondition: a padded texture";
    object->Update(0.05f);
    object->Update(0.2f); // the strip has moved on
    const std::vector<DX_V::PCT> vertices = ReadVertices(object->geometry);
    ASSERT_EQ(vertices.size(), 4u);
    // 200 / 256 and 100 / 128 are both 0.78125, so the quad ends where the picture does and shows
    // none of the padding.
    const float u[4] = {0, 0, 0.78125f, 0.78125f};
    const float v[4] = {0.78125f, 0, 0.78125f, 0};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(vertices[i].u, u[i]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].v, v[i]) << "vertex " << i;
    }
}
