/*
 * Adds up the frames of a slide's runs and prints the resulting figures to standard output.
 * PlayFigures::AddFrame folds each frame into totals and maxima as the run goes on; averages are
 * worked out only when printing, by dividing by the frame count. PrintSlide drives the printing: a
 * summary of the free run, one of the timed run, then a table with a row per object, whose count
 * columns follow the order of CallKind. Times are held in seconds and become milliseconds at the
 * moment of printing.
 */
#include "tests/benchmark/frame/FrameReport.h"

#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "show/slides/SlideContainer.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace
{
// Indexed by the value of CallKind, so the order must match the enum. A kind added there needs a
// name here too, because PrintPlay's loops run up to kCount.
constexpr const char* kKindNames[] = {"draws",  "passes", "targets", "clears", "copies",
                                      "tlocks", "blocks", "made",    "allocs"};

std::string Demangled(const std::type_info& type)
{
    int status = 0;
    // Given no buffer, __cxa_demangle allocates one with malloc, which is why the name is copied
    // into a string and then freed. If demangling fails the mangled name is returned, and freeing
    // null does nothing.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

double PerFrame(int64_t count, int64_t frames)
{
    // A run without frames prints as 0.0 instead of dividing by zero.
    return frames > 0 ? static_cast<double>(count) / static_cast<double>(frames) : 0.0;
}

void PrintCounts(const CallCounts& counts, int64_t frames)
{
    for (int i = 0; i < static_cast<int>(CallKind::kCount); ++i)
        std::printf(" %7.1f", PerFrame(counts.values[i], frames));
}

void PrintPlay(const char* what, const PlayFigures& play)
{
    const double fps = play.seconds > 0.0 ? static_cast<double>(play.frames) / play.seconds : 0.0;
    // Seconds in which no frame began are held as zeros by AddFrame, so a stall of over a second
    // can bring this figure down to 0.
    int64_t slowest = 0;
    if (!play.framesPerSecond.empty())
        slowest = *std::min_element(play.framesPerSecond.begin(), play.framesPerSecond.end());
    // PerFrame(1, 1) is just 1.0, so the time is the run's seconds over its frames: 300 frames in
    // 5 s print as 60.0 fps and 16.67 ms.
    std::printf("  %s: %.1f fps, slowest second %lld frames, %.2f ms a frame (longest %.2f)\n",
                what, fps, static_cast<long long>(slowest),
                PerFrame(1, 1) * play.seconds * 1000.0 / std::max<int64_t>(play.frames, 1),
                play.slowestFrame * 1000.0);
    std::printf("    a frame:");
    for (int i = 0; i < static_cast<int>(CallKind::kCount); ++i)
        std::printf(" %s %.1f", kKindNames[i], PerFrame(play.counts.values[i], play.frames));
    std::printf("\n    most in one frame:");
    for (int i = 0; i < static_cast<int>(CallKind::kCount); ++i)
        std::printf(" %s %lld", kKindNames[i], static_cast<long long>(play.mostInAFrame.values[i]));
    std::printf("\n");
}

void PrintObject(const ObjectFigures& object, const SlideFigures& slide)
{
    // Object times are set against the timed run, not the free one. With 100 frames in 2 s, an
    // object that took 0.5 s shows 5.00 ms of a 20.00 ms frame, a share of 25.0%.
    const int64_t frames = slide.timed.frames;
    const double ms = PerFrame(1, 1) * object.seconds * 1000.0 / std::max<int64_t>(frames, 1);
    const double frameMs = slide.timed.seconds * 1000.0 / std::max<int64_t>(frames, 1);
    std::printf("    %-22s %5.1f%% %8.2f", object.name.c_str(), 100.0 * ms / frameMs, ms);
    PrintCounts(object.counts, frames);
    if (!object.techniques.empty())
    {
        const double bareMs = object.bareSeconds * 1000.0;
        const double copyMs = slide.copySeconds * 1000.0;
        // The ratio compares the object with its techniques drawn bare plus one copy of the
        // target: 3 ms against 1.0 + 0.5 gives 2.00 x.
        std::printf("   bare %.2f + copy %.2f: %.2f x", bareMs, copyMs, ms / (bareMs + copyMs));
        if (object.againDraws > 0)
        {
            // The repeated draws have a count of their own, so this is a time per draw and not per
            // frame.
            const double againMs = object.againSeconds * 1000.0 / object.againDraws;
            std::printf("; again %.2f: %.2f x", againMs, againMs / (bareMs + copyMs));
        }
    }
    std::printf("\n");
}
} // namespace

void PlayFigures::AddFrame(double frameSeconds, double at, const CallCounts& frameCounts)
{
    ++frames;
    seconds += frameSeconds;
    slowestFrame = std::max(slowestFrame, frameSeconds);
    // A frame belongs to the second it began in: one starting at 2.7 goes to entry 2. The resize
    // fills skipped seconds with zeros. The start must not be negative, as it becomes an unsigned
    // index.
    const size_t second = static_cast<size_t>(at);
    if (framesPerSecond.size() <= second)
        framesPerSecond.resize(second + 1, 0);
    ++framesPerSecond[second];
    counts += frameCounts;
    // Each kind keeps its own maximum, so the result may mix frames: 5 draws and 1 clear, then 3
    // draws and 4 clears, give 5 and 4.
    for (int i = 0; i < static_cast<int>(CallKind::kCount); ++i)
        mostInAFrame.values[i] = std::max(mostInAFrame.values[i], frameCounts.values[i]);
}

std::string ObjectName(const QVI_RenderObj& object)
{
    if (const auto* owner = dynamic_cast<const QN_ABObj*>(&object))
    {
        // Without a scene object the name falls through to the runtime object's own class. typeid
        // on the dereferenced pointer yields the dynamic type, not the declared one.
        if (const QN_ABObj_Constructor* scene = owner->Owned())
            return Demangled(typeid(*scene));
    }
    return Demangled(typeid(object));
}

std::string SlideName(const QN_SlideContainer& slide)
{
    std::string name;
    // Each UTF-16 unit outside ASCII becomes one question mark, so a surrogate pair prints two.
    for (char16_t c : slide.name.value)
        name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return name;
}

void PrintHeader(unsigned width, unsigned height, double warmUp, double seconds, int againRepeats)
{
    std::printf("Each slide alone, full screen %ux%u, %.1f s after a warm-up of %.1f s; then as "
                "long with a device flush around each object to time it; then half as long "
                "with each object's draw made again %d times after its own, each alone between two "
                "flushes.\n",
                width, height, seconds, warmUp, againRepeats);
    std::printf("Counts are per frame: draws, effect passes, render-target switches, clears, "
                "surface copies, texture locks, buffer locks, resources made, heap "
                "allocations (the program's own, not the benchmark's).\n");
}

void PrintSlide(const SlideFigures& slide)
{
    if (!slide.loaded)
    {
        std::printf("slide %zu: does not load\n", slide.index);
        return;
    }
    std::printf("slide %zu \"%s\" (render target %ux%u: one copy of it %.2f ms, one clear "
                "%.2f ms)\n",
                slide.index, slide.name.c_str(), slide.renderTarget.width,
                slide.renderTarget.height, slide.copySeconds * 1000.0,
                slide.clearSeconds * 1000.0);
    PrintPlay("free", slide.free);
    PrintPlay("timed", slide.timed);
    // These widths repeat those of PrintObject and PrintCounts; change them together or the
    // columns drift apart.
    std::printf("    %-22s %6s %8s", "object", "share", "ms");
    for (const char* kind : kKindNames)
        std::printf(" %7s", kind);
    std::printf("   own techniques drawn bare, one picture copy: object / (bare + copy); its draw "
                "made again: again / (bare + copy)\n");
    for (const ObjectFigures& object : slide.objects)
        PrintObject(object, slide);
    // Pushes the finished slide out at once, so its figures are not lost in the buffer if a later
    // slide ends the process abruptly.
    std::fflush(stdout);
}
