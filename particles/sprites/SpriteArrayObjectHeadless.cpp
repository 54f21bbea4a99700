// Without a device no picture is decoded: the texture info stays empty and never advances.
#include "particles/sprites/SpriteArrayObject.h"

void QN_SpriteArrayObj::TakeTextureInfo() {}
