/*
 * Lets a set of meshes drift, spin and sway across the layer's picture like falling leaves. The
 * runtime object owns a copy of the settings and one frame with a QN_LeafFallAnim for each item.
 * Update stores the time in a shared variable and then walks the frames; each controller reads
 * that time, moves its item through QN_SreamAnim and adds the turns. Draw shows the result, so
 * Update comes first in a frame.
 */
#include "effects/objects3d/FloatingItems.h"
#include "effects/objects3d/Turns.h"

#include "document/archive/ClassFactory.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/resources/DocumentSlot.h"
#include "show/layer/Layer.h"

#include <algorithm>
#include <cmath>

namespace
{
const bool g_floatingRegistered =
    RegisterClassFactory<IOF_Virtual_ReaderT<QN_3D_in_2D_array_Constructor>>(
        ClassRegistry::Instance(), u"QN_3D_in_2D_array_Constructor");

// A jump of the clock moves an item by at most this much time.
constexpr float kMaxInterval = 0.2f;
// The item's turns sit this far out on its swing arm.
constexpr float kSwingArm = 50.0f;

float PictureWidth()
{
    return static_cast<float>(GetCurrentLayerFrame().pictureWidth);
}

float PictureHeight()
{
    return static_cast<float>(GetCurrentLayerFrame().pictureHeight);
}


// (1, 0, 0) turned about Z by the angle, y then turned to point down the picture.
D3DXVECTOR4 PictureDirection(float degrees)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, degrees * kQuorrixPi / 180.0f);
    const D3DXVECTOR3 unit(1.0f, 0.0f, 0.0f);
    D3DXVECTOR3 turned;
    D3DXVec3TransformCoord(&turned, &unit, &turn);
    // Picture y grows downwards, hence the sign: 0 degrees gives (1, 0), 90 degrees gives (0, -1),
    // up the picture.
    return D3DXVECTOR4(turned.x, -turned.y, 0.0f, 0.0f);
}

// A sign from one draw (odd: negative), then a size from another.
float SignedRate(float base, float spread)
{
    const float sign = QuorrixRandOdd() ? -1.0f : 1.0f;
    // With base 7 and spread 3 a draw of 0.5 gives a size of 8.5.
    return sign * (QuorrixRandUnit() * spread + base);
}

// One draw decides whether it turns at all (even: not), then a signed rate; three draws always.
float MaybeTurning(float base, float spread)
{
    const bool turns = QuorrixRandOdd();
    // Drawn even when the result is dropped, so that the random sequence goes on the same for
    // whatever draws next.
    const float rate = SignedRate(base, spread);
    return turns ? rate : 0.0f;
}

TurningAngle StartTurning(float rate)
{
    // The angle starts at the rate's value, which gives the items different poses from the start.
    return TurningAngle{rate, rate};
}

void Turn(TurningAngle& turning, float amount)
{
    turning.angle += turning.rate * amount;
}
} // namespace

void DriftDirection::SetAngle(unsigned int degrees)
{
    angle = degrees;
    // Both vectors are derived from the angle, so a new angle has to go through this method;
    // writing the field alone would leave the old course.
    direction = PictureDirection(static_cast<float>(degrees));
    perpendicular = PictureDirection(static_cast<float>(degrees) + 90.0f);
}

QN_3D_in_2D_array_Constructor::QN_3D_in_2D_array_Constructor(
    const QN_3D_in_2D_array_Constructor& other)
    : QN_ABObj_Constructor(other), mesh(other.mesh), texture(other.texture),
      itemCount(other.itemCount), drift(other.drift)
{
}

void QN_3D_in_2D_array_Constructor::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_3D_in_2D_array_Constructor", kVersion);
    archive->WriteWString(name);
    WriteParam(archive, itemCount);
    archive->WriteResourceBlob(mesh);
    archive->WriteResourceBlob(texture);
    WriteParam(archive, drift.itemSize);
    WriteParam(archive, drift.speed);
    WriteParam(archive, drift.sway);
    WriteParam(archive, drift.swayChange);
    WriteParam(archive, drift.spin);
    archive->WriteUInt(drift.direction.angle);
    QN_ABObj_Constructor::Write(archive);
}

bool QN_3D_in_2D_array_Constructor::Read(InArchive& archive, int)
{
    unsigned int angle = 0;
    if (!archive->ReadWString(name) || !ReadParam(archive, itemCount, ParamRead::Raw) ||
        !archive->ReadResourceBlob(mesh) || !archive->ReadResourceBlob(texture) ||
        !ReadParam(archive, drift.itemSize, ParamRead::Raw) ||
        !ReadParam(archive, drift.speed, ParamRead::Raw) ||
        !ReadParam(archive, drift.sway, ParamRead::Raw) ||
        !ReadParam(archive, drift.swayChange, ParamRead::Raw) ||
        !ReadParam(archive, drift.spin, ParamRead::Raw) || !archive->ReadUInt(angle))
        return false;
    // The archive holds only the angle; the two direction vectors are rebuilt from it.
    drift.direction.SetAngle(angle);
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) &&
           QN_ABObj_Constructor::Read(archive, baseVersion);
}

std::unique_ptr<QVI_RenderObj> QN_3D_in_2D_array_Constructor::CreateRuntimeObject() const
{
    return std::make_unique<QN_3D_in_2D_array>(
        std::make_unique<QN_3D_in_2D_array_Constructor>(*this));
}

float& FloatingItemsUpdateTime()
{
    // One time is shared by all objects of this kind, so each Update must finish its walk over the
    // frames before another one sets it.
    static float updateTime = 0.0f;
    return updateTime;
}

QN_SreamAnim::QN_SreamAnim(const DriftParams& drift) : m_drift(drift)
{
    const float x = QuorrixRandUnit() * PictureWidth();
    const float y = QuorrixRandUnit() * PictureHeight();
    D3DXMatrixTranslation(&position, x, y, 0.0f);
    // Despite the name this is a share from -1 to 1, not a bare sign: a draw of 0.25 gives -0.5.
    sidewaysSign = QuorrixRandUnit() * 2.0f - 1.0f;
    speedFactor = QuorrixRandUnit() * 0.059999995f + 0.07f;
}

void QN_SreamAnim::Apply(QN_Frame&)
{
    const float now = FloatingItemsUpdateTime();
    // A step back in time counts as a step forward: a change from 3 to 8 and one from 8 to 3 both
    // give 0.2.
    interval = std::min(std::fabs(now - lastTime), kMaxInterval);
    lastTime = now;
    const float sideways = static_cast<float>(m_drift.sway.value) * 0.02f * sidewaysSign;
    const float distance =
        static_cast<float>(m_drift.speed.value) * speedFactor * interval * 50.0f;
    const D3DXVECTOR4& along = m_drift.direction.direction;
    const D3DXVECTOR4& across = m_drift.direction.perpendicular;
    // The sideways share is added to the course. At 0 degrees, with distance 5 and sideways 0.5,
    // the item moves by dx 5 and dy -2.5.
    const float dx = distance * (across.x * sideways + along.x);
    const float dy = distance * (across.y * sideways + along.y);
    const float margin = static_cast<float>(m_drift.itemSize.value) * 0.5f;
    const float width = PictureWidth();
    const float height = PictureHeight();
    float& x = position._41;
    float& y = position._42;
    // Past the margin on the side it travels to, the item re-enters at the opposite side.
    if (dy > 0.0f && y > height + margin)
    {
        y = -margin;
        x = QuorrixRandUnit() * width;
    }
    else if (dy < 0.0f && y < -margin)
    {
        x = QuorrixRandUnit() * width;
        y = height + margin;
    }
    else if (dx > 0.0f && x > width + margin)
    {
        x = -margin;
        y = QuorrixRandUnit() * height;
    }
    else if (dx < 0.0f && x < -margin)
    {
        x = width + margin;
        y = QuorrixRandUnit() * height;
    }
    else
    {
        x += dx;
        y += dy;
    }
    const unsigned int swayChange = m_drift.swayChange.value;
    // Zero turns the changes off and also keeps the division below from being reached. With speed
    // 50 and swayChange 20 the test is 5 * elapsed > 5, so a change is due after more than 1 unit
    // of time.
    if (swayChange != 0 && static_cast<float>(m_drift.speed.value) * (now - lastSignChange) *
                                   0.1f >
                               100.0f / static_cast<float>(swayChange))
    {
        // The wait restarts even when the draw below keeps the old share.
        lastSignChange = now;
        if (QuorrixRandOdd())
            sidewaysSign = QuorrixRandUnit() * 2.0f - 1.0f;
    }
}

QN_LeafFallAnim::QN_LeafFallAnim(const DriftParams& drift) : QN_SreamAnim(drift)
{
    // The base has already made its four draws; twelve more follow here, whatever their values, so
    // each item uses sixteen.
    spinX = StartTurning(SignedRate(7.0f, 3.0f));
    spinY = StartTurning(SignedRate(7.0f, 3.0f));
    spinZ = StartTurning(SignedRate(7.0f, 3.0f));
    swing = StartTurning(MaybeTurning(3.0f, 4.0f));
    tumble = StartTurning(MaybeTurning(3.0f, 4.0f));
}

void QN_LeafFallAnim::Apply(QN_Frame& frame)
{
    // Must run first: it sets the interval and the position used below.
    QN_SreamAnim::Apply(frame);
    // A mesh without extent (none loaded) is not scaled by an infinite factor: it stays at
    // size 0 and nothing shows.
    const float radius = BoundingRadius(frame);
    // Half the item size over the radius: size 100 and radius 2 give 25, so the bounding sphere
    // becomes 100 across.
    const float scale =
        radius > 0.0f ? static_cast<float>(m_drift.itemSize.value) * 0.5f / radius : 0.0f;
    const float spinAmount = interval * static_cast<float>(m_drift.spin.value) * 0.4f;
    // The swing and the tumble depend on sway, so with sway at 0 they stand still while the spins
    // go on.
    const float swayAmount = interval * static_cast<float>(m_drift.sway.value) * 0.4f;
    Turn(spinX, spinAmount);
    Turn(spinY, spinAmount);
    Turn(spinZ, spinAmount);
    Turn(swing, swayAmount);
    Turn(tumble, swayAmount);
    // The factors apply from left to right. Scaling comes before the arm, which so keeps its 50
    // units at every item size; the spins before the arm turn the item about itself, the turns
    // after it carry the item around; the position comes last so that no turn moves it.
    const D3DXMATRIX turns = UniformScaling(scale) * TurnX(spinX.angle) * TurnZ(spinZ.angle) *
                             TurnY(spinY.angle) *
                             (Translation(0.0f, 0.0f, kSwingArm) * TurnY(swing.angle)) *
                             TurnX(tumble.angle) * position;
    frame.world = frame.local * turns;
}

QN_3D_in_2D_array::QN_3D_in_2D_array(std::unique_ptr<QN_3D_in_2D_array_Constructor> copy)
    : QN_ABObj(std::move(copy)),
      m_object(static_cast<QN_3D_in_2D_array_Constructor*>(Owned()))
{
    m_object->runtime = this;
    // SyncItems copies the node's words and centre into new items, so the geometry has to be
    // loaded before it.
    LoadGeometry();
    SyncItems();
}

QN_3D_in_2D_array::~QN_3D_in_2D_array()
{
    // The settings copy is still alive here, since the base that owns it is destroyed after this
    // body.
    m_object->runtime = nullptr;
}

void QN_3D_in_2D_array::SyncItems()
{
    const size_t wanted = std::min(m_object->itemCount.value, kMaxMeshItems);
    while (m_items.size() < wanted)
    {
        auto item = std::make_unique<QN_Frame>();
        std::copy(std::begin(m_geometry.node.words), std::end(m_geometry.node.words),
                  std::begin(item->words));
        item->SetController(std::make_unique<QN_LeafFallAnim>(m_object->drift));
        // The mesh turns about its own centre.
        const D3DXVECTOR3 centre = BoundingCentre(m_geometry.node);
        D3DXMatrixTranslation(&item->local, -centre.x, -centre.y, -centre.z);
        m_geometry.node.AddChild(item.get());
        m_items.push_back(std::move(item));
    }
    while (m_items.size() > wanted)
    {
        // The node holds a plain pointer to the item, so it is detached before the erase destroys
        // it. The oldest items go first.
        m_geometry.node.RemoveChild(m_items.front().get());
        m_items.erase(m_items.begin());
    }
    // Rebuilt in full, as the list holds plain pointers and may still name items erased above.
    m_geometry.items.clear();
    for (const auto& item : m_items)
        m_geometry.items.push_back(item.get());
}

void QN_3D_in_2D_array::Update(float localTime)
{
    FloatingItemsUpdateTime() = localTime;
    m_geometry.node.UpdateWorld(nullptr);
}

void QN_3D_in_2D_array::Draw(QN_2D_Light& layer)
{
    layer.DrawTwoSidedMeshes(m_geometry);
}
