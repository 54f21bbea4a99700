// The eight screen-edge tests of a sprite against its owner's view rectangle.
#include "tests/particles/SpriteFixture.h"

using namespace sprite_test;

namespace
{
using EdgeTest = bool (SpriteParticle::*)(const QN_BaseSpriteProp&) const;
using SpriteEdgeTest = SpriteTest;
} // namespace

// A beyond test asks whether the whole sprite has left the view past one side, a crossing test
// whether its edge on that side has. The rows put the deciding edge one unit either side of the
// limit: at x 149 with half width 10 the right edge is 159, short of 160, and at 151 it is 161.
TEST_F(SpriteEdgeTest, EachEdgeTestComparesItsSideOfTheView)
{
    // On the 640 x 480 picture the view spans x 160 to 480 and y 120 to 360.
    control.left = 0.25f;
    control.right = 0.75f;
    control.top = 0.25f;
    control.bottom = 0.75f;
    const struct
    {
        const char* name;
        EdgeTest test;
        // A half extent may be negative, which stands for a mirrored or flipped sprite. The beyond
        // rows need its magnitude: 489 with -10 still reaches left to 479, inside 480. The
        // crossing rows keep the sign: at y 129 with -10 the tested edge is 129 + 10 = 139, so the
        // top is not crossed.
        float x, y, halfWidth, halfHeight;
        bool expected;
    } cases[] = {
        {"beyond left", &SpriteParticle::IsBeyondLeft, 149, 200, 10, 10, true},
        {"beyond left, touching", &SpriteParticle::IsBeyondLeft, 151, 200, 10, 10, false},
        {"beyond left, mirrored", &SpriteParticle::IsBeyondLeft, 149, 200, -10, 10, true},
        {"beyond right", &SpriteParticle::IsBeyondRight, 491, 200, 10, 10, true},
        {"beyond right, touching", &SpriteParticle::IsBeyondRight, 489, 200, -10, 10, false},
        {"beyond bottom", &SpriteParticle::IsBeyondBottom, 300, 371, 10, 10, true},
        {"beyond bottom, touching", &SpriteParticle::IsBeyondBottom, 300, 369, 10, -10, false},
        {"beyond top", &SpriteParticle::IsBeyondTop, 300, 109, 10, 10, true},
        {"beyond top, touching", &SpriteParticle::IsBeyondTop, 300, 111, 10, -10, false},
        {"crossing top", &SpriteParticle::IsCrossingTop, 300, 129, 10, 10, true},
        {"crossing top, inside", &SpriteParticle::IsCrossingTop, 300, 131, 10, 10, false},
        {"crossing top, flipped", &SpriteParticle::IsCrossingTop, 300, 129, 10, -10, false},
        {"crossing bottom", &SpriteParticle::IsCrossingBottom, 300, 351, 10, 10, true},
        {"crossing bottom, inside", &SpriteParticle::IsCrossingBottom, 300, 349, 10, 10, false},
        {"crossing left", &SpriteParticle::IsCrossingLeft, 169, 200, 10, 10, true},
        {"crossing left, inside", &SpriteParticle::IsCrossingLeft, 171, 200, 10, 10, false},
        {"crossing left, mirrored", &SpriteParticle::IsCrossingLeft, 149, 200, -10, 10, true},
        {"crossing right", &SpriteParticle::IsCrossingRight, 471, 200, 10, 10, true},
        {"crossing right, inside", &SpriteParticle::IsCrossingRight, 469, 200, 10, 10, false},
    };
    for (const auto& c : cases)
    {
        SpriteParticle sprite;
        sprite.position = D3DXVECTOR3(c.x, c.y, 0.0f);
        sprite.halfWidth = c.halfWidth;
        sprite.halfHeight = c.halfHeight;
        // The parentheses are needed because a call binds tighter than the member pointer
        // operator.
        EXPECT_EQ((sprite.*c.test)(control), c.expected) << c.name;
    }
}
