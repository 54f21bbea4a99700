/*
 * Turns a centre and two axes into two line equations in target-relative coordinates, ready for
 * the shader. Attach places the centre and computes the lines, RefreshLines repeats that when the
 * target's size has changed, and LineParams packs them with the centre and the unit axes. The
 * lines are stored, so a changed centre or axis shows in them only after they are computed again.
 */
#include "imagefx/geometric/LineEffect.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "show/view/ScreenView.h"

#include <cmath>

namespace
{
const qvi_string kClassName = u"QN_LineBased";

struct RelativePoint
{
    float x, y;
};

bool AllFinite(const LineEquation& line)
{
    return std::isfinite(line.a) && std::isfinite(line.b) && std::isfinite(line.c);
}

// The line through p0 and p1; divided by the length of (A, B) when normalised. None when the
// points coincide and a normalised line has no direction.
std::optional<LineEquation> LineThrough(RelativePoint p0, RelativePoint p1, bool normalise)
{
    // Points (0.5, 0.5) and (0.6, 0.5) give A = 0, B = 0.1, C = -0.05, which normalises to (0, 1,
    // -0.5), the line y = 0.5.
    LineEquation line = {p0.y - p1.y, p1.x - p0.x, p1.y * p0.x - p1.x * p0.y};
    if (normalise)
    {
        const float length = std::sqrt(line.a * line.a + line.b * line.b);
        // The negated comparison refuses a NaN length as well as 0.
        if (!(length > 0.0f))
            return std::nullopt;
        line = {line.a / length, line.b / length, line.c / length};
    }
    if (!AllFinite(line))
        return std::nullopt;
    return line;
}

// The point one axis step from the centre, y of the axis taken upwards.
RelativePoint Along(const D3DXVECTOR3& centre, const D3DXVECTOR4& axis, float width, float height)
{
    return {(centre.x + axis.x) / width, (centre.y - axis.y) / height};
}

bool UnitVector(float x, float y, float (&out)[2])
{
    const float length = std::sqrt(x * x + y * y);
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    out[0] = x / length;
    out[1] = y / length;
    return true;
}
} // namespace

std::optional<std::pair<float, float>> CurrentTargetSize()
{
    const ScreenView* view = CurrentViewSlot::Get();
    if (!view || !(view->TargetWidth() > 0.0f) || !(view->TargetHeight() > 0.0f))
        return std::nullopt;
    return std::make_pair(view->TargetWidth(), view->TargetHeight());
}

QN_LineBased::QN_LineBased() : axes(0)
{
    centre.value = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    axes.UpdateVectors();
}

void QN_LineBased::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(kClassName, kVersion);
    WriteParam(archive, axes);
    WriteCentre(archive);
    QN_FX_Constructor::Write(archive);
}

bool QN_LineBased::Read(InArchive& archive)
{
    int version = 0;
    // The version passed on is this record's own; the centre's reader ignores it and expects no
    // second header.
    return archive.ReadRecordHeader(version) && ReadParam(archive, axes, ParamRead::Raw) &&
           QN_CentralBased::Read(archive, version);
}

void QN_LineBased::Attach(TextureHolder& mask)
{
    // The centre has to be placed first, because the lines run through it.
    QN_CentralBased::Attach(mask);
    ComputeUnitLines();
}

void QN_LineBased::ComputeUnitLines()
{
    ComputeWith(true);
}

void QN_LineBased::ComputeLines()
{
    ComputeWith(false);
}

void QN_LineBased::RefreshLines()
{
    // Two empty sizes compare equal, so nothing happens while there is no target; the first real
    // size differs from empty and triggers the computation.
    if (CurrentTargetSize() != m_linesTarget)
        ComputeWith(m_secondNormalised);
}

void QN_LineBased::ComputeWith(bool normaliseSecond)
{
    // Stored before the early returns, so lines asked for without a target are later computed by
    // RefreshLines in the right kind.
    m_secondNormalised = normaliseSecond;
    const auto target = CurrentTargetSize();
    if (!target)
        return;
    const auto [width, height] = *target;
    const D3DXVECTOR3& c = centre.value;
    const RelativePoint p0 = {c.x / width, c.y / height};
    const auto first = LineThrough(p0, Along(c, axes.XAxis(), width, height), true);
    const auto second = LineThrough(p0, Along(c, axes.YAxis(), width, height), normaliseSecond);
    // Both lines and their size are replaced together or not at all, so m_linesTarget names the
    // size the held lines belong to.
    if (!first || !second)
        return;
    line1 = *first;
    line2 = *second;
    m_linesTarget = target;
}

std::optional<LineParamValues> QN_LineBased::LineParams(float width, float height) const
{
    if (!(width > 0.0f) || !(height > 0.0f))
        return std::nullopt;
    const D3DXVECTOR4& x = axes.XAxis();
    const D3DXVECTOR4& y = axes.YAxis();
    LineParamValues values = {
        {centre.value.x / width, centre.value.y / height}, line1, line2, {}, {}};
    // The axes are scaled to the target before they are normalised: an x axis of (0.6, 0.8) on 200
    // x 100 pixels becomes (0.003, -0.008), then about (0.351, -0.936).
    if (!UnitVector(y.x / width, -y.y / height, values.t) ||
        !UnitVector(x.x / width, -x.y / height, values.n) || !std::isfinite(values.centre[0]) ||
        !std::isfinite(values.centre[1]))
        return std::nullopt;
    return values;
}
