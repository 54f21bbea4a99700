// The 3D objects of a slide: small textured meshes drawn over the layer's picture. The scene
// object holds a mesh, a texture, an item count and a size; its runtime object owns one frame
// per item (moved by the item's animation controller) and two mesh records, each a mesh with
// its texture and the item frames it is drawn at.
#pragma once

#include "document/objects/FileLink.h"
#include "document/objects/Frame.h"
#include "document/objects/RenderObject.h"
#include "particles/controls/ViewObject.h"
#include "show/layer/LayerItems.h"

#include <list>
#include <memory>
#include <vector>

struct MeshResource;

// The most items one object keeps: the bound of the sprite arrays. A count read from a
// document becomes that many frames at once, and a bad document could ask for billions.
constexpr unsigned int kMaxMeshItems = 16384;

// The bounding sphere of a mesh, kept in the four spare words of a frame as float bits: the
// radius, then the centre.
void StoreBoundingSphere(QN_Frame& frame, float radius, const D3DXVECTOR3& centre);
float BoundingRadius(const QN_Frame& frame);
D3DXVECTOR3 BoundingCentre(const QN_Frame& frame);

// One mesh with its texture and the item frames it is drawn at. The node's matrices are not
// drawn with; its spare words hold the mesh's bounding sphere.
struct MeshInstance : MeshInstancesItem
{
    QN_Frame node;

    // The texture of the image's current frame and the mesh of the link, from the current
    // document; what cannot be resolved is left empty (and an empty mesh draws nothing).
    void LoadFromLinks(const QN_MeshFile& mesh, const QN_ImageFileLink& image);
    void SetMeshFromLink(const QN_MeshFile& mesh);
    // Takes the buffers, the counts and the bounding sphere of a loaded mesh (device builds).
    void AssignMesh(const MeshResource& mesh);
};

// One item of a 3D object: its body frame, moved by its controller, and the frames placed
// relative to it (a butterfly's wings, a clock's hands), all owned together.
struct MeshItem
{
    std::unique_ptr<QN_Frame> body;
    std::vector<std::unique_ptr<QN_Frame>> parts;

    // Keeps the part and adds it as the body's next child.
    QN_Frame& AddPart(std::unique_ptr<QN_Frame> part);
};
using MeshItemList = std::list<MeshItem>;

// The draw lists of the two records of a body-and-parts kind, made anew: every item's body at
// the end of record 0's list, its parts (in child order) at the front of record 1's.
void BindBodiesAndParts(const MeshItemList& items, std::vector<MeshInstance>& records);

class QN_3D_Obj_Ctrl : public QN_ViewObjCtrl
{
public:
    static constexpr int kVersion = 1;
    static constexpr unsigned int kDefaultCount = 1;
    static constexpr unsigned int kDefaultSize = 50;

    QN_3D_Obj_Ctrl();
    QN_3D_Obj_Ctrl(const QN_3D_Obj_Ctrl& other) = default;

    void Write(OutArchive& archive) const override;
    // The record body after its class name; its own version is not examined.
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const override;

    // Sizes the records (the kinds keep exactly two) and loads their meshes and textures.
    virtual void PrepareInstances(std::vector<MeshInstance>& records) = 0;
    // Puts the item frames on the records' draw lists.
    virtual void BindItems(const MeshItemList& items, std::vector<MeshInstance>& records);
    // A new item with its controllers.
    virtual MeshItem CreateItem() = 0;
    // Nothing in the player asks it; the clock answers true.
    virtual bool KindFlag() const { return false; }
    virtual std::unique_ptr<QN_3D_Obj_Ctrl> Clone() const = 0;

    MediaParamT<unsigned int> itemCount{kDefaultCount};
    MediaParamT<unsigned int> size{kDefaultSize};
    QN_ImageFileLink texture;
    QN_MeshFile mesh;
};

class QN_3DObjArray : public QN_ABObj
{
public:
    // Prepares the clone's records, then makes its items by listening to its item count.
    explicit QN_3DObjArray(std::unique_ptr<QN_3D_Obj_Ctrl> clone);
    // The items go before the listener and the clone, so that no controller outlives what it
    // listens to.
    ~QN_3DObjArray() override;

    // The clone's clock, then every item's world (its children with it).
    void Update(float localTime) override;
    // One mesh draw of the layer per record, in order.
    void Draw(QN_2D_Light& layer) override;
    bool HitTest(int x, int y) override;

    // Adds items up to the count, or drops the oldest down to it, then rebinds the draw lists.
    void OnCountChanged(unsigned int count);

    const MeshItemList& Items() const { return m_items; }
    const std::vector<MeshInstance>& Records() const { return m_records; }
    QN_3D_Obj_Ctrl& Object() const { return *m_object; }

private:
    QN_3D_Obj_Ctrl* m_object;
    MeshItemList m_items;
    std::vector<MeshInstance> m_records;
    ControlList<QN_3DObjArray> m_listeners{this};
};
