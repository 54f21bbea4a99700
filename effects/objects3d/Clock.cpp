/*
 * Builds an analogue clock from a dial frame and two hand frames, and saves, loads and outlines
 * it. AC_Static places the dial from this object's settings, while an AC_ClockArrow turns each
 * hand. PrepareInstances loads one mesh twice with different textures and remembers the record
 * list, which the face listener needs to swap the dial's picture later.
 */
#include "effects/objects3d/Clock.h"

#include "document/archive/ClassFactory.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "effects/objects3d/AnimationControllers.h"
#include "effects/objects3d/Turns.h"
#include "show/quads/ScreenQuad.h"

namespace
{
const bool g_clockRegistered = RegisterClassFactory<IOF_Virtual_ReaderT<QN_ClockConstructor>>(
    ClassRegistry::Instance(), u"QN_ClockConstructor");

// The dial mesh is modelled 100 units wide in the XZ plane: a quarter turn about X stands it
// facing the viewer, and a hundredth of it scaled by the size in pixels makes it size wide.
constexpr float kMeshUnit = 0.01f;
constexpr float kStandUpRadians = 1.5707964f;

// A hand: the dial's plate squeezed to a bar of the given length (in dial units), lifted in
// front of the dial by the given depth so that it is not hidden in it.
std::unique_ptr<QN_Frame> HandFrame(float length, float lift, bool hourHand)
{
    auto hand = std::make_unique<QN_Frame>();
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, kMeshUnit, 1.0f, length);
    // The shift follows the scaling, so it is not shrunk with the bar. It runs along z, the bar's
    // length, and sets the bar off centre: for a plate from z -50 to 50, length 0.3 gives -15 to
    // 15 and lift 10 moves that to -5 to 25, a short tail and a long end.
    hand->local = scaling * Translation(0.0f, 0.0f, lift);
    hand->SetController(std::make_unique<AC_ClockArrow>(hourHand));
    return hand;
}
} // namespace

QN_ClockConstructor::QN_ClockConstructor()
    : handsTexture(QN_FileLink3(kHandsPictureId, kBuiltInModule))
{
    mesh = QN_MeshFile(kMeshId, kBuiltInModule);
    texture = QN_ImageFileLink(QN_FileLink3(kDialPictureId, kBuiltInModule));
    StoreQuietlyWithUndo(size, kDefaultSize);
    // Only the centre is set here; the sides follow from it and the size.
    const LayerFrame& picture = GetCurrentLayerFrame();
    rectangle.firstExtra.value = picture.pictureWidth / 2;
    rectangle.secondExtra.value = picture.pictureHeight / 2;
    m_listeners.BindCallback(texture, &QN_ClockConstructor::OnFaceImageChanged);
}

QN_ClockConstructor::QN_ClockConstructor(const QN_ClockConstructor& other)
    : QN_3D_Obj_Ctrl(other), rectangle(other.rectangle), handsTexture(other.handsTexture)
{
    // The listener is bound anew so that it reports to this copy. m_records stays null, otherwise
    // a picture change in the copy would reload the records of the other clock.
    m_listeners.BindCallback(texture, &QN_ClockConstructor::OnFaceImageChanged);
}

void QN_ClockConstructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_ClockConstructor", kVersion);
    WriteMediaRectangle(archive, rectangle);
    WriteFileLink(archive, handsTexture);
    QN_3D_Obj_Ctrl::Write(archive);
}

bool QN_ClockConstructor::Read(InArchive& archive, int)
{
    int baseVersion = 0;
    return ReadMediaRectangle(archive, rectangle) && ReadFileLink(archive, handsTexture) &&
           archive.ReadRecordHeader(baseVersion) && QN_3D_Obj_Ctrl::Read(archive, baseVersion);
}

std::unique_ptr<QN_3D_Obj_Ctrl> QN_ClockConstructor::Clone() const
{
    return std::make_unique<QN_ClockConstructor>(*this);
}

void QN_ClockConstructor::GetViewQuad(ScreenQuad& quad) const
{
    quad.Reset();
    const float xs[2] = {static_cast<float>(rectangle.left.value),
                         static_cast<float>(rectangle.right.value)};
    const float ys[2] = {static_cast<float>(rectangle.bottom.value),
                         static_cast<float>(rectangle.top.value)};
    for (int corner = 0; corner < ScreenQuad::kVertexCount; ++corner)
    {
        // The half of the index picks x, its remainder picks y. With left 100, right 500, top 0
        // and bottom 400 the corners are (100, 400), (100, 0), (500, 400), (500, 0).
        quad.vertices[corner].x = xs[corner / 2];
        quad.vertices[corner].y = ys[corner % 2];
    }
}

bool QN_ClockConstructor::HitTest(float x, float y)
{
    return rectangle.HitTest(x, y);
}

void QN_ClockConstructor::PrepareInstances(std::vector<MeshInstance>& records)
{
    records.resize(2);
    records[0].LoadFromLinks(mesh, texture);
    records[1].LoadFromLinks(mesh, handsTexture);
    records[0].alpha = true;
    records[1].alpha = true;
    // The list belongs to the caller and must stay in place for as long as the dial's picture can
    // change.
    m_records = &records;
}

MeshItem QN_ClockConstructor::CreateItem()
{
    MeshItem item;
    item.body = std::make_unique<QN_Frame>();
    D3DXMATRIX standUp;
    D3DXMatrixRotationX(&standUp, kStandUpRadians);
    // The quarter turn takes the mesh's +z to -y and its +y to +z.
    item.body->local = UniformScaling(kMeshUnit) * standUp;
    item.body->SetController(std::make_unique<AC_Static>(*this));
    item.AddPart(HandFrame(0.3f, 10.0f, true));
    item.AddPart(HandFrame(0.38f, 13.0f, false));
    return item;
}

void QN_ClockConstructor::BindItems(const MeshItemList& items, std::vector<MeshInstance>& records)
{
    BindBodiesAndParts(items, records);
}

void QN_ClockConstructor::OnFaceImageChanged(QN_ClockConstructor* clock)
{
    // The listener is bound from construction on, so a change can come before PrepareInstances has
    // run; the new link is then simply loaded there.
    if (clock->m_records && !clock->m_records->empty())
        (*clock->m_records)[0].LoadFromLinks(clock->mesh, clock->texture);
}
