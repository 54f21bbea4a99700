// The compiled-effect writer, checked by a reader of our own that walks the binary in order
// and bounds-checks every offset, size and object id, as D3DX's loader does not.
#include "tools/effect-compiler/EffectParser.h"
#include "tools/effect-compiler/EffectWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace
{
// Writes each token lowest byte first, whatever the host's order: 0xFFFF0200 becomes 00 02 FF FF.
std::vector<uint8_t> Tokens(std::initializer_list<uint32_t> tokens)
{
    std::vector<uint8_t> bytes;
    for (uint32_t token : tokens)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(token >> (8 * i)));
    }
    return bytes;
}

// The shortest bytecode the writer takes: a version token and the end token 0x0000FFFF. The upper
// half of the version token gives the kind, 0xFFFF for pixel and 0xFFFE for vertex; the lower
// half, 0x0200, is version 2.0.
const std::vector<uint8_t> kPixelCode = Tokens({0xFFFF0200, 0x0000FFFF});
const std::vector<uint8_t> kVertexCode = Tokens({0xFFFE0200, 0x0000FFFF});

// The tests below pick parameters, shaders, passes and states out of this by position, so its
// order matters. Pixel shader P is used in both pass A and pass B, to show that each use gets its
// own object and its own copy of the code.
const char kDescription[] = "parameter float Amp = 0.5\n"
                            "parameter float3 Tint = 1 2 3\n"
                            "parameter float4x4 M\n"
                            "parameter texture Picture\n"
                            "vertexshader V\n"
                            " constant M c0\n"
                            " asm\n vs_2_0\nend\n"
                            "pixelshader P\n"
                            " constant Tint c0\n"
                            " constant Amp c1\n"
                            " asm\n ps_2_0\nend\n"
                            "technique First\n"
                            " pass A\n"
                            "  CullMode = NONE\n"
                            "  Texture[2] = Picture\n"
                            "  VertexShader = V\n"
                            "  PixelShader = P\n"
                            " end\n"
                            " pass B\n"
                            "  PixelShader = P\n"
                            " end\n"
                            "end\n"
                            "technique Second\n"
                            " pass C\n"
                            "  ZEnable = FALSE\n"
                            " end\n"
                            "end\n";

// Uses EXPECT because an ASSERT cannot stand in a function that returns a value. After a parse
// failure the caller goes on with an empty description and the failure is already recorded.
EffectDescription Describe(const char* text)
{
    EffectParseResult parsed = EffectParser::Parse(text, "test.fx.txt");
    EXPECT_TRUE(parsed.description) << parsed.error;
    return parsed.description ? *parsed.description : EffectDescription();
}

// type and cls come from the type record the state points to, not from the state itself. For class
// 4, an object, value is the object id.
struct ReadState
{
    uint32_t operation, index, type, cls, value;
};

// The five numbers stand in the order they have in the file. data has the exact stored size,
// without the padding that follows it.
struct ReadResource
{
    uint32_t technique, pass, element, state, usage;
    std::vector<uint8_t> data;
};

// value holds raw DWORDs: the bit patterns of the floats, or a single object id when the class is
// 4.
struct ReadParameter
{
    std::string name;
    uint32_t type, cls, elements, first, second; // first/second: the two size DWORDs as stored
    std::vector<uint32_t> value;
};

// Walks a compiled effect in order; any offset, size or id out of bounds fails the read.
class SequentialReader
{
public:
    // Keeps a reference, not a copy, so the vector must outlive the reader; do not pass a
    // temporary.
    explicit SequentialReader(const std::vector<uint8_t>& file) : m_file(file) {}

    // Call it once per reader: results and ids add up in the members. It is true only if every
    // record was readable and the last one ends exactly at the end of the file.
    bool Read()
    {
        uint32_t tag = 0, tables = 0;
        // Order matters: once At(4) has succeeded the file has at least 8 bytes, so size() - 8
        // cannot wrap below zero.
        if (!At(0, tag) || tag != 0xFEFF0901 || !At(4, tables) || tables % 4 != 0 ||
            tables > m_file.size() - 8)
            return false;
        // The file has two parts after its 8 header bytes: a body of types, values and names that
        // is reached by offset, and after it the records that are read in sequence.
        m_bodySize = tables;
        m_pos = 8 + tables;
        uint32_t unused = 0;
        // objectCount must be known before the first parameter or state is read, because Id checks
        // against it. The third number is read to keep the position right but is not checked.
        if (!Next(m_parameterCount) || !Next(m_techniqueCount) || !Next(unused) ||
            !Next(objectCount))
            return false;
        for (uint32_t i = 0; i < m_parameterCount; ++i)
        {
            if (!ReadParameterRecord())
                return false;
        }
        for (uint32_t t = 0; t < m_techniqueCount; ++t)
        {
            if (!ReadTechnique())
                return false;
        }
        uint32_t objectData = 0, resourceCount = 0;
        // The first of these two counts has to be zero; the reader has no code to walk such
        // entries and would take them for resources.
        if (!Next(objectData) || objectData != 0 || !Next(resourceCount))
            return false;
        for (uint32_t r = 0; r < resourceCount; ++r)
        {
            if (!ReadResourceRecord())
                return false;
        }
        // Bytes left over after the last resource fail the read too.
        return m_pos == m_file.size();
    }

    // One more than the highest id, since id 0 is not used.
    uint32_t objectCount = 0;
    // Shared by parameters and states, so an id that appears in both is caught as a repeat.
    std::set<uint32_t> ids;
    std::vector<ReadParameter> parameters;
    std::vector<std::string> techniques;
    std::map<std::string, std::vector<ReadState>> passes; // by "technique.pass"
    std::vector<ReadResource> resources;

private:
    // Reads one aligned DWORD at an absolute file position. pos is compared with the size before
    // the subtraction, so the remaining length cannot wrap. memcpy takes the host's byte order, so
    // the expected values assume a little-endian machine.
    bool At(size_t pos, uint32_t& value) const
    {
        if (pos % 4 != 0 || pos > m_file.size() || m_file.size() - pos < 4)
            return false;
        std::memcpy(&value, &m_file[pos], 4);
        return true;
    }
    // Moves on by four bytes only when the read succeeds.
    bool Next(uint32_t& value)
    {
        if (!At(m_pos, value))
            return false;
        m_pos += 4;
        return true;
    }
    // Offsets count from byte 8, where the body starts. The limit is lowered instead of the offset
    // being raised, so a huge offset cannot wrap round and pass: in a body of 100 bytes the last
    // valid offset is 96.
    bool Body(uint32_t offset, uint32_t& value) const
    {
        return m_bodySize >= 4 && offset <= m_bodySize - 4 && At(8 + size_t(offset), value);
    }
    // A name is a length, which includes the terminating zero, and then the characters: 'Amp' is
    // stored with length 4. Body has already shown that offset + 4 fits, so the subtraction cannot
    // wrap, and length 0 is refused before text[length - 1] is looked at.
    bool Name(uint32_t offset, std::string& name) const
    {
        uint32_t length = 0;
        if (!Body(offset, length) || length == 0 || length > m_bodySize - offset - 4)
            return false;
        const char* text = reinterpret_cast<const char*>(&m_file[8 + size_t(offset) + 4]);
        if (text[length - 1] != '\0')
            return false;
        name.assign(text, length - 1);
        return true;
    }
    // Fails for id 0, for an id not below objectCount and, through the result of insert, for an id
    // seen before.
    bool Id(uint32_t id) { return id != 0 && id < objectCount && ids.insert(id).second; }

    // Reads type, class, name offset, semantic and element count, then two sizes unless the class
    // is object. A name offset of 0 means no name; that is accepted here, and ReadParameterRecord
    // refuses it for parameters.
    bool ReadType(uint32_t offset, ReadParameter& p) const
    {
        uint32_t nameOffset = 0, semantic = 0;
        if (!Body(offset, p.type) || !Body(offset + 4, p.cls) || !Body(offset + 8, nameOffset) ||
            !Body(offset + 12, semantic) || semantic != 0 || !Body(offset + 16, p.elements))
            return false;
        if (nameOffset != 0 && !Name(nameOffset, p.name))
            return false;
        if (p.cls == 4) // object: nothing more
            return true;
        return Body(offset + 20, p.first) && Body(offset + 24, p.second);
    }

    bool ReadParameterRecord()
    {
        ReadParameter p;
        uint32_t typeOffset = 0, valueOffset = 0, flags = 0, annotations = 0;
        // The type is read before the value because it decides how many DWORDs the value has.
        // flags may be anything; annotations must be 0, as none are walked.
        if (!Next(typeOffset) || !Next(valueOffset) || !Next(flags) || !Next(annotations) ||
            annotations != 0 || !ReadType(typeOffset, p) || p.name.empty())
            return false;
        // An object has one DWORD, its id, and its first and second were never filled in, so they
        // must not be used. Otherwise it is the product of the sizes: 3 * 1 = 3 for a float3, 4 *
        // 4 = 16 for a float4x4. An element count of 0 means no array and counts as 1.
        const uint32_t values = p.cls == 4 ? 1 : p.first * p.second * std::max(1u, p.elements);
        for (uint32_t i = 0; i < values; ++i)
        {
            uint32_t value = 0;
            if (!Body(valueOffset + 4 * i, value))
                return false;
            p.value.push_back(value);
        }
        if (p.cls == 4 && !Id(p.value[0]))
            return false;
        parameters.push_back(p);
        return true;
    }

    // Passes follow their technique directly and states follow their pass directly, with no
    // offsets between them, so one misread count shifts everything after it.
    bool ReadTechnique()
    {
        uint32_t nameOffset = 0, annotations = 0, passCount = 0;
        std::string technique;
        if (!Next(nameOffset) || !Name(nameOffset, technique) || !Next(annotations) ||
            annotations != 0 || !Next(passCount))
            return false;
        techniques.push_back(technique);
        for (uint32_t p = 0; p < passCount; ++p)
        {
            std::string pass;
            uint32_t stateCount = 0;
            if (!Next(nameOffset) || !Name(nameOffset, pass) || !Next(annotations) ||
                annotations != 0 || !Next(stateCount))
                return false;
            // Creates the entry even if the pass has no states.
            auto& states = passes[technique + "." + pass];
            for (uint32_t s = 0; s < stateCount; ++s)
            {
                ReadState state{};
                uint32_t typeOffset = 0, valueOffset = 0;
                ReadParameter type;
                if (!Next(state.operation) || !Next(state.index) || !Next(typeOffset) ||
                    !Next(valueOffset) || !ReadType(typeOffset, type) ||
                    !Body(valueOffset, state.value))
                    return false;
                state.type = type.type;
                state.cls = type.cls;
                // Object states claim their id in the same set as texture parameters do.
                if (state.cls == 4 && !Id(state.value))
                    return false;
                states.push_back(state);
            }
        }
        return true;
    }

    bool ReadResourceRecord()
    {
        ReadResource r;
        uint32_t size = 0;
        // The data size is compared with what is left of the file before the bytes are copied;
        // m_pos is never past the end here, so the subtraction holds.
        if (!Next(r.technique) || !Next(r.pass) || !Next(r.element) || !Next(r.state) ||
            !Next(r.usage) || !Next(size) || size > m_file.size() - m_pos)
            return false;
        r.data.assign(m_file.begin() + m_pos, m_file.begin() + m_pos + size);
        // Data is padded to whole DWORDs: 5 bytes take up 8, and 8 stay 8. The padding may itself
        // run past the end, which is checked next.
        m_pos += (size + 3) / 4 * 4;
        if (m_pos > m_file.size())
            return false;
        resources.push_back(r);
        return true;
    }

    const std::vector<uint8_t>& m_file;
    uint32_t m_bodySize = 0;
    size_t m_pos = 0;
    uint32_t m_parameterCount = 0;
    uint32_t m_techniqueCount = 0;
};

// Supplies fixed bytecode, one entry per shader and in the description's order, so no assembler is
// needed. A failed write gives an empty vector, which the reader then rejects.
std::vector<uint8_t> WriteDescription(const EffectDescription& description)
{
    std::vector<std::vector<uint8_t>> code;
    for (const auto& shader : description.shaders)
        code.push_back(shader.kind == ShaderKind::Vertex ? kVertexCode : kPixelCode);
    const EffectWriteResult written = EffectWriter::Write(description, code);
    EXPECT_TRUE(written.bytes) << written.error;
    return written.bytes ? *written.bytes : std::vector<uint8_t>();
}

// Yields 0 when the four bytes do not all lie inside the vector.
uint32_t Dword(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    if (at + 4 <= bytes.size())
        std::memcpy(&value, &bytes[at], 4);
    return value;
}
} // namespace

// Reading to the end proves the layout holds together; the checks after it compare the contents
// with kDescription by position.
TEST(EffectWriter, WritesTablesThatASequentialReaderWalksToTheEnd)
{
    const std::vector<uint8_t> file = WriteDescription(Describe(kDescription));
    SequentialReader reader(file);
    ASSERT_TRUE(reader.Read());

    ASSERT_EQ(reader.parameters.size(), 4u);
    EXPECT_EQ(reader.parameters[0].name, "Amp");
    EXPECT_EQ(reader.parameters[0].value, (std::vector<uint32_t>{0x3F000000})); // 0.5f
    EXPECT_EQ(reader.parameters[1].name, "Tint");
    EXPECT_EQ(reader.parameters[1].cls, 1u);
    EXPECT_EQ(reader.parameters[1].first, 3u) << "a vector stores its columns first";
    EXPECT_EQ(reader.parameters[1].second, 1u);
    EXPECT_EQ(reader.parameters[1].value,
              (std::vector<uint32_t>{0x3F800000, 0x40000000, 0x40400000}));
    EXPECT_EQ(reader.parameters[2].cls, 2u);
    EXPECT_EQ(reader.parameters[2].value.size(), 16u);
    EXPECT_EQ(reader.parameters[3].type, 5u);
    EXPECT_EQ(reader.parameters[3].cls, 4u);
    EXPECT_EQ(reader.techniques, (std::vector<std::string>{"First", "Second"}));

    // If the pass were missing, operator[] would add an empty one, and the size assertion would
    // then fail.
    const auto& a = reader.passes["First.A"];
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].operation, 8u);
    EXPECT_EQ(a[0].value, 1u);
    EXPECT_EQ(a[0].type, 2u) << "render states are INT scalars";
    EXPECT_EQ(a[1].operation, 164u);
    EXPECT_EQ(a[1].index, 2u);
    EXPECT_EQ(a[1].type, 5u);
    EXPECT_EQ(a[2].type, 16u);
    EXPECT_EQ(a[3].type, 15u);
    EXPECT_EQ(reader.passes["First.B"].size(), 1u);
    EXPECT_EQ(reader.passes["Second.C"].size(), 1u);
    // Texture parameter, texture state and three shader states: each its own id.
    EXPECT_EQ(reader.ids.size(), 5u);
    // Five ids from 1 to 5 make the count 6, because the unused id 0 is included.
    EXPECT_EQ(reader.objectCount, 6u) << "ids run from 1";

    // One fewer than the ids: the texture parameter has an id but no resource. The four are the
    // texture state, the two shader states of pass A and the shader state of pass B.
    ASSERT_EQ(reader.resources.size(), 4u);
    const ReadResource& texture = reader.resources[0];
    EXPECT_EQ(texture.usage, 1u);
    EXPECT_EQ(texture.technique, 0u);
    EXPECT_EQ(texture.pass, 0u);
    // The state's position within its pass: CullMode is 0, Texture 1, VertexShader 2.
    EXPECT_EQ(texture.state, 1u);
    EXPECT_EQ(texture.element, 0xFFFFFFFFu);
    // A texture state's resource is the name of its parameter with the terminating zero, not image
    // data.
    EXPECT_EQ(texture.data, (std::vector<uint8_t>{'P', 'i', 'c', 't', 'u', 'r', 'e', 0}));
    const ReadResource& vertex = reader.resources[1];
    EXPECT_EQ(vertex.usage, 0u);
    EXPECT_EQ(vertex.state, 2u);
    EXPECT_EQ(Dword(vertex.data, 0), 0xFFFE0200u);
    // These are the letters CTAB read as a little-endian DWORD. They stand at byte 8, after the
    // version token at 0 and the comment token at 4.
    EXPECT_EQ(Dword(vertex.data, 8), 0x42415443u) << "the constant table follows the version";
    EXPECT_EQ(Dword(vertex.data, vertex.data.size() - 4), 0x0000FFFFu);
    EXPECT_EQ(reader.resources[3].pass, 1u) << "pass B's own copy of the pixel shader";
}

// Takes the shaders out of the written file and decodes the constant table that the writer put
// into each of them, following its offsets as a loader would.
TEST(EffectWriter, ConstantTableNamesRegistersAndTypes)
{
    const EffectDescription description = Describe(kDescription);
    const std::vector<uint8_t> file = WriteDescription(description);
    SequentialReader reader(file);
    ASSERT_TRUE(reader.Read());
    const struct
    {
        // Index into the resources as read: 0 is the texture, 1 the vertex shader and 2 the pixel
        // shader of pass A.
        size_t resource;
        const char* target;
        // Constants are expected in the order of the shader's bindings, so Tint comes before Amp
        // although Amp is the parameter declared first.
        std::vector<std::tuple<std::string, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t>>
            constants; // name, register, count, class, rows, columns
    } cases[] = {
        // the matrix as MATRIX_COLUMNS (3): D3DX then uploads its columns
        {1, "vs_2_0", {{"M", 0, 4, 3, 4, 4}}},
        {2, "ps_2_0", {{"Tint", 0, 1, 1, 1, 3}, {"Amp", 1, 1, 0, 1, 1}}},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t>& code = reader.resources[c.resource].data;
        // A comment token has 0xFFFE in its lower half and its length in DWORDs in the upper half:
        // 0x001CFFFE would announce 28 DWORDs, or 112 bytes.
        const uint32_t comment = Dword(code, 4);
        ASSERT_EQ(comment & 0xFFFF, 0xFFFEu) << c.target;
        const size_t commentBytes = size_t(comment >> 16) * 4;
        // The comment must end early enough to leave the last four bytes for the end token. The
        // payload is cut out by this length, so a wrong one has to stop the test here.
        ASSERT_LE(8 + commentBytes, code.size() - 4) << c.target;
        // Starts at 12 to skip the version, the comment token and the CTAB mark, and ends where
        // the comment ends. Offsets within the table count from this point.
        const std::vector<uint8_t> payload(code.begin() + 12, code.begin() + 8 + commentBytes);
        // strnlen keeps a string without a terminator inside the payload, and a bad offset gives a
        // text that matches no expected name.
        auto text = [&](uint32_t offset) {
            return offset < payload.size()
                       ? std::string(reinterpret_cast<const char*>(&payload[offset]),
                                     strnlen(reinterpret_cast<const char*>(&payload[offset]),
                                             payload.size() - offset))
                       : std::string("<out of range>");
        };
        // Puts two bytes together, low byte first. Out of range it returns 0xDEAD, which none of
        // the values expected below equals.
        auto word = [&](size_t at) {
            return at + 2 <= payload.size() ? uint16_t(payload[at] | payload[at + 1] << 8)
                                            : uint16_t(0xDEAD);
        };
        EXPECT_EQ(Dword(payload, 0), 28u) << "header size";
        EXPECT_EQ(Dword(payload, 8), Dword(code, 0)) << "the shader's version";
        EXPECT_EQ(Dword(payload, 12), c.constants.size());
        EXPECT_EQ(text(Dword(payload, 24)), c.target);
        EXPECT_EQ(text(Dword(payload, 4)), "Quorrix effect compiler");
        const uint32_t infos = Dword(payload, 16);
        for (size_t i = 0; i < c.constants.size(); ++i)
        {
            const auto& [name, reg, count, cls, rows, columns] = c.constants[i];
            // Each constant's record is 20 bytes: name offset at 0, register set at 4, first
            // register at 6, register count at 8, type offset at 12 and default offset at 16.
            const size_t info = infos + 20 * i;
            EXPECT_EQ(text(Dword(payload, info)), name);
            EXPECT_EQ(word(info + 4), 2u) << name << ": FLOAT4 registers";
            EXPECT_EQ(word(info + 6), reg) << name;
            EXPECT_EQ(word(info + 8), count) << name;
            // The type is a record of its own made of 16-bit words. M has class 3 here but class 2
            // in the effect's parameter table, so the two must not be filled from one value.
            const uint32_t type = Dword(payload, info + 12);
            EXPECT_EQ(word(type), cls) << name;
            EXPECT_EQ(word(type + 2), 3u) << name << ": FLOAT";
            EXPECT_EQ(word(type + 4), rows) << name;
            EXPECT_EQ(word(type + 6), columns) << name;
            EXPECT_EQ(word(type + 8), 1u) << name << ": one element";
            EXPECT_EQ(Dword(payload, info + 16), 0u) << name << ": no default";
        }
    }
}

// The shader block itself is valid in each case; only the bytecode handed over with it is wrong.
TEST(EffectWriter, RejectsBytecodeThatIsNotAShaderOfTheBlocksKind)
{
    const EffectDescription description =
        Describe("pixelshader P\n asm\n ps_2_0\nend\ntechnique T\n pass A\n  PixelShader = P\n"
                 " end\nend\n");
    const struct
    {
        const char* fault;
        // Five bytes are not a multiple of four. A lone version token is whole but too short, and
        // gets the same message.
        std::vector<uint8_t> code;
        const char* error;
    } cases[] = {
        {"vertex code in a pixel block", kVertexCode, "is declared as a pixel shader"},
        {"a torn token", {0x00, 0x02, 0xFF, 0xFF, 0xFF}, "not whole tokens"},
        {"only a version token", Tokens({0xFFFF0200}), "not whole tokens"},
        {"no end token", Tokens({0xFFFF0200, 0x00000001}), "lacks its end token"},
    };
    for (const auto& c : cases)
    {
        const EffectWriteResult written = EffectWriter::Write(description, {c.code});
        EXPECT_FALSE(written.bytes) << c.fault;
        EXPECT_NE(written.error.find(c.error), std::string::npos)
            << c.fault << ": " << written.error;
        // The pixelshader line is the first line of the text, and the writer reports that line
        // instead of one inside the assembly.
        EXPECT_EQ(written.line, 1) << c.fault << ": the shader block's line";
    }
    // An empty code list does not match the one shader in the description, and the write must
    // fail.
    EXPECT_FALSE(EffectWriter::Write(description, {}).bytes) << "one code per shader block";
}

// The parser refuses such references in a text, so the faults are put into a description that
// parsed well. This shows that the writer checks names itself and does not lean on the parser.
TEST(EffectWriter, RejectsDescriptionsWithBrokenReferences)
{
    const EffectDescription good = Describe(kDescription);
    const struct
    {
        const char* fault;
        // A plain function pointer is enough because the lambdas capture nothing. The positions
        // follow kDescription: in pass A state 1 is Texture and state 2 VertexShader, and shader 1
        // is P, whose first binding is Tint.
        void (*breakIt)(EffectDescription&);
        const char* error;
    } cases[] = {
        {"a shader state naming no shader",
         [](EffectDescription& d) { d.techniques[0].passes[0].states[2].reference = "Gone"; },
         "'Gone' is not a vertex shader"},
        {"a vertex shader state naming a pixel shader",
         [](EffectDescription& d) { d.techniques[0].passes[0].states[2].reference = "P"; },
         "'P' is not a vertex shader"},
        {"a texture state naming a float",
         [](EffectDescription& d) { d.techniques[0].passes[0].states[1].reference = "Amp"; },
         "'Amp' is not a texture parameter"},
        {"a binding naming no parameter",
         [](EffectDescription& d) { d.shaders[1].bindings[0].parameter = "Gone"; },
         "'Gone' is not a float parameter"},
        {"a binding naming a texture",
         [](EffectDescription& d) { d.shaders[1].bindings[0].parameter = "Picture"; },
         "'Picture' is not a float parameter"},
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each case, so one case's damage does not carry into the next.
        EffectDescription broken = good;
        c.breakIt(broken);
        // The bytecode is right for V and P, in that order, which leaves the broken name as the
        // only thing to reject.
        const EffectWriteResult written = EffectWriter::Write(broken, {kVertexCode, kPixelCode});
        EXPECT_FALSE(written.bytes) << c.fault;
        EXPECT_NE(written.error.find(c.error), std::string::npos)
            << c.fault << ": " << written.error;
    }
}
