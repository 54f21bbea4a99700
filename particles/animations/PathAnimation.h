// A picture travelling back and forth along the control points of a path (QN_PathGenerator, the
// textured generator with a path), optionally turned along its way or mirrored by its
// direction.
#pragma once

#include "document/paths/SmartPath.h"
#include "particles/generators/GeneratorBase.h"
#include "particles/generators/SpriteQuads.h"

class QN_PathGenerator : public QN_TexParticleGenerator
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    // Copies share the points.
    SmartPath<DX_SmartPnt> path;
};

class QN_PathAnimtion : public QN_PathGenerator
{
public:
    static constexpr int kVersion = 2;
    enum Orientation : int
    {
        kUpright = 0,
        kAlongTheWay = 1,
        kMirroredUnlessGoingRight = 2,
        kMirroredGoingDown = 3,
    };

    QN_PathAnimtion();

    void Write(OutArchive& archive) const override;
    // The animation speed from version 2; a version 1 record keeps factor 1.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_ParticleGenerator> Clone() const override;

    // A new object walks from a third of the view's picture to two thirds at half its height;
    // the textured generator's attach; no items and one batch; the walk starts at the first
    // point going forwards.
    void Attach(QN_ParticlesObj& object) override;
    // The path clock (its step is the distance of this update), the frame animation, then the
    // sprite.
    void Update(float time, QN_ParticlesObj& object) override;
    void Draw(QN_2D_Light& layer, QN_ParticlesObj& object) override;

    // Moves the distance along the segments between control points, turning at either end. A
    // path of fewer than two points, or of no length, is not walked; segments of no length are
    // passed over.
    void MoveAlongPath(float distance);
    // Batch 0 holds the one sprite: moved along the path, turned or mirrored by the
    // orientation, in the first colour. Nothing without a picture or when batch 0 cannot be
    // locked.
    void BuildSprite(QN_ParticlesObj& object);
    // The sprite's quad, width x height, where the last move left it: turned along the way it
    // went (orientation 1), or upright and mirrored by the flags and, for orientations 2 and 3,
    // by that way.
    SpriteQuad SpriteQuadAt(float width, float height) const;

    const D3DXVECTOR3& Position() const { return m_position; }
    const D3DXVECTOR3& PreviousPosition() const { return m_previousPosition; }
    int32_t Cursor() const { return m_cursor; }
    bool Backwards() const { return m_backwards; }
    float Distance() const { return m_distance; }

    // Its clock's step is the distance of an update: raw x 3 units per second.
    MediaSpeedParam pathSpeed{1};
    // Raw x 0.01, default factor 1.
    MediaSpeedParam animationSpeed{100};
    // Factor on the picture's pixel size: raw x 0.01.
    UINTSclaleTo<float> pictureScale;
    MediaParamT<int> orientation{kUpright};
    // This class's own mirror flags; the textured generator's are not used.
    MediaParamT<int> pathVerticalMirror{0};
    MediaParamT<int> pathHorizontalMirror{0};

private:
    // The point after the cursor in the walking direction.
    int32_t NextPoint() const { return m_backwards ? m_cursor - 1 : m_cursor + 1; }
    // The cursor moves on to the next point, turning at the first and the last.
    void StepCursor(int32_t pointCount);
    // A cursor left outside a path that lost points goes back onto it.
    void KeepCursorOnPath(int32_t pointCount);
    float SegmentLength() const;
    float PathLength() const;
    const D3DXVECTOR3& PointAt(int32_t index) const;

    D3DXVECTOR3 m_previousPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_position{0.0f, 0.0f, 0.0f};
    // The direction of the last move, kept while the sprite stands still.
    D3DXVECTOR3 m_heading{1.0f, 0.0f, 0.0f};
    float m_distance = 0.0f;
    int32_t m_cursor = -1;
    bool m_backwards = false;
};
