/*
 * Fills the object's texture info with the main picture's frames and sizes, taken from the current
 * document's resource manager by the lookup the control's texture mode selects.
 */
#include "particles/sprites/SpriteArrayObject.h"

#include "document/device/DocResManager.h"
#include "particles/controls/SpriteProperties.h"

void QN_SpriteArrayObj::TakeTextureInfo()
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    // Without a current document the texture info keeps what it held.
    if (!manager)
        return;
    const QN_BaseSpriteProp& control = Control();
    if (control.textureMode == 1)
        SetInfoFromImage(manager->GetModuleImage(control.mainImage));
    else if (control.textureMode == 2)
        SetInfo(manager->GetTextures(control.mainImage));
    else
        SetInfoFromImage(manager->GetImage(control.mainImage));
}
