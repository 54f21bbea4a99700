/*
 * Stores, restores and draws text that is already a picture in the render block. Each class writes
 * a header, its own fields and then its base's record, and reads them back in that order.
 * Attaching selects the text effect and prepares one sprite; Draw then asks Passes for the frame's
 * list and hands it to DrawPasses. The scrolling text keeps state between frames: UpdateSprite
 * derives travel from the rectangle, Reset and Update turn it into an offset, and Draw passes that
 * on as the texture shift.
 */
#include "effects/text/TextObjects.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "document/params/RectangleParam.h"
#include "effects/services/HandCursor.h"
#include "particles/render/BatchRenderer.h"
#include "particles/render/QuadVertices.h"

namespace
{
// Initialised for its side effect; the name is the one Write puts in the record header, so the two
// have to change together.
const bool g_staticTextRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_StaticText>>(
    ClassRegistry::Instance(), u"QN_StaticText");
const bool g_scrollingTextRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_ScrollingTex>>(
    ClassRegistry::Instance(), u"QN_ScrollingTex");
const bool g_textLinkRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_TextLink>>(
    ClassRegistry::Instance(), u"QN_TextLink");

constexpr size_t kTextImage = 0;
constexpr size_t kBackdropImage = 1;

// ReadBlock takes the values in exactly this order, so a value added, dropped or moved here needs
// the same change there.
void WriteBlock(OutArchive& archive, const TextParameterBlock& b)
{
    WriteParam(archive, b.text);
    WriteParam(archive, b.secondString);
    WriteParam(archive, b.value1);
    WriteParam(archive, b.value2);
    WriteParam(archive, b.value3);
    WriteParam(archive, b.colour4);
    WriteParam(archive, b.value5);
    WriteParam(archive, b.value6);
    WriteParam(archive, b.value7);
    WriteParam(archive, b.colour8);
    WriteParam(archive, b.value9);
    WriteParam(archive, b.value10);
    WriteParam(archive, b.value11);
    WriteParam(archive, b.colour12);
    WriteParam(archive, b.value13);
}

bool ReadBlock(InArchive& archive, TextParameterBlock& b)
{
    constexpr ParamRead kRaw = ParamRead::Raw;
    // The chain stops at the first failed read and keeps what was read up to then, so false means
    // a partly filled block.
    return ReadParam(archive, b.text, kRaw) && ReadParam(archive, b.secondString, kRaw) &&
           ReadParam(archive, b.value1, kRaw) && ReadParam(archive, b.value2, kRaw) &&
           ReadParam(archive, b.value3, kRaw) && ReadParam(archive, b.colour4, kRaw) &&
           ReadParam(archive, b.value5, kRaw) && ReadParam(archive, b.value6, kRaw) &&
           ReadParam(archive, b.value7, kRaw) && ReadParam(archive, b.colour8, kRaw) &&
           ReadParam(archive, b.value9, kRaw) && ReadParam(archive, b.value10, kRaw) &&
           ReadParam(archive, b.value11, kRaw) && ReadParam(archive, b.colour12, kRaw) &&
           ReadParam(archive, b.value13, kRaw);
}

// The colour goes first so that, on reading, the alpha byte is recomputed after the raw colour is
// stored and not overwritten by it.
void WriteColour(OutArchive& archive, const SmartColorAlpha& colour)
{
    WriteParam(archive, colour.colour);
    WriteParam(archive, colour.transparency);
}

// The colour stored straight, the transparency through its parameter, which recomputes the
// alpha byte.
bool ReadColour(InArchive& archive, SmartColorAlpha& colour)
{
    return ReadParam(archive, colour.colour, ParamRead::Raw) &&
           ReadParam(archive, colour.transparency, ParamRead::Notifying);
}

// The static text's record after a subclass's own fields: its header, then its body.
bool ReadStaticTextRecord(InArchive& archive, QN_StaticText& text)
{
    int version = 0;
    return archive.ReadRecordHeader(version) && text.QN_StaticText::Read(archive, version);
}

// The picture's texture has a size: the shadow's offset and the scroll window divide by it.
bool HasSizedTexture(const ImageTextureInfo* texture)
{
    return texture && texture->textureWidth != 0 && texture->textureHeight != 0;
}
} // namespace

void QN_StaticText::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_StaticText", kVersion);
    WriteBlock(archive, block);
    WriteParam(archive, shadowOn);
    WriteColour(archive, shadowColour);
    WriteParam(archive, shadowDistance);
    WriteParam(archive, shadowDirection);
    WriteColour(archive, firstColour);
    WriteColour(archive, secondColour);
    WriteParam(archive, firstValue);
    WriteParam(archive, secondValue);
    QVI_StaticObject::Write(archive);
}

bool QN_StaticText::Read(InArchive& archive, int)
{
    int version = 0;
    // The last header belongs to the static object; && runs left to right, so version holds that
    // record's number when the base's body is read.
    return ReadBlock(archive, block) && ReadParam(archive, shadowOn, ParamRead::Raw) &&
           ReadColour(archive, shadowColour) &&
           ReadParam(archive, shadowDistance, ParamRead::Raw) &&
           ReadParam(archive, shadowDirection, ParamRead::Raw) &&
           ReadColour(archive, firstColour) && ReadColour(archive, secondColour) &&
           ReadParam(archive, firstValue, ParamRead::Raw) &&
           ReadParam(archive, secondValue, ParamRead::Raw) && archive.ReadRecordHeader(version) &&
           QVI_StaticObject::Read(archive, version);
}

void QN_StaticText::UseTextEffect()
{
    renderBlock.effectLink = QN_HLSLEffectFile(kEffectId, u"common_res.dll");
}

void QN_StaticText::Attach(QVI_ParticleSystemMech& mech)
{
    UseTextEffect();
    QVI_SingleParticle::Attach(mech);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_StaticText::Clone() const
{
    // Each subclass overrides this with its own type; otherwise a copy made through a base pointer
    // would lose the subclass's fields.
    return std::make_unique<QN_StaticText>(*this);
}

D3DXVECTOR2 QN_StaticText::ShadowShift(D3DXVECTOR2 s, const ImageTextureInfo& texture) const
{
    const D3DXVECTOR4& axis = shadowDirection.XAxis();
    const float distance = static_cast<float>(shadowDistance.value);
    // With distance 8, axis (0.6, 0.8) and a 256 x 128 texture, u grows by 4.8 / 256 = 0.01875 and
    // v falls by 6.4 / 128 = 0.05.
    return D3DXVECTOR2(s.x + axis.x * distance / static_cast<float>(texture.textureWidth),
                       s.y - axis.y * distance / static_cast<float>(texture.textureHeight));
}

TextPasses QN_StaticText::Passes(bool backdrop, D3DXVECTOR2 s) const
{
    TextPasses passes;
    const ImageTextureInfo* text = renderBlock.FirstTexture();
    // Leaves before ShadowShift could divide by a zero size; the empty list then draws nothing,
    // not even the backdrop.
    if (!HasSizedTexture(text))
        return passes;
    if (backdrop && renderBlock.TextureRecords().size() > kBackdropImage)
        passes.Add({kBackdropImage, "Main", D3DXVECTOR2(0.0f, 0.0f), false});
    // The shadow's shift starts from s too, so it moves along with scrolling text; it is added
    // before the text so that the text is drawn over it.
    if (shadowOn.value != 0)
        passes.Add({kTextImage, "Shadow", ShadowShift(s, *text), true});
    passes.Add({kTextImage, "Main", s, false});
    return passes;
}

void QN_StaticText::Draw(QN_2D_Light&)
{
    DrawPasses(Passes(true, D3DXVECTOR2(0.0f, 0.0f)));
}

void QN_ScrollingTex::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_ScrollingTex", kVersion);
    WriteParam(archive, direction);
    QN_StaticText::Write(archive);
}

bool QN_ScrollingTex::Read(InArchive& archive, int)
{
    return ReadParam(archive, direction, ParamRead::Raw) && ReadStaticTextRecord(archive, *this);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_ScrollingTex::Clone() const
{
    return std::make_unique<QN_ScrollingTex>(*this);
}

void QN_ScrollingTex::Attach(QVI_ParticleSystemMech& mech)
{
    UseTextEffect();
    // Goes past the single sprite's attach to the controller's and sets up the one sprite here.
    // UpdateSprite comes last, as it writes into batch 0 of the attached mechanism.
    QVI_ParticleSystemCtrl::Attach(mech);
    HoldOneSprite(mech);
    UpdateSprite();
}

void QN_ScrollingTex::UpdateSprite()
{
    const ImageTextureInfo* texture = renderBlock.FirstTexture();
    if (!texture)
        return;
    const D3DXVECTOR3& first = rectangle.corners[0].value;
    const D3DXVECTOR3& last = rectangle.corners[3].value;
    float a = texture->widthRatio;
    float b = texture->heightRatio;
    if (ScrollsVertically())
    {
        if (texture->imageHeight == 0)
            return;
        // A picture 200 pixels high with heightRatio 0.5 in a rectangle 300 high gives b = 0.5 *
        // 300 / 200 = 0.75, while a keeps the whole u extent.
        b *= (last.y - first.y) / static_cast<float>(texture->imageHeight);
        travel = b;
    }
    else
    {
        if (texture->imageWidth == 0)
            return;
        a *= (last.x - first.x) / static_cast<float>(texture->imageWidth);
        travel = a;
    }
    if (!WriteSpriteCorners())
        return;
    QVI_ParticleSystemMech* mech = Mech();
    if (DX_V::PCT* quad = mech->LockBatch(0))
    {
        WriteQuadTexCoords(quad, BaseTexCoords(a, b, false, false));
        mech->UnlockBatch(0);
    }
}

float QN_ScrollingTex::Extent() const
{
    const ImageTextureInfo* texture = renderBlock.FirstTexture();
    if (!texture)
        return 0.0f;
    return ScrollsVertically() ? texture->heightRatio : texture->widthRatio;
}

void QN_ScrollingTex::Reset()
{
    QVI_ParticleSystemCtrl::Reset();
    // Directions 0 and 2 run from travel down to -Extent(), 1 and 3 from -Extent() up to travel:
    // with travel 0.75 and extent 0.5, from 0.75 to -0.5 or the reverse.
    offset = direction.value == 0 || direction.value == 2 ? travel : -Extent();
}

void QN_ScrollingTex::Update(float time)
{
    StepClockAndList(time);
    if (QVI_ParticleSystemMech* mech = Mech())
    {
        if (DX_V::PCT* quad = mech->LockBatch(0))
        {
            mech->WriteQuadColor(1.0f, quad);
            mech->UnlockBatch(0);
        }
    }
    const QVI_Timing* line = timing.Current();
    const float cycle = line ? line->GetCycleLength() : 0.0f;
    // The negated test catches a NaN length as well as zero and negative ones before the division
    // below. Restarting on each hidden frame makes the text begin its run anew when the time line
    // shows again.
    if (!(cycle > 0.0f) || TimeLineHidden())
    {
        Reset();
        return;
    }
    // One cycle covers extent plus travel: 0.5 and 0.75 over a cycle of 5 give -0.25. Worked out
    // on each update, so a new travel or cycle length takes effect at once.
    velocity = -(Extent() + travel) / cycle;
    if (direction.value % 2 != 0)
        velocity = -velocity;
    offset += speed.Step() * velocity;
}

void QN_ScrollingTex::Draw(QN_2D_Light&)
{
    const D3DXVECTOR2 shift =
        ScrollsVertically() ? D3DXVECTOR2(0.0f, offset) : D3DXVECTOR2(offset, 0.0f);
    DrawPasses(Passes(false, shift));
}

void QN_TextLink::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_TextLink", kVersion);
    WriteParam(archive, linkValue);
    QN_StaticText::Write(archive);
}

bool QN_TextLink::Read(InArchive& archive, int)
{
    return ReadParam(archive, linkValue, ParamRead::Raw) && ReadStaticTextRecord(archive, *this);
}

std::unique_ptr<QVI_ParticleSystemCtrl> QN_TextLink::Clone() const
{
    return std::make_unique<QN_TextLink>(*this);
}

bool QN_TextLink::HitTest(int x, int y) const
{
    D3DXVECTOR4 mapped;
    if (!MapScreenPoint(static_cast<float>(x), static_cast<float>(y), mapped))
        return false;
    const D3DXVECTOR3& first = rectangle.corners[0].value;
    const D3DXVECTOR3& last = rectangle.corners[3].value;
    // Corner 0 has to hold the smaller x and y: with corners (10, 20) and (110, 60) the point
    // (110, 60) hits and (111, 60) misses.
    return first.x <= mapped.x && mapped.x <= last.x && first.y <= mapped.y &&
           mapped.y <= last.y;
}

bool QN_TextLink::OnMouseMove(int x, int y)
{
    // The hidden test comes first, which spares the mapping of the point while the link is not
    // shown.
    if (TimeLineHidden() || !HitTest(x, y))
        return false;
    ShowHandCursor();
    return true;
}
