/*
 * Computes each frame's world matrix and passes it down the tree of children. The children are
 * plain pointers, so one must leave the list before it is destroyed.
 */
#include "document/objects/Frame.h"

#include <algorithm>
#include <utility>

QVI_Frame::QVI_Frame()
{
    D3DXMatrixIdentity(&world);
    D3DXMatrixIdentity(&local);
}

QN_Frame::QN_Frame() = default;

QN_Frame::QN_Frame(const QN_Frame& other)
    : QVI_Frame(other), flag(other.flag), m_children(other.m_children)
{
    std::copy(std::begin(other.words), std::end(other.words), std::begin(words));
}

QN_Frame& QN_Frame::operator=(const QN_Frame& other)
{
    if (this == &other)
        return *this;
    // The copy has no controller, so moving it in also destroys the one this frame owned.
    QN_Frame copy(other);
    *this = std::move(copy);
    return *this;
}

void QN_Frame::AddChild(QN_Frame* child)
{
    m_children.push_back(child);
}

void QN_Frame::RemoveChild(const QN_Frame* child)
{
    // Removes every matching entry, also when a child was added twice.
    m_children.remove(const_cast<QN_Frame*>(child));
}

void QN_Frame::UpdateWorld(const D3DXMATRIX* parent)
{
    if (m_controller)
        m_controller->Apply(*this);
    else
        world = local;
    // D3DX multiplies row vectors, so the frame's own placement applies first, then the parent's.
    if (parent)
        world = world * *parent;
    for (QN_Frame* child : m_children)
        child->UpdateWorld(&world);
}

void QN_Frame::SetController(std::unique_ptr<QN_AnimationBase> controller)
{
    m_controller = std::move(controller);
}
