// The base of the image effects placed about a centre point (QN_CentralBased): the expand,
// radial-wave, rotation, bend and the radial and vortical Ambervane effects derive from it,
// and so do the line-based effects. It is never registered itself.
#pragma once

#include "imagefx/base/ImageEffect.h"

#include <array>

class QN_CentralBased : public QN_FX_Constructor
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
    // The centre, then the base header and the base body with its version.
    bool Read(InArchive& archive, int version);

    // An effect not placed yet (keep-GUID byte 0) is centred on the current layer's picture
    // first, and is placed from then on; one read from a document keeps its stored centre.
    void Attach(TextureHolder& mask) override;

    // The centre as fractions of the current target's size (the pixel size the current view
    // was last placed on), and of the current layer's picture; 0 on an axis without size.
    std::array<float, 2> CentreOnTarget() const;
    std::array<float, 2> CentreOnPicture() const;

    // In picture pixels; z is carried and not used here.
    MediaParamT<D3DXVECTOR3> centre;

protected:
    // The centre's three floats as the records carry them.
    void WriteCentre(OutArchive& archive) const;
};
