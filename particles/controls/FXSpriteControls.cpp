#include "particles/controls/FXSpriteControls.h"

#include "particles/sprites/EffectSpriteObjects.h"

std::unique_ptr<QVI_RenderObj> QN_BaseFXCtrl::CreateRuntimeObject() const
{
    return std::make_unique<QN_FXObj>(CloneAs<QN_BaseFXCtrl>());
}
