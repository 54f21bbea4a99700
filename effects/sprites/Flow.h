// Sprites that drift across the view rectangle in one direction, each with a sideways wobble of
// its own, handled at each edge of the rectangle by a screen-edge control; and rain, falling
// streaks whose alpha pulses and which are made again where they fade out.
#pragma once

#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "effects/sprites/ScreenEdges.h"
#include "particles/controls/SpriteProperties.h"

class QN_FlowConstructor : public QN_ParticleSystemCtrl
{
public:
    // Version 2 added an upright-or-turned flag, 3 the orientation, 4 the edge controls.
    static constexpr int kVersion = 4;
    // How a sprite faces: upright, turned with the flow, mirrored left to right by the sign of
    // its x velocity, mirrored top to bottom by the sign of its y velocity.
    static constexpr int kUpright = 0;
    static constexpr int kTurnedWithFlow = 1;
    static constexpr int kMirroredByX = 2;
    static constexpr int kMirroredByY = 3;

    // Flowing right at no speed, respawning at once at every edge; the time line's timing
    // bit 0 set.
    QN_FlowConstructor();
    // Every field; the copy's edges are tested against the copy, and its direction vectors are
    // computed again from the copied speed.
    QN_FlowConstructor(const QN_FlowConstructor& other);
    QN_FlowConstructor& operator=(const QN_FlowConstructor&) = delete;

    // A new segment of the frame export whenever a sprite waited at an edge this frame.
    bool IsExportSegmentFull(int framesInSegment) const override;
    // Multipliers (1, 1) of the direction vector, a random wobble, a random point of the
    // rectangle, then the sprite's extents, colour and axes.
    void InitParticle(SpriteParticle& sprite) override;
    // Moves the sprite (unless it waits at an edge), asks the edges, turns it and now and then
    // draws a new wobble.
    void UpdateParticle(SpriteParticle& sprite) override;
    // The count scaled by the time line's intensity, so a fading line draws fewer sprites; a
    // count of 0 or 1 as it is.
    int32_t GetCount() const override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    // The record: the direction, the raw wobble values, the speed, the orientation, the four
    // edges, then the sprite properties' record.
    void Write(OutArchive& archive) const override;
    // The record body after its class name and version; parameters stored, nobody told.
    bool Read(InArchive& archive, int version);

    // The edges in the order the flow asks them: top, bottom, left, right.
    QN_BoundControl* Edges() { return m_edges; }
    const QN_BoundControl* Edges() const { return m_edges; }
    const D3DXVECTOR4& DirectionVector() const { return m_directionVector; }
    const D3DXVECTOR4& NormalVector() const { return m_normalVector; }

    // Degrees counter-clockwise on screen from +x: 0 right, 90 up, 270 down.
    MediaParamT<unsigned int> direction{0};
    // Sideways pixels a second per unit of wobble: raw x 3.
    MediaFloat<unsigned int> wobbleAmplitude{0};
    // How often a second a sprite may change its wobble: raw x 0.25.
    MediaFloat<unsigned int> wobbleRate{0};
    // Pixels a second at scale 1; the direction vectors take it only when the direction
    // changes.
    float speed = 0.0f;
    MediaParamT<int> orientation{kUpright};

protected:
    // The sprite's extents and colour from this object, and its axes by the orientation.
    void SetUpSprite(SpriteParticle& sprite) const;
    const D3DXMATRIX& DirectionRotation() const { return m_directionRotation; }

private:
    // Each edge's tests bound to this object, and the direction listener.
    void BindEdgesAndDirection();
    void DirectionChanged(unsigned int degrees);

    QN_BoundControl m_edges[4];
    ControlList<QN_FlowConstructor> m_listeners{this};
    D3DXVECTOR4 m_directionVector{0.0f, 0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 m_normalVector{0.0f, 1.0f, 0.0f, 0.0f};
    D3DXMATRIX m_directionRotation;
};

// Streaks falling fast, turned with the fall; their alpha pulses between the alpha bounds and a
// streak fading below the minimum is made again elsewhere.
class QN_RainConstructor : public QN_FlowConstructor
{
public:
    static constexpr int kVersion = 1;

    // Falling at 2000 pixels a second, turned with the fall, scaled between 0.5 and 1.
    QN_RainConstructor();
    QN_RainConstructor(const QN_RainConstructor& other) = default;

    // A new segment of the frame export after every second frame.
    bool IsExportSegmentFull(int framesInSegment) const override;
    // The flow's placing, then a random alpha factor, and the streak turned along the fall.
    void InitParticle(SpriteParticle& sprite) override;
    // The flow's step with the alpha left alone, then the pulse of the alpha.
    void UpdateParticle(SpriteParticle& sprite) override;
    std::unique_ptr<QN_ParticleSystemCtrl> Clone() const override;

    // The record: its header, then the flow's record.
    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

private:
    // A quarter turn back, so a streak drawn upright in its picture lies along the fall.
    D3DXMATRIX m_rainRotation;
};
