// How parameters stand in records: a typed parameter as its value's primitive, the compound
// parameters as their fixed runs of fields. Nothing of listeners, undo histories or derived
// results is stored; a scaled parameter stores its raw value.
//
// Every read decodes the whole field into a temporary first, so a record that ends early leaves
// the parameter as it was (and the stream failed).
#pragma once

#include "document/archive/Archive.h"
#include "document/params/ColourParams.h"
#include "document/params/TypedParameter.h"
#include "document/params/QuadParam.h"
#include "document/params/RectangleParam.h"

#include <type_traits>
#include <vector>

namespace ParamRecordDetail
{
template <class T>
constexpr bool kIsWord = std::is_integral_v<T> && sizeof(T) == 4;

template <class T>
constexpr bool kUnsupported = false;
} // namespace ParamRecordDetail

// One value in its record primitive: int32, uint32 (also COLORREF), float32, three float32 for
// a vector, point, wstring, or the GUID text.
template <class T>
bool ReadParamValue(InArchive& archive, T& out)
{
    if constexpr (ParamRecordDetail::kIsWord<T> && std::is_signed_v<T>)
    {
        int word = 0;
        if (!archive->ReadInt(word))
            return false;
        out = static_cast<T>(word);
        return true;
    }
    else if constexpr (ParamRecordDetail::kIsWord<T>)
    {
        unsigned int word = 0;
        if (!archive->ReadUInt(word))
            return false;
        out = static_cast<T>(word);
        return true;
    }
    else if constexpr (std::is_same_v<T, float>)
        return archive->ReadFloat(out);
    else if constexpr (std::is_same_v<T, D3DXVECTOR3>)
    {
        D3DXVECTOR3 vector(0, 0, 0);
        if (!archive->ReadFloat(vector.x) || !archive->ReadFloat(vector.y) ||
            !archive->ReadFloat(vector.z))
            return false;
        out = vector;
        return true;
    }
    else if constexpr (std::is_same_v<T, POINT>)
        return archive->ReadPoint(out);
    else if constexpr (std::is_same_v<T, qvi_string>)
        return archive->ReadWString(out);
    else if constexpr (std::is_same_v<T, GUID>)
        return archive.ReadGuid(out);
    else
        static_assert(ParamRecordDetail::kUnsupported<T>, "no record primitive for this type");
}

template <class T>
void WriteParamValue(OutArchive& archive, const T& value)
{
    if constexpr (ParamRecordDetail::kIsWord<T> && std::is_signed_v<T>)
        archive->WriteInt(static_cast<int>(value));
    else if constexpr (ParamRecordDetail::kIsWord<T>)
        archive->WriteUInt(static_cast<unsigned int>(value));
    else if constexpr (std::is_same_v<T, float>)
        archive->WriteFloat(value);
    else if constexpr (std::is_same_v<T, D3DXVECTOR3>)
    {
        archive->WriteFloat(value.x);
        archive->WriteFloat(value.y);
        archive->WriteFloat(value.z);
    }
    else if constexpr (std::is_same_v<T, POINT>)
        archive->WritePoint(value);
    else if constexpr (std::is_same_v<T, qvi_string>)
        archive->WriteWString(value);
    else if constexpr (std::is_same_v<T, GUID>)
        archive.WriteGuid(value);
    else
        static_assert(ParamRecordDetail::kUnsupported<T>, "no record primitive for this type");
}

// Reads the value and assigns it in the mode the record table names.
template <class T>
bool ReadParam(InArchive& archive, MediaParamTB<T>& param, ParamRead mode)
{
    T read = EmptyParamValue<T>();
    if (!ReadParamValue(archive, read))
        return false;
    AssignRead(param, read, mode);
    return true;
}

template <class T>
void WriteParam(OutArchive& archive, const MediaParamTB<T>& param)
{
    WriteParamValue(archive, param.value);
}

// A count, then one int32 per element: a new parameter each, its value stored without notifying,
// appended to params (the list is not cleared first).
bool ReadIntParams(InArchive& archive, std::vector<MediaParamT<int>>& params);

// Twelve float32: x, y, z of corners 0 to 3. Raw reads.
bool ReadMediaQuad(InArchive& archive, MediaQuad& quad);
void WriteMediaQuad(OutArchive& archive, const MediaQuad& quad);

// Six int32: left, right, top, bottom, the two extra values. Raw reads.
bool ReadMediaRectangle(InArchive& archive, MediaRectangle& rect);
void WriteMediaRectangle(OutArchive& archive, const MediaRectangle& rect);

// Hue, saturation, brightness as uint32, then r, g, b, a as float32; the colour is taken as
// stored, not recomputed. Raw reads.
bool ReadSmartColorHSB(InArchive& archive, SmartColorHSB& colour);
void WriteSmartColorHSB(OutArchive& archive, const SmartColorHSB& colour);
