// The MP3 sound's record, read and written alike in every build; the playing is in
// Mp3SoundDevice.cpp, or nowhere, in Mp3SoundHeadless.cpp.
#include "sound/Mp3Sound.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"

namespace
{
const bool g_mp3Registered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_MP3_Constructor>>(
    ClassRegistry::Instance(), u"QN_MP3_Constructor");
} // namespace

QN_MP3_Constructor::QN_MP3_Constructor(const QN_MP3_Constructor& other)
    : QN_Sound_Ctrl(other), data(other.data)
{
}

void QN_MP3_Constructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_MP3_Constructor", kVersion);
    archive->WriteDataBlob(data);
    QN_Sound_Ctrl::Write(archive);
}

bool QN_MP3_Constructor::Read(InArchive& archive, int)
{
    return archive->ReadDataBlob(data) && ReadSoundRecord(archive);
}

std::unique_ptr<QN_Sound_Ctrl> QN_MP3_Constructor::Clone() const
{
    return std::make_unique<QN_MP3_Constructor>(*this);
}
