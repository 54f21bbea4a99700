/*
 * Plays an image effect at run time: construction attaches the owned clone to its stored mask,
 * after which updates step its clock and draws apply it.
 */
#include "imagefx/base/EffectRuntime.h"

#include "document/resources/DocumentSlot.h"
#include "imagefx/base/ImageEffect.h"

#include <utility>

QN_BrushObj::QN_BrushObj(std::unique_ptr<QN_FX_Constructor> clone)
    : QN_ABObj(std::move(clone)), m_effect(static_cast<QN_FX_Constructor*>(Owned()))
{
    // Taken from the base's pointer, since the moved-from clone is null by now.
    m_effect->Attach(StoredTextureSlot(m_effect->key));
}

void QN_BrushObj::Draw(QN_2D_Light& layer)
{
    m_effect->ApplyEffect(layer);
}

bool QN_BrushObj::NeedsBackground() const
{
    const LayerFrame& frame = GetCurrentLayerFrame();
    return m_effect->IsPostProcess() && Enabled() &&
           m_effect->CanDraw(frame.pictureWidth, frame.pictureHeight);
}

void QN_BrushObj::Update(float localTime)
{
    m_effect->AdvanceTime(localTime);
}
