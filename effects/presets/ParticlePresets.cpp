/*
 * Registers five particle presets by class name and gives them their records, copies and few
 * changes in behaviour. Each record is a header, the preset's own fields if it has some, then the
 * complete record of the spray or fountain below it, so reading and writing must keep the same
 * order. Fog changes the scales of three inherited parameters when it is constructed, and fire
 * changes the acceleration of each new particle; the others run as their base does.
 */
#include "effects/presets/ParticlePresets.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"

namespace
{
// The flags exist for their initialisers, which enter the classes in the registry before a
// document can ask for them by name.
const bool g_fogRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_PtclFog>>(
    ClassRegistry::Instance(), u"QN_PtclFog");
const bool g_bokehRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_BokehLights>>(
    ClassRegistry::Instance(), u"QN_BokehLights");
const bool g_fireRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_PtclFire>>(
    ClassRegistry::Instance(), u"QN_PtclFire");
// The water jet and the light beams have no fields and no Read of their own, so they are
// registered with a different record form from the three above.
const bool g_waterJetRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_WaterJet, RecordForm::FieldlessBaseVersion>>(
        ClassRegistry::Instance(), u"QN_WaterJet");
const bool g_lightBeamsRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_LightBeams, RecordForm::FieldlessBaseVersion>>(
        ClassRegistry::Instance(), u"QN_LightBeams");

// A new scale for a scaled value; its raw value and offset stay, its result
// follows at once.
void Rescale(UINTSclaleTo<float>& param, float scale)
{
    param.SetMapping(scale, param.Offset());
}

// The base record's header and body, as a spray.
bool ReadSprayRecord(InArchive& archive, QVI_SprayPtclSys& spray)
{
    int version = 0;
    // Naming the base class in the call rules out virtual dispatch, so it cannot come back to the
    // preset's Read that made it.
    return archive.ReadRecordHeader(version) && spray.QVI_SprayPtclSys::Read(archive, version);
}

bool ReadFountainRecord(InArchive& archive, QVI_FontainPtclSys& fountain)
{
    int version = 0;
    return archive.ReadRecordHeader(version) &&
           fountain.QVI_FontainPtclSys::Read(archive, version);
}
} // namespace

// The scales are set before a record is read. With kStartSpeedScale a raw start speed of 200
// counts as 2, plus the offset.
QN_PtclFog::QN_PtclFog()
{
    Rescale(renderBlock.spinSpeed, kSpinScale);
    Rescale(startSpeed, kStartSpeedScale);
    Rescale(emission.rate, kRateScale);
}

void QN_PtclFog::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_PtclFog", kVersion);
    WriteParam(archive, fogValue);
    QVI_SprayPtclSys::Write(archive);
}

bool QN_PtclFog::Read(InArchive& archive, int)
{
    // The fog value stands before the base record; if it cannot be read, the base record is not
    // attempted.
    return ReadParam(archive, fogValue, ParamRead::Raw) && ReadSprayRecord(archive, *this);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_PtclFog::Clone() const
{
    return std::make_unique<QN_PtclFog>(*this);
}

void QN_BokehLights::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_BokehLights", kVersion);
    WriteParam(archive, bokehValue);
    QVI_SprayPtclSys::Write(archive);
}

bool QN_BokehLights::Read(InArchive& archive, int)
{
    return ReadParam(archive, bokehValue, ParamRead::Raw) && ReadSprayRecord(archive, *this);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_BokehLights::Clone() const
{
    return std::make_unique<QN_BokehLights>(*this);
}

void QN_PtclFire::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_PtclFire", kVersion);
    archive->WriteInt(fireMode);
    WriteParam(archive, firstValue);
    WriteParam(archive, secondValue);
    WriteParam(archive, thirdValue);
    QVI_FontainPtclSys::Write(archive);
}

bool QN_PtclFire::Read(InArchive& archive, int)
{
    // The mode is read into a local, so a failed read leaves fireMode as it was. A later failure
    // does not take the new mode back.
    int mode = 0;
    if (!archive->ReadInt(mode))
        return false;
    fireMode = mode;
    return ReadParam(archive, firstValue, ParamRead::Raw) &&
           ReadParam(archive, secondValue, ParamRead::Raw) &&
           ReadParam(archive, thirdValue, ParamRead::Raw) && ReadFountainRecord(archive, *this);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_PtclFire::Clone() const
{
    return std::make_unique<QN_PtclFire>(*this);
}

void QN_PtclFire::InitParticle(QVI_Particle& particle)
{
    // The base has to run first, because it sets the acceleration that the next lines take apart.
    QVI_FontainPtclSys::InitParticle(particle);
    // Only the y part is kept as the signed strength; the assignment below replaces all three
    // components. With g = 200, an axis of (1, 0, 0) gives (200, 0, 0) and (0, 1, 0) gives (0,
    // -200, 0).
    const float g = particle.acceleration.y;
    const D3DXVECTOR4& d = direction.XAxis();
    particle.acceleration = D3DXVECTOR3(d.x * g, -d.y * g, d.z * g);
}

void QN_WaterJet::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_WaterJet", kVersion);
    QVI_FontainPtclSys::Write(archive);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_WaterJet::Clone() const
{
    // Building the exact class keeps the copy's type, so it is saved under the same name again.
    return std::make_unique<QN_WaterJet>(*this);
}

void QN_LightBeams::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_LightBeams", kVersion);
    QVI_FontainPtclSys::Write(archive);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_LightBeams::Clone() const
{
    return std::make_unique<QN_LightBeams>(*this);
}
