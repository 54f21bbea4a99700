// Every compiled effect loads with D3DXCreateEffect and is what its description says, carries
// the names the program draws with, and its passes set their own states.
#include "tests/effects/EffectFiles.h"
#include "tests/device/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// Every description the build compiles: resources/effects/NAME.fx.txt.
std::vector<std::string> EffectNames()
{
    // The names come in the order the directory search gives them, and the list stays empty when
    // nothing matches; MatchTheirDescriptions catches that case with its lower bound on the count.
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const std::string pattern = std::string(QUORRIX_EFFECT_SOURCE_DIR) + "/*.fx.txt";
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled in the first match, so the body has to run once before the
    // search is asked for the next.
    do
    {
        const std::string file = found.cFileName;
        // The suffix is 7 characters long, so "blur.fx.txt" with its 11 characters keeps the first
        // 4, "blur". That bare name is what the loading helpers take.
        names.push_back(file.substr(0, file.size() - std::strlen(".fx.txt")));
    } while (FindNextFileA(search, &found));
    // A search handle is closed with FindClose; CloseHandle does not accept it.
    FindClose(search);
    return names;
}

// Tells whether the description gives the pass a state of this kind, stopping at the first one.
// ExpectPassesMatch asks it for both shader kinds and sets the answer against the function
// pointers D3DX reports.
bool PassHasState(const EffectPass& pass, StateValueKind kind)
{
    for (const auto& state : pass.states)
    {
        if (state.kind == kind)
            return true;
    }
    return false;
}

// Reads the constant table embedded in the compiled shader and holds it against the register
// bindings of the description. A failed ASSERT here returns from this helper alone: the caller
// goes on with its next state, and the test is still marked as failed.
void ExpectConstantTable(const DWORD* function, const EffectShader& shader,
                         const EffectDescription& description, const std::string& where)
{
    DX_ComPtr<ID3DXConstantTable> table;
    ASSERT_EQ(D3DXGetShaderConstantTable(function, &table), S_OK) << where;
    D3DXCONSTANTTABLE_DESC tableDesc;
    ASSERT_EQ(table->GetDesc(&tableDesc), S_OK) << where;
    // Equal counts together with the lookup of each binding below rule out extra constants in the
    // shader, as long as no parameter is bound twice.
    EXPECT_EQ(tableDesc.Constants, shader.bindings.size()) << where;
    for (const auto& binding : shader.bindings)
    {
        const D3DXHANDLE constant = table->GetConstantByName(nullptr, binding.parameter.c_str());
        ASSERT_NE(constant, nullptr) << where << " " << binding.parameter;
        D3DXCONSTANT_DESC desc;
        // The count goes in as the room available and comes back as the number of descriptions, so
        // it has to be 1 for the single desc passed here.
        UINT count = 1;
        ASSERT_EQ(table->GetConstantDesc(constant, &desc, &count), S_OK) << where;
        // The result is dereferenced at once, so a binding has to name a parameter that the same
        // description declares.
        const EffectParameter& parameter = *description.FindParameter(binding.parameter);
        // A binding that ended up among the integer, boolean or sampler registers fails here, even
        // if its register number is right.
        EXPECT_EQ(desc.RegisterSet, D3DXRS_FLOAT4) << where << " " << binding.parameter;
        EXPECT_EQ(desc.RegisterIndex, binding.firstRegister) << where << " " << binding.parameter;
        // Elements is 0 for a parameter that is not an array, which still takes the registers of
        // one element. With 2 registers per element, 0 elements give 2 * max(1, 0) = 2 and 3
        // elements give 2 * 3 = 6.
        EXPECT_EQ(desc.RegisterCount,
                  parameter.RegistersPerElement() * std::max<UINT>(1, parameter.elements))
            << where << " " << binding.parameter;
    }
}

// Walks techniques and passes by index, so their order has to agree with the description as well
// as their names. The number of techniques is compared by the calling test; the number of passes
// is compared here.
void ExpectPassesMatch(ID3DXEffect* effect, const EffectDescription& description)
{
    for (UINT t = 0; t < description.techniques.size(); ++t)
    {
        const EffectTechnique& technique = description.techniques[t];
        const D3DXHANDLE handle = effect->GetTechnique(t);
        D3DXTECHNIQUE_DESC techniqueDesc;
        ASSERT_EQ(effect->GetTechniqueDesc(handle, &techniqueDesc), S_OK) << technique.name;
        // Compares the characters; a plain equality check on two C strings would compare their
        // addresses.
        EXPECT_STREQ(techniqueDesc.Name, technique.name.c_str());
        // This has to stop the helper when it fails, because the loop below uses the description's
        // pass numbers to ask the effect for its passes.
        ASSERT_EQ(techniqueDesc.Passes, technique.passes.size()) << technique.name;
        for (UINT p = 0; p < technique.passes.size(); ++p)
        {
            const EffectPass& pass = technique.passes[p];
            D3DXPASS_DESC passDesc;
            // The two function pointers in the description point into memory the effect owns, so
            // they are used while the effect is alive and are not released here.
            ASSERT_EQ(effect->GetPassDesc(effect->GetPass(handle, p), &passDesc), S_OK);
            const std::string where = technique.name + "." + pass.name;
            EXPECT_STREQ(passDesc.Name, pass.name.c_str()) << where;
            // Comparing two yes-or-no answers catches both directions: a described vertex shader
            // that is absent from the binary, and one in the binary that the description does not
            // mention.
            EXPECT_EQ(passDesc.pVertexShaderFunction != nullptr,
                      PassHasState(pass, StateValueKind::VertexShader))
                << where;
            EXPECT_EQ(passDesc.pPixelShaderFunction != nullptr,
                      PassHasState(pass, StateValueKind::PixelShader))
                << where;
            for (const auto& state : pass.states)
            {
                const bool vertex = state.kind == StateValueKind::VertexShader;
                // The other states carry no byte code to look into, so this loop passes over them.
                if (!vertex && state.kind != StateValueKind::PixelShader)
                    continue;
                const DWORD* function =
                    vertex ? passDesc.pVertexShaderFunction : passDesc.pPixelShaderFunction;
                // The pointer is read on the next line, so a missing function has to end the
                // helper here; the check above only records the failure and carries on.
                ASSERT_NE(function, nullptr) << where;
                // The first token of shader byte code holds the kind in its upper half and the
                // version in its lower half. For ps_2_0 it is 0xFFFF0200, which shifts down to
                // 0xFFFF; for vs_2_0 it is 0xFFFE0200, giving 0xFFFE.
                EXPECT_EQ(function[0] >> 16, vertex ? 0xFFFEu : 0xFFFFu) << where;
                // The state refers to its shader by name. The lookup is dereferenced without a
                // check, so the name has to belong to a shader of this description.
                ExpectConstantTable(function, *description.FindShader(state.reference), description,
                                    where);
            }
        }
    }
}

// One parameter as D3DX should report it, written by hand rather than taken from the description.
// A change to an effect's description that alters a name or type therefore shows up as a failure
// until this table is changed too.
struct ExpectedParameter
{
    // Looked up exactly as written, so a spelling such as "stenght" has to stay the same here and
    // in the effect. Case counts as well: pattern_brush lists both "Scale" and "scale" as separate
    // parameters.
    const char* name;
    D3DXPARAMETER_CLASS cls;
    D3DXPARAMETER_TYPE type;
    // Rows and columns follow the class: 1 by 1 for a scalar, 1 by n for a vector, 4 by 4 for the
    // matrices used here and 0 by 0 for a texture.
    UINT rows;
    UINT columns;
};

// Besides the name, this says whether the first pass has its own vertex shader. There is no such
// flag for the pixel shader, because the test requires one from all listed techniques.
struct ExpectedTechnique
{
    const char* name;
    bool vertexShader; // drawn with wvpMatrix; the others go through fixed-function vertices
};

// The names one effect has to carry, no more and no fewer. An effect loaded from the source
// directory but absent from the table below is still compared with its description, though not
// with any fixed names.
struct ExpectedEffect
{
    const char* name;
    // The order is free, since the test finds parameters by name. An empty list is a real
    // expectation: stage_picture and smoke have to report 0 parameters.
    std::vector<ExpectedParameter> parameters;
    // The first entry matters: it has to be the technique that is current right after loading. The
    // order of the rest is free. The list must not be empty, because the test takes its front.
    std::vector<ExpectedTechnique> techniques;
};

// The names and types the program sets and draws with.
const ExpectedEffect kProgramNames[] = {
    {"blur",
     {{"TexW", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"TexH", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Texture", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0}},
     {{"GaussianBlurVFirst", false}, {"GaussianBlurV", false}, {"GaussianBlurH", false}}},
    {"particles",
     {{"wvpMatrix", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4},
      {"Texture0", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"GlowColor", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"GlowBrightness", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"BlendNormal", true},
      {"BlendSum", true},
      {"DrawGlowNormal", false},
      {"DrawGlowScreen", false}}},
    // The image effects' stand-in: the names every image effect shares.
    {"image_standin",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0}},
     {{"Main", false}, {"MainFX", false}}},
    // The flame layer's heat distortion (effect 63).
    {"flame_distortion",
     {{"SceneTex", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Bumpmap", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"stenght", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Offset", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"bump_scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2}},
     {{"BumpmapDistortLow2", false}}},
    // The glowing sprites' stand-in: the names their runtime object draws with.
    {"glow",
     {{"Texture1", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Texture2", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"BlendColor", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4}},
     {{"Blend_Max", false}, {"Blend_Normal", false}, {"Blend_Screen", false}, {"Common", false}}},
    // The stand-ins of the background copy, the pattern brush, the water and the move effects.
    {"background_copy",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"offset", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2}},
     {{"Main", false}, {"MainFX", false}}},
    {"pattern_brush",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Pattern", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"mix_color", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"coord_transf", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"offset", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2}},
     {{"Main", false}, {"MainFX", false}}},
    {"water_surface",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"BumpMap", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"BampTrans", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"P1", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"P2", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"Vhalf", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"Color", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"Time", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Shadows", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Direction1", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Direction2", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2}},
     {{"Main", false}, {"MainFX", false}}},
    {"picture_move",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Direction", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2}},
     {{"Main", false}, {"MainFX", false}}},
    // Stand-ins for the built-in image effects.
    {"brightness_light",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"multiplier", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"directional_waves",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"direction", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"direction_n", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"frequency", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"amplitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"time", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"underwater_wobble",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"frequency", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"amplitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"time", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"coloured_light",
     {{"BlendColor", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0}},
     {{"Blend_Normal", false},
      {"Blend_Screen", false},
      {"Blend_ColorDodge", false},
      {"Linear_Dodge", false},
      {"Blend_Sum", false}}},
    // The image effects' stand-ins: fire 92, expand 102, radial wave 103 and the three without a
    // built-in effect. Only the fire transforms its own vertices.
    {"fire",
     {{"WorldViewProj", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4},
      {"ViewProj", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4},
      {"Noise", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Pattern", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"c11", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"c12", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"c13", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"bg_scale_factor", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"ColorK1", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"ColorK2", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"Brightness", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Density", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", true}, {"AsEffect", true}}},
    {"expand",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Center", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"amplitude", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2}},
     {{"Main", false}, {"MainFX", false}}},
    {"radial_wave",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"bg_scale_factor", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"center", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"frequency", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"amplitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"time", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"rotation",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"offset", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"coord_transf", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"mix_color", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4}},
     {{"Main", false}, {"MainFX", false}}},
    {"bend",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Center", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Angle", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Bend", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"day_to_night",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"mul_color", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"soft_light_color", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Fade", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Disaturate", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    // The static sprite animation's effect.
    {"static_animation",
     {{"Texture", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Color", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4}},
     {{"Blend_Normal", false}}},
    // The text objects' stand-in (effect 198): the picture moved by Shift, and its shadow.
    {"text_objects",
     {{"wvpMatrix", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4},
      {"Texture", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Shift", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Color", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4}},
     {{"Main", true}, {"Shadow", true}}},
    // The generators' mask-and-blend stand-in: the names the textured generators draw with.
    {"generator_blend",
     {{"Texture1", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Texture2", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0}},
     {{"BlendMask", false},
      {"JoinMask", false},
      {"CommonTex", false},
      {"Blend_ScreenTex", false},
      {"Blend_ColorDodgeTex", false},
      {"Blend_SumTex", false}}},
    // The plant's sway, and the effect that draws the picture a drawer put on stage 0.
    {"plant_sway",
     {{"Texture", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Time", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Frequency", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"WMagnitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"BMagnitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"color", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4}},
     {{"Main", false}}},
    {"stage_picture", {}, {{"StagePicture", false}, {"VertexColour", false}}},
    // The glowing generators' two-target mask stand-in and the smoke's.
    {"glow_mask",
     {{"Texture1", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Texture2", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Texture3", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0}},
     {{"BlendMask_Max", false}, {"Main", false}}},
    {"smoke", {}, {{"Puffs", false}}},
    // The explosion's stand-in and the text layers'.
    {"explosion",
     {{"GradientTex", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"NoiseTex", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"color1", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"color2", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"noise_shift", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"noise_params", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"time", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"phase_3rd", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"phase_1st", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}}},
    {"text_layers",
     {{"Texture1", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Scroll", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2}},
     {{"CommonVretexColor", false}, {"ScrollText", false}}},
    // The line-based, Ambervane, waterfall and cloud stand-ins.
    {"perspective",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Center", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"t", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"n", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Ln", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"Lt", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"amplitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"p_amplitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"stretch",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Center", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"t", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"n", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Ln", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"Lt", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"amplitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"ambervane_linear",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Direction", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Shift", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"ambervane_radial",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Center", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Amplitude", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Shift", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"ambervane_vortical",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Center", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"r_matrix2", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4},
      {"r_matrix3", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4},
      {"ElipsDeform", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Amplitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Shift", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1}},
     {{"Main", false}, {"MainFX", false}}},
    {"waterfall",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"NoiseMap", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"noise_shift", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"bump_scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"shift", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"noise_amplitude", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"treshold", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"transluency", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"base_color", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3}},
     {{"Noise", false}, {"ColorWaves", false}}},
    {"cloud",
     {{"Scale", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Mask", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Background", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"Velocity", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 2},
      {"Threshold", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"Density", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"PX_Transform", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"PY_TransformH", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"PY_TransformZ", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1},
      {"ColorK1", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"ColorK2", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3},
      {"mask_tex_shift", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"tex_shift", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4}},
     {{"Main", false}, {"MainFX", false}}},
};
} // namespace

// Takes its list from the source directory, so a newly added description is covered without
// touching this test. For each name the description supplies the expected values and the compiled
// effect the actual ones, and both are walked in step by index.
TEST(CompiledEffects, MatchTheirDescriptions)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    const std::vector<std::string> names = EffectNames();
    // If the directory were missing or empty, the loop below would have nothing to do and the test
    // would pass without checking anything; with 0 names this line fails instead.
    EXPECT_GE(names.size(), 2u) << "the blur and particle effects at least";
    for (const std::string& name : names)
    {
        const auto description = LoadDescription(name);
        // A failure here leaves the whole test, not just this effect, so the effects that come
        // later in the list are not examined in that run.
        ASSERT_TRUE(description) << name;
        // Declared inside the loop, so each effect is released at the end of its round, before the
        // device it was made with.
        const DX_ComPtr<ID3DXEffect> effect = LoadEffect(device.Device(), name);
        ASSERT_TRUE(effect) << name << " does not load";
        D3DXEFFECT_DESC desc;
        ASSERT_EQ(effect->GetDesc(&desc), S_OK);
        // A wrong count is recorded without stopping, so the parameters that both sides do have
        // are still compared and the messages can show where they part.
        EXPECT_EQ(desc.Parameters, description->parameters.size()) << name;
        EXPECT_EQ(desc.Techniques, description->techniques.size()) << name;
        // Bounded by both counts so that neither side is indexed past its end. With 3 parameters
        // in the effect and 4 in the description, indices 0 to 2 are compared and the missing
        // fourth shows up through the count above.
        for (UINT i = 0; i < desc.Parameters && i < description->parameters.size(); ++i)
        {
            const EffectParameter& expected = description->parameters[i];
            D3DXPARAMETER_DESC actual;
            // With a null parent the index runs over the effect's top-level parameters. Lookup by
            // index makes the order part of the check: two swapped parameters fail on their names.
            ASSERT_EQ(effect->GetParameterDesc(effect->GetParameter(nullptr, i), &actual), S_OK);
            EXPECT_STREQ(actual.Name, expected.name.c_str()) << name;
            // Both sides are cast to UINT, so the numeric values are compared and printed whatever
            // type the description keeps them in.
            EXPECT_EQ(UINT(actual.Class), UINT(expected.cls)) << expected.name;
            EXPECT_EQ(UINT(actual.Type), UINT(expected.type)) << expected.name;
            EXPECT_EQ(actual.Rows, expected.rows) << expected.name;
            EXPECT_EQ(actual.Columns, expected.columns) << expected.name;
            // 0 means a plain parameter, and an array of one element reports 1, so the two are
            // told apart.
            EXPECT_EQ(actual.Elements, expected.elements) << expected.name;
        }
        // The techniques come last and are compared even when a parameter value was wrong, because
        // those checks do not end the test.
        ExpectPassesMatch(effect.Get(), *description);
    }
}

// Exactness comes from two checks together: the counts have to agree and each listed name has to
// be found. For blur with its 3 parameters, a fourth one fails the count, while a renamed one
// keeps the count at 3 and fails the lookup.
TEST(CompiledEffects, CarryExactlyTheNamesTheProgramUses)
{
    TestDevice device;
    ASSERT_TRUE(device.Device()) << device.Describe();
    for (const auto& expected : kProgramNames)
    {
        // Loaded by the name in the table, so an entry whose effect was removed or renamed fails
        // on the next line instead of being passed over.
        const DX_ComPtr<ID3DXEffect> effect = LoadEffect(device.Device(), expected.name);
        ASSERT_TRUE(effect) << expected.name;
        D3DXEFFECT_DESC desc;
        ASSERT_EQ(effect->GetDesc(&desc), S_OK);
        // Both counts are compared before the lookups, which by themselves could not notice a name
        // that the table does not list.
        EXPECT_EQ(desc.Parameters, expected.parameters.size()) << "extra parameters";
        EXPECT_EQ(desc.Techniques, expected.techniques.size()) << "extra techniques";
        for (const auto& parameter : expected.parameters)
        {
            D3DXPARAMETER_DESC actual;
            // Lookup and description form one step: if the name is unknown, no description can be
            // had and the message calls it missing. Stopping here keeps the lines below from
            // reading an unfilled structure.
            ASSERT_EQ(effect->GetParameterDesc(effect->GetParameterByName(nullptr, parameter.name),
                                               &actual),
                      S_OK)
                << parameter.name << " missing";
            EXPECT_EQ(actual.Class, parameter.cls) << parameter.name;
            EXPECT_EQ(actual.Type, parameter.type) << parameter.name;
            // The size tells vectors of the same class apart: GlowColor is 1 by 3 and BlendColor 1
            // by 4, and both are float vectors.
            EXPECT_EQ(actual.Rows, parameter.rows) << parameter.name;
            EXPECT_EQ(actual.Columns, parameter.columns) << parameter.name;
            // None of the listed parameters is an array, so the table has no field for an element
            // count and 0 is required throughout.
            EXPECT_EQ(actual.Elements, 0u) << parameter.name;
        }
        // The glow capture draws with whatever technique is current, at first the effect's first.
        EXPECT_EQ(effect->GetCurrentTechnique(),
                  effect->GetTechniqueByName(expected.techniques.front().name))
            << expected.name;
        for (const auto& technique : expected.techniques)
        {
            const D3DXHANDLE handle = effect->GetTechniqueByName(technique.name);
            // The handle is used to fetch the pass just below, so a missing technique has to stop
            // the test here.
            ASSERT_NE(handle, nullptr) << technique.name << " missing";
            D3DXPASS_DESC pass;
            // Only the first pass is looked at. Any later passes are compared by
            // MatchTheirDescriptions, which goes through all passes of the description.
            ASSERT_EQ(effect->GetPassDesc(effect->GetPass(handle, 0), &pass), S_OK);
            // Checked per technique because one effect can mix both kinds: in particles,
            // BlendNormal has its own vertex shader while DrawGlowNormal leaves vertices to the
            // fixed-function pipeline.
            EXPECT_EQ(pass.pVertexShaderFunction != nullptr, technique.vertexShader)
                << technique.name;
            EXPECT_NE(pass.pPixelShaderFunction, nullptr) << technique.name;
        }
    }
}
