#include "SoundTestSupport.h"

#include "document/archive/Blobs.h"
#include "sound/MusicGraph.h"
#include "sound/MusicPlaylist.h"
#include "sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace sound_test;

namespace
{
constexpr double kLow = 440, kMiddle = 660, kHigh = 880;

DataBlob Track(const char16_t* name, double frequency, double seconds)
{
    return DataBlob(name, ToneWave({{frequency, seconds}}));
}

// Plays the tracks and takes every music event for the given time, or with tracksToEnd until
// that many tracks have ended (at most for the given time; the last end is not handed on, so
// nothing plays after it); reports the graph's filter count after each track change. A busy
// machine gets behind the clock while it changes tracks and writes only part of what plays to
// the capture, so a track the test must hear is waited for to its end.
void PlayList(MusicPlaylist& playlist, const std::vector<const DataBlob*>& tracks, double seconds,
              int tracksToEnd = 0)
{
    EventWindow window;
    // As in the saver, the sound device is started before the music.
    StartDirectSound(window.Handle());
    InitMusicGraph(window.Handle());
    playlist.Start(tracks);
    Report("filters " + std::to_string(MusicGraph().FilterCount()));
    int ended = 0;
    const auto allEnded = [&] { return tracksToEnd > 0 && ended == tracksToEnd; };
    window.PumpUntil(allEnded, seconds, [&] {
        if (allEnded())
            return;
        const long code = PollMusicEvent();
        if (code == kMusicTrackEnded && ++ended == tracksToEnd)
            return;
        playlist.OnMusicEvent(code);
        if (code == kMusicTrackEnded)
            Report("filters " + std::to_string(MusicGraph().FilterCount()));
        Report("event " + std::to_string(code) + " next " +
               std::to_string(playlist.Cursor().Next()));
    });
    StopMusic();
    ReleaseMusicGraph();
}

const bool g_playlist = RegisterScenario("playlist", [] {
    const DataBlob low = Track(u"C:\\Music\\..\\low.wav", kLow, 1.5);
    const DataBlob middle = Track(u"middle.wav", kMiddle, 1.5);
    const DataBlob high = Track(u"D:\\high.wav", kHigh, 1.5);
    MusicPlaylist playlist([] { return MusicSettings{}; });
    // To the end of the fourth track, the first again.
    PlayList(playlist, {&low, &middle, &high}, 30, 4);
});

const bool g_single = RegisterScenario("single", [] {
    // A tone and a pause, so every play shows as a burst of its own.
    const DataBlob only(u"only.wav", ToneWave({{kMiddle, 0.3}, {0, 0.3}}));
    MusicPlaylist playlist([] { return MusicSettings{}; });
    EventWindow window;
    StartDirectSound(window.Handle());
    InitMusicGraph(window.Handle());
    playlist.Start({&only});
    const void* graph = MusicGraph().Control();
    window.Pump(2.2, [&] { playlist.OnMusicEvent(PollMusicEvent()); });
    Report(MusicGraph().Control() == graph ? "same graph" : "graph rebuilt");
    StopMusic();
    ReleaseMusicGraph();
});

const bool g_skip = RegisterScenario("skip", [] {
    const DataBlob broken(u"broken.wav", std::vector<uint8_t>(4000, 0x5A));
    const DataBlob empty(u"C:\\Windows\\win.ini", std::vector<uint8_t>());
    const DataBlob high = Track(u"high.wav", kHigh, 0.4);
    MusicPlaylist playlist([] { return MusicSettings{}; });
    // The high track, then past the unplayable ones to the high track again.
    PlayList(playlist, {&broken, &empty, &high}, 20, 2);
    Report(playlist.Files()[1] ? "empty track has a file" : "empty track has no file");
});

const bool g_noneRenders = RegisterScenario("none renders", [] {
    const DataBlob broken(u"broken.wav", std::vector<uint8_t>(4000, 0x5A));
    const DataBlob alsoBroken(u"broken2.mp3", std::vector<uint8_t>(100, 0x11));
    MusicPlaylist playlist([] { return MusicSettings{}; });
    PlayList(playlist, {&broken, &alsoBroken}, 0.5);
    Report("done");
});

// Volume 100 for the first track, then the settings say 50 (or mute) and the next track, of
// another tone, takes them.
void PlayAtTwoSettings(const MusicSettings& second)
{
    const DataBlob first = Track(u"a.wav", kLow, 1.0);
    const DataBlob next = Track(u"b.wav", kHigh, 1.0);
    // The first read is the sound device's volume, the second the first track's.
    int reads = 0;
    MusicPlaylist playlist([&] { return ++reads <= 2 ? MusicSettings{} : second; });
    PlayList(playlist, {&first, &next}, 20, 2);
}

const bool g_halfVolume = RegisterScenario("half volume", [] {
    PlayAtTwoSettings({50, 50, false});
});
const bool g_mute = RegisterScenario("mute", [] { PlayAtTwoSettings({100, 50, true}); });

// A device reset in the middle of the first track: the sound steps of releasing the device
// objects, then the scene's start again.
void PlayThroughReset(const MusicSettings& settings)
{
    const DataBlob low = Track(u"low.wav", kLow, 2.0);
    const DataBlob high = Track(u"high.wav", kHigh, 2.0);
    MusicPlaylist playlist([&] { return settings; });
    EventWindow window;
    StartDirectSound(window.Handle());
    InitMusicGraph(window.Handle());
    playlist.Start({&low, &high});
    const auto onEvent = [&] { playlist.OnMusicEvent(PollMusicEvent()); };
    window.Pump(1.0, onEvent);
    SuspendPrimaryBuffer();
    StopMusic();
    ReleaseMusicGraph();
    window.Pump(0.3, onEvent);
    playlist.Resume();
    Report(MusicGraph().Exists() ? "graph rebuilt" : "no graph");
    window.Pump(1.0, onEvent);
    StopMusic();
    ReleaseMusicGraph();
}

const bool g_reset = RegisterScenario("reset", [] { PlayThroughReset({80, 50, false}); });
const bool g_resetMuted = RegisterScenario("reset muted", [] {
    PlayThroughReset({100, 50, true});
});

size_t CountLines(const std::string& text, const std::string& line)
{
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}
} // namespace

TEST(Music, PlaylistPlaysInOrderAndWraps)
{
    const ChildResult result = RunScenario("playlist");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_EQ(Text(ToneSequence(result.audio, {kLow, kMiddle, kHigh})),
              Text({kLow, kMiddle, kHigh, kLow}))
        << result.report;
}

TEST(Music, GraphHoldsOneTrackAtATime)
{
    const ChildResult result = RunScenario("playlist");
    ASSERT_GE(CountLines(result.report, "filters "), 4u) << result.report;
    // Every track's chain replaces the last: the count after the fourth is the first's.
    const std::string first = result.report.substr(0, result.report.find('\n'));
    EXPECT_EQ(CountLines(result.report, first), CountLines(result.report, "filters "))
        << result.report;
}

TEST(Music, SingleTrackRewindsInTheSameGraph)
{
    const ChildResult result = RunScenario("single");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_NE(result.report.find("same graph"), std::string::npos) << result.report;
    const std::vector<double> bursts = BurstStarts(result.audio, kMiddle);
    EXPECT_GE(bursts.size(), 3u) << Text(bursts);
}

TEST(Music, UnplayableTracksAreSkipped)
{
    const ChildResult result = RunScenario("skip");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_EQ(Text(ToneSequence(result.audio, {kHigh})), Text({kHigh}));
    EXPECT_NE(result.report.find("empty track has no file"), std::string::npos) << result.report;
}

TEST(Music, NoRenderableTrackEndsQuietly)
{
    const ChildResult result = RunScenario("none renders", 20000);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_NE(result.report.find("done"), std::string::npos) << "the guard ended the attempts";
}

TEST(Music, VolumeFiftyLowersTheMusicByTwentyDecibels)
{
    const ChildResult result = RunScenario("half volume");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    const double full = ToneLevel(result.audio, kLow);
    const double half = ToneLevel(result.audio, kHigh, {kLow});
    ASSERT_GT(full, 0.3) << "the first track plays at full volume";
    // -2000 hundredths of a decibel: a tenth of the amplitude.
    EXPECT_NEAR(20 * std::log10(half / full), -20.0, 1.5);
}

TEST(Music, MuteGivesSilence)
{
    const ChildResult result = RunScenario("mute");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_GT(ToneLevel(result.audio, kLow), 0.3);
    EXPECT_EQ(Text(ToneSequence(result.audio, {kLow, kHigh})), Text({kLow}));
    EXPECT_LT(ToneLevel(result.audio, kHigh, {kLow}), 0.001);
    EXPECT_NE(result.report.find("event 1"), std::string::npos) << "the muted track still played";
}

TEST(Music, MusicGoesOnAfterAReset)
{
    const ChildResult result = RunScenario("reset");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_NE(result.report.find("graph rebuilt"), std::string::npos) << result.report;
    const std::vector<double> sequence = ToneSequence(result.audio, {kLow, kHigh}, 0.05, 0.01);
    ASSERT_GE(sequence.size(), 2u) << Text(sequence);
    EXPECT_EQ(Text({sequence[0], sequence[1]}), Text({kLow, kHigh}))
        << "the next track after the reset";
    // Volume 80 before and after the reset: the music at -800 and the sound device at -1000,
    // -18 dB in all, of the tones' 0.5 amplitude.
    const double before = ToneLevel(result.audio, kLow, {kHigh});
    const double after = ToneLevel(result.audio, kHigh, {kLow});
    EXPECT_NEAR(20 * std::log10(before / 0.5), -18.0, 2.0);
    EXPECT_NEAR(20 * std::log10(after / before), 0.0, 2.0);
}

TEST(Music, MuteHoldsAfterAReset)
{
    const ChildResult result = RunScenario("reset muted");
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    EXPECT_NE(result.report.find("graph rebuilt"), std::string::npos) << result.report;
    EXPECT_LT(ToneLevel(result.audio, kLow), 0.001);
    EXPECT_LT(ToneLevel(result.audio, kHigh), 0.001);
}

TEST(Music, SoundDeviceVolumeFollowsTheSettings)
{
    EventWindow window;
    ASSERT_TRUE(StartDirectSound(window.Handle())) << "the test session has a sound device";
    ASSERT_TRUE(HasPrimaryBuffer());
    const struct
    {
        const char* fault;
        MusicSettings settings;
        LONG volume;
    } cases[] = {
        {"volume 0 attenuates, not silences", {0, 50, false}, -5000},
        {"volume 100 is full", {100, 50, false}, 0},
        {"muted is silent", {100, 50, true}, -10000},
        {"volume 50", {50, 50, false}, -2500},
    };
    for (const auto& c : cases)
    {
        MusicPlaylist playlist([&] { return c.settings; });
        // A document without tracks still sets the device's volume.
        playlist.Start({});
        // The device keeps the volume as a gain, so it reads back within a few hundredths.
        EXPECT_NEAR(GetPrimaryVolume(), c.volume, 10) << c.fault;
        SuspendPrimaryBuffer();
        EXPECT_NEAR(GetPrimaryVolume(), 0, 10)
            << c.fault << ": full volume while the device is reset";
        playlist.Resume();
        EXPECT_NEAR(GetPrimaryVolume(), c.volume, 10)
            << c.fault << ": the setting holds after a reset";
    }
}

// The saver itself in its test window: the demo document's playlist (330, 495 and 742.5 Hz, a
// little under two seconds each) plays from the scene's start and moves on at each track's end.
TEST(Music, TheSaverPlaysItsPlaylist)
{
    const ChildResult result = RunSaver("/t", 7);
    ASSERT_TRUE(result.audio.ok) << result.audio.error;
    const std::vector<double> sequence = ToneSequence(result.audio, {330, 495, 742.5});
    ASSERT_GE(sequence.size(), 2u) << Text(sequence);
    EXPECT_EQ(Text({sequence[0], sequence[1]}), Text({330, 495}));
}
