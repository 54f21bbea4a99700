// The sprite properties' record laid out by hand, which every sprite effect's record ends with.
#pragma once

#include "tests/document/TimingTestSupport.h"

namespace sprite_test
{
// The sprite properties' record of the version over a view object of version 2: count 3, size
// 48, transparency 40, additive blending, tint 0x00112233, the alpha and scale floats, linked
// pictures, reserved 7 and 2.5, a strip of 4 frames at 8 a second; texture mode 2 from version
// 4, mirrors 5 and 6 from 5, static 9 from 6, sprite speed 150 from 7.
inline timing_test::Bytes SpriteRecord(int version)
{
    timing_test::Bytes bytes = timing_test::Bytes().Header(u"QN_BaseSpriteProp", version);
    bytes.Append(timing_test::Bytes().Header(u"QN_ViewObjCtrl", 2));
    bytes.I32(80).I32(560).I32(60).I32(420).I32(17).I32(19);
    bytes.F32(0.125f).F32(0.875f).F32(0.25f).F32(0.75f).Bool(true).U32(75);
    bytes.Append(timing_test::Bytes().Header(u"QN_ABObj_Constructor", 1).Str(u"statue"));
    bytes.U32(3).U32(48).U32(40).I32(1).I32(0x00112233);
    bytes.F32(0.5f).F32(0.2f).F32(0.9f).F32(0.75f).F32(1.5f);
    bytes.Str(u"C:\\sprite.png").I64(1234).Str(u"C:\\glow.png").I64(5678);
    bytes.U32(7).F32(2.5f).U32(4).F32(8.0f).Bool(true);
    if (version >= 4)
        bytes.I32(2);
    if (version >= 5)
        bytes.I32(5).I32(6);
    if (version >= 6)
        bytes.I32(9);
    if (version >= 7)
        bytes.U32(150);
    return bytes;
}
} // namespace sprite_test
