// One sprite of a sprite effect: where it is, how big and which way it faces, the part of the
// picture it shows, its colour, and the state the sprite effects keep in it. The sprite array
// (particles/sprites/SpriteGeometry.h) makes, owns and draws them.
#pragma once

#include "document/platform/Platform.h"

#include <cstdint>

class QN_BaseSpriteProp;

// Kept by the screen-edge controls of the sprite effects.
struct SpriteEdgeTiming
{
    // Whether the sprite was made again.
    int32_t respawned = 0;
    // A delay and the time elapsed towards it; cleared on restart.
    float deadline = 0.0f;
    float elapsed = 0.0f;
};

struct SpriteParticle
{
    // A new sprite's geometry from its owner: at (100, 100, 0), axis-aligned, its scale drawn
    // between the owner's scale bounds and its extents from the owner's sprite size and the
    // aspect of the owner's main image in the current document (one draw).
    void InitGeometry(const QN_BaseSpriteProp& owner);
    // The same for a main image of the given height / width.
    void InitGeometryForRatio(const QN_BaseSpriteProp& owner, float imageRatio);
    // A new sprite's appearance: alpha factor 1, no edge state, the owner's alpha rate as its
    // spin with a random sign (one draw), and the owner's tint and alpha as its colour.
    void InitAppearance(const QN_BaseSpriteProp& owner);
    // A restart: the edge timers, the deadline and the time elapsed towards it are cleared.
    void ClearEdgeState();

    // The sprite colour rule: the owner's tint (a COLORREF) as ARGB, its alpha the low byte of
    // the truncated product of the owner's alpha byte and this sprite's alpha factor, so a
    // factor above 1 wraps and a NaN gives 0.
    void UpdateColour(const QN_BaseSpriteProp& owner);
    // The half extents from the owner's sprite size times the size factor, halved, along the
    // longer side, and the aspect along the other.
    void UpdateHalfExtents(const QN_BaseSpriteProp& owner);

    // Whether the whole sprite lies outside that edge of the owner's view rectangle.
    bool IsBeyondLeft(const QN_BaseSpriteProp& owner) const;
    bool IsBeyondRight(const QN_BaseSpriteProp& owner) const;
    bool IsBeyondBottom(const QN_BaseSpriteProp& owner) const;
    bool IsBeyondTop(const QN_BaseSpriteProp& owner) const;
    // Whether the sprite reaches over that edge, by its signed half extents (a negative half
    // width mirrors the sprite).
    bool IsCrossingTop(const QN_BaseSpriteProp& owner) const;
    bool IsCrossingBottom(const QN_BaseSpriteProp& owner) const;
    bool IsCrossingLeft(const QN_BaseSpriteProp& owner) const;
    bool IsCrossingRight(const QN_BaseSpriteProp& owner) const;

    // Two vectors the sprite effects move the sprite by (a velocity and a drift).
    D3DXVECTOR3 motion[2] = {{0, 0, 0}, {0, 0, 0}};
    // The centre, in pixels of the picture (y grows downwards).
    D3DXVECTOR3 position{100.0f, 100.0f, 0.0f};
    // The scale of the owner's sprite size.
    float sizeFactor = 1.0f;
    // Kept by the sprite effects (the fog keeps a 4 x 4 turn here).
    float effectData[16] = {};
    // Texture v of the first and second row of corners.
    float verticalRange[2] = {0.0f, 1.0f};
    // Texture u of the first and second column of corners; the strip frame replaces it while
    // the owner's strip animation plays.
    float horizontalRange[2] = {0.0f, 1.0f};
    // Half extents along the X and Y axes, in pixels.
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    // Height / width of one picture frame.
    float aspect = 1.0f;
    D3DXVECTOR3 xAxis{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 yAxis{0.0f, 1.0f, 0.0f};
    // Multiplies the owner's alpha when the colour is packed.
    float alphaFactor = 1.0f;
    // Kept by the screen-edge controls: two timers, the edge the sprite is at (-1: none), their
    // timing and whether the sprite waits.
    float edgeWords[2] = {0.0f, 0.0f};
    int32_t edgeIndex = -1;
    SpriteEdgeTiming edgeTiming;
    uint8_t edgeFlag = 0;
    // ARGB (alpha in the top byte) of all four corners, before the time line's alpha.
    uint32_t colour = 0;
    // The turning speed the sprite effects use.
    float spin = 0.0f;
};
