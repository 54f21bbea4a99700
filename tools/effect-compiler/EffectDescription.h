// What an effect description says, after parsing: the parameters, the shaders in D3D9 shader
// assembly with the parameters their constant table binds, and the techniques with their passes
// and states. The binary writer turns this, plus the assembled shaders, into a compiled effect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// D3DXPARAMETER_CLASS and D3DXPARAMETER_TYPE values, as the compiled effect stores them.
enum class EffectClass : uint32_t
{
    Scalar = 0,
    Vector = 1,
    MatrixRows = 2,
    MatrixColumns = 3,
    Object = 4,
};

enum class EffectType : uint32_t
{
    Int = 2,
    Float = 3,
    Texture = 5,
    PixelShader = 15,
    VertexShader = 16,
};

enum class ShaderKind
{
    Vertex,
    Pixel,
};

struct EffectParameter
{
    std::string name;
    EffectClass cls = EffectClass::Scalar;
    EffectType type = EffectType::Float;
    uint32_t rows = 1;           // 0 for textures
    uint32_t columns = 1;        // 0 for textures
    uint32_t elements = 0;       // 0: not an array
    std::vector<float> defaults; // rows x columns x max(1, elements) values, row by row
    int line = 0;

    bool IsTexture() const { return type == EffectType::Texture; }
    // Float4 registers one element takes: a matrix is uploaded column by column.
    uint32_t RegistersPerElement() const { return cls == EffectClass::MatrixRows ? columns : 1; }
};

// One constant-table entry: the parameter a shader reads from float registers c<first>...
struct ShaderBinding
{
    std::string parameter;
    uint32_t firstRegister = 0;
    int line = 0;
};

struct EffectShader
{
    std::string name;
    ShaderKind kind = ShaderKind::Pixel;
    std::vector<ShaderBinding> bindings;
    std::string assembly; // the D3D9 shader assembly text, version line included
    int line = 0;         // of the shader's header
    int assemblyLine = 0; // of the first assembly line, for the assembler's messages
};

enum class StateValueKind
{
    Number,       // a DWORD
    TextureParam, // the name of a texture parameter
    VertexShader, // the name of a vertex shader block
    PixelShader,  // the name of a pixel shader block
};

struct EffectState
{
    uint32_t operation = 0; // index into D3DX's state table
    uint32_t index = 0;     // texture stage or sampler; 0 for render states
    StateValueKind kind = StateValueKind::Number;
    uint32_t value = 0;    // for Number
    std::string reference; // for the others
    int line = 0;
};

struct EffectPass
{
    std::string name;
    std::vector<EffectState> states;
    int line = 0;
};

struct EffectTechnique
{
    std::string name;
    std::vector<EffectPass> passes;
    int line = 0;
};

struct EffectDescription
{
    std::vector<EffectParameter> parameters;
    std::vector<EffectShader> shaders;
    std::vector<EffectTechnique> techniques;

    const EffectParameter* FindParameter(const std::string& name) const;
    const EffectShader* FindShader(const std::string& name) const;
};
