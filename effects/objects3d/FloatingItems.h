// Many copies of one small mesh (falling leaves) drifting across the whole picture, each
// tumbling on its own, drawn two-sided. The mesh and its texture are stored in the object's own
// record, not behind links.
#pragma once

#include "document/archive/Blobs.h"
#include "document/objects/RenderObject.h"
#include "document/objects/SceneObject.h"
#include "effects/objects3d/MeshObjects.h"

#include <memory>
#include <vector>

// The direction the items travel in and the one across it, in picture pixels (y down).
struct DriftDirection
{
    // direction (cos a, -sin a), across it (-sin a, -cos a): 0 travels towards +x, 90
    // towards -y, 270 towards +y.
    void SetAngle(unsigned int degrees);

    unsigned int angle = 0;
    D3DXVECTOR4 direction{1.0f, 0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 perpendicular{0.0f, -1.0f, 0.0f, 0.0f};
};

// The items' shared motion.
struct DriftParams
{
    // The item's diameter in pixels; half of it is also the margin outside the picture.
    MediaParamT<unsigned int> itemSize{0};
    DriftDirection direction;
    MediaParamT<unsigned int> speed{50};
    // The sideways drift and the speed of the swing and tumble.
    MediaParamT<unsigned int> sway{0};
    // How often the sideways sign is drawn again (0: never).
    MediaParamT<unsigned int> swayChange{0};
    MediaParamT<unsigned int> spin{100};
};

class QN_3D_in_2D_array;

class QN_3D_in_2D_array_Constructor : public QN_ABObj_Constructor
{
public:
    static constexpr int kVersion = 1;

    QN_3D_in_2D_array_Constructor() = default;
    QN_3D_in_2D_array_Constructor(const QN_3D_in_2D_array_Constructor& other);

    void Write(OutArchive& archive) const override;
    // The record body after its class name; its own version is not examined.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;

    // Set by the runtime object made over this copy.
    QN_3D_in_2D_array* runtime = nullptr;
    ResourceBlob mesh;
    ResourceBlob texture;
    // Applied when the runtime object is made; later changes add or remove nothing.
    MediaParamT<unsigned int> itemCount{0};
    DriftParams drift;
};

// The time the floating items move by: every array stores its local time here just before it
// moves its own items, so each item sees its own array's time.
float& FloatingItemsUpdateTime();

// The drift of one item over the picture, re-entering at the opposite side when it leaves it
// beyond the margin. It writes no world matrix: the leaf's fall builds on it.
class QN_SreamAnim : public QN_AnimationBase
{
public:
    // A random place on the picture (x, then y), a random sideways sign and speed factor.
    explicit QN_SreamAnim(const DriftParams& drift);

    void Apply(QN_Frame& frame) override;

    D3DXMATRIX position;
    float sidewaysSign = 0.0f;
    float lastSignChange = 0.0f;
    float speedFactor = 0.0f;
    float lastTime = 0.0f;
    float interval = 0.0f;

protected:
    const DriftParams& m_drift;
};

// A rate and the angle it turns, in degrees.
struct TurningAngle
{
    float rate = 0.0f;
    float angle = 0.0f;
};

class QN_LeafFallAnim : public QN_SreamAnim
{
public:
    // The drift's draws, then the three spins' (a sign, then a size each) and the swing's and
    // tumble's (whether it turns, a sign, a size each).
    explicit QN_LeafFallAnim(const DriftParams& drift);

    // The drift, then the turns, scaled to the item size over the mesh's radius.
    void Apply(QN_Frame& frame) override;

    TurningAngle spinX;
    TurningAngle spinY;
    TurningAngle spinZ;
    TurningAngle swing;
    TurningAngle tumble;
};

class QN_3D_in_2D_array : public QN_ABObj
{
public:
    explicit QN_3D_in_2D_array(std::unique_ptr<QN_3D_in_2D_array_Constructor> copy);
    ~QN_3D_in_2D_array() override;

    // The mesh and texture from the copy's stored records, through the document's texture
    // cache; what cannot be resolved stays empty.
    void LoadGeometry();
    // Items up to the copy's item count (at most kMaxMeshItems), or the first ones dropped.
    void SyncItems();

    void Update(float localTime) override;
    void Draw(QN_2D_Light& layer) override;

    const MeshInstance& Geometry() const { return m_geometry; }
    QN_3D_in_2D_array_Constructor& Object() const { return *m_object; }

private:
    MeshInstance m_geometry;
    std::vector<std::unique_ptr<QN_Frame>> m_items;
    QN_3D_in_2D_array_Constructor* m_object;
};
