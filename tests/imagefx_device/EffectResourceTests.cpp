// The image-effect base's device resources: the mask it takes from and stores with the
// document, and its deformation grid's buffers.
#include "tests/imagefx_device/StandInEffects.h"

#include "document/device/BufferLock.h"
#include "document/device/CurrentDevice.h"
#include "document/device/DocResManager.h"
#include "imagefx/base/EffectRuntime.h"

#include <gtest/gtest.h>

using namespace imagefx_device_test;

namespace
{
// A device and an empty resource manager made current for one test.
class EffectResourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // the device without checking it again. TearDown still runs then, and copes with a manager
        // that was never made.
        ASSERT_TRUE(m_device.Device()) << m_device.Describe();
        scene_test::MakeUnitCurrent(m_device.Device(), m_view);
        m_manager = std::make_unique<QN_DocResManager>();
        MakeCurrentDocument(m_manager.get());
    }
    void TearDown() override
    {
        // The current document is cleared before the manager goes, so that it never points to a
        // destroyed manager.
        MakeCurrentDocument(nullptr);
        m_manager.reset();
    }

    // Makes a managed texture with a single level. The result of CreateTexture is not reported: on
    // failure the holder stays empty, so a caller that needs the texture tests the holder.
    TextureHolder MakeTexture(UINT side)
    {
        TextureHolder texture;
        m_device.Device()->CreateTexture(side, side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                         &texture, nullptr);
        return texture;
    }

    TestDevice m_device{64, 64};
    ScreenView m_view;
    std::unique_ptr<QN_DocResManager> m_manager;
};

// An empty texture or a failed query gives {0, 0}, so a comparison with the expected size fails
// instead of the test crashing.
std::pair<UINT, UINT> LevelSize(const TexturePtr& texture)
{
    D3DSURFACE_DESC desc = {};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc)))
        return {0, 0};
    return {desc.Width, desc.Height};
}

// The written bytes are dropped with the local stream. What the tests look at is the side effect
// of Write on the current manager's table of stored textures.
void WriteEffect(const QN_FX_Constructor& effect)
{
    QN_IOF_W stream;
    OutArchive archive(&stream);
    effect.Write(archive);
}

// Reads one vertex through the buffer lock. An index past the end leaves the vertex all zero,
// which a test expecting other values will notice.
GridVertex VertexAt(const GridMesh& grid, size_t index)
{
    GridVertex vertex = {};
    EditBufferElements<GridVertex>(grid.vertexBuffer.Get(),
                                   [&](GridVertex* vertices, size_t count) {
                                       if (index < count)
                                           vertex = vertices[index];
                                       return S_OK;
                                   });
    return vertex;
}
} // namespace

TEST_F(EffectResourceTest, WriteStoresAMaskCopyOnlyWhenThereIsAMask)
{
    // A reference, not a copy: the counts below must see the slots that the later writes add.
    const auto& stored = m_manager->Tables().storedTextures;
    StandInEffect plain(kBackgroundPicture);
    WriteEffect(plain);
    EXPECT_EQ(stored.count(plain.key), 0u) << "an effect without a mask stored a slot";

    StandInEffect masked(kBackgroundPicture);
    TextureHolder mask = MakeTexture(16);
    ASSERT_TRUE(mask);
    masked.SetMask(mask);
    WriteEffect(masked);
    ASSERT_EQ(stored.count(masked.key), 1u);
    // The 16 x 16 mask comes back as 512 x 512, so the slot holds a resized copy and not the
    // effect's own texture.
    EXPECT_EQ(LevelSize(stored.at(masked.key)), std::make_pair(512u, 512u));
}

TEST_F(EffectResourceTest, RuntimeObjectTakesTheMaskStoredUnderTheKey)
{
    StandInEffect masked(kBackgroundPicture);
    const TextureHolder mask = MakeTexture(16);
    m_manager->GetStoredTexture(masked.key) = mask;
    const auto runtime = masked.CreateRuntimeObject();
    // The cast is to a reference, so a runtime object of another type throws and fails the test.
    QN_FX_Constructor& clone = dynamic_cast<QN_BrushObj&>(*runtime).Effect();
    // The pointers are compared: taking a stored mask shares the texture, whereas writing one
    // stores a copy.
    EXPECT_EQ(clone.GetMask()->Get(), mask.Get());
    EXPECT_TRUE(clone.CompiledEffect()) << "the stand-in effect of the tests' module";

    StandInEffect unmasked(kBackgroundPicture);
    const auto other = unmasked.CreateRuntimeObject();
    EXPECT_FALSE(dynamic_cast<QN_BrushObj&>(*other).Effect().GetMask()->Get())
        << "a key without a stored texture gives an empty mask";
}

TEST_F(EffectResourceTest, GridBuffersAreSharedByCopies)
{
    GridMesh grid;
    // 2 x 2 cells have 3 x 3 = 9 vertices and 2 x 2 x 2 = 8 triangles.
    ASSERT_EQ(grid.Build(2, 2), S_OK);
    EXPECT_EQ(grid.vertexCount, 9u);
    EXPECT_EQ(grid.triangleCapacity, 8u) << "2 x columns x rows";
    EXPECT_EQ(grid.primitiveType, D3DPT_TRIANGLELIST);
    const GridMesh copy = grid;
    EXPECT_EQ(copy.vertexBuffer.Get(), grid.vertexBuffer.Get());
    EXPECT_EQ(copy.indexBuffer.Get(), grid.indexBuffer.Get());

    GridMesh empty;
    EXPECT_EQ(empty.Build(0, 2), E_INVALIDARG);
    EXPECT_FALSE(empty.vertexBuffer) << "a grid without cells has no buffers";
    EXPECT_FALSE(empty.indexBuffer) << "a grid without cells has no buffers";
}

TEST_F(EffectResourceTest, GridFollowsTheQuadAndKeepsItWithoutALayerFrame)
{
    GridStandInEffect effect(kBackgroundPicture);
    effect.quad.corners[1].value = D3DXVECTOR3(0, 200, 0);
    effect.quad.corners[2].value = D3DXVECTOR3(400, 0, 0);
    effect.quad.corners[3].value = D3DXVECTOR3(400, 200, 0);
    LayerFrame& frame = m_manager->GetLayerFrame();
    frame.pictureWidth = 400;
    frame.pictureHeight = 200;
    TextureHolder noMask;
    effect.Attach(noMask);
    ASSERT_TRUE(effect.Grid().HasBuffers());
    // Vertex 4 is the middle one of a 3 x 3 grid. Halfway across the 400 x 200 quad it lies at
    // (200, 100), and divided by the picture size that gives u = v = 0.5.
    const GridVertex centre = VertexAt(effect.Grid(), 4);
    EXPECT_FLOAT_EQ(centre.x, 200.0f);
    EXPECT_FLOAT_EQ(centre.y, 100.0f);
    EXPECT_FLOAT_EQ(centre.u, 0.5f);
    EXPECT_FLOAT_EQ(centre.v, 0.5f);

    // A picture width of 0 stands for the absent layer frame; dividing by it would give an
    // infinite u. The corner is moved as well, so that a grid which did follow the quad would show
    // another centre.
    frame.pictureWidth = 0;
    effect.quad.corners[3].value = D3DXVECTOR3(800, 400, 0);
    effect.UpdateGrid();
    const GridVertex kept = VertexAt(effect.Grid(), 4);
    EXPECT_FLOAT_EQ(kept.x, 200.0f) << "no layer frame: the grid keeps its vertices";
    EXPECT_FLOAT_EQ(kept.u, 0.5f) << "no layer frame: no infinite texture coordinate";
}
