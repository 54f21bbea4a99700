/*
 * Assembles butterflies from frames and controllers, and saves and loads their settings.
 * Registration under the class name ties the archive reader to this type. PrepareInstances fills
 * the two mesh records, CreateItem builds a body frame with two wing frames, and BindItems joins
 * the items to the records. Each item gets its own flight controller, which also supplies the
 * controllers of its two wings.
 */
#include "effects/objects3d/Butterflies.h"

#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "effects/objects3d/AnimationControllers.h"
#include "effects/objects3d/Turns.h"

namespace
{
const bool g_butterflyRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_ButterflyConstructor>>(
        ClassRegistry::Instance(), u"QN_ButterflyConstructor");

// The body mesh is modelled along z, nose forwards: a quarter turn about Y heads it along +x,
// and it is drawn at half its modelled size.
constexpr float kBodyScale = 0.5f;
constexpr float kBodyTurnRadians = 1.5707964f;

std::unique_ptr<QN_Frame> FrameWithLocal(const D3DXMATRIX& local)
{
    auto frame = std::make_unique<QN_Frame>();
    frame->local = local;
    return frame;
}
} // namespace

QN_ButterflyConstructor::QN_ButterflyConstructor()
    : bodyTexture(QN_FileLink3(kBodyPictureId, kBuiltInModule)),
      bodyMesh(kBodyMeshId, kBuiltInModule), firstSpare(kDefaultSpare), secondSpare(kDefaultSpare)
{
    // The inherited mesh and texture are the wings' pair; the body has bodyMesh and bodyTexture.
    mesh = QN_MeshFile(kWingMeshId, kBuiltInModule);
    StoreQuietlyWithUndo(size, kDefaultSize);
    viewFlag = true;
}

void QN_ButterflyConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_ButterflyConstructor", kVersion);
    WriteFileLink(archive, bodyTexture);
    WriteFileLink(archive, bodyMesh);
    WriteParam(archive, firstSpare);
    WriteParam(archive, secondSpare);
    archive->WriteFloat(wingScale);
    QN_3D_Obj_Ctrl::Write(archive);
}

bool QN_ButterflyConstructor::Read(InArchive& archive, int version)
{
    // The order must stay that of Write. The version is passed in, so only the base's record
    // header is read here, just before the base's fields.
    if (!ReadFileLink(archive, bodyTexture) || !ReadFileLink(archive, bodyMesh) ||
        !ReadParam(archive, firstSpare, ParamRead::Notifying) ||
        !ReadParam(archive, secondSpare, ParamRead::Notifying))
        return false;
    if (version > 1 && !archive->ReadFloat(wingScale))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) && QN_3D_Obj_Ctrl::Read(archive, baseVersion);
}

std::unique_ptr<QN_3D_Obj_Ctrl> QN_ButterflyConstructor::Clone() const
{
    return std::make_unique<QN_ButterflyConstructor>(*this);
}

void QN_ButterflyConstructor::PrepareInstances(std::vector<MeshInstance>& records)
{
    records.resize(2);
    records[0].LoadFromLinks(bodyMesh, bodyTexture);
    records[1].LoadFromLinks(mesh, texture);
    records[1].alpha = true;
}

MeshItem QN_ButterflyConstructor::CreateItem()
{
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, kBodyTurnRadians);
    MeshItem item;
    // A nose point (0, 0, 1) of the mesh becomes (0.5, 0, 0).
    item.body = FrameWithLocal(UniformScaling(kBodyScale) * turn);
    auto flight = std::make_unique<AC_Butterfly>(*this);
    const D3DXMATRIX wingScaling = UniformScaling(wingScale);
    // The wings are taken while flight still holds the controller; the move into the body frame
    // below leaves it null, so that step has to come last.
    item.AddPart(FrameWithLocal(wingScaling)).SetController(flight->TakeFirstWing());
    item.AddPart(FrameWithLocal(wingScaling)).SetController(flight->TakeSecondWing());
    item.body->SetController(std::move(flight));
    return item;
}

void QN_ButterflyConstructor::BindItems(const MeshItemList& items, std::vector<MeshInstance>& records)
{
    BindBodiesAndParts(items, records);
}
