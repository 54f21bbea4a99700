// What a frame asks of the device, counted by kind: the frame benchmark's counters. Installing
// them routes the device's draw, target, copy and creation calls, the textures' and surfaces'
// locks and the effects' passes through counting stubs that then call the real method; the
// effects' Begin also notes the technique each effect draws with, so the benchmark can draw it
// bare afterwards. One set of counters in the process, installed for the benchmark's run.
#pragma once

#include "document/platform/Platform.h"

#include <d3dx9.h>

#include <cstdint>
#include <utility>
#include <vector>

enum class CallKind : int
{
    kDraw,
    kPass,
    kTargetSwitch,
    kClear,
    kSurfaceCopy,
    kTextureLock,
    kBufferLock,
    kResourceMade,
    kAllocation,
    kCount
};

struct CallCounts
{
    int64_t values[static_cast<int>(CallKind::kCount)] = {};

    int64_t& operator[](CallKind kind) { return values[static_cast<int>(kind)]; }
    int64_t operator[](CallKind kind) const { return values[static_cast<int>(kind)]; }
    CallCounts operator-(const CallCounts& earlier) const;
    CallCounts& operator+=(const CallCounts& other);
};

// An effect and the technique it was begun with.
using EffectTechnique = std::pair<ID3DXEffect*, D3DXHANDLE>;

// The counts so far (they only grow).
const CallCounts& CountedCalls();
// Counts one call of a kind (the benchmark's own operator new counts allocations).
void CountCall(CallKind kind);

// While one lives, allocations are the benchmark's own bookkeeping (its figures, the techniques
// it notes) and are not counted: the counts are the program's alone.
class BenchmarkOwnAllocations
{
public:
    BenchmarkOwnAllocations();
    ~BenchmarkOwnAllocations();
    BenchmarkOwnAllocations(const BenchmarkOwnAllocations&) = delete;
    BenchmarkOwnAllocations& operator=(const BenchmarkOwnAllocations&) = delete;
};
// Effects begun from now on add their technique to list, each once, until another list (or
// null) is named.
void NoteTechniquesInto(std::vector<EffectTechnique>* list);

// Routes the calls through the counters: the device's by a table of its own, the shared
// tables of textures, surfaces, vertex and index buffers and effects (found through objects
// made here, the effect from the given compiled effect) by patching them in place. False when
// an object to find a table through could not be made.
bool InstallCallCounters(IDirect3DDevice9* device, const void* effectData, uint32_t effectSize);
// The device's own table back; the shared tables keep counting (the process ends soon after).
void RemoveDeviceCounters(IDirect3DDevice9* device);
