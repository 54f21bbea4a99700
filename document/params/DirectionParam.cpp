/*
 * Keeps a pair of rotated axes in step with an angle parameter through a callback the parameter
 * registers on itself, and draws random directions around that angle.
 */
#include "document/params/DirectionParam.h"

#include "document/maths/Geometry.h"
#include "document/maths/Random.h"

#include <cmath>

MediaDirection::MediaDirection(unsigned int degrees)
    : MediaParamT<unsigned int>(degrees), m_xAxis(1, 0, 0, 0), m_yAxis(0, 1, 0, 0),
      m_callback(&MediaDirection::OnAngleChanged, this, this)
{
    // Binding the callback does not run it, so the starting axes are computed here.
    UpdateVectors();
}

MediaDirection::MediaDirection(const MediaDirection& other) : MediaDirection(other.value) {}

// The callback leaves the list while the parameter part is still whole.
MediaDirection::~MediaDirection()
{
    m_callback.Detach();
}

void MediaDirection::UpdateVectors()
{
    const float angle = DegreesToRadians(static_cast<float>(value));
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m_xAxis = D3DXVECTOR4(c, s, 0, 0);
    m_yAxis = D3DXVECTOR4(-s, c, 0, 0);
}

void MediaDirection::OnAngleChanged(MediaDirection* direction)
{
    direction->UpdateVectors();
}

D3DXVECTOR3 MediaSector::RandomVector() const
{
    const float offset = static_cast<float>(spread.value) * (2.0f * QuorrixRandUnit() - 1.0f);
    // Subtracting from 360 mirrors the angle: direction 90 with offset 0 becomes 270, giving (0,
    // -1, 0).
    const float degrees = 360.0f - (static_cast<float>(value) + offset);
    const float angle = DegreesToRadians(degrees);
    return D3DXVECTOR3(std::cos(angle), std::sin(angle), 0.0f);
}
