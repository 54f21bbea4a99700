// The base of the image effects placed by a direction (QN_DirectionBased): an angle in degrees,
// its unit vector, and one amount along it. The move, waterfall, cloud and linear Ambervane
// effects derive from it; it is never registered itself.
#pragma once

#include "document/params/ScaledParams.h"
#include "imagefx/base/ImageEffect.h"

// (x, y) turned about Z by (360 - angle) degrees, 360 - angle taken as a signed number, the way
// D3DX turns a row vector: (1, 0) becomes (cos angle, -sin angle), so that the angle turns
// against the picture's downward y and 90 points up the picture. z and w are 0.
D3DXVECTOR4 TurnedAgainstAngle(unsigned int angle, float x, float y);

class QN_DirectionBased : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 1;

    QN_DirectionBased();
    // Copies the amount and the angle; the direction is recomputed from the angle, so an angle
    // read without notification takes effect in the clone.
    QN_DirectionBased(const QN_DirectionBased& other);
    QN_DirectionBased& operator=(const QN_DirectionBased&) = delete;

    void Write(OutArchive& archive) const override;
    // The amount and the angle, then the base header and the base body with its version.
    bool Read(InArchive& archive, int version);

    // direction := (1, 0) turned against the angle.
    void UpdateDirection();

    // A strength along the direction; each effect sets its mapping.
    UINTSclaleTo<float> amount{0};
    MediaParamT<unsigned int> angle{0};
    // The unit vector of the angle; x and y are used.
    D3DXVECTOR4 direction{1.0f, 0.0f, 0.0f, 0.0f};

private:
    static void OnAngleChanged(QN_DirectionBased* effect);
    // Binds the listener that keeps the direction following the angle.
    void ListenToAngle();

    ControlList<QN_DirectionBased> m_listeners{this};
};
