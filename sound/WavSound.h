// A WAV sound of a slide: the file's bytes are held by the document's resource manager under
// the file link, and play through a DirectSound buffer, looping under a continuous time line
// and once per shown phase otherwise. The record is portable; the buffer and the playing are
// the Windows build's (elsewhere the sound stays silent).
#pragma once

#include "document/objects/FileLink.h"
#include "sound/SoundCtrl.h"

#include <memory>

// The sound device's buffer of one WAV (defined with the device code).
struct WaveBuffer;

class QN_WAV_Constructor : public QN_Sound_Ctrl
{
public:
    static constexpr int kVersion = 1;

    QN_WAV_Constructor();
    // The link, and the buffer shared.
    QN_WAV_Constructor(const QN_WAV_Constructor& other) = default;

    void Write(OutArchive& archive) const override;
    // The file link, then the base record.
    bool Read(InArchive& archive, int version);

    // Loads the buffer when there is none; sets volume and pan.
    void Start() override;
    void Stop() override;
    void Update(float localTime) override;
    std::unique_ptr<QN_Sound_Ctrl> Clone() const override;
    // With the play flag set the sound is started when it has no buffer yet and plays once
    // from its start; then the sound picture.
    ImageInfo GetImageInfo(int playFlag) override;

    // The document's bytes for the link into a new buffer; no buffer without bytes, a sound
    // device, or a well-formed WAV.
    void LoadWave();
    bool HasBuffer() const;
    // Plays the buffer once from its start, whatever the time line shows.
    void PlayOnceFromStart();

    QN_FileLink3 file;
    std::shared_ptr<WaveBuffer> buffer;

private:
    bool m_playedWhileShown = false;
};
