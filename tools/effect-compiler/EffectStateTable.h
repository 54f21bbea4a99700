// The states a pass may set, by the names D3D9 gives them, with their operation numbers in
// D3DX's state table and the words their values may be written with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class StateGroup
{
    Render,       // no index
    TextureStage, // index = stage
    Texture,      // index = sampler; value = a texture parameter
    Sampler,      // index = sampler
    VertexShader, // value = a vertex shader block
    PixelShader,  // value = a pixel shader block
};

// Which D3D9 enumeration a state's value words come from; every state also takes a number.
enum class StateWords
{
    Number,
    Bool,
    ZBuffer,
    Cull,
    Blend,
    BlendOp,
    Compare,
    Address,
    Filter,
    TextureOp,
    TextureArg,
};

struct StateInfo
{
    uint32_t operation = 0;
    StateGroup group = StateGroup::Render;
    StateWords words = StateWords::Number;
};

class EffectStateTable
{
public:
    // Names compare without regard to case, as in effect files.
    static std::optional<StateInfo> Find(const std::string& name);
    static std::optional<uint32_t> FindValue(StateWords words, const std::string& word);
};
