// Four corners of a quad, each a vector parameter of its own: the spawn area of rectangle
// emitters and the quad of several image effects.
#pragma once

#include "document/params/TypedParameter.h"

class MediaQuad : public MediaParam
{
public:
    static constexpr int kCornerCount = 4;

    MediaQuad() = default;
    // The corner values, each with a fresh listener list.
    MediaQuad(const MediaQuad& other) = default;

    // Covers width x height around the centre, without notifying: corner 0 at (-w/2, -h/2),
    // 1 at (-w/2, +h/2), 2 at (+w/2, -h/2), 3 at (+w/2, +h/2), all at the centre's z.
    void SetCentred(float width, float height, const D3DXVECTOR3& centre);

    MediaParamTB<D3DXVECTOR3> corners[kCornerCount];
};
