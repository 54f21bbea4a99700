/*
 * Reads and writes compound parameters as fixed runs of primitives. Readers of fixed runs fill a
 * local array first and touch the parameter only once every value has arrived. Values are assigned
 * directly, so no listener is notified. Each writer must emit fields in the order its reader
 * indexes them.
 */
#include "document/params/ParamRecords.h"

#include <array>
#include <initializer_list>

namespace
{
template <class T, size_t N>
bool ReadValues(InArchive& archive, std::array<T, N>& values)
{
    // Stops at the first failure with the array partly filled, so callers must discard it.
    for (T& value : values)
    {
        if (!ReadParamValue(archive, value))
            return false;
    }
    return true;
}
} // namespace

bool ReadIntParams(InArchive& archive, std::vector<MediaParamT<int>>& params)
{
    constexpr size_t kInt32Bytes = 4;
    return archive.ReadElements(kInt32Bytes, [&] {
        LONG read = 0;
        if (!archive->ReadLong(read))
            return false;
        // Appended only after a successful read, so a failure adds no element, though those read
        // earlier stay in the list.
        params.emplace_back();
        params.back().value = static_cast<int>(read);
        return true;
    });
}

bool ReadMediaQuad(InArchive& archive, MediaQuad& quad)
{
    std::array<D3DXVECTOR3, MediaQuad::kCornerCount> corners;
    if (!ReadValues(archive, corners))
        return false;
    for (int i = 0; i < MediaQuad::kCornerCount; ++i)
        quad.corners[i].value = corners[i];
    return true;
}

void WriteMediaQuad(OutArchive& archive, const MediaQuad& quad)
{
    for (const auto& corner : quad.corners)
        WriteParam(archive, corner);
}

bool ReadMediaRectangle(InArchive& archive, MediaRectangle& rect)
{
    std::array<int, 6> sides{};
    if (!ReadValues(archive, sides))
        return false;
    // The record order is left, right, top, bottom, so index 1 is the right side, not the top.
    rect.left.value = sides[0];
    rect.right.value = sides[1];
    rect.top.value = sides[2];
    rect.bottom.value = sides[3];
    rect.firstExtra.value = sides[4];
    rect.secondExtra.value = sides[5];
    return true;
}

void WriteMediaRectangle(OutArchive& archive, const MediaRectangle& rect)
{
    WriteParam(archive, rect.left);
    WriteParam(archive, rect.right);
    WriteParam(archive, rect.top);
    WriteParam(archive, rect.bottom);
    WriteParam(archive, rect.firstExtra);
    WriteParam(archive, rect.secondExtra);
}

bool ReadSmartColorHSB(InArchive& archive, SmartColorHSB& colour)
{
    std::array<unsigned int, 3> hsb{};
    std::array<float, 4> rgba{};
    if (!ReadValues(archive, hsb) || !ReadValues(archive, rgba))
        return false;
    colour.hue.value = hsb[0];
    colour.saturation.value = hsb[1];
    colour.brightness.value = hsb[2];
    // The assignments above do not trigger OnChanged, so without this call the cached colour would
    // still belong to the old values.
    colour.SetStoredColour(D3DXCOLOR(rgba[0], rgba[1], rgba[2], rgba[3]));
    return true;
}

void WriteSmartColorHSB(OutArchive& archive, const SmartColorHSB& colour)
{
    WriteParam(archive, colour.hue);
    WriteParam(archive, colour.saturation);
    WriteParam(archive, colour.brightness);
    // Writes the cached colour rather than a fresh conversion, so a colour just read goes back out
    // unchanged.
    const D3DXCOLOR& rgba = colour.Colour();
    for (float channel : {rgba.r, rgba.g, rgba.b, rgba.a})
        archive->WriteFloat(channel);
}
