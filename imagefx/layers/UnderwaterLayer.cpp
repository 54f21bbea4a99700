/*
 * Stores, loads and runs a layer that passes its captured image through an embedded effect.
 * Loading attaches the effect, AdvanceCamera hands it the same time as the base layer, and
 * DrawBorders pops the capture, makes it the layer's source and lets the effect draw with the
 * layer as renderer. Read accepts both record forms, while Write stores the current one.
 */
#include "imagefx/layers/UnderwaterLayer.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"

namespace
{
// Written into the record header and registered as the factory's key, so the spelling is part of
// the file format.
const qvi_string kClassName = u"FakeUndervater";

const bool g_underwaterRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT_II<FakeUndervater, QN_2D_Light>>(
        GetLayerClassRegistry(), kClassName);
} // namespace

void FakeUndervater::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    m_effect.Write(archive);
    QN_2D_Light::Write(archive);
}

bool FakeUndervater::Read(InArchive& archive, int version)
{
    if (version == kSpeedOnlyVersion)
    {
        if (!ReadLegacySpeed(archive))
            return false;
    }
    else
    {
        // The effect is replaced only after its record was read whole; a failed read leaves the
        // old one in place.
        const std::unique_ptr<QN_UnderwaterFX> stored = ReadUnderwaterFX(archive);
        if (!stored)
            return false;
        m_effect = *stored;
    }
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_2D_Light::Read(archive, baseVersion);
}

// Only 0 halves to itself; its result is brought up to date too, or the effect would run at the
// default speed's.
bool FakeUndervater::ReadLegacySpeed(InArchive& archive)
{
    MediaSpeedParam& speed = m_effect.speed;
    if (!ReadParam(archive, speed, ParamRead::Raw))
        return false;
    // A stored 100 becomes 50, and an odd 101 also becomes 50 because the shift drops the
    // remainder.
    const unsigned int halved = speed.value >> 1;
    if (halved != speed.value)
        speed.SetValue(halved);
    else
        speed.Notify(nullptr);
    return true;
}

void FakeUndervater::LoadBackground()
{
    QN_2D_Light::LoadBackground();
    TextureHolder noMask;
    m_effect.Attach(noMask);
}

void FakeUndervater::DrawBorders(bool skip)
{
    TextureHolder captured = PopRenderTarget(false);
    if (captured)
    {
        // The source must be set before the effect draws, and captured is given up by the move, so
        // it is tested first.
        SetSource(std::move(captured));
        m_effect.ApplyEffect(*this);
    }
    QN_2D_Light::DrawBorders(skip);
}

void FakeUndervater::AdvanceCamera(float seconds)
{
    QN_2D_Light::AdvanceCamera(seconds);
    m_effect.AdvanceTime(seconds);
}

bool FakeUndervater::CollectRects(std::vector<ViewRect>& rects)
{
    return CollectWholeView(rects);
}
