// An analogue clock on the layer's picture, its hands following the computer's local time.
// It is placed by a square: its rectangle's centre and the size, the sides kept around the
// centre. One mesh serves for the dial and both hands, with a texture each.
#pragma once

#include "effects/objects3d/MeshObjects.h"
#include "show/quads/ScreenQuad.h"

class QN_ClockConstructor : public QN_3D_Obj_Ctrl
{
public:
    static constexpr int kVersion = 1;
    static constexpr int kMeshId = 70;
    static constexpr int kDialPictureId = 71;
    static constexpr int kHandsPictureId = 72;
    static constexpr unsigned int kDefaultSize = 400;

    // The centre in the middle of the current picture.
    QN_ClockConstructor();
    // The rectangle, the hands' link and the size; its own face listener, no records.
    QN_ClockConstructor(const QN_ClockConstructor& other);

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
    std::unique_ptr<QN_3D_Obj_Ctrl> Clone() const override;

    // The square: (x-min, y-max), (x-min, y-min), (x-max, y-max), (x-max, y-min).
    void GetViewQuad(ScreenQuad& quad) const override;
    // Inside the square, its edges included, after the view's transform.
    bool HitTest(float x, float y) override;
    bool KindFlag() const override { return true; }

    // Record 0 the dials, record 1 the hands, both blended.
    void PrepareInstances(std::vector<MeshInstance>& records) override;
    void BindItems(const MeshItemList& items, std::vector<MeshInstance>& records) override;
    // The dial placed on the square, with the hour and the minute hand.
    MeshItem CreateItem() override;
    // A new dial picture reloads the dials' record.
    static void OnFaceImageChanged(QN_ClockConstructor* clock);

    // x-min, x-max, y-min, y-max in picture pixels, then the centre x and y.
    MediaRectangle rectangle;
    QN_ImageFileLink handsTexture;

private:
    std::vector<MeshInstance>* m_records = nullptr;
    ControlList<QN_ClockConstructor> m_listeners{this};
};
