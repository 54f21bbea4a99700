/*
 * Shows a text as one sprite textured with a picture the document keeps under a key. The static
 * text holds the shared work: it reads the key, looks up the picture when resources are acquired,
 * sizes the sprite on update and draws it in SetupEffect. The scrolling text adds texture ranges
 * and a scroll position, worked out on update and handed over at drawing. The link text adds a
 * mouse test that maps the pointer to the space of the sprite's position.
 */
#include "effects/fxsprites/TextLayers.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "document/platform/PlatformServices.h"
#include "document/resources/DocumentSlot.h"
#include "document/resources/LayerFrame.h"
#include "document/timelines/LegacyTiming.h"
#include "document/timelines/Timing.h"
#include "effects/services/HandCursor.h"
#include "particles/sprites/SpriteParticle.h"
#include "show/view/ProjectionState.h"
#include "show/view/ScreenView.h"

#include <cmath>

namespace
{
const qvi_string kStaticName = u"QN_StaticTextConstructor";
const qvi_string kScrollingName = u"QN_ScrollingTextConstructor";
const qvi_string kLinkName = u"QN_TextLinkConstructor";

// Red, a COLORREF.
constexpr COLORREF kDefaultTint = 255;
// The time line fades the text's opacity.
constexpr int32_t kTextTimingFlag = 1;
constexpr int kOpacityTimingMode = 1;
constexpr int32_t kTextClassTag = 2;
// Version 1 carries its timing as four millisecond values; version 3 adds the key.
constexpr int kLegacyTimingVersion = 1;
constexpr int kLegacyTimes = 4;
constexpr int kKeyVersion = 3;
// Version 2 of the scrolling text adds the texture sizes.
constexpr int kTextureSizeVersion = 2;
// The scroll pair runs from -1 to 2 over a cycle of the accumulator's fraction.
constexpr float kScrollSpan = 3.0f;

const bool g_staticRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_StaticTextConstructor>>(
    ClassRegistry::Instance(), kStaticName);
const bool g_scrollingRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_ScrollingTextConstructor>>(
        ClassRegistry::Instance(), kScrollingName);
const bool g_linkRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_TextLinkConstructor>>(
    ClassRegistry::Instance(), kLinkName);

// A fresh GUID with an empty name keeps one text's key apart from another's.
void NewKey(RenderTextureKey& key)
{
    key.name.clear();
    key.flag = true;
    GetPlatformServices().NewGuid(key.guid);
}

bool ReadFont(InArchive& archive, FontMediaParam& font)
{
    // Read into a local first, so a record that breaks off leaves the font as it was.
    FontData read;
    if (!archive->ReadInt(read.size) || !archive->ReadUInt(read.weight) ||
        !archive->ReadInt(read.thirdValue) || !archive->ReadWString(read.faceName))
        return false;
    font.value = read;
    return true;
}

void WriteFont(OutArchive& archive, const FontMediaParam& font)
{
    archive->WriteInt(font.value.size);
    archive->WriteUInt(font.value.weight);
    archive->WriteInt(font.value.thirdValue);
    archive->WriteWString(font.value.faceName);
}

// The texture coordinates a side shows: the side over the texture's, or the whole texture when
// the record gave no texture size.
float TextureExtent(unsigned int pixels, float texturePixels)
{
    // A side of 200 pixels on a texture of 256 shows 0.78125 of it. The test for 0 also keeps the
    // division defined.
    return texturePixels == 0.0f ? 1.0f : static_cast<float>(pixels) / texturePixels;
}

// Where the scroll stands in its cycle: from -1 to 2 with the accumulator's fraction.
float ScrollOf(float accumulator)
{
    // Truncation keeps the sign, so a backward scroll has a negative fraction: -2.25 leaves -0.25.
    const float fraction = accumulator - std::trunc(accumulator);
    // A fraction of 0.25 gives -0.25 and one of -0.25 gives 0.25. Forward the value climbs from -1
    // towards 2, backward it falls from 1 towards -2; exactly 0 goes with the backward side and
    // gives 1.
    return fraction > 0.0f ? fraction * kScrollSpan - 1.0f : fraction * kScrollSpan + 1.0f;
}
} // namespace

// The picture the current document keeps under the key: TextLayersDevice.cpp, or none without
// a device (TextLayersHeadless.cpp).
TexturePtr StoredTextPicture(const RenderTextureKey& key);

QN_StaticTextConstructor::QN_StaticTextConstructor()
{
    colour.value = kDefaultTint;
    timing.flags |= kTextTimingFlag;
    timing.timeMode.value = kOpacityTimingMode;
    classTag = kTextClassTag;
    // A new text has a key from the start; records before version 3 bring none, so reading them
    // leaves this one in place.
    NewKey(key);
}

void QN_StaticTextConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kStaticName, kVersion);
    WriteParam(archive, firstTextSetting);
    WriteParam(archive, secondTextSetting);
    WriteParam(archive, text);
    WriteFont(archive, font);
    WriteRenderTextureKey(archive, key);
    QN_StatBaseFXCtrl::Write(archive);
}

bool QN_StaticTextConstructor::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, firstTextSetting, ParamRead::Raw) ||
        !ReadParam(archive, secondTextSetting, ParamRead::Raw) ||
        !ReadParam(archive, text, ParamRead::Raw) || !ReadFont(archive, font))
        return false;
    uint32_t legacy[kLegacyTimes] = {};
    // The four old times lie between the font and the base record. They are gathered here to keep
    // the reading aligned and converted only once the base record has been read.
    if (version == kLegacyTimingVersion)
    {
        for (uint32_t& time : legacy)
        {
            if (!archive->ReadUInt(time))
                return false;
        }
    }
    if (version >= kKeyVersion && !ReadRenderTextureKey(archive, key))
        return false;
    int baseVersion = 0;
    if (!archive.ReadRecordHeader(baseVersion) || !QN_StatBaseFXCtrl::Read(archive, baseVersion))
        return false;
    // t1 fade-in, t2 fade-out, t3 shown, t4 hidden; without a shown time there is nothing to
    // convert.
    if (version == kLegacyTimingVersion && legacy[2] != 0)
    {
        // Stored times of 500, 800, 2000 and 1000 become hidden 1000, shown 2000, fade-in 500 and
        // fade-out 800.
        const LegacyRandomTimes times{legacy[3], legacy[3], legacy[2],
                                      legacy[2], legacy[0], legacy[1]};
        ApplyLegacyRandomTimes(times, LegacyLineType::Kept, timing);
    }
    return true;
}

void QN_StaticTextConstructor::UpdateParticle(SpriteParticle& sprite)
{
    sprite.position = position.value;
    // Half extents about the position; multiplying as a float keeps the half pixel of an odd
    // width, so 101 gives 50.5.
    sprite.halfWidth = static_cast<float>(width.value) * 0.5f;
    sprite.halfHeight = static_cast<float>(height.value) * 0.5f;
    sprite.UpdateColour(*this);
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_StaticTextConstructor::Clone() const
{
    return std::make_unique<QN_StaticTextConstructor>(*this);
}

void QN_StaticTextConstructor::AcquireResources()
{
    // This must come before the lookup below, which searches under the key. A keepGuid other than
    // 0 leaves the key from the record in force.
    if (keepGuid == 0)
        NewKey(key);
    QN_StatBaseFXCtrl::AcquireResources();
    textPicture = StoredTextPicture(key);
}

bool QN_StaticTextConstructor::SetupEffect(QN_2D_Light& layer, ParticleGeomArray& geometry)
{
    if (!compiledEffect)
        return false;
    SetTextStates();
    DrawText(layer, geometry, "CommonVretexColor");
    // The text has already been drawn by DrawText, so the answer is false here as well as without
    // an effect: the caller has no sprite left to draw.
    return false;
}

void QN_ScrollingTextConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kScrollingName, kVersion);
    WriteParam(archive, scrollPeriod);
    WriteParam(archive, direction);
    // Height goes before width, and Read takes them in the same order; changing one side alone
    // would swap the two sizes.
    archive->WriteFloat(textureHeight);
    archive->WriteFloat(textureWidth);
    QN_StaticTextConstructor::Write(archive);
}

bool QN_ScrollingTextConstructor::Read(InArchive& archive, int version)
{
    if (!ReadParam(archive, scrollPeriod, ParamRead::Raw) ||
        !ReadParam(archive, direction, ParamRead::Raw))
        return false;
    // A version 1 record leaves both sizes untouched; a size of 0 makes TextureExtent show the
    // whole texture.
    if (version >= kTextureSizeVersion &&
        (!archive->ReadFloat(textureHeight) || !archive->ReadFloat(textureWidth)))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) &&
           QN_StaticTextConstructor::Read(archive, baseVersion);
}

void QN_ScrollingTextConstructor::UpdateParticle(SpriteParticle& sprite)
{
    // The base sets place, size and colour; the texture ranges are added on top, and the scroll
    // moves on once per update.
    QN_StaticTextConstructor::UpdateParticle(sprite);
    sprite.horizontalRange[0] = 0.0f;
    sprite.horizontalRange[1] = TextureExtent(width.value, textureWidth);
    sprite.verticalRange[0] = 0.0f;
    sprite.verticalRange[1] = TextureExtent(height.value, textureHeight);
    AdvanceScroll();
}

void QN_ScrollingTextConstructor::AdvanceScroll()
{
    // Clearing both accumulators while hidden makes each showing begin its scroll afresh.
    if (TimeLinePhase() == kPhaseHidden)
    {
        firstAccumulator = 0.0f;
        secondAccumulator = 0.0f;
    }
    else if (scrollPeriod.value != 0)
    {
        // A period of 0 never gets here, so the text stands still and nothing is divided by zero.
        // A step of 0.5 with a period of 10 adds 0.05, which moves the scroll by 0.15; steps
        // adding up to the period make one full cycle.
        const float advance = Step() / static_cast<float>(scrollPeriod.value);
        // Directions 0 and 1 run the second accumulator forwards and backwards, 2 and 3 the first.
        switch (direction.value)
        {
        case 0:
            secondAccumulator += advance;
            break;
        case 1:
            secondAccumulator -= advance;
            break;
        case 2:
            firstAccumulator += advance;
            break;
        case 3:
            firstAccumulator -= advance;
            break;
        default:
            break;
        }
    }
    // The axis not in use is set to 0, so a change of direction leaves no old scroll behind. Other
    // direction values keep the pair as it was.
    if (direction.value == 2 || direction.value == 3)
        scrollPair = D3DXVECTOR2(ScrollOf(firstAccumulator), 0.0f);
    else if (direction.value == 0 || direction.value == 1)
        scrollPair = D3DXVECTOR2(0.0f, ScrollOf(secondAccumulator));
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_ScrollingTextConstructor::Clone() const
{
    return std::make_unique<QN_ScrollingTextConstructor>(*this);
}

bool QN_ScrollingTextConstructor::SetupEffect(QN_2D_Light& layer, ParticleGeomArray& geometry)
{
    if (!compiledEffect)
        return false;
    // The pair was worked out by UpdateParticle, so the update has to come before the drawing of
    // the same frame.
    DrawText(layer, geometry, "ScrollText", &scrollPair);
    return false;
}

void QN_TextLinkConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kLinkName, kVersion);
    WriteParam(archive, linkValue);
    QN_StaticTextConstructor::Write(archive);
}

bool QN_TextLinkConstructor::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadParam(archive, linkValue, ParamRead::Raw) && archive.ReadRecordHeader(baseVersion) &&
           QN_StaticTextConstructor::Read(archive, baseVersion);
}

std::unique_ptr<QN_ParticleSystemCtrl> QN_TextLinkConstructor::Clone() const
{
    return std::make_unique<QN_TextLinkConstructor>(*this);
}

bool QN_TextLinkConstructor::OnMouseMove(int x, int y)
{
    // A hidden text does not react to the mouse, even with the pointer over its place.
    if (TimeLinePhase() == kPhaseHidden || !HitTest(static_cast<float>(x), static_cast<float>(y)))
        return false;
    ShowHandCursor();
    return true;
}

// The pointer is scaled by the layer frame and mapped through the view's projection, because the
// text's position and size can be compared only with a point in that mapped space. Without a
// current view there is no projection and so no hit.
bool QN_TextLinkConstructor::HitTest(float x, float y)
{
    const ScreenView* view = CurrentViewSlot::Get();
    if (!view)
        return false;
    const LayerFrame& frame = GetCurrentLayerFrame();
    const D3DXVECTOR3 point(x * frame.horizontalScale, y * frame.verticalScale, 0.0f);
    const D3DXVECTOR3 mapped = MapViewPointToScreen(frame, view->ProjectionObject(), point);
    const float halfWidth = static_cast<float>(width.value / 2);
    const float halfHeight = static_cast<float>(height.value / 2);
    const D3DXVECTOR3& middle = position.value;
    // The edges count as inside: a middle of 100 and a width of 40 take 80 to 120, both included.
    return middle.x - halfWidth <= mapped.x && mapped.x <= middle.x + halfWidth &&
           middle.y - halfHeight <= mapped.y && mapped.y <= middle.y + halfHeight;
}
