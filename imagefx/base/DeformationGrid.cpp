/*
 * Turns a quad's four corners into grid corner vertices, either with texture coordinates measured
 * from the picture's size or with ones the caller chooses.
 */
#include "imagefx/base/DeformationGrid.h"

std::optional<GridCorners> GridCornersOverPicture(const MediaQuad& quad, int32_t width,
                                                  int32_t height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    GridVertex vertices[MediaQuad::kCornerCount];
    for (int k = 0; k < MediaQuad::kCornerCount; ++k)
    {
        const D3DXVECTOR3& corner = quad.corners[k].value;
        // A corner at x = 200 over a picture 800 wide gets u = 0.25; a corner outside the picture
        // gets a coordinate below 0 or above 1.
        vertices[k] = {corner.x, corner.y, corner.z, corner.x / w, corner.y / h};
    }
    return GridCorners{vertices[0], vertices[1], vertices[2], vertices[3]};
}

GridCorners GridCornersWithTexture(const MediaQuad& quad, float uEnd, float vEnd)
{
    const auto at = [&quad](int k, float u, float v) {
        const D3DXVECTOR3& corner = quad.corners[k].value;
        return GridVertex{corner.x, corner.y, corner.z, u, v};
    };
    return {at(0, 0.0f, 0.0f), at(1, 0.0f, vEnd), at(2, uEnd, 0.0f), at(3, uEnd, vEnd)};
}
