// Spawn geometries: where a particle system's new particles are born. Each
// Spawn makes a fresh list of particles, every one set up by QVI_Particle::Init
// at its position and without routines, in the storage of the list they are to
// join; the caller adds routines and moves them into that list. The random positions draw from the process-wide sequence,
// particle after particle, in the order each geometry names.
#pragma once

#include "document/params/DirectionParam.h"
#include "document/params/QuadParam.h"
#include "document/params/TypedParameter.h"
#include "particles/core/Particle.h"

class QVI_ImetterGeom
{
public:
    // Geometries are owned through their base by the systems that hold them.
    virtual ~QVI_ImetterGeom() = default;
    // n new particles; none when n <= 0.
    virtual QVI_ParticleList Spawn(int n, QVI_ParticleList& joining) = 0;
};

// Every particle on the point.
class QVI_PointImitter : public QVI_ImetterGeom
{
public:
    QVI_ParticleList Spawn(int n, QVI_ParticleList& joining) override;
    // The point moves to the middle of the current view's picture, stored with
    // its undo control and told to nobody else. Without a current view the point
    // stays.
    void CentreOnView();

    MediaParamT<D3DXVECTOR3> point;
};

// Uniform in radius (not in area) within a circle of the given diameter about
// the point: a radius draw, then an angle draw.
class QVI_CircleImitter : public QVI_PointImitter
{
public:
    QVI_ParticleList Spawn(int n, QVI_ParticleList& joining) override;

    // The diameter, set by the owner before spawning.
    float size = 0.0f;
};

// Uniform in radius within the sector's spread about its direction (degrees,
// clockwise on screen): a radius draw, then an angle draw.
class QVI_SectorImitter : public QVI_PointImitter
{
public:
    QVI_ParticleList Spawn(int n, QVI_ParticleList& joining) override;

    MediaSector sector;
    MediaParamT<unsigned int> radius{0};
};

// Uniform over the rectangle between corners 0 and 3 of the quad, at z = 0: the
// y draw comes before the x draw. Corners 1 and 2 do not matter.
class QVI_RectImitter : public QVI_ImetterGeom
{
public:
    QVI_ParticleList Spawn(int n, QVI_ParticleList& joining) override;

    MediaQuad area;
};
