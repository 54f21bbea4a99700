// The runtime object of an image effect (QN_BrushObj): it owns the clone of the effect the slide
// was built with and hands it the frame clock, the draw and the question whether it reads the
// picture drawn so far.
#pragma once

#include "document/objects/RenderObject.h"

#include <memory>

class QN_FX_Constructor;

class QN_BrushObj : public QN_ABObj
{
public:
    static constexpr int kKind = 4;

    // Owns the clone and attaches it to the texture slot the current document keeps under the
    // clone's key (empty when the document stores none, so the mask stays empty).
    explicit QN_BrushObj(std::unique_ptr<QN_FX_Constructor> clone);

    void Draw(QN_2D_Light& layer) override;
    // Only an enabled effect in post-process mode that will draw over the current layer's
    // picture reads the picture drawn so far.
    bool NeedsBackground() const override;
    void Update(float localTime) override;
    int GetKind() const override { return kKind; }

    QN_FX_Constructor& Effect() const { return *m_effect; }

private:
    // The clone QN_ABObj owns.
    QN_FX_Constructor* m_effect;
};
