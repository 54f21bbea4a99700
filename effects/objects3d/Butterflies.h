// Butterflies flying over the layer's picture: each item a body moved by its flight controller
// and two wings beating about it. The bodies draw with one mesh and texture, the wings with a
// second pair, blended and seen from both sides.
#pragma once

#include "effects/objects3d/MeshObjects.h"
#include "document/params/ScaledParams.h"

class QN_ButterflyConstructor : public QN_3D_Obj_Ctrl
{
public:
    static constexpr int kVersion = 2;
    static constexpr int kBodyPictureId = 6;
    static constexpr int kBodyMeshId = 68;
    static constexpr int kWingMeshId = 69;
    static constexpr unsigned int kDefaultSize = 100;
    static constexpr unsigned int kDefaultSpare = 50;

    QN_ButterflyConstructor();
    QN_ButterflyConstructor(const QN_ButterflyConstructor& other) = default;

    void Write(OutArchive& archive) const override;
    // Version 1 has no wing scale (1.0 stays).
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_3D_Obj_Ctrl> Clone() const override;

    // Record 0 the bodies, record 1 the wings (blended).
    void PrepareInstances(std::vector<MeshInstance>& records) override;
    // Every item's wings at the front of the wing list, its body at the end of the body list.
    void BindItems(const MeshItemList& items, std::vector<MeshInstance>& records) override;
    // A body frame flown by a new flight controller, with its two wing frames.
    MeshItem CreateItem() override;

    QN_ImageFileLink bodyTexture;
    QN_MeshFile bodyMesh;
    // Stored, read and copied; the flight does not use them.
    UINTSclaleTo<float> firstSpare;
    UINTSclaleTo<float> secondSpare;
    float wingScale = 1.0f;
};
