// The serialised level of a scene object: its GUID and time line (QVI_RenderObjData), and the
// base of every scene object of a slide (QN_ABObj_Constructor), with its name and depth and the
// operations the slide and the runtime objects call.
#pragma once

#include "document/archive/SerialItem.h"
#include "document/params/TypedParameter.h"
#include "document/platform/Platform.h"
#include "document/timelines/TimeLineHolder.h"

#include <cstdint>
#include <memory>
#include <vector>

class InArchive;
class QN_ImageFileLink;
class QVI_RenderObj;
class QVI_Timing;

// A rectangle of the view in pixels: left, top, width, height.
struct ViewRect
{
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A picture an object draws with, and the colour it tints it with.
struct ImageLinkUse
{
    const QN_ImageFileLink* link = nullptr;
    COLORREF colour = 0;
};

// The picture an object shows, for lists of objects: its link, its texture mode, a flag and the
// scale of one frame.
struct ImageInfo
{
    const QN_ImageFileLink* link = nullptr;
    int mode = 0;
    uint8_t flag = 0;
    float scale = 1.0f;
};

class QVI_RenderObjData : public QN_IOF_Item
{
public:
    QVI_RenderObjData() = default;
    // The copy shares the time lines of the copied object.
    QVI_RenderObjData(const QVI_RenderObjData& other) = default;
    QVI_RenderObjData& operator=(const QVI_RenderObjData&) = delete;

    void Write(OutArchive& archive) const override;
    // The whole record: its header, the GUID, then the timing's record.
    bool Read(InArchive& archive);

    // Lets the object fit the time line to itself (a sound sets the shown length from its
    // duration); false when it does not.
    virtual bool ApplyToTimeLine(QVI_Timing&, float) { return false; }
    // The object starts again; its own clocks reset.
    virtual void OnRestart() {}
    // Some generators make their runtime parts here as well.
    virtual void HookA() {}

    QVI_SmartTiming timing;
    GUID guid = {};
    // Not stored: when clear, the runtime object made from the data gets a new GUID.
    uint8_t keepGuid = 1;
};

class QN_ABObj_Constructor : public QVI_RenderObjData
{
public:
    static constexpr int kVersion = 4;
    static constexpr unsigned int kDefaultDepth = 100;

    QN_ABObj_Constructor();
    // What every clone for a runtime object copies: the timing (sharing its lines), the GUID,
    // the name, the depth value and the class tag.
    QN_ABObj_Constructor(const QN_ABObj_Constructor& other) = default;
    // Takes the other object's values: the time-line holder's (sharing its lines), the GUID,
    // the keep-GUID byte, the depth (told to its listeners when it changes), the name and the
    // class tag.
    QN_ABObj_Constructor& operator=(const QN_ABObj_Constructor& other);

    void Write(OutArchive& archive) const override;
    // The base record's body, by its version: 1 ends after the name; 2 and 3 carry the older
    // timing record, converted into a time line; 4 and later the data record.
    bool Read(InArchive& archive, int version);

    // Hooks and queries the player never calls, kept so that every family overrides the same
    // operations: each does nothing or answers its neutral value here.
    virtual void HookB() {}
    virtual bool OnMouseMove(int, int) { return false; }
    virtual void OnClick(int, int) {}
    virtual int GetKind() const { return 3; }
    // The picture lists show for the object. A set play flag may also make the object play
    // what it stands for (a sound plays once).
    virtual ImageInfo GetImageInfo(int) { return {}; }
    virtual void HookC(int) {}
    // Appends the rectangles the object covers; the base covers the whole view.
    virtual void CollectRects(std::vector<ViewRect>& rects, const ViewRect& view) const;
    virtual void CollectImageLinks(std::vector<ImageLinkUse>&) const {}
    // The runtime object over a clone of this object; called once when the slide is built.
    virtual std::unique_ptr<QVI_RenderObj> CreateRuntimeObject() const = 0;
    // Objects with a render texture of their own give its key a new GUID.
    virtual void RenewKey() {}
    virtual bool QueryA() const { return true; }
    virtual void HookD(int) {}
    virtual void HookE() {}
    virtual void HookF(int) {}
    virtual int QueryB(int) const { return 0; }
    virtual int QueryC(QVI_RenderObj&) const { return 0; }

    // A percentage: the layer moves the object by the camera offset times (100 / depth - 1).
    MediaParamT<unsigned int> depth{kDefaultDepth};
    qvi_string name;
    // Set by some classes; copied, never stored.
    int32_t classTag = 0;
};
