// The WAV sound object's device side: its DirectSound buffer and the playing.
#include "sound/WavSound.h"

#include "document/archive/Blobs.h"
#include "document/device/DocResManager.h"
#include "sound/WaveBuffer.h"
#include "sound/SoundDevice.h"
#include "sound/SoundLevels.h"
#include "sound/WaveFormat.h"

#include <cstring>

namespace
{
// The time-line holder flags a sound sets when it is started.
constexpr int32_t kStartedFlags = 0xe;

// DirectSound first gives the plain interface, which is then asked for the newer one; a failure of
// either step gives an empty pointer.
DX_ComPtr<IDirectSoundBuffer8> CreateBuffer(IDirectSound8* device, const WaveData& wave)
{
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(description);
    description.dwFlags = SoundFocusFlag() | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = wave.sampleBytes;
    // The whole stored format: DirectSound reads as many extra bytes as it names.
    description.lpwfxFormat =
        reinterpret_cast<WAVEFORMATEX*>(const_cast<uint8_t*>(wave.format.data()));
    DX_ComPtr<IDirectSoundBuffer> plain;
    DX_ComPtr<IDirectSoundBuffer8> buffer;
    if (FAILED(device->CreateSoundBuffer(&description, &plain, nullptr)) ||
        FAILED(plain->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&buffer))))
        return {};
    return buffer;
}

bool FillBuffer(IDirectSoundBuffer8* buffer, const WaveData& wave)
{
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    if (FAILED(
            buffer->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, DSBLOCK_ENTIREBUFFER)))
        return false;
    // The lock starts at offset 0 and covers the whole buffer, so it does not wrap and the first
    // piece holds all of it.
    std::memcpy(first, wave.samples, std::min<DWORD>(firstBytes, wave.sampleBytes));
    buffer->Unlock(first, firstBytes, second, secondBytes);
    return true;
}
} // namespace

// Returns at the first step that fails and leaves the buffer member as it was. The parsed wave
// points into the blob's bytes, so these must stay alive until FillBuffer has copied them.
void QN_WAV_Constructor::LoadWave()
{
    QN_DocResManager* manager = GetCurrentDocResManager();
    IDirectSound8* device = GetSoundDevice();
    const ResourceBlob* blob = manager ? manager->GetResourceBlobs(file) : nullptr;
    if (!blob || !device)
        return;
    const std::optional<WaveData> wave = ParseWave(blob->Bytes(), blob->Size());
    if (!wave)
        return;
    // Set before the buffer is created, so the length is known even if that fails. 176400 bytes at
    // 176400 bytes per second give 100.
    SetDuration(WaveDurationHundredths(wave->sampleBytes, wave->fields.averageBytesPerSecond));
    DX_ComPtr<IDirectSoundBuffer8> created = CreateBuffer(device, *wave);
    if (!created || !FillBuffer(created.Get(), *wave))
        return;
    // Assigned only after filling, so HasBuffer does not report a buffer without its samples.
    buffer = std::make_shared<WaveBuffer>();
    buffer->sound = std::move(created);
}

bool QN_WAV_Constructor::HasBuffer() const
{
    return buffer && buffer->sound;
}

// A clone of a loaded sound keeps the shared buffer and skips loading, but volume and pan are set
// again on each call. The flags are set even when no buffer could be made.
void QN_WAV_Constructor::Start()
{
    if (!HasBuffer())
        LoadWave();
    if (HasBuffer())
    {
        buffer->sound->SetVolume(WaveBufferVolume(volume.value));
        buffer->sound->SetPan(WaveBufferPan(balance.value));
    }
    timing.flags |= kStartedFlags;
}

void QN_WAV_Constructor::Stop()
{
    if (HasBuffer())
        buffer->sound->Stop();
}

void QN_WAV_Constructor::PlayOnceFromStart()
{
    if (!HasBuffer())
        return;
    // Stop leaves the play position where it was and Play goes on from there, so the buffer is
    // rewound first.
    buffer->sound->SetCurrentPosition(0);
    buffer->sound->Play(0, 0, 0);
}

// Starts a stopped sound when the object is shown. A looping sound is restarted whenever it is
// found stopped in that phase, while m_playedWhileShown holds back one that has played once until
// another phase clears it.
void QN_WAV_Constructor::Update(float)
{
    const QVI_Timing* line = timing.Current();
    DWORD status = 0;
    if (!HasBuffer() || !line || FAILED(buffer->sound->GetStatus(&status)))
        return;
    IDirectSoundBuffer8* sound = buffer->sound.Get();
    const int phase = line->GetPhase();
    if (phase != kPhaseShown)
        m_playedWhileShown = false;
    // A playing sound is stopped only if it loops and the object is hidden; one started to play
    // once runs to its end.
    if (!(status & DSBSTATUS_PLAYING))
    {
        // A sound played once is not started again before the object was hidden in between.
        const bool looping = timing.Type() == QVI_SmartTiming::kContinuous;
        if (phase != kPhaseShown || (!looping && m_playedWhileShown))
            return;
        sound->SetCurrentPosition(0);
        sound->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
        m_playedWhileShown = true;
    }
    else if (phase == kPhaseHidden && (status & DSBSTATUS_LOOPING))
        sound->Stop();
}
