// The record of the fixed-place FX sprite controls laid out by hand, which the explosion's and
// the text layers' records end with.
#pragma once

#include "tests/effects_library/SpriteRecords.h"

namespace sprite_test
{
// The fixed-place FX sprite control's record of the version: position (1.5, 2.5, 3.5), from
// version 2 height 40 and width 70, then the FX base's record under versions its reader does
// not examine (5 and 9), linking the effect "C:\fx.fxo" of stamp 99, over the sprite record.
inline timing_test::Bytes StatFXRecord(int version)
{
    timing_test::Bytes bytes = timing_test::Bytes().Header(u"QN_StatBaseFXCtrl", version);
    bytes.F32(1.5f).F32(2.5f).F32(3.5f);
    if (version >= 2)
        bytes.U32(40).U32(70);
    bytes.Append(timing_test::Bytes().Header(u"QN_BaseFXCtrl", 5));
    bytes.Append(timing_test::Bytes().Header(u"QN_FXParticleSystemCtrl", 9));
    bytes.Str(u"C:\\fx.fxo").I64(99);
    return bytes.Append(SpriteRecord(7));
}
} // namespace sprite_test
