#include "particles/generators/GeneratorParticle.h"

#include "document/archive/Archive.h"
#include "document/params/ParamRecords.h"
#include "particles/core/ParticleStorage.h"

#include <algorithm>

namespace
{
constexpr size_t kPositionBytes = 3 * 4;
// The free factors start at 1, as do the scale and the alpha; life, age and angle at 0.
constexpr float kDefaultAttributes[QN_Particle::kAttributeCount] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f,
                                                                    1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
// A new record makes room for as many processes as a generator gives one particle (a falling
// star carries five), so that adding them grows its array once and its rebirths never.
constexpr size_t kProcessesPerParticle = 5;

// Made on first use and kept for the run, so that a process dying at any point of the exit
// still finds it; the pointer keeps its slabs reachable to the end.
ParticleStorage& ProcessStore()
{
    static ParticleStorage* const store = ParticleStorage::Create();
    return *store;
}
} // namespace

void* PProcess::operator new(size_t bytes)
{
    if (bytes > ParticleStorage::kMaxSlotBytes)
        return ::operator new(bytes);
    return ProcessStore().Take(bytes);
}

void PProcess::operator delete(void* memory, size_t bytes)
{
    if (!memory)
        return;
    if (bytes > ParticleStorage::kMaxSlotBytes)
        ::operator delete(memory);
    else
        ProcessStore().Recycle(memory);
}

const ParticleStorage& PProcess::Storage()
{
    return ProcessStore();
}

QN_Particle::QN_Particle(float x, float y, float z) : position(x, y, z), previous(x, y, z)
{
    std::copy(std::begin(kDefaultAttributes), std::end(kDefaultAttributes), attributes);
}

QN_Particle::QN_Particle(const QN_Particle& other)
    : position(other.position), previous(other.previous)
{
    std::copy(std::begin(other.attributes), std::end(other.attributes), attributes);
    processes.reserve(other.processes.size());
    for (const auto& process : other.processes)
        processes.push_back(process->Clone());
}

void QN_Particle::Renew(float x, float y, float z)
{
    position = D3DXVECTOR3(x, y, z);
    previous = position;
    std::copy(std::begin(kDefaultAttributes), std::end(kDefaultAttributes), attributes);
    processes.clear();
}

float* QN_Particle::AttributeAt(int index)
{
    if (index < 0 || index >= kAttributeCount)
        return nullptr;
    return &attributes[index];
}

void QN_Particle::AddProcess(std::unique_ptr<PProcess> process)
{
    if (process)
        processes.push_back(std::move(process));
}

bool QN_Particle::RunProcesses(float dt)
{
    bool lives = true;
    // By index: a process may add processes to its own particle.
    for (size_t i = 0; i < processes.size(); ++i)
        lives = processes[i]->Process(dt, *this) && lives;
    return lives;
}

void RunParticleProcesses(QN_ParticleList& particles, float dt)
{
    QN_ParticleList dead;
    RunParticleProcesses(particles, dt, dead);
}

void RunParticleProcesses(QN_ParticleList& particles, float dt, QN_ParticleList& dead)
{
    for (auto particle = particles.begin(); particle != particles.end();)
    {
        if (particle->processes.empty() || particle->RunProcesses(dt))
        {
            ++particle;
            continue;
        }
        particle->ClearProcesses();
        dead.splice(dead.end(), particles, particle++);
    }
}

QN_Particle& AppendParticle(QN_ParticleList& particles, QN_ParticleList& dead, float x, float y,
                            float z)
{
    if (dead.empty())
    {
        QN_Particle& particle = particles.emplace_back(x, y, z);
        particle.processes.reserve(kProcessesPerParticle);
        return particle;
    }
    particles.splice(particles.end(), dead, dead.begin());
    QN_Particle& particle = particles.back();
    particle.Renew(x, y, z);
    return particle;
}

bool ReadParticleList(InArchive& archive, QN_ParticleList& particles)
{
    QN_ParticleList read;
    const bool complete = archive.ReadElements(kPositionBytes, [&] {
        D3DXVECTOR3 position(0.0f, 0.0f, 0.0f);
        if (!ReadParamValue(archive, position))
            return false;
        read.emplace_back();
        read.back().position = position;
        return true;
    });
    if (!complete)
        return false;
    particles.splice(particles.end(), read);
    return true;
}

void WriteParticleList(OutArchive& archive, const QN_ParticleList& particles)
{
    archive->WriteInt(static_cast<int>(particles.size()));
    for (const QN_Particle& particle : particles)
        WriteParamValue(archive, particle.position);
}
