/*
 * Runs the slide's 3D objects from item count to draw call. The runtime object works on a clone of
 * the scene object and listens to its item count; a change makes or drops items, then lets the
 * clone put their frames on the mesh records' draw lists. Each update sets the clone's clock
 * before it recomputes the items' world matrices, and drawing hands the records to the layer. A
 * mesh's bounding sphere travels in the spare words of its record's frame, packed and unpacked
 * here.
 */
#include "effects/objects3d/MeshObjects.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "show/layer/Layer.h"

#include <algorithm>
#include <cstring>

namespace
{
float FloatOf(uint32_t bits)
{
    // Copying the bytes keeps the exact bit pattern; a cast of the number would convert it, and a
    // pointer cast would break the aliasing rules.
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

void StoreBoundingSphere(QN_Frame& frame, float radius, const D3DXVECTOR3& centre)
{
    frame.words[0] = FloatBits(radius);
    frame.words[1] = FloatBits(centre.x);
    frame.words[2] = FloatBits(centre.y);
    frame.words[3] = FloatBits(centre.z);
}

float BoundingRadius(const QN_Frame& frame)
{
    return FloatOf(frame.words[0]);
}

D3DXVECTOR3 BoundingCentre(const QN_Frame& frame)
{
    return D3DXVECTOR3(FloatOf(frame.words[1]), FloatOf(frame.words[2]), FloatOf(frame.words[3]));
}

void MeshInstance::LoadFromLinks(const QN_MeshFile& meshLink, const QN_ImageFileLink& image)
{
    texture = CurrentFrameTexture(image);
    SetMeshFromLink(meshLink);
}

QN_Frame& MeshItem::AddPart(std::unique_ptr<QN_Frame> part)
{
    // The reference is taken before the move empties the pointer; the frame itself stays where it
    // is, so both the reference and the body's child pointer remain good.
    QN_Frame& added = *part;
    body->AddChild(&added);
    parts.push_back(std::move(part));
    return added;
}

void BindBodiesAndParts(const MeshItemList& items, std::vector<MeshInstance>& records)
{
    records[0].items.clear();
    records[1].items.clear();
    for (const MeshItem& item : items)
        records[0].items.push_back(item.body.get());
    // Each item's parts go in front of the earlier items' parts: the newest item's come first.
    for (auto item = items.rbegin(); item != items.rend(); ++item)
    {
        // Items A and B with parts a1, a2 and b1, b2 give the list b1, b2, a1, a2.
        const auto& parts = item->body->Children();
        records[1].items.insert(records[1].items.end(), parts.begin(), parts.end());
    }
}

QN_3D_Obj_Ctrl::QN_3D_Obj_Ctrl()
{
    StoreQuietlyWithUndo(speed, kDefaultSpeed);
}

void QN_3D_Obj_Ctrl::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_3D_Obj_Ctrl", kVersion);
    WriteParam(archive, itemCount);
    WriteParam(archive, size);
    WriteFileLink(archive, texture);
    WriteFileLink(archive, mesh);
    QN_ViewObjCtrl::Write(archive);
}

bool QN_3D_Obj_Ctrl::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    // The fields come in the order Write puts them. The first failed read ends the chain, and the
    // fields read before it keep their new values.
    return ReadParam(archive, itemCount, ParamRead::Raw) &&
           ReadParam(archive, size, ParamRead::Raw) && ReadFileLink(archive, texture) &&
           ReadFileLink(archive, mesh) && archive.ReadRecordHeader(baseVersion) &&
           QN_ViewObjCtrl::Read(archive, baseVersion);
}

std::unique_ptr<QVI_RenderObj> QN_3D_Obj_Ctrl::CreateRuntimeObject() const
{
    return std::make_unique<QN_3DObjArray>(Clone());
}

void QN_3D_Obj_Ctrl::BindItems(const MeshItemList&, std::vector<MeshInstance>&) {}

// The base owns the clone; m_object is a typed pointer to the same object and must not be deleted.
QN_3DObjArray::QN_3DObjArray(std::unique_ptr<QN_3D_Obj_Ctrl> clone)
    : QN_ABObj(std::move(clone)), m_object(static_cast<QN_3D_Obj_Ctrl*>(Owned()))
{
    // Binding items may index records 0 and 1, so the records are made before the count listener
    // can run.
    m_object->PrepareInstances(m_records);
    m_listeners.BindMember(m_object->itemCount, &QN_3DObjArray::OnCountChanged);
}

QN_3DObjArray::~QN_3DObjArray()
{
    m_items.clear();
    m_listeners.DeleteControls();
}

void QN_3DObjArray::OnCountChanged(unsigned int count)
{
    // A count of 20000 is held to 16384. Going from 5 items to 3 drops the two at the front of the
    // list.
    const size_t wanted = std::min(count, kMaxMeshItems);
    while (m_items.size() < wanted)
        m_items.push_back(m_object->CreateItem());
    while (m_items.size() > wanted)
        m_items.pop_front();
    // The draw lists hold raw frame pointers, so they are made again here; otherwise they would
    // still point at the frames of dropped items.
    m_object->BindItems(m_items, m_records);
}

void QN_3DObjArray::Update(float localTime)
{
    m_object->AdvanceTime(localTime);
    for (MeshItem& item : m_items)
        item.body->UpdateWorld(nullptr);
}

void QN_3DObjArray::Draw(QN_2D_Light& layer)
{
    for (const MeshInstance& record : m_records)
        layer.DrawMeshInstances(record);
}

bool QN_3DObjArray::HitTest(int x, int y)
{
    return m_object->HitTest(static_cast<float>(x), static_cast<float>(y));
}
