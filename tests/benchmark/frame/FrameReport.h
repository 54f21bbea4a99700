// The frame benchmark's figures and their printing: per slide the frame rate, its slowest
// second and what a frame asks of the device; per object its share of a timed frame, its
// counts a frame and the cost of its techniques drawn bare.
#pragma once

#include "tests/benchmark/frame/FrameCounters.h"

#include "show/view/ScreenViewDevice.h"

#include <cstddef>
#include <string>
#include <vector>

class QVI_RenderObj;
class QN_SlideContainer;

// The frames of one run of a slide.
struct PlayFigures
{
    // A frame that took `seconds`, starting `at` seconds into the measured run.
    void AddFrame(double seconds, double at, const CallCounts& counts);

    int64_t frames = 0;
    double seconds = 0.0;
    double slowestFrame = 0.0;
    // Frames begun in each whole second of the run.
    std::vector<int64_t> framesPerSecond;
    CallCounts counts;
    // The most of each kind any one frame asked for.
    CallCounts mostInAFrame;
};

struct ObjectFigures
{
    const QVI_RenderObj* object = nullptr;
    std::string name;
    double seconds = 0.0;
    CallCounts counts;
    std::vector<EffectTechnique> techniques;
    // One frame's worth of its techniques drawn bare over the target.
    double bareSeconds = 0.0;
    // Its draws made again, one after another between two flushes, in frames of their own:
    // what a draw costs once the device is busy with it, without the wait of a flush.
    double againSeconds = 0.0;
    int64_t againDraws = 0;
};

struct SlideFigures
{
    size_t index = 0;
    std::string name;
    bool loaded = false;
    // Played freely, then with a flush around each object to time it.
    PlayFigures free;
    PlayFigures timed;
    std::vector<ObjectFigures> objects;
    SurfaceSize renderTarget;
    double copySeconds = 0.0;
    double clearSeconds = 0.0;
};

// The scene object's class, or the runtime object's when it has none.
std::string ObjectName(const QVI_RenderObj& object);
std::string SlideName(const QN_SlideContainer& slide);

void PrintHeader(unsigned width, unsigned height, double warmUp, double seconds, int againRepeats);
void PrintSlide(const SlideFigures& slide);
