// Lightning: a jagged bolt between the string generator's two points, with up to three levels of
// side branches that fork off towards the end point. The bolt is built when the time line comes
// out of hiding (the same shape each time from a fixed seed, or a new one) and kept while it
// shows; it flickers while shown, lights from its start outwards while fading in and dims while
// fading out. Its core and glow quads go through the two mask targets like the fireworks.
#pragma once

#include "particles/generators/PlacedGenerators.h"
#include "particles/generators/SpriteQuads.h"

#include <list>
#include <vector>

struct BoltPoint
{
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    // Times the core or glow width.
    float width = 1.0f;
    // 1 at the start of the main branch, 0 at its end: when the fade-in lights the point.
    float brightness = 0.0f;
    // The side branch forking here; empty for none.
    std::list<BoltPoint> branch;
};

using BoltBranch = std::list<BoltPoint>;

// Slots of a bolt's slot table: `count` of them from `first` on.
struct SlotRange
{
    uint32_t first = 0;
    uint32_t count = 0;
};

// Where a side branch forks (a point index of its parent, -1 until drawn), and the slots its
// own side branches take.
struct BranchSlot
{
    int32_t index = -1;
    SlotRange children;
};

// The side-branch slots of a bolt, every level in one table: the first level's, then the second
// level's grouped by the first-level slot each falls to, then the third level's grouped by
// theirs. Each flash lays its slots out in the storage of the last, so that a storm allocates
// nothing for them after its first bolt.
struct BoltSlots
{
    std::vector<BranchSlot> table;
    // While the table is laid out, per second-level slot: how many third-level slots fall to
    // it, and the first-level slot it falls to.
    std::vector<uint32_t> thirdCounts;
    std::vector<uint32_t> parents;
};

// The quads of a bolt: batch 0 holds start pieces, segments and end pieces, batch 1 the glow
// of each segment.
struct BoltQuads
{
    std::vector<SpriteQuad> cores;
    std::vector<SpriteQuad> glows;
};

class QN_LightningGN : public QN_StringGenerator
{
public:
    static constexpr int kVersion = 2;
    // Each pass doubles a branch's points: 12 passes make 8192 points after smoothing, half a
    // batch's quads, so a main branch always fits.
    static constexpr int32_t kMaxPasses = 12;
    // Each slot may fork a branch; more slots than a batch has quads could never all be drawn.
    static constexpr uint32_t kMaxSlots = 16384;

    QN_LightningGN();

    void Write(OutArchive& archive) const override;
    // Version 1 carries seven millisecond times that become a random time line.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;
    void OnRestart() override { lastTime = 0.0f; }

    // A new bolt each time the line comes out of hiding, then the quads; the time is taken as
    // it is, with no clamp and no speed.
    void Update(float time, QN_ParticlesObj& object) override;
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;
    // Pictures and effect, the first bolt, the mask target and two batches.
    void Attach(QN_ParticlesObj& object) override;
    // The composite re-draws the picture below from the layer's source in every blend mode,
    // so it asks for it whenever it can draw.
    bool NeedsBackground() const override;

    // Builds the bolt anew (reseeding the process-wide sequence first when the shape is fixed).
    void Regenerate();
    // The alpha factor of a point of growth key b, by the time line's phase and intensity.
    float Brightness(float b) const;
    // The bolt's quads in batch order.
    void BuildQuads(BoltQuads& quads) const;
    void BuildVertices(QN_ParticlesObj& object);
    // Segments of the branch and of every side branch under it.
    static size_t CountSegments(const BoltBranch& branch);

    MediaParamT<unsigned int> coreWidth{0};
    MediaParamT<unsigned int> passes{0};
    // A new midpoint's largest sideways move over its segment's length: raw x 0.004.
    UINTSclaleTo<float> jitter;
    MediaParamT<unsigned int> seed{0};
    // A side branch's length over the distance to its parent's end: raw x 0.01.
    UINTSclaleTo<float> branchLength;
    // Radians between a side branch and the way to its parent's end: raw x pi / 200.
    UINTSclaleTo<float> branchAngle;
    // A branch's end width over its start width: 1 - raw / 100.
    UINTSclaleTo<float> taper;
    MediaParamT<unsigned int> firstLevelBranches{0};
    MediaParamT<unsigned int> secondLevelBranches{0};
    MediaParamT<unsigned int> thirdLevelBranches{0};
    // Depth of the flicker while shown: raw x 0.01.
    UINTSclaleTo<float> flicker;
    MediaParamT<unsigned int> glowWidth{0};
    // 0: the same shape at every flash.
    MediaParamT<int> newShapeEachFlash{0};

    BoltBranch bolt;
    float lastTime = 0.0f;
    bool shown = false;

private:
    struct Growth
    {
        int32_t passes;
        float width;
        float brightness;
    };
    // Draws the slot each third-level slot falls to, then each second-level one's: the
    // first-level slots they give.
    SlotRange LayOutSlots();
    void GenerateBranch(const D3DXVECTOR3& a, const D3DXVECTOR3& c, BoltBranch& list,
                        const Growth& growth, SlotRange slots);
    void Subdivide(BoltBranch& list, int32_t passCount, float width);
    void ForkAt(BoltPoint& fork, const D3DXVECTOR3& c, const D3DXVECTOR3& side, int32_t passCount,
                SlotRange slots);
    void DrawBranch(const BoltBranch& branch, float u, BoltQuads& quads) const;

    // Batch 0 quads of the bolt built so far, so that no fork makes more than it holds.
    size_t m_plannedQuads = 0;
    // The points of the last bolt, side branches' included: a flash builds the next in them.
    SpareRecords<BoltBranch> m_sparePoints;
    BoltSlots m_slots;
    mutable BoltQuads m_quads;
};

// Moves every point but the first 0.67 of the way from its previous point's old position and
// puts a point between each pair, 0.67 of the way back from the later one: m points become
// 2m - 2. The new points take the nodes of `spare` while it has any.
void SmoothBranch(BoltBranch& list, BoltBranch& spare);
