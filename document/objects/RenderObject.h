// The runtime level of a scene object: the render object a slide draws, registered by GUID so
// that dependent time lines find their master, and QN_ABObj, which owns the clone of the scene
// object it was made from.
#pragma once

#include "document/platform/Platform.h"

#include <map>
#include <memory>
#include <vector>

class QN_2D_Light;
class QN_ABObj_Constructor;
class QVI_RenderObjData;
struct ImageLinkUse;
struct SpriteExportState;
struct ViewRect;

class QVI_RenderObj
{
public:
    // Registers the object under the data's GUID, giving the data a new GUID first when it has
    // none or is not to keep its own.
    explicit QVI_RenderObj(QVI_RenderObjData* data);
    QVI_RenderObj(const QVI_RenderObj&) = delete;
    QVI_RenderObj& operator=(const QVI_RenderObj&) = delete;
    // Leaves the map, when the entry under its GUID is still this object.
    virtual ~QVI_RenderObj();

    virtual void Draw(QN_2D_Light& layer) = 0;
    // Whether the object reads the picture drawn so far.
    virtual bool NeedsBackground() const { return false; }
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    // The time line starts again, then the scene object.
    virtual void Restart();
    // The object's step at its local time.
    virtual void Update(float localTime) = 0;

    // The per-frame clock: advances the time line with the application time and the local time
    // with the difference to the last frame, slowed to the line's intensity in time mode 2.
    void AdvanceTime(float now);
    // Lets the time line find what it depends on, once every object of the slide exists.
    void ResolveTimeLine();

    QVI_RenderObjData* Data() const { return m_data; }
    bool Enabled() const { return m_enabled; }

protected:
    void LeaveMap();

private:
    bool m_enabled = true;
    QVI_RenderObjData* m_data;
    bool m_registered = false;
    GUID m_registeredGuid = {};
};

class QN_ABObj : public QVI_RenderObj
{
public:
    explicit QN_ABObj(std::unique_ptr<QN_ABObj_Constructor> clone);
    ~QN_ABObj() override;

    // Forwards to the scene object's HookC.
    virtual void RuntimeHookA(int argument);
    // Sprite objects refresh their pixel rectangle.
    virtual void UpdatePixelRect() {}
    virtual int GetKind() const;
    virtual bool HitTest(int, int) { return false; }
    virtual int RuntimeQueryB();
    virtual void CollectRects(std::vector<ViewRect>& rects, const ViewRect& view) const;
    virtual void CollectImageLinks(std::vector<ImageLinkUse>& links) const;
    // Sprite objects write one step of the sprite export.
    virtual void ExportStep(SpriteExportState&, bool) {}

    QN_ABObj_Constructor* Owned() const { return m_owned.get(); }

private:
    std::unique_ptr<QN_ABObj_Constructor> m_owned;
};

// Orders GUIDs by their bytes.
struct GuidLess
{
    bool operator()(const GUID& a, const GUID& b) const;
};

using RenderObjectMapType = std::map<GUID, QVI_RenderObj*, GuidLess>;

// The process-wide map from GUID to runtime object; null once it was destroyed at exit.
RenderObjectMapType* GetRenderObjectMap();

// The object registered under the GUID; null when there is none.
QVI_RenderObj* FindRenderObject(const GUID& guid);
