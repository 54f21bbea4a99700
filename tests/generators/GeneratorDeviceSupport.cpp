/*
 * Prepares a device and an in-memory document for the generator tests, draws frames on its first
 * slide and notes the effect state at the draws asked of the layer. A test loads first, may then
 * swap in the recording layer, and draws last, because drawing is what builds the slide and its
 * runtime objects. Loading again replaces the document, so a layer or object obtained earlier must
 * not be used afterwards. Textures and surfaces are noted as bare addresses for comparison,
 * without a reference of their own.
 */
#include "tests/generators/GeneratorDeviceSupport.h"

#include "show/view/PictureRect.h"

namespace generator_device_test
{
namespace
{
IDirect3DBaseTexture9* TextureOf(ID3DXEffect* effect, const char* name)
{
    DX_ComPtr<IDirect3DBaseTexture9> texture;
    effect->GetTexture(name, &texture);
    return texture.Get(); // compared only, never used: the effect keeps its reference
}
} // namespace

void RecordingLayer::DrawSpriteRange(const QN_SpriteArrayT& item, EffectHolder& effect, int first,
                                     int count)
{
    // The state is noted before the base class draws, while the effect still has what the caller
    // set for this draw.
    Record(effect, true, count);
    QN_2D_Light::DrawSpriteRange(item, effect, first, count);
}

void RecordingLayer::DrawWithEffect(const QN_SimpleMesh& item, EffectHolder& effect)
{
    Record(effect, false, 0);
    QN_2D_Light::DrawWithEffect(item, effect);
}

void RecordingLayer::Record(EffectHolder& effect, bool spriteRange, int count)
{
    EffectDraw draw;
    draw.spriteRange = spriteRange;
    draw.count = count;
    // Without an effect the technique stays empty and the textures null, which is how tests tell a
    // fixed-function draw from an effect draw.
    if (effect)
    {
        D3DXTECHNIQUE_DESC technique = {};
        if (SUCCEEDED(effect->GetTechniqueDesc(effect->GetCurrentTechnique(), &technique)))
            draw.technique = technique.Name;
        draw.texture1 = TextureOf(effect.Get(), "Texture1");
        draw.texture2 = TextureOf(effect.Get(), "Texture2");
        draw.texture3 = TextureOf(effect.Get(), "Texture3");
        draw.texture = TextureOf(effect.Get(), "Texture");
        effect->GetFloatArray("Color", draw.colour, 4);
    }
    DX_ComPtr<IDirect3DSurface9> target;
    if (SUCCEEDED(GetCurrentDevice()->GetRenderTarget(0, &target)))
        draw.target = target.Get();
    draw.source = GetSourceTextureHolder().Get();
    draws.push_back(draw);
}

bool GeneratorDeviceTest::MakeDevice(UINT width, UINT height)
{
    document = LoadedDocument(); // the last test's objects go before its device
    // The holder is stored even when no device could be made, so a test can still print
    // Device().Describe() after a false result.
    m_device = std::make_unique<TestDevice>(width, height);
    if (!m_device->Device())
        return false;
    scene_test::MakeUnitCurrent(m_device->Device(), m_view);
    return true;
}

bool GeneratorDeviceTest::Load(UINT width, UINT height,
                               const std::vector<scene_test::SolidPicture>& pictures,
                               const std::vector<scene_test::StoredPicture>& drawn,
                               uint32_t slideRgb)
{
    if (!MakeDevice(width, height))
        return false;
    const scene_test::PictureSlide slide{
        QN_SafePtr<QN_2D_Light>(new QN_2D_Light),
        scene_test::SolidColour(width, height, 0xFF000000u | slideRgb), 1, 10, 1};
    const auto bytes = scene_test::PictureDocument({slide}, pictures, {}, drawn);
    return SUCCEEDED(ReadDocument(bytes.data(), bytes.size(), document));
}

// Call it after Load and before DrawWith: Load replaces the slide the layer belongs to, and draws
// made earlier are not noted. The reference lives as long as the slide keeps this layer.
RecordingLayer& GeneratorDeviceTest::RecordLayer()
{
    auto layer = QN_SafePtr<QN_2D_Light>(new RecordingLayer);
    // The background picture moves over to the new layer, so the slide looks as it did before.
    layer->BackgroundLink().SetValueQuietly(Slide().Layer()->BackgroundLink().Value());
    Slide().SetLayer(layer);
    return static_cast<RecordingLayer&>(*Slide().Layer());
}

// The object joins the slide's list before Build, which makes the runtime objects from it. The
// frame returned is the one left after the last time; the earlier times serve to advance the
// object.
scene_test::Frame GeneratorDeviceTest::DrawWith(std::unique_ptr<QN_ABObj_Constructor> object,
                                                const std::vector<float>& times)
{
    Slide().DrawnList().push_back(std::move(object));
    Slide().Build();
    Slide().SetPicturePosition(kPictureStretch);
    for (float time : times)
        scene_test::DrawFrame(document, Device().Device(), time);
    return scene_test::ReadFrame(Device());
}

QN_ParticlesObj& GeneratorDeviceTest::BuiltObject()
{
    // Valid after DrawWith has built the slide; the cast to a reference throws if the first object
    // is of another type.
    return dynamic_cast<QN_ParticlesObj&>(*Slide().DrawnObjects()[0].Get());
}
} // namespace generator_device_test
