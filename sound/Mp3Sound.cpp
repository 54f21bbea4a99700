#include "sound/Mp3Sound.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "sound/SoundLevels.h"
#include "sound/TempFiles.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Media times are in units of 100 ns.
constexpr LONGLONG kUnitsPerSecond = 10000000;
constexpr DWORD kStateWaitMs = 100;

const bool g_mp3Registered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_MP3_Constructor>>(
    ClassRegistry::Instance(), u"QN_MP3_Constructor");
} // namespace

QN_MP3_Constructor::QN_MP3_Constructor(const QN_MP3_Constructor& other)
    : QN_Sound_Ctrl(other), data(other.data)
{
}

QN_MP3_Constructor::~QN_MP3_Constructor()
{
    m_source.Reset();
    m_graph.Release();
    if (!m_tempPath.empty())
        TempFileStore::Instance().Delete(m_tempPath);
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

void QN_MP3_Constructor::Start()
{
    if (m_graph.Exists() || !m_graph.Create(nullptr))
        return;
    if (m_tempPath.empty())
    {
        const std::optional<qvi_string> path = WriteTrackTempFile(data);
        if (!path)
            return;
        m_tempPath = *path;
    }
    m_source = m_graph.AddSource(m_tempPath);
    m_rendered = m_graph.RenderSource(m_source.Get());
    if (m_rendered)
        ReadDuration();
}

void QN_MP3_Constructor::ReadDuration()
{
    LONGLONG length = 0;
    if (!m_graph.Seeking() || FAILED(m_graph.Seeking()->GetDuration(&length)))
        return;
    const LONGLONG seconds = length / kUnitsPerSecond;
    SetDuration(static_cast<int32_t>(std::min<LONGLONG>(seconds, INT32_MAX / 100) * 100));
}

bool QN_MP3_Constructor::PlayFromStart()
{
    // The chain stays in place from Start on: playing from the start needs no new filters.
    if (!m_rendered)
        return false;
    if (IBasicAudio* audio = m_graph.Audio())
    {
        audio->put_Volume(Mp3Volume(volume.value));
        audio->put_Balance(Mp3Balance(balance.value));
    }
    m_graph.Rewind();
    return true;
}

void QN_MP3_Constructor::Stop()
{
    m_graph.Stop();
}

void QN_MP3_Constructor::Update(float)
{
    IMediaControl* control = m_graph.Control();
    const QVI_Timing* line = timing.Current();
    if (!control || !line)
        return;
    const int phase = line->GetPhase();
    OAFilterState state = State_Stopped;
    if (SUCCEEDED(control->GetState(kStateWaitMs, &state)) && state == State_Stopped &&
        phase == kPhaseShown)
        PlayFromStart();
    LONGLONG current = 0;
    LONGLONG stop = 0;
    IMediaSeeking* seeking = m_graph.Seeking();
    if (seeking && SUCCEEDED(seeking->GetPositions(&current, &stop)) && current < stop &&
        phase != kPhaseHidden)
        return;
    Stop();
}

std::unique_ptr<QN_Sound_Ctrl> QN_MP3_Constructor::Clone() const
{
    return std::make_unique<QN_MP3_Constructor>(*this);
}
