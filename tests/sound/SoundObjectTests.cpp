/*
 * Plays WAV and MP3 sound objects in child processes and checks both what they report and what was
 * recorded. Static initialisers register each scenario under a name; a test passes that name to
 * RunScenario, and the child looks it up and runs it. In the child, PlayedSound turns a
 * constructor object into a runtime object, BufferWatch drives it through shown and hidden phases,
 * and Report writes lines that the test then looks for, so names and report texts must match on
 * both sides. The event window comes first because StartDirectSound takes its handle, and the
 * linked WAVs are made while a DocumentWithData is current.
 */
#include "SoundTestSupport.h"

#include "document/archive/Archive.h"
#include "document/archive/Blobs.h"
#include "document/resources/ResourceTables.h"
#include "document/archive/ResourceBuffer.h"
#include "document/device/DocResManager.h"
#include "sound/Mp3Sound.h"
#include "sound/MusicGraph.h"
#include "sound/MusicPlaylist.h"
#include "sound/SoundDevice.h"
#include "sound/TempFiles.h"
#include "sound/WavSound.h"
#include "sound/WaveBuffer.h"
#include "show/slides/DocumentLoader.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "tools/mp3-maker/HarbourBell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace sound_test;

namespace
{
// In hertz. The demo test listens for this pitch too, as the one that must be missing there.
constexpr double kBell = 770;
// The same value files the wave in DocumentWithData and is set as the sound's file, so that the
// link leads to the bytes.
const FileLinkValue kBellLink{u"C:\\Sounds\\bell.wav", 7};

// A time line whose phase the test sets.
class PhaseLine : public QVI_Timing
{
public:
    void Write(OutArchive&) const override {}
    // Only stores the phase. BufferWatch::Run sets it before its first Update, so the sound meets
    // the new phase there.
    void Show(bool shown) { m_phase = shown ? kPhaseShown : kPhaseHidden; }
};

// The sound object of one kind over its own phase line, made into its runtime object.
struct PlayedSound
{
    // Not owned: Make moves the owning pointer into the sound's timing and keeps this one so that
    // the phase can be changed from outside.
    PhaseLine* line = nullptr;
    std::unique_ptr<QVI_RenderObj> runtime;

    // The type and the time line are set before CreateRuntimeObject, so the runtime object is made
    // from a sound that already has both.
    template <class Kind>
    static PlayedSound Make(Kind& sound, int timeLineType)
    {
        PlayedSound played;
        sound.timing.value = timeLineType;
        auto line = std::make_unique<PhaseLine>();
        // Taken before the move below, which leaves the local pointer empty.
        played.line = line.get();
        sound.timing.SetTimeLine(std::move(line));
        played.runtime = sound.CreateRuntimeObject();
        played.runtime->SetEnabled(true);
        return played;
    }

    // Reads the sound held by the runtime object, not the one handed to Make. The casts are
    // unchecked, so Kind must be the type Make was called with, and runtime must not have been
    // reset.
    template <class Kind>
    Kind& Sound() const
    {
        return static_cast<Kind&>(static_cast<QN_Sound*>(runtime.get())->Sound());
    }
};

// Updates the sound every 10 ms for the time, with the phase given; counts the starts of the
// buffer's playing and whether it ever looped.
struct BufferWatch
{
    int starts = 0;
    bool looped = false;
    // Kept from one Run to the next, so a sound still playing when the next phase begins is not
    // counted as a new start.
    bool playing = false;

    // A null buffer is allowed: the sound is still updated and the window pumped, but the three
    // fields keep their values. The MP3 scenarios use it that way, as they play through a filter
    // graph.
    void Run(EventWindow& window, PlayedSound& sound, IDirectSoundBuffer8* buffer, bool shown,
             double seconds)
    {
        sound.line->Show(shown);
        for (double t = 0; t < seconds; t += 0.01)
        {
            // The time given to the sound begins at 0 again with each Run.
            sound.runtime->Update(static_cast<float>(t));
            DWORD status = 0;
            if (buffer && SUCCEEDED(buffer->GetStatus(&status)))
            {
                const bool now = (status & DSBSTATUS_PLAYING) != 0;
                // Adds one only on the change from quiet to playing. Polls of quiet, playing,
                // playing, quiet, playing give 2; a loop that begins again stays in the playing
                // state and adds nothing.
                starts += now && !playing;
                looped |= (status & DSBSTATUS_LOOPING) != 0;
                playing = now;
            }
            window.Pump(0.01);
        }
    }
};

// The wave is 0.25 s of tone and 0.1 s of pause. Shown for 1.2 s, a looping sound runs through it
// more than three times while a single one ends early. Both kinds start once in each of the two
// shown phases, so the looped flag is what tells them apart.
void PlayWav(int timeLineType, unsigned volume)
{
    EventWindow window;
    StartDirectSound(window.Handle());
    DocumentWithData document(kBellLink, ToneWave({{kBell, 0.25}, {0, 0.1}}));
    QN_WAV_Constructor wav;
    wav.file.SetValueQuietly(kBellLink);
    wav.volume.value = volume;
    PlayedSound played = PlayedSound::Make(wav, timeLineType);
    const QN_WAV_Constructor& sound = played.Sound<QN_WAV_Constructor>();
    // Borrowed from the sound inside played, which lives to the end of the function.
    IDirectSoundBuffer8* buffer = sound.HasBuffer() ? sound.buffer->sound.Get() : nullptr;
    Report(buffer ? "buffer" : "no buffer");
    Report("duration " + std::to_string(played.Sound<QN_WAV_Constructor>().duration));
    BufferWatch watch;
    watch.Run(window, played, buffer, true, 1.2);
    watch.Run(window, played, buffer, false, 0.4);
    // The last poll of the hidden phase decides. Without a buffer this also says quiet, which is
    // why the buffer is reported separately.
    Report(watch.playing ? "playing after hide" : "quiet after hide");
    watch.Run(window, played, buffer, true, 1.2);
    Report("starts " + std::to_string(watch.starts) + (watch.looped ? " looped" : " once"));
}

// A list asks for the sound's picture with the play flag: the sound loads and plays once, though
// no time line runs it; without the flag nothing is loaded.
const bool g_wavImageInfo = RegisterScenario("wav image info", [] {
    EventWindow window;
    StartDirectSound(window.Handle());
    DocumentWithData document(kBellLink, ToneWave({{kBell, 0.25}, {0, 0.1}}));
    QN_WAV_Constructor listed;
    listed.file.SetValueQuietly(kBellLink);
    listed.GetImageInfo(0);
    Report(listed.HasBuffer() ? "loaded without the flag" : "not loaded without the flag");
    // A fresh object, so that nothing the call without the flag did can count for this one.
    QN_WAV_Constructor played;
    played.file.SetValueQuietly(kBellLink);
    const ImageInfo info = played.GetImageInfo(1);
    // Stays 0 when there is no buffer, which then reads as not playing.
    DWORD status = 0;
    if (played.HasBuffer())
        played.buffer->sound->GetStatus(&status);
    if (!(status & DSBSTATUS_PLAYING))
        Report("not playing");
    else
        Report(status & DSBSTATUS_LOOPING ? "playing looped" : "playing once");
    Report(info.link ? "sound picture" : "no picture");
    // Leaves the 0.35 s wave time to reach the recording before the objects are destroyed.
    window.Pump(0.5);
});

// The first argument is the time line type: 0 gives the looping sound and 1 the one that plays
// once per phase. The variables exist for their initialisers, which do the registering.
const bool g_wavLoops = RegisterScenario("wav loops", [] { PlayWav(0, 100); });
const bool g_wavOnce = RegisterScenario("wav once", [] { PlayWav(1, 100); });
const bool g_wavQuiet = RegisterScenario("wav volume 0", [] { PlayWav(0, 0); });

void PlayMp3(unsigned volume)
{
    EventWindow window;
    StartDirectSound(window.Handle());
    // No MP3 encoder here: the embedded file is a WAV, which the graph plays the same way.
    QN_MP3_Constructor mp3;
    const std::vector<uint8_t> bytes = ToneWave({{kBell, 2.9}});
    // The stored path has folders of its own; the check below wants the temporary file to end in
    // just its file name, under the program's folder.
    mp3.data = DataBlob(u"C:\\Authoring\\..\\Sounds\\bell.wav", bytes);
    mp3.volume.value = volume;
    PlayedSound played = PlayedSound::Make(mp3, 0);
    const QN_MP3_Constructor& sound = played.Sound<QN_MP3_Constructor>();
    Report("duration " + std::to_string(sound.duration));
    const qvi_string& path = sound.TempPath();
    const qvi_string name = u"\\bell.wav";
    // The size is compared before the subtraction, which would wrap around for a path shorter than
    // the name.
    const bool own = path.find(u"\\Quorrix Screensaver\\") != qvi_string::npos &&
                     path.size() > name.size() &&
                     path.compare(path.size() - name.size(), name.size(), name) == 0;
    Report(own ? "folder own" : "folder other");
    BufferWatch watch;
    watch.Run(window, played, nullptr, true, 1.0);
    watch.Run(window, played, nullptr, false, 0.3);
    // Begins as running, so a GetState that fails to deliver a state is not taken for a stop. The
    // call waits up to 100 ms for a pending change to finish.
    OAFilterState state = State_Running;
    sound.Graph()->Control()->GetState(100, &state);
    Report(state == State_Stopped ? "stopped when hidden" : "still playing when hidden");
    // path refers to a string inside the sound, which may go with the runtime object, so a copy is
    // needed for the check after the reset.
    const qvi_string written = path;
    played.runtime.reset();
    Report(GetFileAttributesW(AsWide(written)) == INVALID_FILE_ATTRIBUTES ? "file deleted"
                                                                          : "file left");
}

const bool g_mp3 = RegisterScenario("mp3", [] { PlayMp3(100); });

// The demo's harbour bell as the program carries it: the lighthouse slide's MP3, encoded by
// LAME at build time, shown for its first stroke.
const bool g_demoMp3 = RegisterScenario("demo mp3", [] {
    EventWindow window;
    StartDirectSound(window.Handle());
    LoadedDocument document;
    if (FAILED(LoadDocumentFromResource(document)))
        return Report("no demo document");
    const QN_MP3_Constructor* found = nullptr;
    // The search does not stop at a hit, so the last MP3 in the slides is used. It still belongs
    // to the document.
    for (const auto& slide : document.show->Slides())
    {
        for (const auto& object : slide->SwitchedList())
        {
            if (const auto* sound = dynamic_cast<const QN_MP3_Constructor*>(object.get()))
                found = sound;
        }
    }
    if (!found)
        return Report("no mp3");
    // A copy, because Make changes the timing of the object it is given.
    QN_MP3_Constructor bell(*found);
    PlayedSound played = PlayedSound::Make(bell, 0);
    Report("duration " + std::to_string(played.Sound<QN_MP3_Constructor>().duration));
    BufferWatch watch;
    watch.Run(window, played, nullptr, true, harbour_bell::kStrokes[0] + 1.5);
});
const bool g_mp3Quiet = RegisterScenario("mp3 volume 0", [] { PlayMp3(0); });

// Walks through the sound calls with no device to open. "done" is written last, so it appears only
// if none of them ended the process.
const bool g_noDevice = RegisterScenario("no device", [] {
    EventWindow window;
    Report(StartDirectSound(window.Handle()) ? "device" : "no device");
    DocumentWithData document(kBellLink, ToneWave({{kBell, 0.25}}));
    QN_WAV_Constructor wav;
    wav.file.SetValueQuietly(kBellLink);
    PlayedSound played = PlayedSound::Make(wav, 0);
    BufferWatch watch;
    watch.Run(window, played, nullptr, true, 0.2);
    Report(played.Sound<QN_WAV_Constructor>().HasBuffer() ? "wav buffer" : "no wav buffer");
    SetPrimaryVolume(-2000);
    SuspendPrimaryBuffer();
    ResumePrimaryBuffer();
    InitMusicGraph(window.Handle());
    // Declared before the playlist that gets its address, and so destroyed after it.
    const DataBlob track(u"a.wav", ToneWave({{kBell, 0.3}}));
    MusicPlaylist playlist([] { return MusicSettings{}; });
    playlist.Start({&track});
    window.Pump(0.5, [&] { playlist.OnMusicEvent(PollMusicEvent()); });
    ReleaseMusicGraph();
    Report("done");
});
} // namespace

TEST(WavSound, ContinuousSoundLoopsWhileShown)
{
    const ChildResult result = RunScenario("wav loops");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_TRUE(result.Reported("buffer")) << result.report;
    // 0.25 s and 0.1 s make 0.35 s, counted in hundredths of a second.
    EXPECT_TRUE(result.Reported("duration 35")) << result.report;
    EXPECT_TRUE(result.Reported("quiet after hide")) << result.report;
    // Started once per shown phase, looping in between.
    EXPECT_TRUE(result.Reported("starts 2 looped")) << result.report;
    EXPECT_GT(ToneLevel(result.audio, kBell), 0.3) << "volume 100 is full volume";
}

TEST(WavSound, ImageInfoWithThePlayFlagPlaysTheSoundOnce)
{
    const ChildResult result = RunScenario("wav image info");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_TRUE(result.Reported("not loaded without the flag")) << result.report;
    EXPECT_TRUE(result.Reported("playing once")) << result.report;
    EXPECT_TRUE(result.Reported("sound picture")) << result.report;
    EXPECT_GT(ToneLevel(result.audio, kBell), 0.3) << "the sound was not heard";
}

TEST(WavSound, RandomSoundPlaysOncePerShownPhase)
{
    const ChildResult result = RunScenario("wav once");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_TRUE(result.Reported("starts 2 once")) << result.report;
    EXPECT_GT(ToneLevel(result.audio, kBell), 0.3);
}

TEST(WavSound, VolumeZeroIsQuietButNotSilent)
{
    const ChildResult result = RunScenario("wav volume 0");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    // -5000 hundredths of a decibel: 0.0032 of the 0.5 amplitude.
    const double level = ToneLevel(result.audio, kBell);
    // The expected level is 0.0032 × 0.5 = 0.0016; the limits are half of it and two and a half
    // times it.
    EXPECT_GT(level, 0.0008);
    EXPECT_LT(level, 0.004);
}

TEST(Mp3Sound, PlaysFromItsOwnTemporaryFile)
{
    const ChildResult result = RunScenario("mp3");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_TRUE(result.Reported("duration 200")) << "2.9 s counts whole seconds: " << result.report;
    EXPECT_TRUE(result.Reported("folder own")) << result.report;
    EXPECT_TRUE(result.Reported("stopped when hidden")) << result.report;
    EXPECT_TRUE(result.Reported("file deleted")) << result.report;
    EXPECT_GT(ToneLevel(result.audio, kBell), 0.3);
}

TEST(Mp3Sound, TheDemosHarbourBellIsARealMp3ThatIsHeard)
{
    const ChildResult result = RunScenario("demo mp3");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_TRUE(result.Reported("duration 1400")) << "14 s of bell: " << result.report;
    // Volume 70 is 12 dB down: a quarter of the bell's peak of a half, and more while it rings.
    EXPECT_GT(ToneLevel(result.audio, harbour_bell::kFrequency), 0.05) << result.report;
    // A stroke's sudden start leaks about 0.01 into the 40 ms windows at the test bell's pitch;
    // the test's own bell at the demo bell's volume would give about 0.12.
    EXPECT_LT(ToneLevel(result.audio, kBell), 0.03) << "another sound was heard";
}

TEST(Mp3Sound, VolumeZeroIsQuietButNotSilent)
{
    const ChildResult result = RunScenario("mp3 volume 0");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    // -4000 hundredths of a decibel: a hundredth of the 0.5 amplitude.
    const double level = ToneLevel(result.audio, kBell);
    // 0.01 × 0.5 = 0.005 is expected, so the limits leave 0.002 below and 0.003 above.
    EXPECT_GT(level, 0.003);
    EXPECT_LT(level, 0.008);
}

TEST(SoundDevice, NoDeviceRunsSilently)
{
    // The last argument takes the sound device away. There is no recording to judge then, so the
    // exit code and the report stand in for it.
    const ChildResult result = RunScenario("no device", 30000, false);
    EXPECT_EQ(result.exitCode, 0u) << result.report;
    EXPECT_TRUE(result.Reported("no device")) << result.report;
    EXPECT_TRUE(result.Reported("no wav buffer")) << result.report;
    EXPECT_TRUE(result.Reported("done")) << result.report;
}
