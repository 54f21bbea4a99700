// A WAV sound of a slide: the file's bytes are held by the document's resource manager under
// the file link, and play through a DirectSound buffer, looping under a continuous time line
// and once per shown phase otherwise.
#pragma once

#include "document/ComPtr.h"
#include "document/FileLink.h"
#include "sound/SoundCtrl.h"

#include <dsound.h>

class QN_WAV_Constructor : public QN_Sound_Ctrl
{
public:
    static constexpr int kVersion = 1;

    QN_WAV_Constructor();
    // The link, and the buffer shared (one more reference).
    QN_WAV_Constructor(const QN_WAV_Constructor& other) = default;

    void Write(OutArchive& archive) const override;
    // The file link, then the base record.
    bool Read(InArchive& archive, int version);

    // Loads the buffer when there is none; sets volume and pan.
    void Start() override;
    void Stop() override;
    void Update(float localTime) override;
    std::unique_ptr<QN_Sound_Ctrl> Clone() const override;

    // The document's bytes for the link into a new buffer; no buffer without bytes, a sound
    // device, or a well-formed WAV.
    void LoadWave();

    QN_FileLink3 file;
    DX_ComPtr<IDirectSoundBuffer8> buffer;

private:
    bool m_playedWhileShown = false;
};
