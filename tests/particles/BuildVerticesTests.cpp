/*
 * Checks the vertices a particle system writes for drawing and the batch buffers that hold them.
 * OneParticleSystem gives a plain system of known size and picture. A test then sets birthsPerStep
 * or appends a particle to the control's list, calls Update to simulate and fill the batch, and
 * reads the result back through BatchVertices. An unturned quad's corners come left before right
 * and larger y before smaller, and the expected tables rely on that order. The last tests also
 * call the batch methods directly.
 */
#include "document/objects/FileLink.h"
#include "tests/particles/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace particle_test;

namespace
{
// A system of one particle at (100, 50) born at full size and opacity, 10
// pixels wide, drawn from one picture; no pre-warm.
CountingSystem OneParticleSystem()
{
    CountingSystem system;
    // A pre-warm would run the simulation before the test's first Update and upset the exact
    // counts.
    system.preWarmSeconds = 0.0f;
    system.point = D3DXVECTOR3(100, 50, 0);
    // Far longer than the tests run, so no particle dies between its birth and the checks.
    system.lifetime = 100.0f;
    ParticleRenderBlock& block = system.renderBlock;
    block.pictures.value.links.push_back(QN_ImageFileLink(QN_FileLink3(u"C:\\dot.png")));
    block.particleSize.value = 10;
    block.startSize.SetValue(100);
    block.startOpacity.SetValue(100);
    return system;
}

// The picture covers half the texture's width and a quarter of its height, and
// is twice as tall as it is wide.
void UseNarrowPicture(QVI_ParticleSystemMech& mech)
{
    // Needs the texture record, so it is called after MakeMech and before the Update whose
    // vertices are read. at() throws if there is no record.
    ImageTextureInfo& record = mech.Control().renderBlock.TextureRecords().at(0);
    record.widthRatio = 0.5f;
    record.heightRatio = 0.25f;
    record.aspect = 2.0f;
}

void ExpectCorners(const std::vector<DX_V::PCT>& vertices, const float (&expected)[4][2],
                   const char* what)
{
    // A list that is too short ends the helper here, before the loop can index past its end.
    ASSERT_GE(vertices.size(), 4u) << what;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(vertices[i].x, expected[i][0], 1e-3f) << what << ", vertex " << i;
        EXPECT_NEAR(vertices[i].y, expected[i][1], 1e-3f) << what << ", vertex " << i;
    }
}
} // namespace

TEST(BuildVertices, WritesOneQuadPerParticleWithThePicturesShapeAndPart)
{
    CountingSystem system = OneParticleSystem();
    system.birthsPerStep = 1;
    auto mech = MakeMech(system);
    UseNarrowPicture(*mech);
    // This one call gives birth to the particle and builds its quad. No time passes, so the quad
    // is still centred on the birth point.
    mech->Update(0.0f);

    ASSERT_EQ(mech->Count(0), 1u);
    const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
    // Width 10, height 10 x 2 about (100, 50).
    const float corners[4][2] = {{95, 60}, {95, 40}, {105, 60}, {105, 40}};
    ExpectCorners(vertices, corners, "plain quad");
    // The picture fills only part of the texture, so u ends at 0.5 and v at 0.25 instead of 1.
    const float uv[4][2] = {{0, 0.25f}, {0, 0}, {0.5f, 0.25f}, {0.5f, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(vertices[i].u, uv[i][0]) << "vertex " << i;
        EXPECT_FLOAT_EQ(vertices[i].v, uv[i][1]) << "vertex " << i;
        EXPECT_EQ(vertices[i].colour, 0xFFFFFFFFu) << "white, opaque, at opacity 1";
    }
}

TEST(BuildVertices, AppliesTheParticlesTextureTransformToComputedCoordinates)
{
    CountingSystem system = OneParticleSystem();
    system.renderBlock.horizontalMirror.value = 1;
    auto mech = MakeMech(system);
    UseNarrowPicture(*mech);
    QVI_ParticleList::Holder particle(new QVI_Particle);
    particle->Init(D3DXVECTOR3(0, 0, 0));
    const float transform[4] = {2.0f, 3.0f, 0.1f, 0.2f}; // u scale, v scale, u offset, v offset
    std::copy(std::begin(transform), std::end(transform), particle->textureTransform);
    mech->Control().particles.Append(particle);
    mech->Update(0.0f);
    // A second frame must not compound the transform with what the buffer holds.
    mech->Update(0.01f);

    const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
    ASSERT_GE(vertices.size(), 4u);
    // The mirror swaps u first and the transform works on the result. The left corners get 0.5 x 2
    // + 0.1 = 1.1, the right ones 0.1, and v becomes 0.95 or 0.2. Had the second frame started
    // from the buffer, the left u would be 1.1 x 2 + 0.1 = 2.3.
    const float mirroredU[4] = {0.5f, 0.5f, 0.0f, 0.0f};
    const float plainV[4] = {0.25f, 0.0f, 0.25f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(vertices[i].u, mirroredU[i] * 2.0f + 0.1f, 1e-6f) << "vertex " << i;
        EXPECT_NEAR(vertices[i].v, plainV[i] * 3.0f + 0.2f, 1e-6f) << "vertex " << i;
    }
}

TEST(BuildVertices, TurnsQuadsBySpinOrHeading)
{
    const struct
    {
        const char* fault;
        int orientation;
        unsigned int spinSpeed;
        D3DXVECTOR3 velocity;
        float angle; // radians of the width axis in the picture's frame
    } cases[] = {
        {"spin 0 with orientation 2 leaves the quad unturned", 2, 0, {0, 0, 0}, 0.0f},
        {"orientation 2 turns by spin x the spin clock", 2, 20, {0, 0, 0}, 0.1f},
        {"orientation 1 turns the width axis to the velocity", 1, 0, {0, 5, 0}, 1.5707964f},
        {"orientation 0 ignores spin and velocity", 0, 20, {0, 5, 0}, 0.0f},
    };
    for (const auto& c : cases)
    {
        CountingSystem system = OneParticleSystem();
        system.renderBlock.orientation.value = c.orientation;
        system.renderBlock.spinSpeed.SetValue(c.spinSpeed); // raw 20: 1 radian a second
        auto mech = MakeMech(system);
        QVI_ParticleList::Holder particle(new QVI_Particle);
        particle->Init(D3DXVECTOR3(0, 0, 0));
        // A factor on the spin clock: 1 x 1 radian a second x 0.1 s gives the 0.1 radians in the
        // table.
        particle->Spin() = 1.0f;
        particle->velocity = c.velocity;
        mech->Control().particles.Append(particle);
        mech->Update(0.1f); // the spin clock runs 0.1 s

        const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
        ASSERT_GE(vertices.size(), 4u) << c.fault;
        // Vertex 2 - vertex 0 is the width axis A.
        const float ax = vertices[2].x - vertices[0].x, ay = vertices[2].y - vertices[0].y;
        // Taking the difference of two corners removes the position, so a particle that has moved
        // gives the same axis. At 0.1 radians the axis is about (9.95, 1.00), and for a velocity
        // along +y it is (0, 10).
        EXPECT_NEAR(ax, 10.0f * std::cos(c.angle), 1e-3f) << c.fault;
        EXPECT_NEAR(ay, 10.0f * std::sin(c.angle), 1e-3f) << c.fault;
    }
}

TEST(BuildVertices, WithoutAPictureNothingIsWritten)
{
    CountingSystem system = OneParticleSystem();
    // Without a link there is no texture record and so no batch to size. The births must still
    // reach the list, because simulating does not depend on having something to draw.
    system.renderBlock.pictures.value.links.clear();
    system.birthsPerStep = 3;
    auto mech = MakeMech(system);
    mech->Update(0.0f);
    EXPECT_EQ(mech->Control().particles.Size(), 3u) << "the simulation still runs";
    EXPECT_EQ(mech->QuadCapacity(0), 0u) << "no buffers are made without a texture record";
    EXPECT_EQ(mech->Count(0), 0u);
}

TEST(BuildVertices, ABatchHoldsAtMostTheQuadsItsIndicesReach)
{
    CountingSystem system = OneParticleSystem();
    // Has to stay above kMaxQuads. Otherwise the births would end at 20000 and the cap would not
    // be reached.
    system.birthsPerStep = 20000;
    auto mech = MakeMech(system);
    mech->Update(0.0f);
    EXPECT_EQ(mech->Control().particles.Size(), QVI_ParticleSystemMech::kMaxQuads)
        << "births beyond what one batch draws";
    EXPECT_EQ(mech->QuadCapacity(0), QVI_ParticleSystemMech::kMaxQuads);
    EXPECT_EQ(mech->Count(0), QVI_ParticleSystemMech::kMaxQuads);
    // A second round of births meets a full list. With a lifetime of 100 s no death has made room
    // in between.
    mech->Update(0.1f);
    EXPECT_EQ(mech->Control().particles.Size(), QVI_ParticleSystemMech::kMaxQuads)
        << "a full system still took births";
}

TEST(QVI_ParticleSystemMech, BatchAndCountIndicesAreChecked)
{
    CountingSystem system = OneParticleSystem();
    system.birthsPerStep = 1;
    auto mech = MakeMech(system);
    mech->Update(0.0f);
    // The only batch is number 0, so these lie just below, just above and far above the valid
    // range. Queries must answer false, null or 0. The calls that change a batch must do nothing,
    // which the count of batch 0 confirms at the end.
    for (int index : {-1, 1, 255})
    {
        EXPECT_FALSE(mech->HasBatch(index));
        EXPECT_EQ(mech->LockBatch(index), nullptr) << "batch " << index;
        EXPECT_EQ(mech->BatchFrame(index), nullptr) << "batch " << index;
        EXPECT_EQ(mech->Count(index), 0u) << "batch " << index;
        mech->SetCount(index, 5);
        mech->EnsureQuadCapacity(index, 5);
        mech->ResizeBatch(index, 5, mech->Control().renderBlock.TextureRecords()[0]);
        mech->UnlockBatch(index);
    }
    mech->Control().renderBlock.BuildVertices(mech->Control().particles, *mech, 10, 3);
    EXPECT_EQ(mech->Count(0), 1u) << "writing a missing batch touched batch 0";
}

TEST(QVI_ParticleSystemMech, BuffersGrowButNeverShrinkAndTexCoordsFillEveryQuad)
{
    CountingSystem system = OneParticleSystem();
    auto mech = MakeMech(system);
    const ImageTextureInfo& texture = mech->Control().renderBlock.TextureRecords()[0];
    mech->ResizeBatch(0, 6, texture);
    EXPECT_EQ(mech->QuadCapacity(0), 6u);
    // The count follows the request down to 2, while the capacity keeps the 6 it has reached.
    mech->ResizeBatch(0, 2, texture);
    EXPECT_EQ(mech->QuadCapacity(0), 6u) << "the buffers shrank";
    EXPECT_EQ(mech->Count(0), 2u);
    const std::vector<DX_V::PCT> vertices = BatchVertices(*mech, 0);
    // The buffer is read back by capacity, not by count: 6 quads x 4 vertices. Indices 20 and 23
    // are the first and last corner of the sixth quad, beyond the two counted ones, so the spare
    // quads need coordinates too.
    ASSERT_EQ(vertices.size(), 24u);
    EXPECT_FLOAT_EQ(vertices[23].u, 1.0f) << "an uncounted quad kept no coordinates";
    EXPECT_FLOAT_EQ(vertices[20].v, 1.0f);
}

TEST(QVI_ParticleSystemMech, WriteQuadColorUsesTheRenderBlocksColour)
{
    CountingSystem system = OneParticleSystem();
    // The render block keeps red in the lowest byte, while a vertex has alpha, red, green and blue
    // from the top down. 0x0000FF therefore becomes FF0000, and the opacity of 0.5 puts 0x80 in
    // front.
    system.renderBlock.colour.colour.value = 0x0000FF;
    system.renderBlock.colour.transparency.SetValue(0);
    auto mech = MakeMech(system);
    DX_V::PCT quad[4] = {};
    mech->WriteQuadColor(0.5f, quad);
    for (const DX_V::PCT& vertex : quad)
        EXPECT_EQ(vertex.colour, 0x80FF0000u);
}
