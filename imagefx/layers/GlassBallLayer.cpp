/*
 * Keeps the portable state of the glass-ball layer: its record, the ball's placement over the
 * backdrop, and the scroll and swing values. A change of view, picture position, pushed viewport
 * or time leads to SetViewQuad, which works out m_placement first and then the m_params that
 * depend on it. Loading sets the ball's position before the view is placed, and places it again
 * once the backdrop picture's size is known. TransformInput gathers the resulting state for the
 * drawing passes. WriteFields and Read share one field order, which is the record format.
 */
#include "imagefx/layers/GlassBallLayer.h"

#include "document/archive/Archive.h"
#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "show/scene/CurrentUnit.h"
#include "show/view/PictureRect.h"

#include <algorithm>

namespace
{
// The same name registers the class and heads its record in Write, so a changed name would no
// longer match records already saved.
const qvi_string kClassName = u"QN_GlassBallLight";
constexpr float kSpeedScale = 0.03f;

const bool g_glassBallRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT_II<QN_GlassBallLight, QN_2D_Light>>(
        GetLayerClassRegistry(), kClassName);

ScreenQuad ViewportQuad(int width, int height)
{
    ScreenQuad quad;
    quad.SetRect(0.0f, 0.0f, float(width), float(height));
    return quad;
}
} // namespace

QN_GlassBallLight::QN_GlassBallLight()
    : overlayA(QN_FileLink3(kOverlayAId, kBuiltInModule)),
      overlayB(QN_FileLink3(kOverlayBId, kBuiltInModule)),
      stand(QN_FileLink3(kStandId, kBuiltInModule)),
      backdropPicture(QN_FileLink3(kBackdropId, kBuiltInModule))
{
    speed.SetMapping(kSpeedScale, 0.0f);
}

QN_GlassBallLight::~QN_GlassBallLight() = default;

void QN_GlassBallLight::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteFields(archive);
    QN_2D_Light::Write(archive);
}

// Read takes the fields in exactly this order and has no tags to resynchronise by, so a field
// added or moved here needs the same change there and a new kVersion.
void QN_GlassBallLight::WriteFields(OutArchive& archive) const
{
    for (const QN_ImageFileLink* link : {&overlayA, &overlayB, &stand, &backdropPicture})
        WriteFileLink(archive, *link);
    WriteParam(archive, speed);
    WriteParam(archive, ballOffset);
    WriteParam(archive, ballSize);
    WriteParam(archive, magnification);
    for (const MediaParamT<int>* value :
         {&overlayAOn, &overlayBOn, &standOn, &backdropMode, &animationMode})
        WriteParam(archive, *value);
    WriteParam(archive, gradientTop);
    WriteParam(archive, gradientBottom);
}

bool QN_GlassBallLight::Read(InArchive& archive, int version)
{
    // A failed read returns at once: fields read so far keep their new values and the later ones
    // their old.
    for (QN_ImageFileLink* link : {&overlayA, &overlayB, &stand, &backdropPicture})
    {
        if (!ReadFileLink(archive, *link))
            return false;
    }
    if (!ReadParam(archive, speed, ParamRead::Notifying) ||
        !ReadParam(archive, ballOffset, ParamRead::Raw) ||
        !ReadParam(archive, ballSize, ParamRead::Raw) ||
        !ReadParam(archive, magnification, ParamRead::Raw))
        return false;
    for (MediaParamT<int>* value :
         {&overlayAOn, &overlayBOn, &standOn, &backdropMode, &animationMode})
    {
        if (!ReadParam(archive, *value, ParamRead::Raw))
            return false;
    }
    if (!ReadParam(archive, gradientTop, ParamRead::Raw) ||
        !ReadParam(archive, gradientBottom, ParamRead::Raw))
        return false;
    // Records of version 1 hold the speed in an older form and are converted here; a version 2
    // speed stays as read.
    if (version < kVersion)
        speed.SetValue(GlassSpeedOfOldRecord(speed.value));
    // The base layer's record has its own header and version. The && keeps the base from reading
    // when that header fails.
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_2D_Light::Read(archive, baseVersion);
}

// A ball whose vertex buffers could not be made keeps its backdrop and placement as they were
// until the next load.
void QN_GlassBallLight::LoadBackground()
{
    QN_2D_Light::LoadBackground();
    if (!LoadBallResources())
        return;
    ApplyBackdropMode();
    SetViewQuad(ViewQuad());
    SetViewQuad(ViewQuad());
    // PlaceBall takes the backdrop picture's size, which is stored only by this call, so the view
    // is placed once more after it.
    LoadBackdropPicture();
    SetViewQuad(ViewQuad());
}

void QN_GlassBallLight::ApplyBackdropMode()
{
    // Each load starts from fit again and drops a position given earlier through
    // SetPicturePosition; with the gradient the result is fill.
    m_ballPosition = BallPositionFor(kPictureFit);
    UseBackdropTexture();
}

int QN_GlassBallLight::BallPositionFor(int wanted) const
{
    return backdropMode.value == kPictureBackdrop ? wanted : kPictureFill;
}

void QN_GlassBallLight::SetBackdropSize(uint32_t width, uint32_t height)
{
    m_backdropWidth = width;
    m_backdropHeight = height;
}

void QN_GlassBallLight::UpdateBallParams()
{
    // fracY and ky come from the current placement, so the parameters match it only when this runs
    // after PlaceBall.
    m_params =
        BallParamsFor(ballSize.value, magnification.value, m_placement.fracY, m_placement.ky);
}

void QN_GlassBallLight::TargetSize(float& width, float& height) const
{
    if (m_nestedView)
    {
        // A negative size is raised to 0 before the cast, since converting a negative float to
        // unsigned is undefined. The cast drops the fraction: 640.7 becomes 640.
        width = float(uint32_t(std::max(ViewQuad().Width(), 0.0f)));
        height = float(uint32_t(std::max(ViewQuad().Height(), 0.0f)));
        return;
    }
    const CurrentUnitContext& unit = GetCurrentUnit();
    width = float(unit.backBufferWidth);
    height = float(unit.backBufferHeight);
}

// The backdrop picture fitted into the quad places the ball, its backdrop and the bars. The
// ball places its backdrop itself rather than applying the shared view once in fit mode and once
// again in its own: a mend of ours, so that the view every other layer and object shares never
// stays in fit mode after the ball has drawn.
void QN_GlassBallLight::SetViewQuad(const ScreenQuad& quad)
{
    QN_2D_Light::SetViewQuad(quad);
    UpdateBallParams();
    BallPlacementInput input;
    input.quadWidth = quad.Width();
    input.quadHeight = quad.Height();
    input.pictureWidth = m_backdropWidth;
    input.pictureHeight = m_backdropHeight;
    input.picturePosition = m_ballPosition;
    input.nested = m_nestedView;
    const CurrentUnitContext& unit = GetCurrentUnit();
    input.backBufferWidth = unit.backBufferWidth;
    input.backBufferHeight = unit.backBufferHeight;
    m_placement = PlaceBall(input);
    // Reads m_placement, so it has to follow PlaceBall.
    WritePlacementQuads();
    UpdateBallParams();
}

// The layer's own picture position stays as it is: only the ball's follows.
void QN_GlassBallLight::SetPicturePosition(int mode)
{
    m_ballPosition = BallPositionFor(mode);
    SetViewQuad(ViewQuad());
}

void QN_GlassBallLight::PushViewport(int width, int height, int picturePosition)
{
    // There is room for one saved view and position, so each push needs its pop before the next
    // push. Both are taken before anything below changes them.
    m_savedViewQuad = ViewQuad();
    m_savedBallPosition = m_ballPosition;
    // Set before the view is placed, because SetViewQuad passes the flag on to PlaceBall. With
    // kPictureExact the placement stays, but TargetSize still switches to the view's size.
    m_nestedView = true;
    if (picturePosition != kPictureExact)
    {
        m_ballPosition = BallPositionFor(picturePosition);
        SetViewQuad(ViewQuad());
        SetViewQuad(ViewportQuad(width, height));
    }
    QN_2D_Light::PushViewport(width, height, picturePosition);
}

void QN_GlassBallLight::PopViewport()
{
    // Cleared first, so that the restored view is placed as an outer one.
    m_nestedView = false;
    SetViewQuad(m_savedViewQuad);
    // The position returns after the quad, so the view is placed again with both. BallPositionFor
    // turns it into fill if the backdrop is now the gradient.
    m_ballPosition = BallPositionFor(m_savedBallPosition);
    SetViewQuad(ViewQuad());
    QN_2D_Light::PopViewport();
}

// The scroll clock is the program's: every glass ball reads and moves the same total.
void QN_GlassBallLight::AdvanceCamera(float seconds)
{
    QN_2D_Light::AdvanceCamera(seconds);
    SetViewQuad(ViewQuad());
    // Cleared every time, so a ball switched from swing to another mode hangs straight.
    // m_scrollFraction keeps its last value, which DrawBorders reads only in modes 1 and 2.
    m_swing = 0.0f;
    if (animationMode.value == kStill)
        return;
    GlassScrollClock& clock = ProgramScrollClock();
    // A still ball has returned above and leaves the shared clock alone; two moving balls each add
    // their own step.
    clock.Step(seconds, speed.Result());
    if (animationMode.value == 1 || animationMode.value == 2)
        m_scrollFraction = GlassScrollFraction(clock.total, animationMode.value);
    else if (animationMode.value == kSwing)
        m_swing = GlassSwing(clock.total);
}

bool QN_GlassBallLight::CollectRects(std::vector<ViewRect>& rects)
{
    return CollectWholeView(rects);
}

// The values are read at the moment of the call, so a result kept across a view change or a time
// step is out of date.
BallTransformInput QN_GlassBallLight::TransformInput(bool bumpPass) const
{
    BallTransformInput in;
    in.bumpPass = bumpPass;
    in.offset = ballOffset.value;
    in.kx = m_placement.kx;
    in.ky = m_placement.ky;
    in.offX = m_placement.offX;
    in.offY = m_placement.offY;
    in.fracX = m_placement.fracX;
    in.fracY = m_placement.fracY;
    in.params = m_params;
    in.swing = m_swing;
    TargetSize(in.targetWidth, in.targetHeight);
    in.viewWidth = ViewQuad().Width();
    in.viewHeight = ViewQuad().Height();
    in.backdropMode = backdropMode.value;
    in.magnification = magnification.value;
    // Two sizes travel together: the layer's own picture here, and below it the backdrop
    // picture's, as SetBackdropSize stored it.
    in.pictureWidth = GetWidth();
    in.pictureHeight = GetHeight();
    in.backdropWidth = m_backdropWidth;
    in.backdropHeight = m_backdropHeight;
    return in;
}
