// The placed generator bases: a fixed position (QN_StaticGenerator), a rectangular region
// (QN_ParticleRctRgnGenerator), a strip between two points (QN_StringGenerator) and one picture
// stretched over a rectangle (QN_SingleRectGN). A new object (its keep-GUID flag clear) takes
// its place from the view when it is first attached; objects read from a document keep theirs.
#pragma once

#include "document/params/QuadParam.h"
#include "particles/generators/GeneratorBase.h"

class QN_StaticGenerator : public QN_TexParticleGenerator
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
    // The textured generator's attach; then a new object is placed at the middle of the
    // current view's picture and keeps that place from then on.
    void Attach(QN_ParticlesObj& object) override;

    MediaParamT<D3DXVECTOR3> position;
};

class QN_ParticleRctRgnGenerator : public QN_TexParticleGenerator
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);
    // The textured generator's attach; then a new object's region covers the current layer's
    // whole picture.
    void Attach(QN_ParticlesObj& object) override;

    // The first corner is the minimum, the fourth the maximum.
    MediaQuad region;
};

class QN_StringGenerator : public QN_TexParticleGenerator
{
public:
    static constexpr int kVersion = 1;

    void Write(OutArchive& archive) const override;
    bool Read(InArchive& archive, int version);

    MediaParamT<D3DXVECTOR3> start;
    MediaParamT<D3DXVECTOR3> end;
};

class QN_SingleRectGN : public QN_StaticGenerator
{
public:
    static constexpr int kVersion = 2;

    void Write(OutArchive& archive) const override;
    // Version 1 carries two more floats after the rectangle, which are skipped.
    bool Read(InArchive& archive, int version);
    // The static generator's attach; then the render object gets one batch holding one sprite,
    // written once: the rectangle's quad, mirrored by the flags, in the first colour.
    void Attach(QN_ParticlesObj& object) override;
    // Writes the one sprite into batch 0 when it can be locked.
    void BuildQuad(QN_ParticlesObj& object);

    MediaQuad rectangle;
};
