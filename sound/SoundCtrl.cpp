/*
 * Reads and writes the record shared by the sounds, carries old timing over to a time line, and
 * runs a sound as a runtime object. Creating that object clones the document's sound and starts
 * the clone, so playing works on the copy; enabling and updating then reach it through QN_Sound. A
 * length passed to SetDuration is kept in hundredths of a second, and ApplyToTimeLine gives it to
 * a random line.
 */
#include "sound/SoundCtrl.h"

#include "document/archive/Archive.h"
#include "document/objects/FileLink.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/RandomTimeLine.h"

#include <limits>

namespace
{
// Before this version the record carried the old timing of its own.
constexpr int kTimeLineVersion = 3;
constexpr unsigned int kHundredthsPerSecond = 100;

struct OldTiming
{
    int mode = 0;
    unsigned int first = 0;
    unsigned int second = 0;
};

unsigned int SecondsToHundredths(unsigned int seconds)
{
    constexpr unsigned int kMax = std::numeric_limits<unsigned int>::max();
    // Caps instead of wrapping round: with 32-bit values 42,949,672 seconds still convert, to
    // 4,294,967,200, and one second more gives the maximum.
    return seconds > kMax / kHundredthsPerSecond ? kMax : seconds * kHundredthsPerSecond;
}

std::unique_ptr<QVI_Timing> BuildOldLine(const OldTiming& old)
{
    switch (old.mode)
    {
    case QVI_SmartTiming::kContinuous:
        return QVI_Timing::CreateByName(u"QVI_ContinuesTimeLine");
    case QVI_SmartTiming::kRandom: {
        std::unique_ptr<QVI_Timing> line = QVI_Timing::CreateByName(u"QVI_RandomTimeLine");
        // The cast also covers a line that could not be made: a null pointer casts to null and is
        // returned as it is.
        if (auto* random = dynamic_cast<QVI_RandomTimeLine*>(line.get()))
        {
            StoreQuietlyWithUndo(random->hiddenRange.minimum, SecondsToHundredths(old.first));
            StoreQuietlyWithUndo(random->hiddenRange.maximum, SecondsToHundredths(old.second));
        }
        return line;
    }
    default:
        return nullptr;
    }
}

bool ReadOldTiming(InArchive& archive, OldTiming& old)
{
    return archive->ReadInt(old.mode) && archive->ReadUInt(old.first) &&
           archive->ReadUInt(old.second);
}

const QN_ImageFileLink& SoundImageLink()
{
    // Static, because GetImageInfo hands out its address.
    static const QN_ImageFileLink link(
        QN_FileLink3(QN_Sound_Ctrl::kImageResourceId, kBuiltInModule));
    return link;
}
} // namespace

void QN_Sound_Ctrl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_Sound_Ctrl", kVersion);
    WriteParam(archive, volume);
    WriteParam(archive, balance);
    QN_ABObj_Constructor::Write(archive);
}

bool QN_Sound_Ctrl::Read(InArchive& archive, int version)
{
    OldTiming old;
    if (!ReadParam(archive, volume, ParamRead::Raw) || !ReadParam(archive, balance, ParamRead::Raw))
        return false;
    // The old timing lies between the balance and the base record, so it must be read here to keep
    // the archive in step. It is held back and applied once the base has been read.
    if (version < kTimeLineVersion && !ReadOldTiming(archive, old))
        return false;
    int baseVersion = 0;
    if (!archive.ReadRecordHeader(baseVersion) || !QN_ABObj_Constructor::Read(archive, baseVersion))
        return false;
    if (version < kTimeLineVersion)
    {
        // Stored as it is: no type change runs, which would make a line of its own.
        timing.value = old.mode;
        timing.SetTimeLine(BuildOldLine(old));
    }
    return true;
}

bool QN_Sound_Ctrl::ReadSoundRecord(InArchive& archive)
{
    int version = 0;
    return archive.ReadRecordHeader(version) && Read(archive, version);
}

bool QN_Sound_Ctrl::ApplyToTimeLine(QVI_Timing& line, float)
{
    auto* random = dynamic_cast<QVI_RandomTimeLine*>(&line);
    if (!random)
        return false;
    // A negative duration would turn into a huge unsigned length. Equal bounds leave the random
    // line one possible shown time.
    const auto length = static_cast<unsigned int>(duration < 0 ? 0 : duration);
    StoreQuietlyWithUndo(random->shownRange.minimum, length);
    StoreQuietlyWithUndo(random->shownRange.maximum, length);
    random->fadeOut.SetValue(0);
    random->fadeIn.SetValue(0);
    return false;
}

ImageInfo QN_Sound_Ctrl::GetImageInfo(int)
{
    ImageInfo info;
    info.link = &SoundImageLink();
    return info;
}

std::unique_ptr<QVI_RenderObj> QN_Sound_Ctrl::CreateRuntimeObject() const
{
    auto runtime = std::make_unique<QN_Sound>(Clone());
    runtime->Sound().Start();
    return runtime;
}

void QN_Sound_Ctrl::SetDuration(int32_t hundredths)
{
    duration = hundredths;
    // The times are in seconds: 1200 hundredths become 12.0.
    timing.SetDefaultTimes(0.0f, static_cast<float>(hundredths) / 100.0f, 0.0f);
}

// The base is initialised first and takes the sound over; m_sound only points to it.
QN_Sound::QN_Sound(std::unique_ptr<QN_Sound_Ctrl> sound)
    : QN_ABObj(std::move(sound)), m_sound(static_cast<QN_Sound_Ctrl*>(Owned()))
{
}

void QN_Sound::SetEnabled(bool on)
{
    if (!on)
        m_sound->Stop();
    m_playing = on;
    QN_ABObj::SetEnabled(on);
}

void QN_Sound::Update(float localTime)
{
    // Without this check an Update could start a switched-off sound again, since a sound may begin
    // playing from its own Update.
    if (m_playing)
        m_sound->Update(localTime);
}
