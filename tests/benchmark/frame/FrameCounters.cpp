/*
 * Counts Direct3D calls by swapping entries in COM method tables for stubs that add to one running
 * total and then call the saved original. The resource and effect tables are patched in place and
 * stay so; the device is instead pointed at a private, patched copy of its table, which can be
 * taken off again. It is switched over last, so the objects made to find the other tables do not
 * count as resources made. A caller measures a stretch of work by subtracting two snapshots of the
 * total.
 */
#include "tests/benchmark/frame/FrameCounters.h"

#include "document/holders/ComPtr.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
// The device's table as the extended interface has it (the plain one is its first 119 slots).
constexpr size_t kDeviceExMethods = 134;
// Room for every method routed through a counting stub.
constexpr int kMaxHooks = 48;

CallCounts g_counts;
// How many BenchmarkOwnAllocations live.
int g_ownAllocations = 0;
// The replaced methods by hook number. Two routes sharing a number would overwrite each other
// here, and one stub would call the other's method.
void* g_originals[kMaxHooks] = {};
int g_nextHook = 0;
std::vector<EffectTechnique>* g_begun = nullptr;
void** g_deviceOwnTable = nullptr;
// The device points into this storage while its counters are on, so the vector must not be resized
// or cleared then.
std::vector<void*> g_deviceTable;

// The slot of a virtual method in its interface's table. mingw-w64's g++ follows the Itanium
// C++ ABI, which stores a pointer to a virtual member as 1 + the slot's byte offset.
template <class Method>
size_t SlotOf(Method method)
{
    struct Raw
    {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof(Method) == sizeof(Raw), "not an Itanium member pointer");
    std::memcpy(&raw, &method, sizeof raw);
    // In a 32-bit build slot 3 lies at byte 12 and is stored as 13, so (13 - 1) / 4 gives 3 back.
    return (raw.pointer - 1) / sizeof(void*);
}

// A stub of a method's own signature: counts its kind, then calls the method it replaced.
template <class Method>
struct CountingStub;

template <class R, class T, class... A>
struct CountingStub<R (__stdcall T::*)(A...)>
{
    // The hook is a template argument because a call through the table brings nothing but the
    // object and its arguments: the function itself has to know its original.
    template <int Hook, CallKind kind>
    static R __stdcall Call(T* self, A... args)
    {
        ++g_counts[kind];
        return reinterpret_cast<R(__stdcall*)(T*, A...)>(g_originals[Hook])(self, args...);
    }
};

// Puts the counting stub of Method in its slot of table, keeping the method it replaces.
template <auto Method, int Hook, CallKind kind>
void Route(void** table)
{
    static_assert(Hook < kMaxHooks, "more hooks than room");
    const size_t slot = SlotOf(Method);
    // Saved before the slot is overwritten. Routing one table twice would save the stub as its own
    // original, and a call would recurse without end.
    g_originals[Hook] = table[slot];
    table[slot] = reinterpret_cast<void*>(
        &CountingStub<decltype(Method)>::template Call<Hook, kind>);
}

HRESULT __stdcall BeginEffect(ID3DXEffect* effect, UINT* passes, DWORD flags);
constexpr int kBeginHook = kMaxHooks - 1;

// Written by hand because it needs the effect itself: it notes the technique about to begin, once
// per list, and adds to no call count.
HRESULT __stdcall BeginEffect(ID3DXEffect* effect, UINT* passes, DWORD flags)
{
    const EffectTechnique begun(effect, effect->GetCurrentTechnique());
    if (g_begun && std::find(g_begun->begin(), g_begun->end(), begun) == g_begun->end())
    {
        const BenchmarkOwnAllocations own;
        g_begun->push_back(begun);
    }
    using Begin = HRESULT(__stdcall*)(ID3DXEffect*, UINT*, DWORD);
    return reinterpret_cast<Begin>(g_originals[kBeginHook])(effect, passes, flags);
}

// A COM object starts with the pointer to its method table; the reference lets a caller replace
// that pointer as well as read it.
void**& TableOf(void* object)
{
    return *static_cast<void***>(object);
}

// Makes a shared table writable for the patch; false when the system refuses.
bool Unprotect(void** table, size_t slots)
{
    DWORD old = 0;
    return VirtualProtect(table, slots * sizeof(void*), PAGE_EXECUTE_READWRITE, &old) != 0;
}

// Hooks 23 to 27 belong to the other tables, so a new number must be free across all the routes
// and below kBeginHook.
void RouteDevice(void** table)
{
    using D = IDirect3DDevice9;
    Route<&D::DrawPrimitive, 0, CallKind::kDraw>(table);
    Route<&D::DrawIndexedPrimitive, 1, CallKind::kDraw>(table);
    Route<&D::DrawPrimitiveUP, 2, CallKind::kDraw>(table);
    Route<&D::DrawIndexedPrimitiveUP, 3, CallKind::kDraw>(table);
    Route<&D::SetRenderTarget, 4, CallKind::kTargetSwitch>(table);
    Route<&D::StretchRect, 5, CallKind::kSurfaceCopy>(table);
    Route<&D::UpdateSurface, 6, CallKind::kSurfaceCopy>(table);
    Route<&D::UpdateTexture, 7, CallKind::kSurfaceCopy>(table);
    Route<&D::GetRenderTargetData, 8, CallKind::kSurfaceCopy>(table);
    Route<&D::GetFrontBufferData, 9, CallKind::kSurfaceCopy>(table);
    Route<&D::CreateTexture, 10, CallKind::kResourceMade>(table);
    Route<&D::CreateVolumeTexture, 11, CallKind::kResourceMade>(table);
    Route<&D::CreateCubeTexture, 12, CallKind::kResourceMade>(table);
    Route<&D::CreateVertexBuffer, 13, CallKind::kResourceMade>(table);
    Route<&D::CreateIndexBuffer, 14, CallKind::kResourceMade>(table);
    Route<&D::CreateRenderTarget, 15, CallKind::kResourceMade>(table);
    Route<&D::CreateDepthStencilSurface, 16, CallKind::kResourceMade>(table);
    Route<&D::CreateOffscreenPlainSurface, 17, CallKind::kResourceMade>(table);
    Route<&D::CreateStateBlock, 18, CallKind::kResourceMade>(table);
    Route<&D::CreateVertexDeclaration, 19, CallKind::kResourceMade>(table);
    Route<&D::CreateVertexShader, 20, CallKind::kResourceMade>(table);
    Route<&D::CreatePixelShader, 21, CallKind::kResourceMade>(table);
    Route<&D::CreateQuery, 22, CallKind::kResourceMade>(table);
    Route<&D::Clear, 28, CallKind::kClear>(table);
}

// Makes small throwaway objects just to reach their tables. Objects of one class share a table, so
// the patches outlast these and reach later ones. Every table is made writable before the first is
// routed, so a failure here leaves none patched.
bool RouteResourceTables(IDirect3DDevice9* device)
{
    DX_ComPtr<IDirect3DTexture9> texture;
    DX_ComPtr<IDirect3DSurface9> surface;
    DX_ComPtr<IDirect3DVertexBuffer9> vertices;
    DX_ComPtr<IDirect3DIndexBuffer9> indices;
    if (FAILED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr)) ||
        FAILED(texture->GetSurfaceLevel(0, &surface)) ||
        FAILED(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr)) ||
        FAILED(device->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices,
                                         nullptr)))
        return false;
    void** textureTable = TableOf(texture.Get());
    void** surfaceTable = TableOf(surface.Get());
    void** vertexTable = TableOf(vertices.Get());
    void** indexTable = TableOf(indices.Get());
    // Every table ends before slot 32 (the texture's, the longest, has 22).
    if (!Unprotect(textureTable, 32) || !Unprotect(surfaceTable, 32) ||
        !Unprotect(vertexTable, 32) || !Unprotect(indexTable, 32))
        return false;
    Route<&IDirect3DTexture9::LockRect, 23, CallKind::kTextureLock>(textureTable);
    Route<&IDirect3DSurface9::LockRect, 24, CallKind::kTextureLock>(surfaceTable);
    Route<&IDirect3DVertexBuffer9::Lock, 25, CallKind::kBufferLock>(vertexTable);
    Route<&IDirect3DIndexBuffer9::Lock, 26, CallKind::kBufferLock>(indexTable);
    return true;
}

bool RouteEffectTable(IDirect3DDevice9* device, const void* effectData, uint32_t effectSize)
{
    DX_ComPtr<ID3DXEffect> effect;
    if (FAILED(D3DXCreateEffect(device, effectData, effectSize, nullptr, nullptr, 0, nullptr,
                                &effect, nullptr)))
        return false;
    void** table = TableOf(effect.Get());
    // BeginPass directly follows Begin in the interface, so eight slots from Begin cover both
    // patches.
    const size_t beginSlot = SlotOf(&ID3DXEffect::Begin);
    if (!Unprotect(table, beginSlot + 8))
        return false;
    Route<&ID3DXEffect::BeginPass, 27, CallKind::kPass>(table);
    g_originals[kBeginHook] = table[beginSlot];
    table[beginSlot] = reinterpret_cast<void*>(&BeginEffect);
    return true;
}
} // namespace

CallCounts CallCounts::operator-(const CallCounts& earlier) const
{
    CallCounts difference;
    for (int i = 0; i < static_cast<int>(CallKind::kCount); ++i)
        difference.values[i] = values[i] - earlier.values[i];
    return difference;
}

CallCounts& CallCounts::operator+=(const CallCounts& other)
{
    for (int i = 0; i < static_cast<int>(CallKind::kCount); ++i)
        values[i] += other.values[i];
    return *this;
}

// Refers to the live total: copy it to keep a snapshot.
const CallCounts& CountedCalls()
{
    return g_counts;
}

void CountCall(CallKind kind)
{
    // A live BenchmarkOwnAllocations holds back allocations alone; the other kinds still count.
    if (kind != CallKind::kAllocation || g_ownAllocations == 0)
        ++g_counts[kind];
}

BenchmarkOwnAllocations::BenchmarkOwnAllocations()
{
    // A count rather than a flag, so that these can nest: with two alive, ending the inner one
    // leaves 1 and allocations stay uncounted.
    ++g_ownAllocations;
}

BenchmarkOwnAllocations::~BenchmarkOwnAllocations()
{
    --g_ownAllocations;
}

// The list stays the caller's and must outlive the noting; null ends it.
void NoteTechniquesInto(std::vector<EffectTechnique>* list)
{
    g_begun = list;
}

// On failure the device keeps its own table, though the resource tables may already be routed.
bool InstallCallCounters(IDirect3DDevice9* device, const void* effectData, uint32_t effectSize)
{
    if (!RouteResourceTables(device) || !RouteEffectTable(device, effectData, effectSize))
        return false;
    g_deviceOwnTable = TableOf(device);
    g_deviceTable.assign(g_deviceOwnTable, g_deviceOwnTable + kDeviceExMethods);
    RouteDevice(g_deviceTable.data());
    TableOf(device) = g_deviceTable.data();
    return true;
}

// Undoes the device's part alone, and does nothing when installation did not get as far as the
// device.
void RemoveDeviceCounters(IDirect3DDevice9* device)
{
    if (g_deviceOwnTable)
        TableOf(device) = g_deviceOwnTable;
}
