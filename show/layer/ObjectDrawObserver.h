// Told before and after each object a layer's DrawObjects takes in turn, its switch of source
// picture included: the frame benchmark measures each object's share of a frame through it, and
// draws the object again after its own draw to time its draws in a row. The program sets none.
#pragma once

class QVI_RenderObj;

class ObjectDrawObserver
{
public:
    virtual void BeforeObject(const QVI_RenderObj& object) = 0;
    virtual void AfterObject(QVI_RenderObj& object) = 0;

    static ObjectDrawObserver* Get();
    static void Set(ObjectDrawObserver* observer);

protected:
    ~ObjectDrawObserver() = default;
};
