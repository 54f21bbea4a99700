// The frame benchmark: plays each slide of a scene document alone, full screen at the display's
// size, and prints its frame rate and, per drawn object, its share of the frame and what it asks
// of the device a frame; beside each object, the cost of its effects' techniques drawn bare as
// one full-screen quad each, and of one copy of the picture. Run under Wine on a display:
//
//     frame-benchmark.exe [--seconds S] [--warm-up W] [--slide N] [DOCUMENT]
//
// without DOCUMENT it plays the demo document it carries. A longer warm-up lets the particle
// systems grow to their full populations before the frames are counted. Speed is measured here, never tested.
#include "tests/benchmark/frame/FrameCounters.h"
#include "tests/benchmark/frame/FrameReport.h"
#include "tests/heap/CountedNew.h"

#include "document/device/CurrentDevice.h"
#include "document/holders/ComPtr.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "document/resources/DocumentSlot.h"
#include "show/layer/Layer.h"
#include "show/layer/ObjectDrawObserver.h"
#include "show/scene/CurrentUnit.h"
#include "show/slides/DocumentLoader.h"
#include "show/slides/SlideContainer.h"
#include "show/slides/SlideShow.h"
#include "show/view/PictureRect.h"
#include "show/view/ScreenView.h"
#include "show/view/ScreenViewDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

// Every allocation of the program's own code is counted: a steady frame should make none.
void NoteAllocation()
{
    CountCall(CallKind::kAllocation);
}

namespace
{
// The compiled effect the counters find the effects' shared table through.
constexpr int kCounterEffectResource = 300;
// Before each run that follows the first: the slide is playing already.
constexpr double kRunWarmUpSeconds = 1.0;
constexpr int kBareRepeats = 20;
// An object's draw made again this many times after its own, to time it warm.
constexpr int kAgainRepeats = 8;
constexpr const char* kBackgroundStage = "(target, background)";
constexpr const char* kPresentStage = "(borders, present)";

struct Options
{
    double seconds = 4.0;
    double warmUp = 1.0;
    int slide = -1;
    std::string document;
};

struct Unit
{
    HWND window = nullptr;
    DX_ComPtr<IDirect3D9> d3d;
    DX_ComPtr<IDirect3DDevice9> device;
    DX_ComPtr<IDirect3DQuery9> flushQuery;
    ScreenView view;
    UINT width = 0;
    UINT height = 0;
};

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Waits until the device has drawn everything asked of it so far.
void Flush(Unit& unit)
{
    if (!unit.flushQuery)
        return;
    unit.flushQuery->Issue(D3DISSUE_END);
    while (unit.flushQuery->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE)
    {
    }
}

// The mean time of one call of draw, each call alone between two flushes. Drawn in a row, an
// opaque draw over the whole target would hide the ones before it, which the software
// rasteriser then skips, and the mean would be of a fraction of them.
template <class Draw>
double TimeEachAlone(Unit& unit, int repeats, Draw draw)
{
    double seconds = 0.0;
    for (int repeat = 0; repeat < repeats; ++repeat)
    {
        Flush(unit);
        const double start = Now();
        draw();
        Flush(unit);
        seconds += Now() - start;
    }
    return seconds / repeats;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc)
            options.seconds = std::atof(argv[++i]);
        else if (argument == "--warm-up" && i + 1 < argc)
            options.warmUp = std::atof(argv[++i]);
        else if (argument == "--slide" && i + 1 < argc)
            options.slide = std::atoi(argv[++i]);
        else if (!argument.empty() && argument[0] != '-')
            options.document = argument;
        else
            return false;
    }
    return options.seconds > 0.0 && options.warmUp >= 0.0;
}

bool CreateUnit(Unit& unit)
{
    unit.width = static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN));
    unit.height = static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN));
    unit.window = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"Quorrix frame benchmark",
                                  WS_POPUP | WS_VISIBLE, 0, 0, static_cast<int>(unit.width),
                                  static_cast<int>(unit.height), nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    unit.d3d = DX_ComPtr<IDirect3D9>(Direct3DCreate9(D3D_SDK_VERSION));
    if (!unit.window || !unit.d3d)
        return false;
    D3DDISPLAYMODE mode = {};
    unit.d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    D3DPRESENT_PARAMETERS params = {};
    params.BackBufferWidth = mode.Width;
    params.BackBufferHeight = mode.Height;
    params.BackBufferFormat = mode.Format;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = unit.window;
    params.Windowed = FALSE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.FullScreen_RefreshRateInHz = mode.RefreshRate;
    // As fast as it draws: the display here has no refresh to wait for.
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (FAILED(unit.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, unit.window,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &unit.device)))
        return false;
    unit.width = mode.Width;
    unit.height = mode.Height;
    unit.device->CreateQuery(D3DQUERYTYPE_EVENT, &unit.flushQuery);
    return true;
}

// The published context a unit's document loads and draws in, as the saver sets it.
void MakeUnitCurrent(Unit& unit)
{
    SetCurrentDevice(unit.device.Get());
    CurrentUnitContext& context = GetCurrentUnit();
    context.backBufferWidth = unit.width;
    context.backBufferHeight = unit.height;
    context.renderTargetFactor = CurrentUnitContext::kRenderTargetFactor;
    CurrentViewSlot::Set(&unit.view);
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

HRESULT LoadDocument(const Options& options, LoadedDocument& document)
{
    if (options.document.empty())
        return LoadDocumentFromResource(document);
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(options.document, bytes))
        return kErrMediaNotFound;
    return ReadDocument(bytes.data(), bytes.size(), document);
}

// The show with slide `index` alone, built for the unit's screen as the saver builds it.
bool LoadSlideAlone(const Options& options, size_t index, LoadedDocument& document)
{
    if (FAILED(LoadDocument(options, document)) || index >= document.show->Slides().size())
        return false;
    SlideList& slides = document.show->Slides();
    const QN_SafePtr<QN_SlideContainer> kept = slides[index];
    slides.assign(1, kept);
    kept->Build();
    kept->SetPicturePosition(kPictureFill);
    return true;
}

// Times each object between two flushes, with what it asked of the device.
class ObjectTimer : public ObjectDrawObserver
{
public:
    ObjectTimer(Unit& unit, std::vector<ObjectFigures>& objects) : m_unit(unit), m_objects(objects)
    {
    }

    // Objects are timed only while on: the warm-up's frames do not count.
    void SetOn(bool on) { m_on = on; }
    // From now on each object's draw is made again after its own, for its steady cost, instead
    // of timing its own.
    void DrawAgainOn(QN_2D_Light& layer) { m_againLayer = &layer; }

    // A stage of the frame that no object draws in, timed from now to the next object or
    // stage, or to StageEnds.
    void StageBegins(const char* stage)
    {
        StageEnds();
        if (!m_on || m_againLayer)
            return;
        m_current = &FiguresOf(nullptr, stage);
        Flush(m_unit);
        m_counts = CountedCalls();
        m_start = Now();
    }

    void StageEnds()
    {
        if (!m_current)
            return;
        Flush(m_unit);
        m_current->seconds += Now() - m_start;
        m_current->counts += CountedCalls() - m_counts;
        m_current = nullptr;
    }

    void BeforeObject(const QVI_RenderObj& object) override
    {
        StageEnds();
        if (!m_on || m_againLayer)
            return;
        m_current = &FiguresOf(&object, nullptr);
        Flush(m_unit);
        NoteTechniquesInto(&m_current->techniques);
        m_counts = CountedCalls();
        m_start = Now();
    }

    void AfterObject(QVI_RenderObj& object) override
    {
        if (m_on && m_againLayer)
            DrawAgain(object);
        if (!m_on || m_againLayer || !m_current)
            return;
        StageEnds();
        NoteTechniquesInto(nullptr);
    }

private:
    void DrawAgain(QVI_RenderObj& object)
    {
        if (!object.Enabled())
            return;
        ObjectFigures& figures = FiguresOf(&object, nullptr);
        figures.againSeconds += kAgainRepeats * TimeEachAlone(m_unit, kAgainRepeats, [&] {
            object.Draw(*m_againLayer);
        });
        figures.againDraws += kAgainRepeats;
    }

    // An object's figures, or a stage's (no object) by its name. The first frame an object draws
    // in makes its figures, which are not the frame's allocations.
    ObjectFigures& FiguresOf(const QVI_RenderObj* object, const char* stage)
    {
        for (ObjectFigures& figures : m_objects)
        {
            if (figures.object == object && (object || figures.name == stage))
                return figures;
        }
        const BenchmarkOwnAllocations own;
        m_objects.push_back(ObjectFigures{object, object ? ObjectName(*object) : stage});
        m_objects.back().techniques.reserve(16);
        return m_objects.back();
    }

    Unit& m_unit;
    std::vector<ObjectFigures>& m_objects;
    ObjectFigures* m_current = nullptr;
    CallCounts m_counts;
    double m_start = 0.0;
    bool m_on = false;
    QN_2D_Light* m_againLayer = nullptr;
};

// The stages of a frame that are no object's are timed as the objects are, when there is a
// timer: the render-target push and the background up to the first object, and the present.
void DrawFrame(Unit& unit, QN_SlideShow_Light& show, double appTime, ObjectTimer* timer)
{
    show.Update(static_cast<float>(appTime));
    if (SUCCEEDED(unit.device->BeginScene()))
    {
        if (timer)
            timer->StageBegins(kBackgroundStage);
        show.Render(false);
        if (timer)
            timer->StageBegins(kPresentStage);
        unit.device->EndScene();
    }
    unit.device->Present(nullptr, nullptr, nullptr, nullptr);
    if (timer)
        timer->StageEnds();
}

// Plays frames until `seconds` have passed after `warmUp` seconds, noting each measured frame
// (and turning the timer on, when there is one, for them).
void PlayFrames(Unit& unit, QN_SlideShow_Light& show, double warmUp, double seconds,
                double& appTime, PlayFigures& figures, ObjectTimer* timer)
{
    const double start = Now();
    double last = start;
    while (last - start < warmUp + seconds)
    {
        const CallCounts before = CountedCalls();
        DrawFrame(unit, show, appTime, timer);
        const double now = Now();
        appTime += now - last;
        if (last - start >= warmUp)
            figures.AddFrame(now - last, last - start - warmUp, CountedCalls() - before);
        last = now;
        if (timer)
            timer->SetOn(last - start >= warmUp);
    }
    if (timer)
        timer->SetOn(false);
}

// One full-screen quad over the target, drawn with each pass of the technique.
double TimeBareTechnique(Unit& unit, const SurfaceSize& size, const EffectTechnique& technique)
{
    struct Vertex
    {
        float x, y, z, rhw, u, v;
    };
    const float w = static_cast<float>(size.width) - 0.5f;
    const float h = static_cast<float>(size.height) - 0.5f;
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0, 0},
                            {w, -0.5f, 0, 1, 1, 0},
                            {-0.5f, h, 0, 1, 0, 1},
                            {w, h, 0, 1, 1, 1}};
    IDirect3DDevice9* device = unit.device.Get();
    ID3DXEffect* effect = technique.first;
    effect->SetTechnique(technique.second);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    bool begun = true;
    const double seconds = TimeEachAlone(unit, kBareRepeats, [&] {
        UINT passes = 0;
        begun = begun && SUCCEEDED(effect->Begin(&passes, 0));
        if (!begun)
            return;
        for (UINT pass = 0; pass < passes; ++pass)
        {
            effect->BeginPass(pass);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
            effect->EndPass();
        }
        effect->End();
    });
    return begun ? seconds : 0.0;
}

// One copy of the whole render target into another of its size.
double TimePictureCopy(Unit& unit, const SurfaceSize& size)
{
    IDirect3DDevice9* device = unit.device.Get();
    DX_ComPtr<IDirect3DSurface9> from;
    DX_ComPtr<IDirect3DSurface9> to;
    if (FAILED(device->CreateRenderTarget(size.width, size.height, D3DFMT_A8R8G8B8,
                                          D3DMULTISAMPLE_NONE, 0, FALSE, &from, nullptr)) ||
        FAILED(device->CreateRenderTarget(size.width, size.height, D3DFMT_A8R8G8B8,
                                          D3DMULTISAMPLE_NONE, 0, FALSE, &to, nullptr)))
        return 0.0;
    return TimeEachAlone(unit, kBareRepeats, [&] {
        device->StretchRect(from.Get(), nullptr, to.Get(), nullptr, D3DTEXF_NONE);
    });
}

// The layer's render-target size, which its objects' passes draw at: the largest multiple of
// the back buffer whose pair it holds (the back buffer without one).
SurfaceSize LayerTargetSize(const Unit& unit, const QN_2D_Light& layer)
{
    const uint64_t pixels = layer.RenderTargetBytes() / 8;
    for (uint32_t n = CurrentUnitContext::kRenderTargetFactor; n > 1; --n)
    {
        if (pixels == uint64_t{n} * n * unit.width * unit.height)
            return {n * unit.width, n * unit.height};
    }
    return {unit.width, unit.height};
}

// The bare techniques, and a clear, drawn into a target of the layer's target size.
void TimeBareTechniques(Unit& unit, SlideFigures& slide)
{
    IDirect3DDevice9* device = unit.device.Get();
    DX_ComPtr<IDirect3DTexture9> target;
    DX_ComPtr<IDirect3DSurface9> surface;
    DX_ComPtr<IDirect3DSurface9> backBuffer;
    DX_ComPtr<IDirect3DSurface9> depth;
    device->GetDepthStencilSurface(&depth);
    if (FAILED(device->CreateTexture(slide.renderTarget.width, slide.renderTarget.height, 1,
                                     D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     &target, nullptr)) ||
        FAILED(target->GetSurfaceLevel(0, &surface)) ||
        FAILED(device->GetRenderTarget(0, &backBuffer)) || FAILED(device->BeginScene()))
        return;
    // As the layer's passes draw: no depth surface, which would be smaller than the target.
    device->SetRenderTarget(0, surface.Get());
    device->SetDepthStencilSurface(nullptr);
    for (ObjectFigures& object : slide.objects)
    {
        for (const EffectTechnique& technique : object.techniques)
            object.bareSeconds += TimeBareTechnique(unit, slide.renderTarget, technique);
    }
    slide.clearSeconds = TimeEachAlone(unit, kBareRepeats, [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0);
    });
    device->EndScene();
    device->SetRenderTarget(0, backBuffer.Get());
    device->SetDepthStencilSurface(depth.Get());
}

SlideFigures MeasureSlide(Unit& unit, const Options& options, size_t index)
{
    SlideFigures slide;
    slide.index = index;
    LoadedDocument document;
    if (!LoadSlideAlone(options, index, document))
        return slide;
    QN_SlideShow_Light& show = *document.show;
    slide.name = SlideName(*show.Slides()[0]);
    double appTime = 0.0;
    PlayFrames(unit, show, options.warmUp, options.seconds, appTime, slide.free, nullptr);
    ObjectTimer timer(unit, slide.objects);
    ObjectDrawObserver::Set(&timer);
    PlayFrames(unit, show, kRunWarmUpSeconds, options.seconds, appTime, slide.timed, &timer);
    PlayFigures again;
    timer.DrawAgainOn(*show.Slides()[0]->Layer());
    PlayFrames(unit, show, kRunWarmUpSeconds, options.seconds / 2.0, appTime, again, &timer);
    ObjectDrawObserver::Set(nullptr);
    slide.renderTarget = LayerTargetSize(unit, *show.Slides()[0]->Layer());
    TimeBareTechniques(unit, slide);
    slide.copySeconds = TimePictureCopy(unit, slide.renderTarget);
    slide.loaded = true;
    document.show.reset();
    document.manager.reset();
    return slide;
}

bool InstallCounters(Unit& unit)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kCounterEffectResource),
                                MAKEINTRESOURCEW(10));
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data && InstallCallCounters(unit.device.Get(), data, SizeofResource(nullptr, found));
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: frame-benchmark [--seconds S] [--warm-up W] [--slide N] [DOCUMENT]\n");
        return 2;
    }
    Unit unit;
    if (!CreateUnit(unit) || !InstallCounters(unit))
    {
        std::fprintf(stderr, "no full-screen device with counters here\n");
        return 1;
    }
    MakeUnitCurrent(unit);
    LoadedDocument probe;
    if (FAILED(LoadDocument(options, probe)))
    {
        std::fprintf(stderr, "the document does not load\n");
        return 1;
    }
    const size_t slides = probe.show->Slides().size();
    probe.show.reset();
    probe.manager.reset();
    PrintHeader(unit.width, unit.height, options.warmUp, options.seconds, kAgainRepeats);
    for (size_t i = 0; i < slides; ++i)
    {
        if (options.slide < 0 || static_cast<size_t>(options.slide) == i)
            PrintSlide(MeasureSlide(unit, options, i));
    }
    RemoveDeviceCounters(unit.device.Get());
    CurrentViewSlot::Set(nullptr);
    SetCurrentDevice(nullptr);
    return 0;
}
