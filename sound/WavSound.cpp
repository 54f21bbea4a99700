/*
 * Connects the WAV sound to the class registry, its record and its preview, and leaves loading and
 * playing to the device functions. Write and Read must keep the same order, the file link and then
 * the base record. Read expects the record's header to be consumed already.
 */
#include "sound/WavSound.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"

namespace
{
// The time-line holder flag a sound sets when it is made.
constexpr int32_t kMadeFlags = 0x1;

const bool g_wavRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_WAV_Constructor>>(
    ClassRegistry::Instance(), u"QN_WAV_Constructor");
} // namespace

QN_WAV_Constructor::QN_WAV_Constructor()
{
    timing.flags |= kMadeFlags;
    classTag = 1;
}

void QN_WAV_Constructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_WAV_Constructor", kVersion);
    WriteFileLink(archive, file);
    QN_Sound_Ctrl::Write(archive);
}

bool QN_WAV_Constructor::Read(InArchive& archive, int)
{
    return ReadFileLink(archive, file) && ReadSoundRecord(archive);
}

ImageInfo QN_WAV_Constructor::GetImageInfo(int playFlag)
{
    if (playFlag)
    {
        if (!HasBuffer())
            Start();
        PlayOnceFromStart();
    }
    return QN_Sound_Ctrl::GetImageInfo(playFlag);
}

std::unique_ptr<QN_Sound_Ctrl> QN_WAV_Constructor::Clone() const
{
    // The copy shares the buffer, so stopping one or changing its volume affects the other.
    return std::make_unique<QN_WAV_Constructor>(*this);
}
