/*
 * Serialises an effect description and its assembled shaders into one binary image. Write first
 * checks the shader count and the names that bindings and states refer to, then has
 * ConstantTable::Embed add a table to each shader, and only then runs the builder, whose lookups
 * rely on those checks. The builder fills three buffers in one walk: a body of names, types and
 * values, a table section holding offsets into that body, and resource records appended behind the
 * tables. Texture parameters and object states draw their ids from one counter, so the order of
 * the walk decides the numbering.
 */
#include "tools/effect-compiler/EffectWriter.h"
#include "tools/effect-compiler/ByteWriter.h"
#include "tools/effect-compiler/ConstantTable.h"

#include "document/platform/Platform.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kNoElement = 0xFFFFFFFF;
constexpr uint32_t kUsageShader = 0;    // the resource is a state's shader bytecode
constexpr uint32_t kUsageParameter = 1; // the resource names the parameter a state follows

// Builds the body (everything tables point into) and the tables section side by side. Body
// offsets count from the body's start, whose first DWORD is 0 so that offset 0 means "none".
class EffectBuilder
{
public:
    // Both arguments are held by reference and must outlive the builder.
    EffectBuilder(const EffectDescription& description,
                  const std::vector<std::vector<uint8_t>>& shaderCode)
        : m_description(description), m_shaderCode(shaderCode)
    {
        m_body.U32(0);
    }

    // Works once per builder: buffers and counters are members that are not reset, so a second
    // call would append to the first one's output.
    std::vector<uint8_t> Build()
    {
        m_tables.U32(static_cast<uint32_t>(m_description.parameters.size()));
        m_tables.U32(static_cast<uint32_t>(m_description.techniques.size()));
        m_tables.U32(0); // unused
        // The object count is known only after the walk has handed out the ids, so a zero holds
        // its place until PatchU32 fills it in.
        const uint32_t objectCountAt = m_tables.Size();
        m_tables.U32(0);
        for (const auto& parameter : m_description.parameters)
            WriteParameter(parameter);
        for (uint32_t t = 0; t < m_description.techniques.size(); ++t)
            WriteTechnique(t);
        // This is one past the highest id, so it counts the unused id 0 too: two texture
        // parameters and one shader state take ids 1 to 3, and 4 is written.
        m_tables.PatchU32(objectCountAt, m_nextObject);
        m_tables.U32(0); // no object data outside resources
        m_tables.U32(m_resourceCount);
        m_tables.Raw(m_resources.Bytes().data(), m_resources.Size());

        ByteWriter file;
        file.U32(EffectWriter::kTag);
        // A reader finds the tables from this size: they start 8 bytes (tag and size) plus this
        // many into the file.
        file.U32(m_body.Size());
        file.Raw(m_body.Bytes().data(), m_body.Size());
        file.Raw(m_tables.Bytes().data(), m_tables.Size());
        return file.Take();
    }

private:
    // Appends a length-prefixed string to the body and returns the offset of its length. The
    // length includes the terminating zero, so a name of 4 characters is stored with length 5; the
    // padding keeps the DWORDs that follow aligned.
    uint32_t Name(const std::string& text)
    {
        const uint32_t at = m_body.Size();
        m_body.U32(static_cast<uint32_t>(text.size() + 1));
        m_body.CString(text);
        m_body.PadTo4();
        return at;
    }

    uint32_t ParameterType(const EffectParameter& parameter)
    {
        // The name goes into the body before the record's offset is taken; written later, its
        // bytes would land in the middle of the type record.
        const uint32_t nameAt = Name(parameter.name);
        const uint32_t at = m_body.Size();
        m_body.U32(static_cast<uint32_t>(parameter.type));
        m_body.U32(static_cast<uint32_t>(parameter.cls));
        m_body.U32(nameAt);
        m_body.U32(0); // no semantic
        m_body.U32(parameter.elements);
        // Scalars and matrices take the rows-first branch below; an object's record ends after the
        // element count.
        if (parameter.cls == EffectClass::Vector)
        {
            m_body.U32(parameter.columns); // vectors store columns first
            m_body.U32(parameter.rows);
        }
        else if (parameter.cls != EffectClass::Object)
        {
            m_body.U32(parameter.rows);
            m_body.U32(parameter.columns);
        }
        return at;
    }

    // A texture's value is an object id, other values are the defaults as raw float bits. Since
    // Build writes parameters before techniques, textures get the lowest ids, in parameter order.
    uint32_t ParameterValue(const EffectParameter& parameter)
    {
        const uint32_t at = m_body.Size();
        if (parameter.IsTexture())
            m_body.U32(m_nextObject++);
        for (float value : parameter.defaults)
            m_body.U32(FloatBits(value));
        return at;
    }

    void WriteParameter(const EffectParameter& parameter)
    {
        m_tables.U32(ParameterType(parameter));
        m_tables.U32(ParameterValue(parameter));
        m_tables.U32(0); // flags
        m_tables.U32(0); // annotations
    }

    // Takes the index rather than the technique itself because resource records identify their
    // state by technique, pass and state number.
    void WriteTechnique(uint32_t techniqueIndex)
    {
        const EffectTechnique& technique = m_description.techniques[techniqueIndex];
        m_tables.U32(Name(technique.name));
        m_tables.U32(0); // annotations
        m_tables.U32(static_cast<uint32_t>(technique.passes.size()));
        for (uint32_t p = 0; p < technique.passes.size(); ++p)
        {
            const EffectPass& pass = technique.passes[p];
            m_tables.U32(Name(pass.name));
            m_tables.U32(0); // annotations
            m_tables.U32(static_cast<uint32_t>(pass.states.size()));
            for (uint32_t s = 0; s < pass.states.size(); ++s)
                WriteState(pass.states[s], techniqueIndex, p, s);
        }
    }

    // Follows the layout of ParameterType with name, semantic and element count all zero; the two
    // trailing ones are a scalar's rows and columns. Each state gets a record of its own, none is
    // shared.
    uint32_t StateType(EffectType type, EffectClass cls)
    {
        const uint32_t at = m_body.Size();
        m_body.U32(static_cast<uint32_t>(type));
        m_body.U32(static_cast<uint32_t>(cls));
        m_body.U32(0); // states are unnamed
        m_body.U32(0);
        m_body.U32(0);
        if (cls == EffectClass::Scalar)
        {
            m_body.U32(1);
            m_body.U32(1);
        }
        return at;
    }

    // States carry raw DWORDs typed INT: D3DX applies the value as it stands.
    void WriteState(const EffectState& state, uint32_t technique, uint32_t pass, uint32_t index)
    {
        m_tables.U32(state.operation);
        m_tables.U32(state.index);
        if (state.kind == StateValueKind::Number)
        {
            m_tables.U32(StateType(EffectType::Int, EffectClass::Scalar));
            // StateType has already appended its record, so the body's size is now exactly where
            // the value on the next line lands. Swapping these steps would make the offset point
            // at the type record.
            m_tables.U32(m_body.Size());
            m_body.U32(state.value);
            return;
        }
        // Whatever is neither a texture nor a vertex shader is taken for a pixel shader here, so a
        // new value kind needs a branch of its own before this point.
        const EffectType type = state.kind == StateValueKind::TextureParam ? EffectType::Texture
                                : state.kind == StateValueKind::VertexShader
                                    ? EffectType::VertexShader
                                    : EffectType::PixelShader;
        m_tables.U32(StateType(type, EffectClass::Object));
        m_tables.U32(m_body.Size());
        m_body.U32(m_nextObject++); // every object state has an id of its own
        if (state.kind == StateValueKind::TextureParam)
        {
            // The state's id differs from that of the texture parameter it uses; the link between
            // them is the parameter's name, stored with its terminating zero.
            AddResource(technique, pass, index, kUsageParameter, state.reference.c_str(),
                        state.reference.size() + 1);
            return;
        }
        const std::vector<uint8_t>& code = ShaderCode(state.reference);
        AddResource(technique, pass, index, kUsageShader, code.data(), code.size());
    }

    // Finds the code by the position of the first shader with this name, so m_shaderCode must run
    // parallel to the description's shaders. The name must exist: FindBrokenReference has to pass
    // first, or the index would lie past the end.
    const std::vector<uint8_t>& ShaderCode(const std::string& name) const
    {
        const auto& shaders = m_description.shaders;
        const auto found = std::find_if(shaders.begin(), shaders.end(),
                                        [&](const EffectShader& s) { return s.name == name; });
        return m_shaderCode[static_cast<size_t>(found - shaders.begin())];
    }

    // Records the size before padding: a 5-byte name is stored as size 5 but occupies 8 bytes, so
    // a reader has to round up to reach the next record. Two states that use the same shader each
    // get a full copy of its bytecode.
    void AddResource(uint32_t technique, uint32_t pass, uint32_t state, uint32_t usage,
                     const void* data, size_t size)
    {
        m_resources.U32(technique);
        m_resources.U32(pass);
        m_resources.U32(kNoElement);
        m_resources.U32(state);
        m_resources.U32(usage);
        m_resources.U32(static_cast<uint32_t>(size));
        m_resources.Raw(data, size);
        m_resources.PadTo4();
        ++m_resourceCount;
    }

    const EffectDescription& m_description;
    const std::vector<std::vector<uint8_t>>& m_shaderCode;
    ByteWriter m_body;
    ByteWriter m_tables;
    // Kept apart from the tables because records arise while states are being written, yet must
    // follow the complete tables and the resource count.
    ByteWriter m_resources;
    uint32_t m_resourceCount = 0;
    uint32_t m_nextObject = 1; // id 0 stays unused, as in the native compiler's output
};
// The parser guarantees these; a description built another way is checked before writing.
std::string FindBrokenReference(const EffectDescription& description, int& line)
{
    for (const auto& shader : description.shaders)
    {
        for (const auto& binding : shader.bindings)
        {
            const EffectParameter* parameter = description.FindParameter(binding.parameter);
            // Set ahead of the check so that a failure returns with its own line. When nothing is
            // broken it keeps the last line visited, which Write ignores.
            line = binding.line;
            if (!parameter || parameter->IsTexture())
                return "'" + binding.parameter + "' is not a float parameter";
        }
    }
    for (const auto& technique : description.techniques)
    {
        for (const auto& pass : technique.passes)
        {
            for (const auto& state : pass.states)
            {
                line = state.line;
                // Both lookups also run for number states, but each check below tests the kind
                // first, so their results then have no effect.
                const EffectParameter* parameter = description.FindParameter(state.reference);
                const EffectShader* shader = description.FindShader(state.reference);
                if (state.kind == StateValueKind::TextureParam &&
                    !(parameter && parameter->IsTexture()))
                    return "'" + state.reference + "' is not a texture parameter";
                if (state.kind == StateValueKind::VertexShader &&
                    !(shader && shader->kind == ShaderKind::Vertex))
                    return "'" + state.reference + "' is not a vertex shader";
                if (state.kind == StateValueKind::PixelShader &&
                    !(shader && shader->kind == ShaderKind::Pixel))
                    return "'" + state.reference + "' is not a pixel shader";
            }
        }
    }
    return std::string();
}
} // namespace

EffectWriteResult EffectWriter::Write(const EffectDescription& description,
                                      const std::vector<std::vector<uint8_t>>& shaderCode)
{
    if (shaderCode.size() != description.shaders.size())
        return {std::nullopt, "one assembled shader is needed per shader block", 0};
    int line = 0;
    const std::string broken = FindBrokenReference(description, line);
    if (!broken.empty())
        return {std::nullopt, broken, line};
    std::vector<std::vector<uint8_t>> withTables;
    for (size_t i = 0; i < shaderCode.size(); ++i)
    {
        std::string error;
        auto code = ConstantTable::Embed(shaderCode[i], description.shaders[i], description, error);
        if (!code)
            return {std::nullopt, error, description.shaders[i].line};
        // Appending in loop order keeps withTables[i] matched to description.shaders[i], which the
        // builder depends on.
        withTables.push_back(std::move(*code));
    }
    return {EffectBuilder(description, withTables).Build(), std::string(), 0};
}
