// One slide of the show: its timing, its layer (which is also the renderer of its objects) and
// its scene objects. The document stores two object lists: the objects that are drawn, and the
// objects that are only switched on when the slide starts and off when it ends (its sounds).
// Build turns both into runtime render objects; from then on the slide works only with those.
#pragma once

#include "document/archive/SerialItem.h"
#include "document/params/TypedParameter.h"
#include "document/holders/SafePtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class InArchive;
class OutArchive;
class QN_2D_Light;
class QN_ABObj_Constructor;
class QVI_RenderObj;

using RenderObjectList = std::vector<QN_SafePtr<QVI_RenderObj>>;
using SceneObjectList = std::vector<std::unique_ptr<QN_ABObj_Constructor>>;

class QN_SlideContainer : public QN_IOF_Item
{
public:
    static constexpr int kVersion = 6;
    // Mode 1: the show stays on this slide and never fades it out.
    static constexpr int kModeHold = 1;
    // The period every drawn object's time line gets from records without their own, in
    // hundredths of a second.
    static constexpr uint32_t kDefaultObjectDuration = 1000;

    QN_SlideContainer();
    ~QN_SlideContainer() override;
    QN_SlideContainer(const QN_SlideContainer&) = delete;
    QN_SlideContainer& operator=(const QN_SlideContainer&) = delete;

    void Write(OutArchive& archive) const override;
    // The fields after the header, in the version-6 form: the slide show writes them behind
    // its own header for each slide.
    void WriteFields(OutArchive& archive) const;
    // The record after its header. False when the stream fails, or when the slide has no layer
    // or an object list holds an object of a class the registry does not know: such a slide
    // cannot be played, so the document does not load.
    bool Read(InArchive& archive, int version);

    virtual void ReleaseDeviceObjects();

    // Loads the layer's background and makes the runtime objects of both lists; the scene
    // objects are deleted afterwards.
    void Build();
    void SetPicturePosition(int mode);
    // Every drawn object restarts, then the layer restores its device objects.
    void Restart();
    // Seconds since the slide's cycle began: the camera moves, then every object's clock.
    void Update(float seconds);
    // The background, the drawn objects from the last to the first, then the borders.
    void Render(bool keepTarget);
    void SetObjectsActive(bool active);
    // The number of render-target passes: drawn objects that read the picture, and one more
    // when the layer post-processes the picture itself.
    int CountPasses() const;

    // Out of line: a holder released where the layer's class is incomplete would free it
    // without running its destructor.
    QN_SafePtr<QN_2D_Light> GetLayer() const;
    QN_2D_Light* Layer() const { return m_layer.Get(); }
    void SetLayer(QN_SafePtr<QN_2D_Light> layer);
    const RenderObjectList& DrawnObjects() const { return m_drawnObjects; }
    const RenderObjectList& SwitchedObjects() const { return m_switchedObjects; }
    // The scene objects as read, before Build.
    SceneObjectList& DrawnList() { return m_drawnList; }
    SceneObjectList& SwitchedList() { return m_switchedList; }
    const SceneObjectList& DrawnList() const { return m_drawnList; }
    const SceneObjectList& SwitchedList() const { return m_switchedList; }

    MediaParamT<int> mode{0};
    MediaParamT<float> fadeIn{1.0f};
    MediaParamT<float> fadeOut{1.0f};
    MediaParamT<float> display{10.0f};
    MediaParamT<int> spare{0};
    MediaParamTB<qvi_string> name;

private:
    bool ReadTimes(InArchive& archive, int version);
    // Clears the clip planes a render-target pass must not inherit.
    static void DisableClipPlanes();

    QN_SafePtr<QN_2D_Light> m_layer;
    RenderObjectList m_drawnObjects;
    RenderObjectList m_switchedObjects;
    SceneObjectList m_drawnList;
    SceneObjectList m_switchedList;
};

// A count, then that many scene objects of the main registry, appended. False at the first
// object that does not read (its class unknown included).
bool ReadObjectList(InArchive& archive, SceneObjectList& objects);
// The count, then the record of every runtime object's scene object and of every scene object
// not built yet.
void WriteObjectVector(OutArchive& archive, const RenderObjectList& objects,
                       const SceneObjectList& unbuilt);
