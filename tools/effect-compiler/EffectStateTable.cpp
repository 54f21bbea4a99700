/*
 * Turns the names written in an effect description into the numbers an effect file stores,
 * ignoring letter case. A state name is looked up first and yields its operation number, its group
 * and the set of words its value may use. That set then goes into the second lookup, which turns a
 * value word such as SRCALPHA into its number. Both lookups scan constant tables from the start
 * and share no mutable state, and an unknown name or word comes back as an empty optional rather
 * than an error.
 */
#include "tools/effect-compiler/EffectStateTable.h"

#include <cctype>
#include <iterator>

namespace
{
// One row of a state table. The row holds no operation number because its position supplies it:
// the table's first operation plus the row's index. Inserting, removing or reordering a row
// therefore renumbers the states after it.
struct NamedState
{
    const char* name;
    // Selects which rows of kValues apply to this state. Number has no rows there, so a state
    // marked Number accepts no words through FindValue.
    StateWords words;
};

using W = StateWords;

// D3DX's state table: render states 0-102 (WRAP8-15 follow WRAP7), texture-stage states
// 103-120, then FVF, transforms, material and lights (not offered here), the two shaders at
// 146 and 147, the texture at 164 and the sampler states from 165.
constexpr NamedState kRenderStates[] = {
    {"ZEnable", W::ZBuffer},
    {"FillMode", W::Number},
    {"ShadeMode", W::Number},
    {"ZWriteEnable", W::Bool},
    {"AlphaTestEnable", W::Bool},
    {"LastPixel", W::Bool},
    {"SrcBlend", W::Blend},
    {"DestBlend", W::Blend},
    {"CullMode", W::Cull},
    {"ZFunc", W::Compare},
    {"AlphaRef", W::Number},
    {"AlphaFunc", W::Compare},
    {"DitherEnable", W::Bool},
    {"AlphaBlendEnable", W::Bool},
    {"FogEnable", W::Bool},
    {"SpecularEnable", W::Bool},
    {"FogColor", W::Number},
    {"FogTableMode", W::Number},
    {"FogStart", W::Number},
    {"FogEnd", W::Number},
    {"FogDensity", W::Number},
    {"RangeFogEnable", W::Bool},
    {"StencilEnable", W::Bool},
    {"StencilFail", W::Number},
    {"StencilZFail", W::Number},
    {"StencilPass", W::Number},
    {"StencilFunc", W::Compare},
    {"StencilRef", W::Number},
    {"StencilMask", W::Number},
    {"StencilWriteMask", W::Number},
    {"TextureFactor", W::Number},
    {"Wrap0", W::Number},
    {"Wrap1", W::Number},
    {"Wrap2", W::Number},
    {"Wrap3", W::Number},
    {"Wrap4", W::Number},
    {"Wrap5", W::Number},
    {"Wrap6", W::Number},
    {"Wrap7", W::Number},
    {"Wrap8", W::Number},
    {"Wrap9", W::Number},
    {"Wrap10", W::Number},
    {"Wrap11", W::Number},
    {"Wrap12", W::Number},
    {"Wrap13", W::Number},
    {"Wrap14", W::Number},
    {"Wrap15", W::Number},
    {"Clipping", W::Bool},
    {"Lighting", W::Bool},
    {"Ambient", W::Number},
    {"FogVertexMode", W::Number},
    {"ColorVertex", W::Bool},
    {"LocalViewer", W::Bool},
    {"NormalizeNormals", W::Bool},
    {"DiffuseMaterialSource", W::Number},
    {"SpecularMaterialSource", W::Number},
    {"AmbientMaterialSource", W::Number},
    {"EmissiveMaterialSource", W::Number},
    {"VertexBlend", W::Number},
    {"ClipPlaneEnable", W::Number},
    {"PointSize", W::Number},
    {"PointSize_Min", W::Number},
    {"PointSize_Max", W::Number},
    {"PointSpriteEnable", W::Bool},
    {"PointScaleEnable", W::Bool},
    {"PointScale_A", W::Number},
    {"PointScale_B", W::Number},
    {"PointScale_C", W::Number},
    {"MultiSampleAntialias", W::Bool},
    {"MultiSampleMask", W::Number},
    {"PatchEdgeStyle", W::Number},
    {"DebugMonitorToken", W::Number},
    {"IndexedVertexBlendEnable", W::Bool},
    {"ColorWriteEnable", W::Number},
    {"TweenFactor", W::Number},
    {"BlendOp", W::BlendOp},
    {"PositionDegree", W::Number},
    {"NormalDegree", W::Number},
    {"ScissorTestEnable", W::Bool},
    {"SlopeScaleDepthBias", W::Number},
    {"AntialiasedLineEnable", W::Bool},
    {"MinTessellationLevel", W::Number},
    {"MaxTessellationLevel", W::Number},
    {"AdaptiveTess_X", W::Number},
    {"AdaptiveTess_Y", W::Number},
    {"AdaptiveTess_Z", W::Number},
    {"AdaptiveTess_W", W::Number},
    {"EnableAdaptiveTessellation", W::Bool},
    {"TwoSidedStencilMode", W::Bool},
    {"CCW_StencilFail", W::Number},
    {"CCW_StencilZFail", W::Number},
    {"CCW_StencilPass", W::Number},
    {"CCW_StencilFunc", W::Compare},
    {"ColorWriteEnable1", W::Number},
    {"ColorWriteEnable2", W::Number},
    {"ColorWriteEnable3", W::Number},
    {"BlendFactor", W::Number},
    {"SRGBWriteEnable", W::Bool},
    {"DepthBias", W::Number},
    {"SeparateAlphaBlendEnable", W::Bool},
    {"SrcBlendAlpha", W::Blend},
    {"DestBlendAlpha", W::Blend},
    {"BlendOpAlpha", W::BlendOp},
};
// Checks the count only. Two swapped rows still compile and silently exchange their operation
// numbers, so the order has to be kept by hand.
static_assert(std::size(kRenderStates) == 103, "render states fill operations 0-102");

// Added to the row index: ColorOp is row 0 and gives 103, AlphaOp is row 4 and gives 107, Constant
// is row 17 and gives 120.
constexpr uint32_t kFirstTextureStageState = 103;
constexpr NamedState kTextureStageStates[] = {
    {"ColorOp", W::TextureOp},
    {"ColorArg0", W::TextureArg},
    {"ColorArg1", W::TextureArg},
    {"ColorArg2", W::TextureArg},
    {"AlphaOp", W::TextureOp},
    {"AlphaArg0", W::TextureArg},
    {"AlphaArg1", W::TextureArg},
    {"AlphaArg2", W::TextureArg},
    {"ResultArg", W::TextureArg},
    {"BumpEnvMat00", W::Number},
    {"BumpEnvMat01", W::Number},
    {"BumpEnvMat10", W::Number},
    {"BumpEnvMat11", W::Number},
    {"TexCoordIndex", W::Number},
    {"BumpEnvLScale", W::Number},
    {"BumpEnvLOffset", W::Number},
    {"TextureTransformFlags", W::Number},
    {"Constant", W::Number},
};
static_assert(kFirstTextureStageState + std::size(kTextureStageStates) == 121,
              "texture-stage states fill operations 103-120");

// These three operations stand apart from the runs covered by the tables, so Find matches their
// names itself.
constexpr uint32_t kVertexShaderState = 146;
constexpr uint32_t kPixelShaderState = 147;
constexpr uint32_t kTextureState = 164;
constexpr uint32_t kFirstSamplerState = 165;
// Numbered on from 165 by position: AddressU is 165, MagFilter is row 4 and gives 169, DMAPOffset
// is row 12 and gives 177.
constexpr NamedState kSamplerStates[] = {
    {"AddressU", W::Address},     {"AddressV", W::Address},     {"AddressW", W::Address},
    {"BorderColor", W::Number},   {"MagFilter", W::Filter},     {"MinFilter", W::Filter},
    {"MipFilter", W::Filter},     {"MipMapLodBias", W::Number}, {"MaxMipLevel", W::Number},
    {"MaxAnisotropy", W::Number}, {"SRGBTexture", W::Bool},     {"ElementIndex", W::Number},
    {"DMAPOffset", W::Number},
};
static_assert(kFirstSamplerState + std::size(kSamplerStates) == 178,
              "sampler states fill operations 165-177");

// One word a state may take. The same word can appear under several sets with different numbers:
// ADD is 1 for BlendOp but 7 for TextureOp, and NONE is 1 for Cull but 0 for Filter. A word
// therefore has no meaning without its set.
struct NamedValue
{
    StateWords words;
    const char* name;
    // Written out instead of taken from the position, because the numbers have gaps and different
    // starts: Filter begins at 0 and jumps from 3 to 6, while Blend begins at 1.
    uint32_t value;
};

// D3D9's enumeration values (D3DZB_, D3DCULL_, D3DBLEND_, D3DBLENDOP_, D3DCMP_, D3DTADDRESS_,
// D3DTEXF_, D3DTOP_, D3DTA_), without their prefixes.
constexpr NamedValue kValues[] = {
    {W::Bool, "FALSE", 0},
    {W::Bool, "TRUE", 1},
    {W::ZBuffer, "FALSE", 0},
    {W::ZBuffer, "TRUE", 1},
    {W::ZBuffer, "USEW", 2},
    {W::Cull, "NONE", 1},
    {W::Cull, "CW", 2},
    {W::Cull, "CCW", 3},
    {W::Blend, "ZERO", 1},
    {W::Blend, "ONE", 2},
    {W::Blend, "SRCCOLOR", 3},
    {W::Blend, "INVSRCCOLOR", 4},
    {W::Blend, "SRCALPHA", 5},
    {W::Blend, "INVSRCALPHA", 6},
    {W::Blend, "DESTALPHA", 7},
    {W::Blend, "INVDESTALPHA", 8},
    {W::Blend, "DESTCOLOR", 9},
    {W::Blend, "INVDESTCOLOR", 10},
    {W::Blend, "SRCALPHASAT", 11},
    {W::Blend, "BOTHSRCALPHA", 12},
    {W::Blend, "BOTHINVSRCALPHA", 13},
    {W::Blend, "BLENDFACTOR", 14},
    {W::Blend, "INVBLENDFACTOR", 15},
    {W::BlendOp, "ADD", 1},
    {W::BlendOp, "SUBTRACT", 2},
    {W::BlendOp, "REVSUBTRACT", 3},
    {W::BlendOp, "MIN", 4},
    {W::BlendOp, "MAX", 5},
    {W::Compare, "NEVER", 1},
    {W::Compare, "LESS", 2},
    {W::Compare, "EQUAL", 3},
    {W::Compare, "LESSEQUAL", 4},
    {W::Compare, "GREATER", 5},
    {W::Compare, "NOTEQUAL", 6},
    {W::Compare, "GREATEREQUAL", 7},
    {W::Compare, "ALWAYS", 8},
    {W::Address, "WRAP", 1},
    {W::Address, "MIRROR", 2},
    {W::Address, "CLAMP", 3},
    {W::Address, "BORDER", 4},
    {W::Address, "MIRRORONCE", 5},
    {W::Filter, "NONE", 0},
    {W::Filter, "POINT", 1},
    {W::Filter, "LINEAR", 2},
    {W::Filter, "ANISOTROPIC", 3},
    {W::Filter, "PYRAMIDALQUAD", 6},
    {W::Filter, "GAUSSIANQUAD", 7},
    {W::TextureOp, "DISABLE", 1},
    {W::TextureOp, "SELECTARG1", 2},
    {W::TextureOp, "SELECTARG2", 3},
    {W::TextureOp, "MODULATE", 4},
    {W::TextureOp, "MODULATE2X", 5},
    {W::TextureOp, "MODULATE4X", 6},
    {W::TextureOp, "ADD", 7},
    {W::TextureOp, "ADDSIGNED", 8},
    {W::TextureOp, "ADDSIGNED2X", 9},
    {W::TextureOp, "SUBTRACT", 10},
    {W::TextureOp, "ADDSMOOTH", 11},
    {W::TextureOp, "BLENDDIFFUSEALPHA", 12},
    {W::TextureOp, "BLENDTEXTUREALPHA", 13},
    {W::TextureOp, "BLENDFACTORALPHA", 14},
    {W::TextureOp, "BLENDTEXTUREALPHAPM", 15},
    {W::TextureOp, "BLENDCURRENTALPHA", 16},
    {W::TextureOp, "PREMODULATE", 17},
    {W::TextureOp, "MODULATEALPHA_ADDCOLOR", 18},
    {W::TextureOp, "MODULATECOLOR_ADDALPHA", 19},
    {W::TextureOp, "MODULATEINVALPHA_ADDCOLOR", 20},
    {W::TextureOp, "MODULATEINVCOLOR_ADDALPHA", 21},
    {W::TextureOp, "BUMPENVMAP", 22},
    {W::TextureOp, "BUMPENVMAPLUMINANCE", 23},
    {W::TextureOp, "DOTPRODUCT3", 24},
    {W::TextureOp, "MULTIPLYADD", 25},
    {W::TextureOp, "LERP", 26},
    {W::TextureArg, "DIFFUSE", 0},
    {W::TextureArg, "CURRENT", 1},
    {W::TextureArg, "TEXTURE", 2},
    {W::TextureArg, "TFACTOR", 3},
    {W::TextureArg, "SPECULAR", 4},
    {W::TextureArg, "TEMP", 5},
    {W::TextureArg, "CONSTANT", 6},
};

// Compares whole words without regard to case. A shared prefix is not enough, which keeps Wrap1
// apart from Wrap10 and Texture apart from TextureFactor.
bool SameWord(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
    {
        // The casts matter because std::tolower is undefined for negative values other than EOF,
        // which a plain char can hold for non-ASCII text.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // The loop stops at the end of the shorter word, so both must have ended here. For "Wrap1"
    // against "Wrap10", i is 5 and a is used up, but b[5] is '0', so the result is false.
    return i == a.size() && b[i] == '\0';
}

// Scans one table and builds the result from the matching row. N is deduced from the array
// reference, so the bound follows the table when rows are added. The caller must pass the
// firstOperation and group that belong to that table, as nothing here ties them together.
template <size_t N>
std::optional<StateInfo> FindIn(const NamedState (&states)[N], const std::string& name,
                                uint32_t firstOperation, StateGroup group)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (SameWord(name, states[i].name))
            return StateInfo{firstOperation + static_cast<uint32_t>(i), group, states[i].words};
    }
    return std::nullopt;
}
} // namespace

// Tries the three single states, then the render, texture-stage and sampler tables. No name occurs
// in two of these places, so the order does not affect the result; a new name that repeats one
// would be hidden by the earlier entry. For example, "alphablendenable" matches render row 13 and
// returns operation 13, the Render group and Bool.
std::optional<StateInfo> EffectStateTable::Find(const std::string& name)
{
    if (SameWord(name, "VertexShader"))
        return StateInfo{kVertexShaderState, StateGroup::VertexShader, W::Number};
    if (SameWord(name, "PixelShader"))
        return StateInfo{kPixelShaderState, StateGroup::PixelShader, W::Number};
    if (SameWord(name, "Texture"))
        return StateInfo{kTextureState, StateGroup::Texture, W::Number};
    // This tests whether a row was found, not its number, so ZEnable with operation 0 still counts
    // as found.
    if (auto found = FindIn(kRenderStates, name, 0, StateGroup::Render))
        return found;
    if (auto found =
            FindIn(kTextureStageStates, name, kFirstTextureStageState, StateGroup::TextureStage))
        return found;
    // The last table, so its empty result is also the answer for a name that none of them knows.
    return FindIn(kSamplerStates, name, kFirstSamplerState, StateGroup::Sampler);
}

// Expects the word set that Find returned for the state. A result of 0 is valid, as for FALSE or
// DIFFUSE, so callers must test whether the optional holds a value and not whether the number is
// nonzero.
std::optional<uint32_t> EffectStateTable::FindValue(StateWords words, const std::string& word)
{
    for (const auto& named : kValues)
    {
        // Both parts must match: "none" with Cull passes over the rows of other sets and gives 1,
        // while "none" with Blend matches nothing and falls through to the empty result.
        if (named.words == words && SameWord(word, named.name))
            return named.value;
    }
    return std::nullopt;
}
