#include "effects/airbrush/AirBrush.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/timelines/Timing.h"
#include "particles/generators/ParticlesObject.h"

namespace
{
// Every point of a version 2 or later list holds its position and its attribute count.
constexpr size_t kMinStrokePointBytes = 3 * 4 + 4;
// The pairs every writer stores: attribute i and attribute i + kPairedAttributes.
constexpr int kPairedAttributes = 5;
constexpr int kPairedListVersion = 3;
constexpr int kAttributeListVersion = 2;

bool ReadStrokeAttributes(InArchive& archive, int version, QN_Particle& point)
{
    const bool paired = version >= kPairedListVersion;
    int count = 0;
    if (!archive->ReadCount(count, paired ? 8 : 4))
        return false;
    for (int i = 0; i < count; ++i)
    {
        float first = 0.0f;
        float second = 0.0f;
        if (!archive->ReadFloat(first) || (paired && !archive->ReadFloat(second)))
            return false;
        // Counts above the pairs' five name attributes the particle does not have.
        if (float* attribute = point.AttributeAt(i))
            *attribute = first;
        if (float* attribute = point.AttributeAt(i + kPairedAttributes); paired && attribute)
            *attribute = second;
    }
    if (!paired)
        point.attributes[QN_AirBrush::kTurnOffset] = 0.0f;
    return true;
}
} // namespace

void WriteStrokeList(OutArchive& archive, const QN_ParticleList& strokes)
{
    // The counts are structure, not values: written as the int32 words every list count is (the
    // same bytes as the uint32 the format names, for any count a list can hold).
    archive->WriteInt(static_cast<int>(strokes.size()));
    for (const QN_Particle& point : strokes)
    {
        WriteParamValue(archive, point.position);
        archive->WriteInt(kPairedAttributes);
        for (int i = 0; i < kPairedAttributes; ++i)
        {
            archive->WriteFloat(point.attributes[i]);
            archive->WriteFloat(point.attributes[i + kPairedAttributes]);
        }
    }
}

bool ReadStrokeList(InArchive& archive, int version, QN_ParticleList& strokes)
{
    if (version < kAttributeListVersion)
        return ReadParticleList(archive, strokes);
    QN_ParticleList read;
    const bool complete = archive.ReadElements(kMinStrokePointBytes, [&] {
        D3DXVECTOR3 position(0.0f, 0.0f, 0.0f);
        if (!ReadParamValue(archive, position))
            return false;
        QN_Particle point(position.x, position.y, position.z);
        if (!ReadStrokeAttributes(archive, version, point))
            return false;
        read.push_back(std::move(point));
        return true;
    });
    if (!complete)
        return false;
    strokes.splice(strokes.end(), read);
    return true;
}

void QN_AirBrush::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_AirBrush", kVersion);
    WriteParam(archive, size);
    WriteStrokeList(archive, strokes);
    QN_TexParticleGenerator::Write(archive);
}

bool QN_AirBrush::Read(InArchive& archive, int version)
{
    int baseVersion = 0;
    return ReadParam(archive, size, ParamRead::Raw) && ReadStrokeList(archive, version, strokes) &&
           archive.ReadRecordHeader(baseVersion) &&
           QN_TexParticleGenerator::Read(archive, baseVersion);
}

void QN_AirBrush::Attach(QN_ParticlesObj& object)
{
    QN_TexParticleGenerator::Attach(object);
    object.SetBatchCount(1);
    // The masked drawing composites through the mask target: without it a brush with an
    // effect would never show.
    AcquireMaskTarget();
}

void QN_AirBrush::Draw(QN_2D_Light& layer, QN_ParticlesObj& object)
{
    if (const TexturePtr frame = FrameTexture(0))
        DrawMasked(layer, object, frame.Get());
}

void QN_AirBrush::AddPoint(const D3DXVECTOR3& position, float, float, float, float)
{
    strokes.emplace_back(position.x, position.y, position.z);
    BuildSprites();
}

bool QN_AirBrush::PrepareBatch(size_t i)
{
    // A list longer than any batch holds is asked for as one sprite too many, which the batch
    // refuses: it then counts no sprites and draws nothing.
    const size_t points = strokes.size();
    const uint32_t asked =
        points > kMaxSpritesPerArray ? kMaxSpritesPerArray + 1 : static_cast<uint32_t>(points);
    return renderObject && renderObject->ResizeBatch(i, asked) && renderObject->LockBatch(i);
}

float QN_AirBrush::Intensity() const
{
    return timing.Current()->GetIntensity();
}

void QN_AirBrush::BuildSprites()
{
    if (!PrepareBatch(0))
        return;
    const float width = static_cast<float>(size.value);
    const float intensity = Intensity();
    size_t k = 0;
    for (const QN_Particle& point : strokes)
        renderObject->PutRotatedSprite(k++, point, width, width * aspect, intensity, colour1);
    renderObject->UnlockBatch(0);
}
