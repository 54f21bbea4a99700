// Transform frames: the world and local matrices every batch is drawn with, and the frame that
// may own an animation controller and places child frames relative to itself.
#pragma once

#include "document/platform/Platform.h"

#include <cstdint>
#include <list>
#include <memory>

class QVI_Frame
{
public:
    QVI_Frame();

    // The matrix the batch is drawn with.
    D3DXMATRIX world;
    // The frame's own placement.
    D3DXMATRIX local;
};

class QN_Frame;

// An animation controller a frame may own: it computes the frame's world matrix in place of
// world := local.
class QN_AnimationBase
{
public:
    virtual ~QN_AnimationBase() = default;
    virtual void Apply(QN_Frame& frame) = 0;
};

class QN_Frame : public QVI_Frame
{
public:
    QN_Frame();
    // A copy never shares the controller: the controller has one owner, so the copy has none.
    // Frames that own one are moved (the vectors of batches grow by moving).
    QN_Frame(const QN_Frame& other);
    QN_Frame(QN_Frame&& other) noexcept = default;
    QN_Frame& operator=(const QN_Frame& other);
    QN_Frame& operator=(QN_Frame&& other) noexcept = default;
    ~QN_Frame() = default;

    // Appends a child; children are placed relative to this frame but not owned by it.
    void AddChild(QN_Frame* child);
    // Takes the child out of the list (its owner deletes it); a frame that is no child stays.
    void RemoveChild(const QN_Frame* child);
    // world := the controller's result or local, then x parent when given; then every child in
    // list order with this frame's new world as its parent.
    void UpdateWorld(const D3DXMATRIX* parent);

    void SetController(std::unique_ptr<QN_AnimationBase> controller);
    QN_AnimationBase* Controller() const { return m_controller.get(); }
    const std::list<QN_Frame*>& Children() const { return m_children; }

    // Copied with the frame; nothing here reads them.
    uint32_t words[4] = {0, 0, 0, 0};
    // Selects the culling order of a mesh instance (set: counter-clockwise first).
    int32_t flag = 1;

private:
    std::unique_ptr<QN_AnimationBase> m_controller;
    std::list<QN_Frame*> m_children;
};
