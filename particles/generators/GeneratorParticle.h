// The particles of the generator family: plain value records kept in a generator's lists, each
// owning the processes that age, move and fade it. A particle does nothing by itself; every step
// its processes change it and say whether it lives on.
#pragma once

#include "document/platform/Platform.h"

#include <list>
#include <memory>
#include <vector>

class InArchive;
class OutArchive;
class ParticleStorage;
class QN_Particle;

class PProcess
{
public:
    virtual ~PProcess() = default;
    // A generator births several processes with every particle and drops them at its death,
    // many times a frame: they live in a store of recycled slots kept for the whole run
    // rather than on the heap. Kinds too big for a slot are made on the heap.
    static void* operator new(size_t bytes);
    static void operator delete(void* memory, size_t bytes);
    // The store, for the checks that dead particles give their processes' memory back.
    static const ParticleStorage& Storage();

    // One step of dt seconds on the particle; false when the particle dies.
    virtual bool Process(float dt, QN_Particle& particle) = 0;
    // A new process of the same kind with the same fields, its current state included.
    virtual std::unique_ptr<PProcess> Clone() const = 0;
};

class QN_Particle
{
public:
    static constexpr int kAttributeCount = 10;
    // What the first five attributes mean; 5 to 9 are free factors (1 by default).
    enum Attribute : int
    {
        kLifeFraction = 0,
        kScale = 1,
        kAlpha = 2,
        kAge = 3,
        kAngle = 4,
    };

    QN_Particle() : QN_Particle(0.0f, 0.0f, 0.0f) {}
    // A particle at the point, which is also its previous position.
    QN_Particle(float x, float y, float z);
    // Copies position, previous position and attributes, and clones every process in order.
    QN_Particle(const QN_Particle& other);
    QN_Particle(QN_Particle&& other) noexcept = default;
    QN_Particle& operator=(const QN_Particle&) = delete;
    QN_Particle& operator=(QN_Particle&& other) noexcept = default;

    // The attribute of the index; null outside 0 to 9, so a process set up with a wrong index
    // changes nothing.
    float* AttributeAt(int index);

    void AddProcess(std::unique_ptr<PProcess> process);
    // Deletes every process; the particle stays.
    void ClearProcesses() { processes.clear(); }
    // The previous position becomes the position (after a trail emission).
    void SavePrevious() { previous = position; }
    // The particle as QN_Particle(x, y, z) makes it, in this record: the processes are deleted
    // and the room they took is kept for the next ones.
    void Renew(float x, float y, float z);
    // Runs every process in order, all of them even after one said the particle dies, and
    // answers whether all let it live.
    bool RunProcesses(float dt);

    D3DXVECTOR3 position;
    D3DXVECTOR3 previous;
    float attributes[kAttributeCount];
    std::vector<std::unique_ptr<PProcess>> processes;
};

using QN_ParticleList = std::list<QN_Particle>;

// Runs the processes of every particle of the list in order and removes the particles whose
// processes report death. A particle without processes is never removed.
void RunParticleProcesses(QN_ParticleList& particles, float dt);
// The same, the dead (their processes deleted) moved to the end of `dead` rather than freed, for
// AppendParticle to make the next births in.
void RunParticleProcesses(QN_ParticleList& particles, float dt, QN_ParticleList& dead);
// A particle as QN_Particle(x, y, z) makes it, appended to the list: in the record and list
// place of the first of `dead` when there is one, so that a steady stream of births grows no
// list and no process array.
QN_Particle& AppendParticle(QN_ParticleList& particles, QN_ParticleList& dead, float x, float y,
                            float z);

// The positions of a particle list: an int32 count, then x, y, z (float32) per particle, each
// read into a default particle appended to the list (which is not cleared). A count the rest
// of the record cannot hold fails before anything is made; on a failed read nothing is
// appended.
bool ReadParticleList(InArchive& archive, QN_ParticleList& particles);
// The list's size, then every particle's position; attributes and processes are not written.
void WriteParticleList(OutArchive& archive, const QN_ParticleList& particles);
