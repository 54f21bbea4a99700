// The effect description parser: what a good description yields, and a clear "file:line:"
// message (and no description) for each kind of fault.
#include "tools/effect-compiler/EffectParser.h"

#include <gtest/gtest.h>

namespace
{
// Five lines long, which fixes the line numbers of the cases built from it. It refers to a pixel
// shader S without declaring one, so the text placed before it has to do that.
const char kTechnique[] = "technique T\n"
                          "    pass P\n"
                          "        PixelShader = S\n"
                          "    end\n"
                          "end\n";

const char kShader[] = "pixelshader S\n"
                       "    asm\n"
                       "        ps_2_0\n"
                       "        mov oC0, c0\n"
                       "end\n";

// The path is only a label here: the text is passed in memory, and the label comes back at the
// front of each error message.
EffectParseResult Parse(const std::string& text)
{
    return EffectParser::Parse(text, "fx/test.fx.txt");
}
} // namespace

// One document takes in the main constructs together: comments, typed parameters with and without
// defaults, an array, a binding, a shared state block and indexed states. Parameters, shaders and
// states are then checked by position, so adding a line to the text moves the numbers below.
TEST(EffectParser, ReadsParametersShadersTechniquesAndStates)
{
    const EffectParseResult result =
        Parse("# a comment line\n"
              "parameter float4x4 M = 1 0 0 0, 0 1 0 0, 0 0 1 0, 0 0 0 1\n"
              "parameter float3 Colour = 1 0.5 -2e-1   # trailing comment\n"
              "parameter float2 Offsets[2] = 1 2 3 4\n"
              "parameter texture Picture\n"
              "vertexshader V\n"
              "    constant M c4\n"
              "    asm\n"
              "        vs_2_0\n"
              "        m4x4 oPos, v0, c4   # the assembler's own text, kept as it stands\n"
              "end\n"
              "states Common\n"
              "    CullMode = NONE\n"
              "end\n"
              "technique T\n"
              "    pass P0\n"
              "        use Common\n"
              "        srcblend = InvSrcAlpha\n"
              "        Texture[3] = Picture\n"
              "        MinFilter[3] = 0x2\n"
              "        VertexShader = V\n"
              "    end\n"
              "end\n");
    // Stops the test here if parsing failed, since the next line dereferences the optional.
    ASSERT_TRUE(result.description) << result.error;
    const EffectDescription& d = *result.description;
    ASSERT_EQ(d.parameters.size(), 4u);
    // A matrix with four rows and four columns keeps its 16 defaults flat, in the order written;
    // the commas between the rows only separate values. It fills four registers, one for each row
    // of four.
    EXPECT_EQ(d.parameters[0].cls, EffectClass::MatrixRows);
    EXPECT_EQ(d.parameters[0].defaults.size(), 16u);
    EXPECT_EQ(d.parameters[0].RegistersPerElement(), 4u);
    EXPECT_EQ(d.parameters[1].cls, EffectClass::Vector);
    EXPECT_EQ(d.parameters[1].columns, 3u);
    // Compared exactly, so the exponent form -2e-1 has to give the same float as the literal
    // -0.2f. Three values also prove that the trailing comment was cut off before the values were
    // counted.
    EXPECT_EQ(d.parameters[1].defaults, (std::vector<float>{1.0f, 0.5f, -0.2f}));
    // Offsets[2] is two elements of two floats, which is why the text gives it four default
    // values.
    EXPECT_EQ(d.parameters[2].elements, 2u);
    EXPECT_TRUE(d.parameters[3].IsTexture());

    ASSERT_EQ(d.shaders.size(), 1u);
    EXPECT_EQ(d.shaders[0].kind, ShaderKind::Vertex);
    EXPECT_EQ(d.shaders[0].assemblyLine, 9);
    // Between 'asm' and 'end' the text is copied with its indentation and line breaks, and '#'
    // does not start a comment there. The 'end' line itself is not part of it.
    EXPECT_EQ(d.shaders[0].assembly,
              "        vs_2_0\n        m4x4 oPos, v0, c4   # the assembler's own text, kept as "
              "it stands\n");
    ASSERT_EQ(d.shaders[0].bindings.size(), 1u);
    // The register is stored as a number: c4 in the text becomes 4.
    EXPECT_EQ(d.shaders[0].bindings[0].firstRegister, 4u);

    ASSERT_EQ(d.techniques.size(), 1u);
    const auto& states = d.techniques[0].passes[0].states;
    // Four states are written in the pass and 'use Common' adds the fifth. The block's CullMode
    // lands where the 'use' line stands, so it comes first.
    ASSERT_EQ(states.size(), 5u);
    // D3DX state table: CullMode 8, SrcBlend 6, Texture 164, MinFilter 170, VertexShader 146;
    // D3DCULL_NONE 1, D3DBLEND_INVSRCALPHA 6, D3DTEXF_LINEAR 2.
    const struct
    {
        // States keep the order of their lines. An index that was not written is 0, and a state
        // that refers to a parameter or shader has value 0. The text spells srcblend in lower case
        // and MinFilter's value as 0x2, so this also covers names in another case and plain
        // hexadecimal numbers.
        uint32_t operation, index, value;
    } expected[] = {{8, 0, 1}, {6, 0, 6}, {164, 3, 0}, {170, 3, 2}, {146, 0, 0}};
    // Running to states.size() stays inside expected[] only because the assertion above fixed the
    // size at five.
    for (size_t i = 0; i < states.size(); ++i)
    {
        EXPECT_EQ(states[i].operation, expected[i].operation) << i;
        EXPECT_EQ(states[i].index, expected[i].index) << i;
        EXPECT_EQ(states[i].value, expected[i].value) << i;
    }
    // A state that names a texture or shader is told apart by its kind and carries the name in
    // reference; turning the name into an object is left to the writer.
    EXPECT_EQ(states[2].kind, StateValueKind::TextureParam);
    EXPECT_EQ(states[2].reference, "Picture");
    EXPECT_EQ(states[4].kind, StateValueKind::VertexShader);
}

// Each case is parsed as a document of its own with a single state in its pass, so states[0] is
// the state under test.
TEST(EffectParser, AcceptsEveryStateTheTableNames)
{
    // The operation numbers at the ends of each range of D3DX's state table.
    const struct
    {
        // Goes into the pass as one whole line, so it must hold a complete 'STATE = VALUE' that is
        // valid for that state.
        const char* line;
        uint32_t operation;
    } cases[] = {
        {"ZEnable = TRUE", 0},       {"BlendOpAlpha = MAX", 102},    {"Wrap7 = 0", 38},
        {"Wrap8 = 0", 39},           {"ColorOp[0] = MODULATE", 103}, {"Constant[0] = 0", 120},
        {"AddressU[0] = WRAP", 165}, {"DMAPOffset[0] = 0", 177},     {"PixelShader = S", 147},
    };
    for (const auto& c : cases)
    {
        // The shader comes first because the 'PixelShader = S' case needs it. The other cases
        // leave S unused, which the parser has to accept.
        const EffectParseResult result =
            Parse(std::string(kShader) + "technique T\n pass P\n" + c.line + "\n end\nend\n");
        // Guards the dereference on the next line; a failure ends the whole test, so later cases
        // are not tried.
        ASSERT_TRUE(result.description) << c.line << ": " << result.error;
        EXPECT_EQ(result.description->techniques[0].passes[0].states[0].operation, c.operation)
            << c.line;
    }
}

TEST(EffectParser, RejectsFaultsWithFileAndLine)
{
    const struct
    {
        // Shown only when a case fails, to tell which row it was.
        const char* fault;
        // Register cases rest on spans: a float4x4 at c0 covers c0 to c3, so a float at c3
        // collides, and eight float4 elements from c250 would need c257, past the last register
        // c255.
        std::string text;
        // A fragment of the message, searched for anywhere in it. The colon in front of the number
        // makes the line exact: ':1:' does not match inside ':11:'.
        std::string error;
    } cases[] = {
        {"no technique", "parameter float A\n", "fx/test.fx.txt:1: the effect has no technique"},
        {"unknown keyword", "paramter float A\n", "fx/test.fx.txt:1: expected 'parameter'"},
        {"unknown type", "parameter half A\n", ":1: unknown parameter type 'half'"},
        {"int is not offered", "parameter int A\n", ":1: unknown parameter type 'int'"},
        {"float5", "parameter float5 A\n", ":1: unknown parameter type 'float5'"},
        {"name missing", "parameter float\n", ":1: expected 'parameter TYPE NAME'"},
        {"bad name", "parameter float 9A\n", ":1: '9A' is not a valid parameter name"},
        {"null-named parameter crashes D3DX", "parameter float =\n",
         ":1: '=' is not a valid parameter name"},
        {"duplicate parameter", "parameter float A\nparameter float A\n",
         ":2: parameter 'A' is declared twice"},
        {"too few values", "parameter float3 A = 1 2\n",
         ":1: parameter 'A' needs 3 values, found 2"},
        {"too many values", "parameter float A = 1 2\n",
         ":1: parameter 'A' needs 1 values, found 2"},
        {"not a number", "parameter float A = one\n", ":1: 'one' is not a number"},
        {"infinite default", "parameter float A = 1e999\n", ":1: '1e999' is not a number"},
        {"nan default", "parameter float A = nan\n", ":1: 'nan' is not a number"},
        {"array of 0", "parameter float A[0]\n", ":1: an array size is a number from 1 to 1024"},
        {"array too large", "parameter float A[5000]\n", ":1: an array size is a number"},
        {"array unclosed", "parameter float A[2\n", ":1: an array size is a number"},
        {"texture with value", "parameter texture T = 1\n", ":1: a texture parameter takes no"},
        {"value without =", "parameter float A 1\n", ":1: expected '=' and values"},
        {"shader without asm", "pixelshader S\n    constant A c0\n",
         ":1: shader 'S' has no 'asm' block"},
        {"asm without end", "pixelshader S\n    asm\n        ps_2_0\n",
         ":1: shader 'S' has no 'end'"},
        {"empty asm", "pixelshader S\n    asm\n\nend\n", ":1: shader 'S' has no assembly"},
        {"stray line in a shader", "pixelshader S\n    mov r0, c0\n",
         ":2: expected 'constant' or 'asm', found 'mov'"},
        {"bad register", "pixelshader S\n    constant A r0\n",
         ":2: expected 'constant PARAMETER cN' with N below 256"},
        {"register too high", "pixelshader S\n    constant A c256\n", ":2: expected 'constant"},
        {"duplicate shader", std::string(kShader) + kShader, ":6: shader 'S' is declared twice"},
        {"technique without end", "technique T\n    pass P\n    end\n",
         ":1: technique 'T' has no 'end'"},
        {"technique without pass", "technique T\nend\n", ":1: technique 'T' has no pass"},
        {"pass without end", "technique T\n    pass P\n", ":2: pass 'P' has no 'end'"},
        {"duplicate technique", std::string(kShader) + kTechnique + kTechnique,
         ":11: technique 'T' is declared twice"},
        {"duplicate pass", "technique T\n pass P\n end\n pass P\n end\nend\n",
         ":4: pass 'P' is declared twice"},
        {"unknown state", "technique T\n pass P\n  CullMood = NONE\n end\nend\n",
         ":3: unknown state 'CullMood'"},
        {"word of another state", "technique T\n pass P\n  CullMode = SRCALPHA\n end\nend\n",
         ":3: 'SRCALPHA' is not a value of state 'CullMode'"},
        {"negative number", "technique T\n pass P\n  AlphaRef = -1\n end\nend\n",
         ":3: '-1' is not a value of state 'AlphaRef'"},
        {"number over 32 bits", "technique T\n pass P\n  AlphaRef = 0x100000000\n end\nend\n",
         ":3: '0x100000000' is not a value"},
        {"index on a render state", "technique T\n pass P\n  CullMode[0] = NONE\n end\nend\n",
         ":3: state 'CullMode' takes no index"},
        {"index too large", "technique T\n pass P\n  MinFilter[16] = POINT\n end\nend\n",
         ":3: an index is a number from 0 to 15"},
        {"no value", "technique T\n pass P\n  CullMode =\n end\nend\n",
         ":3: expected 'STATE = VALUE'"},
        {"state set twice", "technique T\n pass P\n  CullMode = NONE\n  cullmode = CW\n end\nend\n",
         ":4: this line sets a state the pass already sets (line 3)"},
        {"state block repeats a state",
         "states B\n CullMode = NONE\nend\ntechnique T\n pass P\n  CullMode = CW\n  use B\n "
         "end\nend\n",
         ":7: this line sets a state the pass already sets (line 6)"},
        {"unknown state block", "technique T\n pass P\n  use B\n end\nend\n",
         ":3: expected 'use NAME' naming a state block declared above"},
        {"state block without end", "states B\n CullMode = NONE\n",
         ":1: state block 'B' has no 'end'"},
        {"texture from a float",
         "parameter float A\ntechnique T\n pass P\n  Texture[0] = A\n "
         "end\nend\n",
         ":4: 'A' is not a texture parameter"},
        {"texture from nothing", "technique T\n pass P\n  Texture[0] = Nothing\n end\nend\n",
         ":3: 'Nothing' is not a texture parameter"},
        {"unknown shader", "technique T\n pass P\n  PixelShader = S\n end\nend\n",
         ":3: unknown shader 'S'"},
        {"shader of the other kind",
         std::string(kShader) + "technique T\n pass P\n  VertexShader = S\n end\nend\n",
         ":8: shader 'S' is a pixel shader"},
        {"binding an unknown parameter",
         "pixelshader S\n constant A c0\n asm\n ps_2_0\nend\n" + std::string(kTechnique),
         ":2: unknown parameter 'A'"},
        {"binding a texture",
         "parameter texture A\npixelshader S\n constant A c0\n asm\n ps_2_0\nend\n" +
             std::string(kTechnique),
         ":3: texture 'A' binds through a pass's Texture state"},
        {"overlapping registers",
         "parameter float4x4 M\nparameter float A\npixelshader S\n constant M c0\n constant A c3\n"
         " asm\n ps_2_0\nend\n" +
             std::string(kTechnique),
         ":5: register c3 is bound twice in shader 'S'"},
        {"binding twice",
         "parameter float A\npixelshader S\n constant A c0\n constant A c1\n asm\n ps_2_0\nend\n" +
             std::string(kTechnique),
         ":4: parameter 'A' is bound twice"},
        {"array past the last register",
         "parameter float4 A[8]\npixelshader S\n constant A c250\n asm\n ps_2_0\nend\n" +
             std::string(kTechnique),
         ":3: parameter 'A' runs past c255"},
    };
    for (const auto& c : cases)
    {
        const EffectParseResult result = Parse(c.text);
        // A fault must leave no description at all, not a partly filled one.
        EXPECT_FALSE(result.description) << c.fault;
        EXPECT_NE(result.error.find(c.error), std::string::npos)
            << c.fault << ": got \"" << result.error << "\"";
        // rfind with position 0 can match only at the very start, so this is a 'begins with' test.
        // It covers the rows whose fragment leaves the file name out.
        EXPECT_EQ(result.error.rfind("fx/test.fx.txt:", 0), 0u) << c.fault << ": file first";
    }
}

TEST(EffectParser, CountsLinesAcrossWindowsLineEnds)
{
    const EffectParseResult result = Parse("parameter float A\r\n\r\nparameter float A\r\n");
    EXPECT_NE(result.error.find("fx/test.fx.txt:3: parameter 'A' is declared twice"),
              std::string::npos)
        << result.error;
}
