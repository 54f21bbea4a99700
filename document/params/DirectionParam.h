// An angle in degrees with the x and y axes rotated by it, and a sector (a direction with a
// spread) that draws random unit vectors.
#pragma once

#include "document/params/TypedParameter.h"

class MediaDirection : public MediaParamT<unsigned int>
{
public:
    explicit MediaDirection(unsigned int degrees = 0);
    // A fresh parameter with its own callback; the axes are recomputed from the copied angle.
    MediaDirection(const MediaDirection& other);
    ~MediaDirection() override;

    // Rotates the unit x and y axes about z by the angle. The axes follow the angle only
    // through notification (or this call).
    void UpdateVectors();

    const D3DXVECTOR4& XAxis() const { return m_xAxis; }
    const D3DXVECTOR4& YAxis() const { return m_yAxis; }

private:
    static void OnAngleChanged(MediaDirection* direction);

    D3DXVECTOR4 m_xAxis;
    D3DXVECTOR4 m_yAxis;
    SmartCalbackCtrl<MediaDirection> m_callback;
};

class MediaSector : public MediaDirection
{
public:
    explicit MediaSector(unsigned int degrees = 0, unsigned int spreadDegrees = 0)
        : MediaDirection(degrees), spread(spreadDegrees)
    {
    }

    // A unit vector at the direction plus a random offset within +-spread, drawn from the
    // process-wide sequence. It turns the opposite way from the axes: (cos, -sin, 0).
    D3DXVECTOR3 RandomVector() const;

    MediaParamT<unsigned int> spread;
};
