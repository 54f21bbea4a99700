/*
 * Gives a sprite its starting state from its owner's parameters and random draws, derives its half
 * extents and packed colour, and tests it against the edges of the owner's view rectangle.
 * InitGeometry looks up the picture's ratio for InitGeometryForRatio, which ends by computing the
 * extents; InitAppearance ends by packing the colour. The edge tests read the current layer's
 * picture size on every call, so the answers depend on which layer is current.
 */
#include "particles/sprites/SpriteParticle.h"

#include "document/maths/Random.h"
#include "document/maths/Truncation.h"
#include "document/params/ColourParams.h"
#include "document/resources/DocumentSlot.h"
#include "particles/controls/SpriteProperties.h"
#include "particles/sprites/SpriteResources.h"

#include <cmath>

namespace
{
// The picture the edges are fractions of: the current layer's, as floats.
struct PictureExtent
{
    float width;
    float height;
};

PictureExtent CurrentPicture()
{
    const LayerFrame& frame = GetCurrentLayerFrame();
    return {static_cast<float>(frame.pictureWidth), static_cast<float>(frame.pictureHeight)};
}
} // namespace

void SpriteParticle::InitGeometry(const QN_BaseSpriteProp& owner)
{
    InitGeometryForRatio(owner, SpriteImageRatio(owner.mainImage));
}

void SpriteParticle::InitGeometryForRatio(const QN_BaseSpriteProp& owner, float imageRatio)
{
    motion[0] = motion[1] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    verticalRange[0] = horizontalRange[0] = 0.0f;
    verticalRange[1] = horizontalRange[1] = 1.0f;
    // The strip holds its frames side by side: one frame is that many times taller than wide,
    // relative to the whole picture.
    aspect = imageRatio;
    // A strip of 4 frames, 400 wide and 100 high, has the ratio 0.25; times 4 that is 1, a square
    // frame.
    if (owner.stripAnimation)
        aspect *= static_cast<float>(owner.StripFrames());
    xAxis = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    yAxis = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    position = D3DXVECTOR3(100.0f, 100.0f, 0.0f);
    sizeFactor = owner.scaleMinimum + QuorrixRandUnit() * (owner.scaleMaximum - owner.scaleMinimum);
    // Comes last, as it reads the aspect and size factor set above.
    UpdateHalfExtents(owner);
}

void SpriteParticle::UpdateHalfExtents(const QN_BaseSpriteProp& owner)
{
    // The longer side is the sprite size times the size factor.
    const float half = static_cast<float>(owner.size.value) * sizeFactor * 0.5f;
    // With a size of 100 and a factor of 1, half is 50: an aspect of 0.5 gives half extents of 50
    // by 25, an aspect of 2 gives 25 by 50. The ratio 0 of a missing picture takes this branch, so
    // nothing is divided by it.
    if (aspect < 1.0f)
    {
        halfWidth = half;
        halfHeight = half * aspect;
    }
    else
    {
        halfHeight = half;
        halfWidth = half / aspect;
    }
}

void SpriteParticle::InitAppearance(const QN_BaseSpriteProp& owner)
{
    alphaFactor = 1.0f;
    edgeWords[0] = edgeWords[1] = 0.0f;
    edgeIndex = -1;
    edgeTiming = SpriteEdgeTiming();
    edgeFlag = 0;
    spin = owner.alphaRate * (QuorrixRandOdd() ? -1.0f : 1.0f);
    UpdateColour(owner);
}

void SpriteParticle::UpdateColour(const QN_BaseSpriteProp& owner)
{
    // An alpha of 200 with a factor of 1.5 gives 300, whose low byte is 44.
    const uint8_t alpha = LowByteOfTruncated(static_cast<float>(owner.Alpha()) * alphaFactor);
    colour = ArgbFromColorRef(owner.colour.value, alpha);
}

void SpriteParticle::ClearEdgeState()
{
    // The edge index, the edge flag and the respawned mark keep their values here, unlike in
    // InitAppearance.
    edgeWords[0] = edgeWords[1] = 0.0f;
    edgeTiming.deadline = 0.0f;
    edgeTiming.elapsed = 0.0f;
}

bool SpriteParticle::IsBeyondLeft(const QN_BaseSpriteProp& owner) const
{
    // The comparison is strict and ignores the sprite's turn. With a picture 800 wide and left at
    // 0.25 the edge is at 200: a half width of 40 is beyond it at x = 150, but at x = 160 it just
    // touches and is not.
    return CurrentPicture().width * owner.left > position.x + std::fabs(halfWidth);
}

bool SpriteParticle::IsBeyondRight(const QN_BaseSpriteProp& owner) const
{
    return position.x - std::fabs(halfWidth) > CurrentPicture().width * owner.right;
}

bool SpriteParticle::IsBeyondBottom(const QN_BaseSpriteProp& owner) const
{
    return position.y - std::fabs(halfHeight) > CurrentPicture().height * owner.bottom;
}

bool SpriteParticle::IsBeyondTop(const QN_BaseSpriteProp& owner) const
{
    return CurrentPicture().height * owner.top > position.y + std::fabs(halfHeight);
}

bool SpriteParticle::IsCrossingTop(const QN_BaseSpriteProp& owner) const
{
    // With positive half extents this also holds for a sprite wholly beyond the edge.
    return CurrentPicture().height * owner.top > position.y - halfHeight;
}

bool SpriteParticle::IsCrossingBottom(const QN_BaseSpriteProp& owner) const
{
    return position.y + halfHeight > CurrentPicture().height * owner.bottom;
}

bool SpriteParticle::IsCrossingLeft(const QN_BaseSpriteProp& owner) const
{
    return CurrentPicture().width * owner.left > position.x - halfWidth;
}

bool SpriteParticle::IsCrossingRight(const QN_BaseSpriteProp& owner) const
{
    return position.x + halfWidth > CurrentPicture().width * owner.right;
}
