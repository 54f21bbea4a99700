// What a moving sprite does at one edge of its object's view rectangle: it respawns (fades out
// beyond the edge, waits a random delay and comes back at the opposite edge, fading in), it
// reflects at once, or it reflects after a random delay (it stops beyond the edge for a while and
// comes back with its velocity reversed). A flowing effect owns one control per edge and asks
// them in turn for every sprite every frame.
#pragma once

#include "document/archive/SerialItem.h"
#include "document/params/TypedParameter.h"

#include <cstdint>

class InArchive;
class QN_BaseSpriteProp;
class QN_ViewObjCtrl;
struct SpriteParticle;

// One of the sprite's own edge tests, bound to the owner whose rectangle it asks about.
class SpriteEdgeTest
{
public:
    using Test = bool (SpriteParticle::*)(const QN_BaseSpriteProp&) const;

    SpriteEdgeTest() = default;
    SpriteEdgeTest(Test test, const QN_BaseSpriteProp* owner) : m_test(test), m_owner(owner) {}

    // Without a test or an owner the sprite never meets the edge.
    bool operator()(const SpriteParticle& sprite) const;

private:
    Test m_test = nullptr;
    const QN_BaseSpriteProp* m_owner = nullptr;
};

class QN_BoundControl : public QN_IOF_Item
{
public:
    static constexpr int kVersion = 1;
    // The edges, in the order an owner asks them.
    static constexpr int32_t kTop = 0;
    static constexpr int32_t kBottom = 1;
    static constexpr int32_t kLeft = 2;
    static constexpr int32_t kRight = 3;
    static constexpr int32_t kNoEdge = -1;
    // What the edge does; any other mode does nothing.
    static constexpr int kRespawn = 0;
    static constexpr int kReflect = 1;
    static constexpr int kReflectAfterDelay = 2;

    // Respawning at once, no edge and no tests yet.
    QN_BoundControl() = default;
    // The edge and the five parameters; the owner gives the copy tests bound to itself.
    QN_BoundControl(const QN_BoundControl& other);
    QN_BoundControl& operator=(const QN_BoundControl&) = delete;

    // The owner's part: which edge this is, whether a sprite lies wholly beyond it and whether
    // a sprite reaches over it.
    void SetTests(int32_t watchedEdge, SpriteEdgeTest outside, SpriteEdgeTest crossing);

    // Whether this edge handled the sprite this frame; the owner then asks no further edge.
    // The owner's rectangle, step and running time are those of its view clock.
    bool ApplyBounds(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const;

    // The record: the mode, the two fade times and the two delays. No base record follows.
    void Write(OutArchive& archive) const override;
    // The five fields after the header, whatever its version; nobody told.
    bool Read(InArchive& archive, int version);

    int32_t edge = kNoEdge;
    MediaParamT<int> mode{kRespawn};
    // Milliseconds for the alpha factor to fall from 1 to 0 and to rise again while
    // respawning; 0 acts at once.
    MediaParamT<unsigned int> fadeOutTime{0};
    MediaParamT<unsigned int> fadeInTime{0};
    // The random delay's range in milliseconds; a maximum below the minimum still draws
    // between the two.
    MediaParamT<unsigned int> minimumDelay{0};
    MediaParamT<unsigned int> maximumDelay{0};

private:
    bool ApplyToFreeSprite(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const;
    bool ApplyToOwnSprite(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const;
    void Respawn(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const;
    void FadeOut(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const;
    void ComeBack(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const;
    void WaitBeyond(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const;
    // Starts a wait of a random delay from the owner's running time.
    void DrawDelay(SpriteParticle& sprite, const QN_ViewObjCtrl& owner) const;

    SpriteEdgeTest m_outside;
    SpriteEdgeTest m_crossing;
};
