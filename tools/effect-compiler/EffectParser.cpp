/*
 * Turns the text of an effect description into parameters, shaders and techniques, or into a
 * single message with file and line. The text is cut into numbered lines, and a reader walks them
 * with one shared cursor; each block reader consumes its lines up to the closing word before the
 * top level goes on. Parameters and shaders may be used before they are declared, as those names
 * are checked once everything is read. State blocks are copied into a pass on the spot and so must
 * stand above it. A failure travels up as false and ends the run.
 */
#include "tools/effect-compiler/EffectParser.h"
#include "tools/effect-compiler/EffectStateTable.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t kMaxElements = 1024;   // an array larger than this is a typing slip
constexpr uint32_t kFloatRegisters = 256; // c0-c255, the most any shader model offers
constexpr uint32_t kMaxStateIndex = 15;   // texture stages and samplers 0-15

// The number counts from 1 and travels with the text, so that blocks, bindings and states can
// remember where they came from for later messages.
struct Line
{
    int number = 0;
    std::string text;
};

using Tokens = std::vector<std::string>;

// The result has at least one line, even for an empty text, which lets the reader use the last
// line's number without a test. "a\nb\n" gives two lines, not three.
std::vector<Line> SplitLines(const std::string& text)
{
    std::vector<Line> lines;
    size_t start = 0;
    int number = 1;
    do
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops the carriage return of a CRLF line end, which would otherwise end up in the
        // assembly text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back({number++, std::move(line)});
        start = end + 1;
    } while (start < text.size()); // a final line end starts no line of its own
    return lines;
}

bool IsPunctuation(char c)
{
    return c == '=' || c == '[' || c == ']' || c == ',';
}

// The cast matters: isspace is undefined for negative values, which a plain char can hold for
// bytes above 127.
bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Words, numbers and the punctuation = [ ] , of one line; '#' starts a comment.
Tokens Tokenize(const std::string& text)
{
    Tokens tokens;
    size_t i = 0;
    while (i < text.size() && text[i] != '#')
    {
        if (IsSpace(text[i]))
        {
            ++i;
            continue;
        }
        // Punctuation is a token of its own even without spaces around it: "Name[0]=4" gives the
        // six tokens Name, [, 0, ], = and 4.
        if (IsPunctuation(text[i]))
        {
            tokens.emplace_back(1, text[i++]);
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i]) && !IsPunctuation(text[i]) && text[i] != '#')
            ++i;
        tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

// Text of nothing but white space gives an empty string, as the first loop then runs up to the
// end; ReadAssembly uses this to recognise blank lines.
std::string Trim(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// A letter or an underscore, then letters, digits and underscores. An empty word fails before its
// first character is looked at.
bool IsIdentifier(const std::string& word)
{
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_'))
        return false;
    for (char c : word)
    {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

// Decimal or 0x-hexadecimal, without sign, that fits 32 bits.
std::optional<uint32_t> ParseUnsigned(const std::string& word)
{
    // Asking for a leading digit keeps out signs and spaces, which strtoull would accept; it would
    // turn "-1" into a huge number instead of failing.
    if (word.empty() || !std::isdigit(static_cast<unsigned char>(word[0])))
        return std::nullopt;
    // A leading zero does not mean octal: "010" is 10. A bare "0x" is read as decimal, stops at
    // the x and is refused below.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(word.c_str(), &end, hex ? 16 : 10);
    // The whole word must be used up, so "12a" fails. The value is read into 64 bits so that one
    // too large for 32 bits is noticed instead of cut off.
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

std::optional<float> ParseFloat(const std::string& word)
{
    if (word.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtof reports range errors through errno but does not clear it, so an older error would
    // otherwise count against this word.
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    // A word without a number leaves end at its start and fails here, and so does a trailing
    // letter as in "1.5f". "inf" and "nan" do parse, and the last test refuses them.
    if (errno != 0 || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The meaning of a type word. A vector counts as one row: float3 has 1 row and 3 columns, float3x4
// has 3 rows and 4 columns.
struct TypeShape
{
    EffectClass cls;
    EffectType type;
    uint32_t rows;
    uint32_t columns;
};

bool IsDimension(char c)
{
    return c >= '1' && c <= '4';
}

// float, float2-float4, floatRxC (R, C in 1-4) and texture.
std::optional<TypeShape> ParseType(const std::string& word)
{
    if (word == "texture")
        return TypeShape{EffectClass::Object, EffectType::Texture, 0, 0};
    if (word.compare(0, 5, "float") != 0)
        return std::nullopt;
    const std::string shape = word.substr(5);
    if (shape.empty())
        return TypeShape{EffectClass::Scalar, EffectType::Float, 1, 1};
    // Starts at 2, so "float1" is not a type; a single value is written "float".
    if (shape.size() == 1 && shape[0] >= '2' && shape[0] <= '4')
        return TypeShape{EffectClass::Vector, EffectType::Float, 1, uint32_t(shape[0] - '0')};
    if (shape.size() == 3 && IsDimension(shape[0]) && shape[1] == 'x' && IsDimension(shape[2]))
        return TypeShape{EffectClass::MatrixRows, EffectType::Float, uint32_t(shape[0] - '0'),
                         uint32_t(shape[2] - '0')};
    return std::nullopt;
}

// Reads one text and is used up by it: the cursor only moves forward and Run moves the description
// out. The block readers share the cursor, the error and the description, and add a finished item
// only when its block has closed properly.
class DescriptionReader
{
public:
    DescriptionReader(const std::string& text, const std::string& fileName)
        : m_lines(SplitLines(text)), m_file(fileName)
    {
    }

    EffectParseResult Run()
    {
        // The references are checked only if reading succeeded, since they need the complete
        // lists. On failure the partly filled description is left behind and just the message is
        // returned.
        if (!ReadTopLevel() || !CheckReferences())
            return {std::nullopt, m_error};
        return {std::move(m_description), std::string()};
    }

private:
    // Returns false so that a caller can report and give up in one statement. Only the first
    // message is kept.
    bool Fail(int line, const std::string& message)
    {
        if (m_error.empty())
            m_error = m_file + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    // The next line with any tokens; false at the end of the text.
    bool NextTokens(Line& line, Tokens& tokens)
    {
        while (m_next < m_lines.size())
        {
            line = m_lines[m_next++];
            tokens = Tokenize(line.text);
            if (!tokens.empty())
                return true;
        }
        return false;
    }

    bool ReadTopLevel()
    {
        Line line;
        Tokens tokens;
        while (NextTokens(line, tokens))
        {
            const std::string& keyword = tokens[0];
            bool ok = false;
            if (keyword == "parameter")
                ok = ReadParameter(line, tokens);
            else if (keyword == "vertexshader")
                ok = ReadShader(line, tokens, ShaderKind::Vertex);
            else if (keyword == "pixelshader")
                ok = ReadShader(line, tokens, ShaderKind::Pixel);
            else if (keyword == "states")
                ok = ReadStateBlock(line, tokens);
            else if (keyword == "technique")
                ok = ReadTechnique(line, tokens);
            else
                ok = Fail(line.number, "expected 'parameter', 'vertexshader', 'pixelshader', "
                                       "'states' or 'technique', found '" +
                                           keyword + "'");
            if (!ok)
                return false;
        }
        // There is a last line even in an empty text, because SplitLines returns at least one.
        if (m_description.techniques.empty())
            return Fail(m_lines.back().number, "the effect has no technique");
        return true;
    }

    // The caller works out whether the name is taken, since each kind of item has its own set of
    // names: a parameter and a shader may share a name, and so may passes of different techniques.
    bool CheckNewName(const Line& line, const std::string& what, const std::string& name,
                      bool taken)
    {
        if (!IsIdentifier(name))
            return Fail(line.number, "'" + name + "' is not a valid " + what + " name");
        if (taken)
            return Fail(line.number, what + " '" + name + "' is declared twice");
        return true;
    }

    // parameter TYPE NAME ['[' COUNT ']'] ['=' VALUE...]
    bool ReadParameter(const Line& line, const Tokens& tokens)
    {
        if (tokens.size() < 3)
            return Fail(line.number, "expected 'parameter TYPE NAME'");
        const auto shape = ParseType(tokens[1]);
        if (!shape)
            return Fail(line.number, "unknown parameter type '" + tokens[1] + "'");
        EffectParameter parameter;
        parameter.name = tokens[2];
        parameter.cls = shape->cls;
        parameter.type = shape->type;
        parameter.rows = shape->rows;
        parameter.columns = shape->columns;
        parameter.line = line.number;
        if (!CheckNewName(line, "parameter", parameter.name,
                          m_description.FindParameter(parameter.name) != nullptr))
            return false;
        size_t next = 3;
        if (next < tokens.size() && tokens[next] == "[")
        {
            // The closing bracket is looked for before the number is parsed, so a missing bracket,
            // a missing number and a bad number all end in the same message. For "parameter float3
            // tint[4]" the bracket is token 3 and next moves on to 6.
            const auto count = next + 2 < tokens.size() && tokens[next + 2] == "]"
                                   ? ParseUnsigned(tokens[next + 1])
                                   : std::nullopt;
            if (!count || *count == 0 || *count > kMaxElements)
                return Fail(line.number, "an array size is a number from 1 to " +
                                             std::to_string(kMaxElements) + " in brackets");
            parameter.elements = *count;
            next += 3;
        }
        if (parameter.IsTexture())
        {
            if (parameter.elements != 0 || next != tokens.size())
                return Fail(line.number, "a texture parameter takes no array size or value");
        }
        else if (!ReadDefaults(line, tokens, next, parameter))
            return false;
        m_description.parameters.push_back(std::move(parameter));
        return true;
    }

    // Fills the defaults with exactly one value for each component of each element: a float4x4
    // array of 2 needs 4 x 4 x 2 = 32. Without an '=' they are all zero.
    bool ReadDefaults(const Line& line, const Tokens& tokens, size_t next,
                      EffectParameter& parameter)
    {
        const size_t count =
            size_t(parameter.rows) * parameter.columns * std::max<uint32_t>(1, parameter.elements);
        if (next == tokens.size())
        {
            parameter.defaults.assign(count, 0.0f);
            return true;
        }
        if (tokens[next] != "=")
            return Fail(line.number, "expected '=' and values after the parameter name");
        for (size_t i = next + 1; i < tokens.size(); ++i)
        {
            // Commas only separate for the eye: "1, 0 0" and "1 0 0" both give three values.
            if (tokens[i] == ",")
                continue;
            const auto value = ParseFloat(tokens[i]);
            if (!value)
                return Fail(line.number, "'" + tokens[i] + "' is not a number");
            parameter.defaults.push_back(*value);
        }
        // An '=' with nothing behind it also ends here, since at least one value is needed.
        if (parameter.defaults.size() != count)
            return Fail(line.number, "parameter '" + parameter.name + "' needs " +
                                         std::to_string(count) + " values, found " +
                                         std::to_string(parameter.defaults.size()));
        return true;
    }

    // vertexshader|pixelshader NAME, then 'constant PARAMETER cN' lines, then 'asm', the
    // assembly, and 'end'.
    bool ReadShader(const Line& header, const Tokens& tokens, ShaderKind kind)
    {
        if (tokens.size() != 2)
            return Fail(header.number, "expected '" + tokens[0] + " NAME'");
        EffectShader shader;
        shader.name = tokens[1];
        shader.kind = kind;
        shader.line = header.number;
        if (!CheckNewName(header, "shader", shader.name,
                          m_description.FindShader(shader.name) != nullptr))
            return false;
        Line line;
        Tokens body;
        while (NextTokens(line, body))
        {
            if (body[0] == "asm" && body.size() == 1)
            {
                // The 'end' of the assembly closes the shader as well, so the 'constant' lines
                // have to come before 'asm'.
                if (!ReadAssembly(shader))
                    return false;
                m_description.shaders.push_back(std::move(shader));
                return true;
            }
            if (body[0] != "constant")
                return Fail(line.number, "expected 'constant' or 'asm', found '" + body[0] + "'");
            if (!ReadBinding(line, body, shader))
                return false;
        }
        return Fail(header.number, "shader '" + shader.name + "' has no 'asm' block");
    }

    // Checks the form of the line and that the parameter is not bound twice in this shader.
    // Whether the parameter exists and its registers are free is left to CheckBindings, as it may
    // be declared further down.
    bool ReadBinding(const Line& line, const Tokens& tokens, EffectShader& shader)
    {
        // A line with the wrong number of tokens gives an empty register word, which fails the
        // test below before tokens[1] is touched. The reference keeps the temporary string alive.
        const std::string& reg = tokens.size() == 3 ? tokens[2] : std::string();
        const auto index = reg.size() > 1 && (reg[0] == 'c' || reg[0] == 'C')
                               ? ParseUnsigned(reg.substr(1))
                               : std::nullopt;
        if (!index || *index >= kFloatRegisters)
            return Fail(line.number, "expected 'constant PARAMETER cN' with N below " +
                                         std::to_string(kFloatRegisters));
        for (const auto& binding : shader.bindings)
        {
            if (binding.parameter == tokens[1])
                return Fail(line.number, "parameter '" + tokens[1] + "' is bound twice");
        }
        shader.bindings.push_back({tokens[1], *index, line.number});
        return true;
    }

    // Raw lines up to one that reads 'end'; the assembler gets them as they stand.
    bool ReadAssembly(EffectShader& shader)
    {
        shader.assemblyLine = m_next < m_lines.size() ? m_lines[m_next].number : 0;
        bool empty = true;
        while (m_next < m_lines.size())
        {
            const Line& line = m_lines[m_next++];
            // The line must be 'end' and nothing else. '#' has no meaning in here, so "end # done"
            // is passed on as assembly, whereas it would close a pass or a technique.
            if (Trim(line.text) == "end")
            {
                if (empty)
                    return Fail(shader.line, "shader '" + shader.name + "' has no assembly");
                return true;
            }
            empty = empty && Trim(line.text).empty();
            shader.assembly += line.text;
            // One line end for each source line, blank ones included, so line n of the assembly is
            // line assemblyLine + n - 1 of the description.
            shader.assembly += '\n';
        }
        return Fail(shader.line, "shader '" + shader.name + "' has no 'end'");
    }

    bool ReadTechnique(const Line& header, const Tokens& tokens)
    {
        if (tokens.size() != 2)
            return Fail(header.number, "expected 'technique NAME'");
        EffectTechnique technique;
        technique.name = tokens[1];
        technique.line = header.number;
        bool taken = false;
        // A linear search is enough here; the description has no lookup for techniques.
        for (const auto& other : m_description.techniques)
            taken = taken || other.name == technique.name;
        if (!CheckNewName(header, "technique", technique.name, taken))
            return false;
        Line line;
        Tokens body;
        while (NextTokens(line, body))
        {
            if (body[0] == "end" && body.size() == 1)
            {
                if (technique.passes.empty())
                    return Fail(header.number, "technique '" + technique.name + "' has no pass");
                m_description.techniques.push_back(std::move(technique));
                return true;
            }
            if (body[0] != "pass")
                return Fail(line.number, "expected 'pass' or 'end', found '" + body[0] + "'");
            if (!ReadPass(line, body, technique))
                return false;
        }
        return Fail(header.number, "technique '" + technique.name + "' has no 'end'");
    }

    // states NAME, state lines, end: a set of states that passes take over with 'use NAME'.
    bool ReadStateBlock(const Line& header, const Tokens& tokens)
    {
        if (tokens.size() != 2)
            return Fail(header.number, "expected 'states NAME'");
        if (!CheckNewName(header, "state block", tokens[1], m_stateBlocks.count(tokens[1]) != 0))
            return false;
        // A pass serves as the container so that ReadState and its check for duplicates work here
        // unchanged; only its states are kept.
        EffectPass block;
        Line line;
        Tokens body;
        while (NextTokens(line, body))
        {
            if (body[0] == "end" && body.size() == 1)
            {
                m_stateBlocks[tokens[1]] = std::move(block.states);
                return true;
            }
            if (!ReadState(line, body, block))
                return false;
        }
        return Fail(header.number, "state block '" + tokens[1] + "' has no 'end'");
    }

    bool UseStateBlock(const Line& line, const Tokens& tokens, EffectPass& pass)
    {
        // A wrong number of words is treated like an unknown name. A block becomes known only at
        // its 'end', so it must be complete before it is used.
        const auto block = tokens.size() == 2 ? m_stateBlocks.find(tokens[1]) : m_stateBlocks.end();
        if (block == m_stateBlocks.end())
            return Fail(line.number, "expected 'use NAME' naming a state block declared above");
        // Works on a copy, since the block may be used by several passes. The copy takes the line
        // of the 'use', so a clash or a bad reference is reported where the pass takes the state
        // over. The references of a block that no pass uses are not checked.
        for (EffectState state : block->second)
        {
            state.line = line.number;
            if (!AddState(line, std::move(state), pass))
                return false;
        }
        return true;
    }

    // A state is identified by its operation and index together, so the same operation may be set
    // for index 0 and for index 1. Setting one twice is an error, also when one of them came from
    // a 'use'; a pass cannot override what it took over.
    bool AddState(const Line& line, EffectState state, EffectPass& pass)
    {
        for (const auto& other : pass.states)
        {
            if (other.operation == state.operation && other.index == state.index)
                return Fail(line.number, "this line sets a state the pass already sets (line " +
                                             std::to_string(other.line) + ")");
        }
        pass.states.push_back(std::move(state));
        return true;
    }

    bool ReadPass(const Line& header, const Tokens& tokens, EffectTechnique& technique)
    {
        if (tokens.size() != 2)
            return Fail(header.number, "expected 'pass NAME'");
        EffectPass pass;
        pass.name = tokens[1];
        pass.line = header.number;
        bool taken = false;
        for (const auto& other : technique.passes)
            taken = taken || other.name == pass.name;
        if (!CheckNewName(header, "pass", pass.name, taken))
            return false;
        Line line;
        Tokens body;
        while (NextTokens(line, body))
        {
            if (body[0] == "end" && body.size() == 1)
            {
                technique.passes.push_back(std::move(pass));
                return true;
            }
            // 'use' is tested first and so is reserved in a pass. A state block sends its lines
            // straight to ReadState, so blocks cannot take over other blocks.
            const bool ok =
                body[0] == "use" ? UseStateBlock(line, body, pass) : ReadState(line, body, pass);
            if (!ok)
                return false;
        }
        return Fail(header.number, "pass '" + pass.name + "' has no 'end'");
    }

    // STATE ['[' INDEX ']'] '=' VALUE
    bool ReadState(const Line& line, const Tokens& tokens, EffectPass& pass)
    {
        const auto info = EffectStateTable::Find(tokens[0]);
        if (!info)
            return Fail(line.number, "unknown state '" + tokens[0] + "'");
        EffectState state;
        state.operation = info->operation;
        state.line = line.number;
        size_t next = 1;
        if (next < tokens.size() && tokens[next] == "[")
        {
            const auto index = next + 2 < tokens.size() && tokens[next + 2] == "]"
                                   ? ParseUnsigned(tokens[next + 1])
                                   : std::nullopt;
            // Comes before the range check, so a state of these groups is told that it takes no
            // index even if the index itself is malformed.
            if (info->group == StateGroup::Render || info->group == StateGroup::VertexShader ||
                info->group == StateGroup::PixelShader)
                return Fail(line.number, "state '" + tokens[0] + "' takes no index");
            if (!index || *index > kMaxStateIndex)
                return Fail(line.number, "an index is a number from 0 to " +
                                             std::to_string(kMaxStateIndex) + " in brackets");
            // Without brackets the index stays 0, so for a state that takes one, leaving it out
            // means the same as writing [0].
            state.index = *index;
            next += 3;
        }
        // Exactly '=' and one value must remain. With an index next is 4 and the line has six
        // tokens; without one next is 1 and it has three.
        if (next + 2 != tokens.size() || tokens[next] != "=")
            return Fail(line.number, "expected 'STATE = VALUE' or 'STATE[INDEX] = VALUE'");
        if (!ReadStateValue(line, tokens[0], tokens[next + 1], *info, state))
            return false;
        return AddState(line, std::move(state), pass);
    }

    // The state's group decides how the word is read. Textures and shaders are kept by name and
    // resolved in CheckReferences; for the other groups the word is a number or one of the words
    // listed for that state.
    bool ReadStateValue(const Line& line, const std::string& stateName, const std::string& word,
                        const StateInfo& info, EffectState& state)
    {
        if (info.group == StateGroup::Texture || info.group == StateGroup::VertexShader ||
            info.group == StateGroup::PixelShader)
        {
            // A number is refused here, so a texture or shader state cannot be set to 0.
            if (!IsIdentifier(word))
                return Fail(line.number, "'" + word + "' is not a name");
            state.kind = info.group == StateGroup::Texture        ? StateValueKind::TextureParam
                         : info.group == StateGroup::VertexShader ? StateValueKind::VertexShader
                                                                  : StateValueKind::PixelShader;
            state.reference = word;
            return true;
        }
        const auto value = ParseUnsigned(word);
        const auto named = EffectStateTable::FindValue(info.words, word);
        if (!value && !named)
            return Fail(line.number, "'" + word + "' is not a value of state '" + stateName + "'");
        state.kind = StateValueKind::Number;
        // A number wins over a listed word and is taken as it stands, without comparing it to the
        // values the words stand for.
        state.value = value ? *value : *named;
        return true;
    }

    // Runs after the whole text is read, when each name can be looked up whatever the order of
    // declaration. Shaders are checked before techniques, so a bad binding is reported ahead of a
    // bad state even if it stands further down.
    bool CheckReferences()
    {
        for (const auto& shader : m_description.shaders)
        {
            if (!CheckBindings(shader))
                return false;
        }
        for (const auto& technique : m_description.techniques)
        {
            for (const auto& pass : technique.passes)
            {
                for (const auto& state : pass.states)
                {
                    if (!CheckStateReference(state))
                        return false;
                }
            }
        }
        return true;
    }

    // Makes sure that each bound parameter exists, is not a texture, fits into the registers and
    // shares none with another binding of the same shader. ConstantTable::Build relies on the
    // first of these.
    bool CheckBindings(const EffectShader& shader)
    {
        std::set<uint32_t> used;
        for (const auto& binding : shader.bindings)
        {
            const EffectParameter* parameter = m_description.FindParameter(binding.parameter);
            if (!parameter)
                return Fail(binding.line, "unknown parameter '" + binding.parameter + "'");
            if (parameter->IsTexture())
                return Fail(binding.line, "texture '" + binding.parameter +
                                              "' binds through a pass's Texture state, "
                                              "not a constant");
            // The same count that ConstantTable::Build writes into the table; the two must agree,
            // or this check would cover other registers than the shader is given.
            const uint32_t count =
                parameter->RegistersPerElement() * std::max<uint32_t>(1, parameter->elements);
            // A float4x4 at c252 just fits, as 252 + 4 = 256; at c253 it would run past c255. The
            // sum cannot overflow, with the first register below 256 and at most 4 x 1024
            // registers added.
            if (binding.firstRegister + count > kFloatRegisters)
                return Fail(binding.line, "parameter '" + binding.parameter + "' runs past c" +
                                              std::to_string(kFloatRegisters - 1));
            // A float4x4 at c0 takes c0 to c3, so a float4 bound to c3 is caught here although the
            // two lines name different registers.
            for (uint32_t r = binding.firstRegister; r < binding.firstRegister + count; ++r)
            {
                if (!used.insert(r).second)
                    return Fail(binding.line, "register c" + std::to_string(r) +
                                                  " is bound twice in shader '" + shader.name +
                                                  "'");
            }
        }
        return true;
    }

    // A texture state must name a texture parameter and a shader state a shader of its own kind.
    // Plain numbers refer to nothing and pass.
    bool CheckStateReference(const EffectState& state)
    {
        if (state.kind == StateValueKind::TextureParam)
        {
            const EffectParameter* parameter = m_description.FindParameter(state.reference);
            if (!parameter || !parameter->IsTexture())
                return Fail(state.line, "'" + state.reference + "' is not a texture parameter");
            return true;
        }
        if (state.kind != StateValueKind::Number)
        {
            const EffectShader* shader = m_description.FindShader(state.reference);
            const ShaderKind wanted =
                state.kind == StateValueKind::VertexShader ? ShaderKind::Vertex : ShaderKind::Pixel;
            if (!shader)
                return Fail(state.line, "unknown shader '" + state.reference + "'");
            if (shader->kind != wanted)
                return Fail(state.line,
                            "shader '" + state.reference + "' is a " +
                                (shader->kind == ShaderKind::Vertex ? "vertex" : "pixel") +
                                " shader");
        }
        return true;
    }

    std::vector<Line> m_lines;
    // Index of the next unread line, moved on by NextTokens and ReadAssembly alone.
    size_t m_next = 0;
    std::string m_file;
    std::string m_error;
    EffectDescription m_description;
    // Needed only while reading: passes hold copies of the states, so the blocks do not appear in
    // the result.
    std::map<std::string, std::vector<EffectState>> m_stateBlocks;
};
} // namespace

// Each call gets a fresh reader, so nothing carries over from one text to the next. The file name
// is used only in messages.
EffectParseResult EffectParser::Parse(const std::string& text, const std::string& fileName)
{
    return DescriptionReader(text, fileName).Run();
}
