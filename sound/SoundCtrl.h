// Sounds on a slide: the common base of the WAV and MP3 sound objects (volume, balance and the
// length of the sound), and QN_Sound, the runtime object that switches a sound on and off with
// its slide and passes the per-frame update on to it. The sound plays while its time line shows
// the object.
#pragma once

#include "document/params/TypedParameter.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"

#include <cstdint>
#include <memory>

class QN_Sound_Ctrl : public QN_ABObj_Constructor
{
public:
    static constexpr int kVersion = 3;
    static constexpr unsigned int kDefaultVolume = 100;
    static constexpr unsigned int kDefaultBalance = 50;
    // The id of the picture lists show for a sound, in "common_res.dll".
    static constexpr int kImageResourceId = 2016;

    QN_Sound_Ctrl() = default;
    // Volume and balance values with fresh listeners, the duration, and the base's copy.
    QN_Sound_Ctrl(const QN_Sound_Ctrl& other) = default;

    // "QN_Sound_Ctrl", 3, volume, balance, then the base record.
    void Write(OutArchive& archive) const override;
    // The record after its header. Records before version 3 carry the timing of their time as
    // a mode (0 continuous, 1 random) and two times in seconds, which become the time line.
    bool Read(InArchive& archive, int version);

    // A random time line is fitted to the sound: shown exactly as long as it plays, no fades.
    bool ApplyToTimeLine(QVI_Timing& line, float value) override;
    ImageInfo GetImageInfo(int playFlag) override;
    // A QN_Sound over a clone, which is started at once: the sound is loaded when its slide is
    // built, not when the slide starts.
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;

    // Loads what the sound plays and applies volume and balance.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Plays while the time line shows the object, from the start each time it is shown.
    virtual void Update(float localTime) = 0;
    virtual std::unique_ptr<QN_Sound_Ctrl> Clone() const = 0;

    // Sets the duration (hundredths of a second) and the times a new time line starts with.
    void SetDuration(int32_t hundredths);

    MediaParamT<unsigned int> volume{kDefaultVolume};
    MediaParamT<unsigned int> balance{kDefaultBalance};
    // Hundredths of a second; 0 until the sound's data is loaded.
    int32_t duration = 0;

protected:
    // The base record of a kind's record: its header, then Read with the header's version.
    bool ReadSoundRecord(InArchive& archive);
};

class QN_Sound : public QN_ABObj
{
public:
    explicit QN_Sound(std::unique_ptr<QN_Sound_Ctrl> sound);

    void Draw(QN_2D_Light&) override {}
    // Switched off: the sound stops; while off it is not updated.
    void SetEnabled(bool on) override;
    void Update(float localTime) override;
    int GetKind() const override { return 1; }

    QN_Sound_Ctrl& Sound() const { return *m_sound; }
    bool Playing() const { return m_playing; }

private:
    QN_Sound_Ctrl* m_sound;
    bool m_playing = true;
};
