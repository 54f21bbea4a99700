/*
 * Runs the particles of a generator, lets them leave a trail, and stores both the settings and the
 * main particles in the document. Update steps the main and trail lists by one shared clock step;
 * EmitTrail then fills the gaps between each parent's previous and current position, with
 * InitParticle giving every newcomer its processes. The textured generator adds images, colours
 * and a blend mode, and its Attach must load the images before FrameTexture can find those of the
 * links. Records nest: each class writes its own fields, then its base's record, and reads them
 * back in that order.
 */
#include "particles/generators/GeneratorBase.h"

#include "document/archive/Archive.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/params/ParamRecords.h"
#include "document/platform/PlatformServices.h"
#include "particles/generators/GeneratorResources.h"
#include "particles/generators/ParticleProcesses.h"
#include "particles/generators/ParticlesObject.h"
#include "particles/generators/SpriteQuads.h"
#include "particles/render/QuadVertices.h"
#include "particles/sprites/SpriteResources.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr float kSpeedFactorScale = 0.02f;
// What records older than version 3 stand for.
constexpr unsigned int kOldLifetime = 20;
constexpr unsigned int kOldRate = 30;
} // namespace

const BlendComposite* BlendCompositeOf(int blendMode)
{
    // The blend mode is the index, so the order of the rows matters. The table is static, which
    // keeps the returned pointers valid after the call.
    static const BlendComposite kComposites[] = {
        {"CommonTex", false},
        {"Blend_ScreenTex", true},
        {"Blend_ColorDodgeTex", true},
        {"Blend_SumTex", false},
    };
    if (blendMode < 0 || blendMode >= static_cast<int>(std::size(kComposites)))
        return nullptr;
    return &kComposites[blendMode];
}

QN_ParticleGenerator::QN_ParticleGenerator()
{
    // A raw value of 50 maps to a factor of 1.
    speedFactor.SetMapping(kSpeedFactorScale, 0.0f);
}

void QN_ParticleGenerator::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_ParticleGenerator", kVersion);
    WriteParticleList(archive, particles);
    WriteParam(archive, lifetime);
    WriteParam(archive, rate);
    WriteParam(archive, size);
    WriteParam(archive, speed);
    WriteParam(archive, trailFlag);
    QN_ABObj_Constructor::Write(archive);
}

bool QN_ParticleGenerator::Read(InArchive& archive, int version)
{
    // A version 1 record holds no particle list, so trying to read one would consume the fields of
    // the base record.
    if (version >= 2 && !ReadParticleList(archive, particles))
        return false;
    if (version >= 3)
    {
        if (!ReadParam(archive, lifetime, ParamRead::Notifying) ||
            !ReadParam(archive, rate, ParamRead::Raw) ||
            !ReadParam(archive, size, ParamRead::Notifying) ||
            !ReadParam(archive, speed, ParamRead::Notifying) ||
            !ReadParam(archive, trailFlag, ParamRead::Raw))
            return false;
    }
    else
    {
        lifetime.SetValue(kOldLifetime);
        rate.SetValue(kOldRate);
        size.SetValue(0);
        speed.SetValue(0);
        trailFlag.value = 0;
    }
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) &&
           QN_ABObj_Constructor::Read(archive, baseVersion);
}

std::unique_ptr<QVI_RenderObj> QN_ParticleGenerator::CreateRuntimeObject() const
{
    // The runtime object works on a clone, so playing it steps the clone's particles and not the
    // lists of this generator.
    return std::make_unique<QN_ParticlesObj>(Clone());
}

void QN_ParticleGenerator::Update(float time, QN_ParticlesObj&)
{
    // The clock is advanced once and the step reused, because a second AdvanceClock for the trail
    // would not measure the same interval.
    const float step = AdvanceClock(time);
    RunParticleProcesses(particles, step, m_dead.list);
    RunParticleProcesses(trail, step, m_dead.list);
}

void QN_ParticleGenerator::InitParticle(QN_Particle& particle, const QN_Particle& parent)
{
    // A trail particle starts with its parent's current alpha, so one born from a half-faded
    // parent is half faded from the start.
    particle.attributes[QN_Particle::kAlpha] = parent.attributes[QN_Particle::kAlpha];
    // Read once, so that the age limit and the fade are given the same duration.
    const float seconds = lifetime.Result();
    particle.AddProcess(std::make_unique<PAgeConst>(seconds));
    particle.AddProcess(std::make_unique<PFade>(QN_Particle::kAlpha, 0.0f, seconds, -1.0f));
    D3DXVECTOR3 velocity;
    // The draw scales the speed, so particles leave at anything up to the set speed, in a random
    // direction.
    RandomDirectionZY(&velocity, QuorrixRandUnit() * speed.Result(), 0.0f, 360.0f);
    particle.AddProcess(std::make_unique<PKinetic>(velocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
}

void QN_ParticleGenerator::EmitTrail(float time)
{
    // The rate is taken before the flag is looked at, so it is told of every update even while the
    // trail is off. The early returns here and below skip SavePrevious, so the next births spread
    // over the whole way since positions were last saved.
    int perParticle = rate.Take(time);
    if (trailFlag.value == 0 || perParticle < 1)
        return;
    // However many main particles there are, one update births no more than a batch draws,
    // and the trail keeps no more alive than a batch draws.
    const size_t mainCount = std::max<size_t>(particles.size(), 1);
    // The clamp keeps the unsigned subtraction below from wrapping when the trail is already over
    // the limit.
    const size_t live = std::min(trail.size(), kMaxLiveGeneratorParticles);
    const size_t births = std::min<size_t>(kMaxBirthsPerUpdate, kMaxLiveGeneratorParticles - live);
    // The allowed births are shared evenly and rounded down: 300 births among 100 parents cap each
    // at 3. With more parents than births the share is 0 and nothing is born.
    perParticle =
        static_cast<int>(std::min<size_t>(static_cast<size_t>(perParticle), births / mainCount));
    if (perParticle < 1)
        return;
    // Births sit strictly between the two ends: three per parent gives a share of 0.25 and places
    // at 0.25, 0.5 and 0.75 of the way.
    const float share = 1.0f / static_cast<float>(perParticle + 1);
    for (const QN_Particle& parent : particles)
    {
        const D3DXVECTOR3 travelled = parent.position - parent.previous;
        for (int k = 1; k <= perParticle; ++k)
        {
            const D3DXVECTOR3 at = parent.previous + travelled * (static_cast<float>(k) * share);
            // Newcomers go into the trail and not the list being walked, so the parent reference
            // stays valid.
            InitParticle(AppendParticle(trail, m_dead.list, at.x, at.y, at.z), parent);
        }
    }
    for (QN_Particle& parent : particles)
        parent.SavePrevious();
}

QN_TexParticleGenerator::QN_TexParticleGenerator()
{
    GetPlatformServices().NewGuid(targetKey.guid);
}

// The copy keeps the same target key instead of drawing a new one, so it asks for its mask target
// under the same key as its source.
QN_TexParticleGenerator::QN_TexParticleGenerator(const QN_TexParticleGenerator& other)
    : QN_ParticleGenerator(other), imageLinks(other.imageLinks), effectLink(other.effectLink),
      colour1(other.colour1), colour2(other.colour2), blendMode(other.blendMode),
      verticalMirror(other.verticalMirror), horizontalMirror(other.horizontalMirror),
      moduleImages(other.moduleImages), images(other.images), effect(other.effect),
      maskTarget(other.maskTarget), targetKey(other.targetKey)
{
}

void QN_TexParticleGenerator::Write(OutArchive& archive) const
{
    archive.WriteRecordHeader(u"QN_TexParticleGenerator", kVersion);
    WriteImageLinks(archive, imageLinks);
    WriteFileLink(archive, effectLink);
    WriteParam(archive, colour1.colour);
    WriteParam(archive, colour1.transparency);
    WriteParam(archive, colour2.colour);
    WriteParam(archive, colour2.transparency);
    WriteParam(archive, blendMode);
    WriteParam(archive, verticalMirror);
    WriteParam(archive, horizontalMirror);
    archive->WriteInt(moduleImages);
    QN_ParticleGenerator::Write(archive);
}

bool QN_TexParticleGenerator::Read(InArchive& archive, int version)
{
    if (!ReadImageLinks(archive, imageLinks) || !ReadFileLink(archive, effectLink) ||
        !ReadParam(archive, colour1.colour, ParamRead::Raw) ||
        !ReadParam(archive, colour1.transparency, ParamRead::Notifying) ||
        !ReadParam(archive, colour2.colour, ParamRead::Raw) ||
        !ReadParam(archive, colour2.transparency, ParamRead::Notifying) ||
        !ReadParam(archive, blendMode, ParamRead::Raw))
        return false;
    // Version 1 has neither mirrors nor moduleImages, and version 2 has only the mirrors. An older
    // record leaves moduleImages at the value it had before the read.
    if (version < 2)
    {
        verticalMirror.value = 0;
        horizontalMirror.value = 0;
    }
    else if (!ReadParam(archive, verticalMirror, ParamRead::Raw) ||
             !ReadParam(archive, horizontalMirror, ParamRead::Raw))
        return false;
    if (version >= 3 && !archive->ReadInt(moduleImages))
        return false;
    int baseVersion = 0;
    return archive.ReadRecordHeader(baseVersion) &&
           QN_ParticleGenerator::Read(archive, baseVersion);
}

void QN_TexParticleGenerator::Attach(QN_ParticlesObj& object)
{
    renderObject = &object;
    TakeDocumentImages(imageLinks, moduleImages != 0, images);
    effect = SpriteEffect(effectLink);
}

bool QN_TexParticleGenerator::NeedsBackground() const
{
    return blendMode.value == kBlendScreen || blendMode.value == kBlendColorDodge;
}

ImageInfo QN_TexParticleGenerator::GetImageInfo(int)
{
    ImageInfo info;
    if (!imageLinks.empty())
    {
        // The link points into imageLinks, so it holds only until that list changes.
        info.link = &imageLinks.front();
        info.mode = moduleImages;
    }
    return info;
}

TexturePtr QN_TexParticleGenerator::FrameTexture(size_t i) const
{
    // Both the image and its current frame are checked, and either being out of range gives an
    // empty texture.
    if (i >= images.size())
        return {};
    const ImageTextures& image = images[i];
    return image.frameIndex < image.textures.size() ? image.textures[image.frameIndex]
                                                    : TexturePtr();
}

uint32_t QN_TexParticleGenerator::FirstColourVertex() const
{
    // Alpha is divided down to a fraction: 255 becomes 1 and 51 becomes 0.2.
    return SpriteColour(colour1.colour.value, colour1.Alpha() / 255.0f);
}

bool QN_TexParticleGenerator::AcquireMaskTarget()
{
    bool made = false;
    // When no pair comes back, the earlier mask target stays in place.
    if (RenderTargetPair* pair = TakeBackBufferSizedPair(targetKey, made))
        maskTarget = pair;
    return made;
}
