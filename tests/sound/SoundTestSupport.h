// Shared pieces of the sound tests: WAV files of generated tones, a hidden window that takes
// the music events, and the capture of what a child process played: the test program runs one
// scenario in a child whose ALSA default device is a file of the test's own, then the parent
// reads the file back and measures it.
#pragma once

#include <windows.h>

#include "document/objects/FileLink.h"
#include "document/device/DocResManager.h"
#include "sound/ToneWave.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sound_test
{
// A document whose resource manager holds the bytes under the link, made current while it
// lives.
class DocumentWithData
{
public:
    DocumentWithData(const FileLinkValue& link, const std::vector<uint8_t>& bytes);
    ~DocumentWithData();
    DocumentWithData(const DocumentWithData&) = delete;
    DocumentWithData& operator=(const DocumentWithData&) = delete;

    bool Read() const { return m_read; }

private:
    QN_DocResManager m_manager;
    bool m_read = false;
};

// A hidden window for the music graph's events.
class EventWindow
{
public:
    EventWindow();
    ~EventWindow();
    EventWindow(const EventWindow&) = delete;
    EventWindow& operator=(const EventWindow&) = delete;

    HWND Handle() const { return m_window; }
    // Dispatches messages for the given time; each music event message goes to onEvent.
    void Pump(double seconds, const std::function<void()>& onEvent = {});
    // The same until done holds, for at most the given time; whether done held.
    bool PumpUntil(const std::function<bool()>& done, double seconds,
                   const std::function<void()>& onEvent = {});

private:
    HWND m_window = nullptr;
};

// The mono mix of a captured file, with its rate.
struct CapturedAudio
{
    uint32_t rate = 0;
    std::vector<float> samples;
    bool ok = false;
    std::string error;
};

// What a child scenario wrote to its report file, and what it played.
struct ChildResult
{
    DWORD exitCode = 0;
    std::string report;
    CapturedAudio audio;

    // The scenario reported the line, whole.
    bool Reported(const std::string& line) const
    {
        return report.find(line + "\n") != std::string::npos;
    }
};

// Runs the scenario in a child process (the test program, only that scenario's test) with its
// own sound capture file; waits up to the timeout.
ChildResult RunScenario(const std::string& scenario, DWORD timeoutMs = 60000,
                        bool withSoundDevice = true);
// A scenario a child can run, by name; registered from static objects of the test files.
bool RegisterScenario(const std::string& name, std::function<void()> run);
// Runs the saver beside the test program's folder in the mode of the switch ("/t") for the
// given seconds, and captures what it played.
ChildResult RunSaver(const std::string& modeSwitch, DWORD seconds);
// In the child: the scenario's name ("" in the parent) and the report to write.
std::string CurrentScenario();
void Report(const std::string& line);

// The power of one frequency in a window (Goertzel), as an amplitude.
double ToneAmplitude(const CapturedAudio& audio, double frequency, double from, double to);

// The loudest the tone is in any short window of what was played (the capture without the
// stretches of silence the file sink puts between its bursts, which are left out of the
// sequences below too). The bursts end abruptly, and such an edge of one tone spreads into
// every other frequency, so windows where any of the other tones sounds are left out.
double ToneLevel(const CapturedAudio& audio, double frequency,
                 const std::vector<double>& others = {});

// What was played cut into windows, each named by the loudest of the candidate tones (0 when
// all are below the threshold); runs of one name merged, runs shorter than minRun windows
// dropped.
std::vector<double> ToneSequence(const CapturedAudio& audio, const std::vector<double>& tones,
                                 double window = 0.05, double threshold = 0.02, int minRun = 3);
// The seconds at which each tone run (of any non-zero tone) starts, in the capture as it stands:
// a pause of the sound itself counts.
std::vector<double> BurstStarts(const CapturedAudio& audio, double frequency, double window = 0.02,
                                double threshold = 0.02);
// Text of a sequence for messages.
std::string Text(const std::vector<double>& values);
} // namespace sound_test
