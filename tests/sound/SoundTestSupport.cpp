/*
 * Runs a named scenario in a new Wine process whose ALSA output goes into a WAV file, then
 * measures tones in that recording. RunScenario starts this same program with the scenario's name
 * in the environment; the child's disabled test finds it among those given to RegisterScenario,
 * and Report appends lines to a file whose path also comes through the environment. The parent
 * waits, then gathers exit code, report and samples into a ChildResult, which ToneLevel,
 * ToneSequence and BurstStarts evaluate. Inside a scenario, DocumentWithData supplies the current
 * document and EventWindow the message loop.
 */
#include "SoundTestSupport.h"

#include "document/archive/Archive.h"
#include "document/archive/Blobs.h"
#include "document/resources/ResourceTables.h"
#include "document/archive/ResourceBuffer.h"
#include "sound/FilterGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace sound_test
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
const wchar_t kWindowClass[] = L"QuorrixSoundTestEvents";

// Widens byte by byte without any code page, so it suits plain ASCII text only.
std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Gives an empty string for a variable that is unset, empty or too long. Each character is cut to
// one byte, so values are expected to be ASCII.
std::string EnvironmentValue(const wchar_t* name)
{
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    // A value that does not fit makes the call return the size it needs, terminator included. 1023
    // characters are thus the longest accepted.
    if (length == 0 || length >= 1024)
        return {};
    std::string narrow;
    for (DWORD i = 0; i < length; ++i)
        narrow.push_back(static_cast<char>(value[i]));
    return narrow;
}

// Wine's own conversion of a Windows path to the Unix one ALSA opens.
std::string UnixPath(const std::wstring& windowsPath)
{
    using Convert = char*(CDECL*)(LPCWSTR);
    // Looked up at run time because Wine exports this function and Windows does not. Where it is
    // missing the path comes back empty.
    const auto convert = reinterpret_cast<Convert>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    if (!convert)
        return {};
    char* converted = convert(windowsPath.c_str());
    if (!converted)
        return {};
    std::string path(converted);
    // Wine allocates the result on the process heap and leaves freeing it to the caller; path
    // already holds a copy.
    HeapFree(GetProcessHeap(), 0, converted);
    return path;
}

std::wstring NewScratchFolder()
{
    // Under the Unix /tmp: the prefix's own paths run through "dosdevices/c:", and a colon would
    // split ALSA's list of configuration files.
    static int counter = 0;
    // The process id keeps apart processes running at the same time, the counter the runs within
    // one process.
    const std::wstring folder = std::wstring(L"Z:\\tmp\\quorrix-sound-test-") +
                                std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(++counter);
    CreateDirectoryW(folder.c_str(), nullptr);
    // Ends in a backslash, so callers append a file name directly.
    return folder + L"\\";
}

// A file that cannot be opened reads as empty, which ParseCapture then turns into its error text.
std::string ReadWhole(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The file sink labels Wine's 32-bit float mix as integer PCM, so 32-bit samples are floats.
float SampleAt(const uint8_t* p, uint16_t bits)
{
    if (bits == 32)
    {
        float value = 0;
        std::memcpy(&value, p, 4);
        return value;
    }
    if (bits == 16)
        return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
    // The three bytes go into the upper part of a 32-bit value, so the sample's sign bit becomes
    // the integer's. Bytes 00 00 40 give 0x40000000, and divided by 2^31 that is 0.5.
    if (bits == 24)
        return static_cast<float>(static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (p[2] << 24)) /
                                  2147483648.0);
    // Other sample widths count as silence.
    return 0.0f;
}

// The zeros mean that no format chunk was read; ParseCapture passes over a header that leaves
// channels at 0.
struct CaptureFormat
{
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t rate = 0;
};

uint32_t Load32(const uint8_t* p)
{
    // The top byte is made unsigned before the shift, since 128 or more shifted by 24 would not
    // fit into an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// One WAV header of the file sink at offset: its format and where its samples begin (0 when it
// is not a header).
size_t ParseHeader(const std::string& file, size_t offset, CaptureFormat& format)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    if (file.compare(offset, 4, "RIFF") != 0 || file.compare(offset + 8, 4, "WAVE") != 0)
        return 0;
    // The first chunk follows the 12 bytes of "RIFF", the size and "WAVE".
    size_t at = offset + 12;
    while (at + 8 <= file.size())
    {
        const uint32_t size = Load32(bytes + at + 4);
        const uint8_t* body = bytes + at + 8;
        if (file.compare(at, 4, "fmt ") == 0 && at + 8 + 16 <= file.size())
        {
            format.tag = static_cast<uint16_t>(body[0] | (body[1] << 8));
            format.channels = static_cast<uint16_t>(body[2] | (body[3] << 8));
            format.rate = Load32(body + 4);
            format.bits = static_cast<uint16_t>(body[14] | (body[15] << 8));
            // 0xFFFE marks the extensible format, where the real tag is in the first two bytes of
            // the sub-format identifier, 24 bytes into the chunk.
            if (format.tag == 0xFFFE && size >= 26 && at + 8 + 26 <= file.size())
                format.tag = static_cast<uint16_t>(body[24] | (body[25] << 8));
        }
        // The size field of the data chunk is ignored. Should this chunk come before the format
        // chunk, format is still all zeros when the caller sees it.
        if (file.compare(at, 4, "data") == 0)
            return at + 8;
        // Chunks are padded to an even length: a size of 17 moves on by 8 + 17 + 1 = 26 bytes.
        at += 8 + size + (size & 1);
    }
    return 0;
}

// The file sink's WAV. Every time a stream opens the device a new header is appended, and the
// sizes may never have been fixed up (the writer can end without closing), so each header's
// samples run to the next header or the end of the file.
CapturedAudio ParseCapture(const std::string& file)
{
    CapturedAudio audio;
    std::vector<size_t> headers;
    for (size_t at = file.find("RIFF"); at != std::string::npos; at = file.find("RIFF", at + 1))
        headers.push_back(at);
    // The end of the file closes the list, so each header has a next entry to bound its samples.
    // An empty file leaves only this entry, and the loop below does not run.
    headers.push_back(file.size());
    for (size_t h = 0; h + 1 < headers.size(); ++h)
    {
        CaptureFormat format;
        const size_t begin = ParseHeader(file, headers[h], format);
        // Fewer than 8 bits would make a frame 0 bytes long, and the loop over the frames would
        // never advance.
        if (begin == 0 || format.channels == 0 || format.bits < 8)
            continue;
        audio.rate = format.rate;
        const size_t frameBytes = static_cast<size_t>(format.channels) * (format.bits / 8);
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
        // A frame cut off by the next header or the end of the file is left out.
        for (size_t at = begin; at + frameBytes <= headers[h + 1]; at += frameBytes)
        {
            float sum = 0;
            for (uint16_t c = 0; c < format.channels; ++c)
                sum += SampleAt(bytes + at + c * (format.bits / 8), format.bits);
            // The mean of the channels, so a tone of 0.5 on both left and right stays 0.5.
            audio.samples.push_back(sum / format.channels);
        }
    }
    audio.ok = audio.rate != 0;
    if (!audio.ok)
        audio.error = "no capture in the file (" + std::to_string(file.size()) + " bytes)";
    return audio;
}

// Read from the environment once, at first use.
std::string& ReportPath()
{
    static std::string path = EnvironmentValue(L"QUORRIX_SOUND_REPORT");
    return path;
}

// Default handling only: music events are taken out in PumpUntil and never get here.
LRESULT CALLBACK EventWindowProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProcW(window, message, w, l);
}

// The file sink's slave takes every write at once, so Wine's mixer always finds the device
// empty and puts a stretch of silence before what it has: the capture is bursts of the music
// with stretches of exact zeros between them, and the busier the machine, the shorter the
// bursts. Those stretches are left out, so that what was played reads as one run. A tone is
// exactly zero on single samples at most, never on a run this long.
CapturedAudio WithoutInsertedSilence(const CapturedAudio& audio)
{
    constexpr size_t kSilenceRun = 32;
    // Copied whole to keep the rate and the status; only the samples are built anew.
    CapturedAudio played = audio;
    played.samples.clear();
    size_t zeros = 0;
    for (float sample : audio.samples)
    {
        if (sample == 0.0f)
        {
            ++zeros;
            continue;
        }
        // Zeros are held back until the next other sample shows how long their run was: 5 in a row
        // are put back, 200 are dropped. Zeros at the very end are not put back.
        if (zeros < kSilenceRun)
            played.samples.insert(played.samples.end(), zeros, 0.0f);
        zeros = 0;
        played.samples.push_back(sample);
    }
    return played;
}

// Index range of a time span, clamped to the samples.
std::pair<size_t, size_t> Span(const CapturedAudio& audio, double from, double to)
{
    const auto clamp = [&](double t) {
        // Negative times become 0 before the conversion to an unsigned index. ToneLevel relies on
        // this when it looks 40 ms before its first window.
        const double index = std::max(0.0, t * audio.rate);
        return std::min(audio.samples.size(), static_cast<size_t>(index));
    };
    return {clamp(from), clamp(to)};
}
} // namespace

// Builds a record holding the one blob, writes it to memory and reads it back through the archive,
// so the manager is filled the way it would be from a stored document. It then becomes the current
// document.
DocumentWithData::DocumentWithData(const FileLinkValue& link, const std::vector<uint8_t>& bytes)
{
    DocResRecord record;
    ResourceBlob blob(link.path);
    blob.SetBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    record.dataBlobs[link].push_back(blob);
    QN_IOF_W out;
    OutArchive writer(&out);
    record.Write(writer);
    ResourceBuffer buffer(out.Bytes().data(), out.Bytes().size());
    QN_IOF_R in(&buffer);
    InArchive reader(&in);
    int version = 0;
    // The header comes first because it yields the version that Read needs; if it fails, Read is
    // not tried.
    m_read = reader.ReadRecordHeader(version) && m_manager.Read(reader, version);
    MakeCurrentDocument(&m_manager);
}

DocumentWithData::~DocumentWithData()
{
    // Done before the members are destroyed, so the current document never points to a dead
    // manager.
    MakeCurrentDocument(nullptr);
}

EventWindow::EventWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = EventWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    // For a second window in the same process the class already exists and this call fails. The
    // result is ignored, as the window is created by class name.
    RegisterClassW(&windowClass);
    m_window = CreateWindowW(kWindowClass, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
}

EventWindow::~EventWindow()
{
    if (m_window)
        DestroyWindow(m_window);
}

void EventWindow::Pump(double seconds, const std::function<void()>& onEvent)
{
    PumpUntil([] { return false; }, seconds, onEvent);
}

// Handles messages until done says so or the time is over. done is asked before the queue is read,
// so a condition that already holds returns without handling a message.
bool EventWindow::PumpUntil(const std::function<bool()>& done, double seconds,
                            const std::function<void()>& onEvent)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    // The signed difference stays right when the tick counter wraps: with end at 5 and the counter
    // at 0xFFFFFFFB, 10 ms remain.
    while (static_cast<LONG>(end - GetTickCount()) > 0)
    {
        if (done())
            return true;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            // Music events go to the callback instead of the window procedure, and are dropped
            // when there is none.
            if (message.message == kMusicEventMessage && message.hwnd == m_window)
            {
                if (onEvent)
                    onEvent();
                continue;
            }
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    // Asked once more, since the last round may have fulfilled the condition just as the time ran
    // out.
    return done();
}

namespace
{
std::wstring ProgramPath()
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    return program;
}

// Runs the Windows program with its arguments as a new Wine process started from the Unix
// side, so that its ALSA reads the configuration named here (Wine hands its own children the
// parent's Unix environment), and gives it the environment entries too. It is ended after the
// time limit.
ChildResult RunCaptured(const std::wstring& program,
                        const std::vector<std::string>& programArguments,
                        const std::vector<std::string>& environment, DWORD limitMs,
                        bool withSoundDevice)
{
    ChildResult result;
    const std::wstring folder = NewScratchFolder();
    const std::wstring conf = folder + L"asound.conf";
    const std::wstring capture = folder + L"capture.wav";
    const std::wstring report = folder + L"report.txt";
    {
        // The block closes the stream, so the configuration is on disk before the child starts.
        std::ofstream out(conf.c_str());
        // With truncate off, a stream that opens the device again appends to the file, which
        // ParseCapture counts on. Without a sound device the default names card 63, which cannot
        // be opened where no such card exists.
        if (withSoundDevice)
            out << "pcm.!default { type file; slave.pcm \"null\"; file \"" << UnixPath(capture)
                << "\"; format \"wav\"; truncate false }\npcm.null { type null }\n"
                << "ctl.!default { type hw; card 0 }\n";
        else
            out << "pcm.!default { type hw; card 63 }\nctl.!default { type hw; card 63 }\n";
    }
    // env takes its assignments before the command, so the caller's entries must go in ahead of
    // timeout. The test's configuration comes after the system's in the list, so that its default
    // device overrides the earlier one.
    std::vector<std::string> arguments = {
        "/usr/bin/env", "ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + UnixPath(conf),
        "QUORRIX_SOUND_REPORT=" + std::string(report.begin(), report.end())};
    arguments.insert(arguments.end(), environment.begin(), environment.end());
    // Whole seconds plus one: a limit of 30000 ms becomes 31, and 2500 ms becomes 3.
    arguments.insert(arguments.end(),
                     {"timeout", std::to_string(limitMs / 1000 + 1), "wine", UnixPath(program)});
    arguments.insert(arguments.end(), programArguments.begin(), programArguments.end());
    // These pointers lead into the strings of arguments, which must not change from here on. The
    // list ends with a null pointer, as spawnvp expects.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    using Spawn = LONG(CDECL*)(char* const*, int);
    const auto spawn = reinterpret_cast<Spawn>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp"));
    // The 1 makes the call wait for the child's end, so report and capture are complete when read.
    result.exitCode = spawn ? static_cast<DWORD>(spawn(argv.data(), 1)) : 0xFFFFFFFF;
    result.report = ReadWhole(report);
    result.audio = ParseCapture(ReadWhole(capture));
    DeleteFileW(conf.c_str());
    DeleteFileW(capture.c_str());
    DeleteFileW(report.c_str());
    // Works only on an empty folder, hence after the three files.
    RemoveDirectoryW(folder.c_str());
    return result;
}
} // namespace

ChildResult RunScenario(const std::string& scenario, DWORD timeoutMs, bool withSoundDevice)
{
    // The filter picks the one scenario test, and the second switch is needed because its
    // DISABLED_ prefix keeps it out of ordinary runs.
    return RunCaptured(
        ProgramPath(),
        {"--gtest_filter=SoundScenario.DISABLED_Run", "--gtest_also_run_disabled_tests"},
        {"QUORRIX_SOUND_SCENARIO=" + scenario}, timeoutMs, withSoundDevice);
}

ChildResult RunSaver(const std::string& modeSwitch, DWORD seconds)
{
    // The saver is looked for in the shell folder beside the one this program runs from.
    const std::wstring program = ProgramPath();
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    return RunCaptured(folder + L"\\..\\shell\\Quorrix.scr", {modeSwitch}, {}, seconds * 1000,
                       true);
}

std::string CurrentScenario()
{
    return EnvironmentValue(L"QUORRIX_SOUND_SCENARIO");
}

void Report(const std::string& line)
{
    // The path is set only for children, so elsewhere a report goes nowhere.
    if (ReportPath().empty())
        return;
    // Opened and closed for each line, so that lines already written survive if the scenario
    // crashes later.
    std::ofstream out(Widen(ReportPath()).c_str(), std::ios::app | std::ios::binary);
    out << line << "\n";
}

// Goertzel's method: a two-step recurrence gives the strength of one frequency without a full
// transform. The result is the tone's peak amplitude.
double ToneAmplitude(const CapturedAudio& audio, double frequency, double from, double to)
{
    const auto [begin, end] = Span(audio, from, to);
    // Also catches a capture without a rate, whose span is empty, before the division by the rate.
    if (end <= begin)
        return 0.0;
    // Hann-windowed, so that a loud tone nearby leaks next to nothing into this one.
    const double coefficient = 2 * std::cos(2 * kPi * frequency / audio.rate);
    const double count = static_cast<double>(end - begin);
    double s1 = 0, s2 = 0;
    for (size_t i = begin; i < end; ++i)
    {
        const double weight = 0.5 - 0.5 * std::cos(2 * kPi * (i - begin) / count);
        const double s0 = weight * audio.samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A gives A × count / 4 here: half from the sine, half from the window's
    // mean. At 0.5 over 1920 samples that is 240, and 4 × 240 / 1920 is 0.5 again. Rounding can
    // push the power slightly below zero, hence the max.
    return 4 * std::sqrt(std::max(0.0, power)) / count;
}

double ToneLevel(const CapturedAudio& capture, double frequency, const std::vector<double>& others)
{
    const CapturedAudio audio = WithoutInsertedSilence(capture);
    constexpr double kWindow = 0.04;
    constexpr double kAbsent = 0.001;
    // The lower bound of 1 avoids dividing by zero for an empty capture, whose length is then 0.
    const double length = static_cast<double>(audio.samples.size()) / std::max(1u, audio.rate);
    double level = 0;
    for (double t = 0; t + kWindow <= length; t += kWindow / 2)
    {
        const bool alone = std::all_of(others.begin(), others.end(), [&](double other) {
            // Looks one window further on both sides: for t = 0.10 from 0.06 to 0.18 s. With no
            // other tones given, each window counts.
            return ToneAmplitude(audio, other, t - kWindow, t + 2 * kWindow) < kAbsent;
        });
        if (alone)
            level = std::max(level, ToneAmplitude(audio, frequency, t, t + kWindow));
    }
    return level;
}

std::vector<double> ToneSequence(const CapturedAudio& capture, const std::vector<double>& tones,
                                 double window, double threshold, int minRun)
{
    const CapturedAudio audio = WithoutInsertedSilence(capture);
    std::vector<std::pair<double, int>> runs;
    const double length = static_cast<double>(audio.samples.size()) / std::max(1u, audio.rate);
    for (double t = 0; t + window <= length; t += window)
    {
        // 0 stands for a window in which no tone reaches the threshold.
        double best = 0, bestAmplitude = threshold;
        for (double tone : tones)
        {
            const double amplitude = ToneAmplitude(audio, tone, t, t + window);
            if (amplitude >= bestAmplitude)
                best = tone, bestAmplitude = amplitude;
        }
        if (!runs.empty() && runs.back().first == best)
            ++runs.back().second;
        else
            runs.push_back({best, 1});
    }
    std::vector<double> sequence;
    for (const auto& [tone, count] : runs)
    {
        // Short and quiet runs are dropped before equal neighbours are joined. With minRun 2, runs
        // of 330 × 5, quiet × 1, 330 × 4 and 495 × 6 give 330, 495. A tone played twice in
        // succession therefore appears once.
        if (count < minRun || tone == 0)
            continue;
        if (sequence.empty() || sequence.back() != tone)
            sequence.push_back(tone);
    }
    return sequence;
}

// Measures the capture as recorded, inserted silence included, so the starts are times in the
// recording.
std::vector<double> BurstStarts(const CapturedAudio& audio, double frequency, double window,
                                double threshold)
{
    std::vector<double> starts;
    const double length = static_cast<double>(audio.samples.size()) / std::max(1u, audio.rate);
    // Begins at 3 so that a burst in the first window counts. Afterwards three quiet windows must
    // come before a new start; a gap of one or two belongs to the same burst.
    int quiet = 3;
    for (double t = 0; t + window <= length; t += window)
    {
        if (ToneAmplitude(audio, frequency, t, t + window) >= threshold)
        {
            if (quiet >= 3)
                starts.push_back(t);
            quiet = 0;
        }
        else
            ++quiet;
    }
    return starts;
}

// Two decimals and a blank per value, so tests can compare lists as text: 742.5 becomes "742.50 ".
std::string Text(const std::vector<double>& values)
{
    std::string text;
    char number[32];
    for (double value : values)
    {
        std::snprintf(number, sizeof(number), "%.2f ", value);
        text += number;
    }
    return text;
}

namespace
{
std::map<std::string, std::function<void()>>& Scenarios()
{
    // A local static, because static initialisers in several source files register scenarios in no
    // fixed order and the map must exist for the first of them.
    static std::map<std::string, std::function<void()>> scenarios;
    return scenarios;
}
} // namespace

bool RegisterScenario(const std::string& name, std::function<void()> run)
{
    // A name already taken keeps its first scenario, and the result is false.
    return Scenarios().emplace(name, std::move(run)).second;
}

// Runs only in a child started by RunScenario: the scenario its environment names.
TEST(SoundScenario, DISABLED_Run)
{
    const std::string name = CurrentScenario();
    const auto entry = Scenarios().find(name);
    // Ends the test here for an unknown or missing name, before the end iterator could be used.
    ASSERT_NE(entry, Scenarios().end()) << "no scenario " << name;
    entry->second();
}
} // namespace sound_test
