// Systems that follow a path of control points. The single-object path shows
// one picture that travels back and forth along the path, optionally turned
// along or mirrored by its direction of travel.
#pragma once

#include "document/params/ScaledParams.h"
#include "document/params/TypedParameter.h"
#include "document/paths/PathPoints.h"
#include "document/paths/SmartPath.h"
#include "particles/systems/SystemControl.h"

#include <memory>

class QVI_ParticlePathCtrl : public QVI_ParticleSystemCtrl
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
    // The points, then the base record.
    bool Read(InArchive& archive);

    // The base's attach; a new object (not read) gets a level path across the
    // middle third of the current view. The samples are rebuilt and the walk
    // starts at the beginning.
    void Attach(QVI_ParticleSystemMech& mech) override;

    // The points are shared with copies; the samples and the walk are copied.
    SmartPath<DX_SmartPnt> path;
};

class QVI_SigleObjectPath : public QVI_ParticlePathCtrl
{
public:
    static constexpr int kVersion = 1;
    static constexpr float kPathSpeedScale = 0.1f;

    enum Orientation : int
    {
        kUpright = 0,
        kAlongTravel = 1,
        // Mirrored left to right while travelling towards -x.
        kMirroredTowardsMinusX = 2,
        // Mirrored top to bottom while travelling towards +y.
        kMirroredTowardsPlusY = 3,
    };

    QVI_SigleObjectPath();
    QVI_SigleObjectPath(const QVI_SigleObjectPath& other) = default;

    void Write(OutArchive& archive) const override;
    // The speed and the orientation, then the path's record.
    bool Read(InArchive& archive, int version);

    // Back to the start of the path; nothing else (no pre-warm).
    void Reset() override;
    // The path's attach; batch 0 holds the one quad, counted, with its texture
    // coordinates.
    void Attach(QVI_ParticleSystemMech& mech) override;
    // One step along the path and the quad rewritten there.
    void Update(float time) override;
    std::unique_ptr<QVI_ParticleSystemCtrl> Clone() const override;
    void Emit(float) override {}

    // Scene units a step along the path per update, whatever the frame time
    // (raw x 0.1).
    MediaSpeedParam pathSpeed{1};
    MediaParamT<int> orientation{kUpright};

private:
    // The quad's width and height axes for the direction of travel.
    void SpriteAxes(const D3DXVECTOR3& direction, D3DXVECTOR3& a, D3DXVECTOR3& b) const;
};
