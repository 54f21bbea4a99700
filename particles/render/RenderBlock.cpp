/*
 * Holds the look of a system's particles, stores it in documents and turns it into vertices.
 * InitParticle gives a new particle its starting size, opacity, spin and angle, plus routines that
 * change size and opacity with its age. TimeStep advances the clocks shared by all particles,
 * those of the picture frames and of the spin. BuildVertices combines both into one quad per list
 * entry and changes neither, so an update has to run the steps before the vertices are built.
 */
#include "particles/render/RenderBlock.h"

#include "document/archive/Archive.h"
#include "document/maths/Geometry.h"
#include "document/maths/Random.h"
#include "document/objects/FrameSequence.h"
#include "document/params/ParamRecords.h"
#include "particles/core/Particle.h"
#include "particles/core/ParticleRoutines.h"
#include "particles/render/BatchRenderer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
constexpr float kPercent = 0.01f;
constexpr float kAnimationScale = 0.01f;
constexpr float kSpinScale = 0.05f;
constexpr float kGlowBrightnessScale = 0.02f;
// The first render-block versions of the optional runs of fields.
constexpr int kFadesFrom = 2;
constexpr int kStartEndFrom = 3;
constexpr int kOrientationFrom = 4;
constexpr int kGlowFrom = 5;
constexpr int kBlurLinkFrom = 6;
// From this version the picture links have a name in front of them and a number behind them, so
// Read tests this constant twice.
constexpr int kNamedPicturesFrom = 7;

using UnsignedParams = std::initializer_list<const MediaParamTB<unsigned int>*>;

// u x (1 - j) + j for a draw u: a scale between the jitter value and 1.
// An age or a span of a lifetime; a particle that lives for ever (a system
// whose speed is 0) makes 0 x infinity or infinity - infinity, which counts as
// 0 so that its size and opacity stay finite.
float LifetimePart(float part)
{
    // Only a NaN is replaced; an infinite span passes through unchanged.
    return std::isnan(part) ? 0.0f : part;
}

float JitteredScale(const QVI_JitterMediaPrm& jitter)
{
    // A jitter result of 0.25 and a draw of 0.5 give 0.5 x 0.75 + 0.25 = 0.625. A result of 1
    // switches the variation off but still uses up a draw.
    const float j = jitter.Result();
    return QuorrixRandUnit() * (1.0f - j) + j;
}

template <class T>
bool ReadRaw(InArchive& archive, MediaParamTB<T>& param)
{
    return ReadParam(archive, param, ParamRead::Raw);
}

template <class T>
bool ReadNotifying(InArchive& archive, MediaParamTB<T>& param)
{
    return ReadParam(archive, param, ParamRead::Notifying);
}

// The fields a record of every version carries, after the picture links.
bool ReadCommonFields(InArchive& archive, ParticleLook& look)
{
    // The chain reads in the order Write stores the fields and stops at the first failure, which
    // leaves the fields before it already changed.
    return ReadFileLink(archive, look.effectLink) && ReadRaw(archive, look.animationSpeed) &&
           ReadRaw(archive, look.animationMode) && ReadRaw(archive, look.verticalMirror) &&
           ReadRaw(archive, look.horizontalMirror) && ReadRaw(archive, look.particleSize) &&
           ReadRaw(archive, look.colour.colour) && ReadNotifying(archive, look.colour.transparency);
}

bool ReadFadeAndSpinFields(InArchive& archive, ParticleLook& look)
{
    return ReadNotifying(archive, look.sizeFadeIn) &&
           ReadNotifying(archive, look.sizeFadeOutStart) &&
           ReadNotifying(archive, look.opacityFadeIn) &&
           ReadNotifying(archive, look.opacityFadeOutStart) && ReadRaw(archive, look.sizeJitter) &&
           ReadRaw(archive, look.opacityJitter) && ReadRaw(archive, look.spinDirection) &&
           ReadRaw(archive, look.spinSpeed) && ReadRaw(archive, look.spinJitter) &&
           ReadRaw(archive, look.blendMode);
}

bool ReadStartEndFields(InArchive& archive, ParticleLook& look)
{
    return ReadNotifying(archive, look.startSize) && ReadNotifying(archive, look.endSize) &&
           ReadNotifying(archive, look.startOpacity) && ReadNotifying(archive, look.endOpacity);
}

bool ReadOrientationFields(InArchive& archive, ParticleLook& look)
{
    return ReadRaw(archive, look.orientation) && ReadRaw(archive, look.initialAngle) &&
           ReadRaw(archive, look.angleSpread);
}

bool ReadGlowFields(InArchive& archive, ParticleLook& look)
{
    return ReadRaw(archive, look.glowMode) && ReadRaw(archive, look.blurQuality) &&
           ReadRaw(archive, look.glowColour) && ReadNotifying(archive, look.glowBrightness) &&
           ReadRaw(archive, look.glowPasses);
}

// Records before the angle fields spin their quads exactly when they have a
// spin speed.
void DeriveOrientation(ParticleLook& look)
{
    // A version 1 record has no spin speed either, so there the value the look already held
    // decides.
    look.orientation.value =
        look.spinSpeed.value != 0 ? ParticleLook::kOrientBySpin : ParticleLook::kOrientNone;
    look.initialAngle.value = 0;
    look.angleSpread.value = 0;
}

void StepFrames(ImageTextureInfo& record, float t, bool backwards)
{
    // Each picture goes on from its own clock and frame index, so pictures with different frame
    // durations run independently on the same animation total.
    FrameClock state{record.frameClock, record.frameIndex};
    if (backwards)
        RetreatFrame(record.frames.durations, t, state);
    else
        AdvanceFrame(record.frames.durations, t, state);
    record.frameClock = state.clock;
    record.frameIndex = state.index;
}

// The turn of a quad: the particle's own, then its spin or its heading.
D3DXMATRIX QuadTurn(const ParticleLook& look, const QVI_Particle& particle, float spinClock)
{
    D3DXMATRIX turn = particle.transform;
    if (look.orientation.value == ParticleLook::kOrientBySpin)
    {
        // The clock is the block's running total, not the particle's age: a spin of -0.5 at a
        // total of 4 turns the quad by -2 radians, even for a particle just born.
        const float angle = particle.values[QVI_Particle::kSpin] * spinClock;
        // A spin speed of 0 shows the quad unspun, even when the total has already grown.
        if (look.spinSpeed.value != 0 && angle != 0.0f)
        {
            D3DXMATRIX spin;
            D3DXMatrixRotationZ(&spin, angle);
            // With row vectors the left matrix acts first, so the particle's own turn comes before
            // the spin; the heading below follows the same order.
            D3DXMatrixMultiply(&turn, &turn, &spin);
        }
    }
    else if (look.orientation.value == ParticleLook::kOrientToVelocity)
    {
        D3DXMATRIX heading;
        RotationBetweenVectors(&heading, particle.velocity, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        D3DXMatrixMultiply(&turn, &turn, &heading);
    }
    return turn;
}

// The texture coordinates moved by the particle's texture transform (u scale, v
// scale, u offset, v offset).
QuadTexCoords TransformTexCoords(QuadTexCoords coords, const float* transform)
{
    for (uint32_t i = 0; i < kVerticesPerQuad; ++i)
    {
        // Scaled first, then shifted, so the offset is in final texture units: u = 1 with scale
        // 0.25 and offset 0.5 gives 0.75.
        coords.u[i] = coords.u[i] * transform[0] + transform[2];
        coords.v[i] = coords.v[i] * transform[1] + transform[3];
    }
    return coords;
}
} // namespace

ParticleLook::ParticleLook()
{
    animationSpeed.SetMapping(kAnimationScale, 0.0f);
    spinSpeed.SetMapping(kSpinScale, 0.0f);
    glowBrightness.SetMapping(kGlowBrightnessScale, 0.0f);
    // These eight share one scale, so that their results are fractions of the lifetime, the size
    // or the opacity.
    for (UINTSclaleTo<float>* fraction :
         {&sizeFadeIn, &sizeFadeOutStart, &opacityFadeIn, &opacityFadeOutStart, &startSize,
          &endSize, &startOpacity, &endOpacity})
        fraction->SetMapping(kPercent, 0.0f);
}

void ParticleLook::SetFades(unsigned int sizeIn, unsigned int sizeOutStart, unsigned int opacityIn,
                            unsigned int opacityOutStart)
{
    sizeFadeIn.SetValue(sizeIn);
    sizeFadeOutStart.SetValue(sizeOutStart);
    opacityFadeIn.SetValue(opacityIn);
    opacityFadeOutStart.SetValue(opacityOutStart);
}

ParticleRenderBlock::ParticleRenderBlock() = default;

// Copies only the look; whatever this class adds to it, such as loaded pictures, starts afresh in
// the copy.
ParticleRenderBlock::ParticleRenderBlock(const ParticleRenderBlock& other) : ParticleLook(other) {}

ParticleRenderBlock::~ParticleRenderBlock() = default;

bool ParticleRenderBlock::Read(InArchive& archive, int version)
{
    QN_NamedFileLinkData& named = pictures.value;
    if (version >= kNamedPicturesFrom && !archive->ReadWString(named.name))
        return false;
    if (!ReadImageLinks(archive, named.links))
        return false;
    if (version >= kNamedPicturesFrom)
    {
        unsigned int number = 0;
        if (!archive->ReadUInt(number))
            return false;
        // Write casts the number to unsigned and this casts it back, so a negative number survives
        // the round trip.
        named.number = static_cast<int32_t>(number);
    }
    if (!ReadCommonFields(archive, *this))
        return false;
    if (version >= kFadesFrom && !ReadFadeAndSpinFields(archive, *this))
        return false;
    if (version >= kStartEndFrom && !ReadStartEndFields(archive, *this))
        return false;
    if (version >= kOrientationFrom)
    {
        if (!ReadOrientationFields(archive, *this))
            return false;
    }
    else
        DeriveOrientation(*this);
    if (version >= kGlowFrom && !ReadGlowFields(archive, *this))
        return false;
    // The blur effect is always the built-in one: the stored link is not used.
    QN_FileLink3 blurLink;
    // The link is still read, because leaving it in the archive would put whatever is read next
    // out of step.
    return version < kBlurLinkFrom || ReadFileLink(archive, blurLink);
}

// Stores the newest layout whatever version the block was read from, field by field in the order
// Read expects. A new field therefore needs its place here, the same place in Read, and a version
// from which Read looks for it.
void ParticleRenderBlock::Write(OutArchive& archive) const
{
    const QN_NamedFileLinkData& named = pictures.value;
    archive->WriteWString(named.name);
    WriteImageLinks(archive, named.links);
    archive->WriteUInt(static_cast<unsigned int>(named.number));
    WriteFileLink(archive, effectLink);
    WriteParam(archive, animationSpeed);
    WriteParam(archive, animationMode);
    WriteParam(archive, verticalMirror);
    WriteParam(archive, horizontalMirror);
    WriteParam(archive, particleSize);
    WriteParam(archive, colour.colour);
    WriteParam(archive, colour.transparency);
    for (const MediaParamTB<unsigned int>* fade :
         UnsignedParams{&sizeFadeIn, &sizeFadeOutStart, &opacityFadeIn, &opacityFadeOutStart,
                        &sizeJitter, &opacityJitter})
        WriteParam(archive, *fade);
    WriteParam(archive, spinDirection);
    WriteParam(archive, spinSpeed);
    WriteParam(archive, spinJitter);
    WriteParam(archive, blendMode);
    for (const MediaParamTB<unsigned int>* startEnd :
         UnsignedParams{&startSize, &endSize, &startOpacity, &endOpacity})
        WriteParam(archive, *startEnd);
    WriteParam(archive, orientation);
    WriteParam(archive, initialAngle);
    WriteParam(archive, angleSpread);
    WriteParam(archive, glowMode);
    WriteParam(archive, blurQuality);
    WriteParam(archive, glowColour);
    WriteParam(archive, glowBrightness);
    WriteParam(archive, glowPasses);
    // Stored although Read drops it, since Read expects a link here from version 6 on.
    WriteFileLink(archive, QN_FileLink3(kBlurEffectId, kBuiltInModule));
}

void ParticleRenderBlock::TimeStep(float t)
{
    // Advanced before the frames are stepped, so that they see this step's total and not the last
    // one.
    animationSpeed.Advance(t);
    spinSpeed.Advance(t);
    const bool backwards = animationMode.value != 0;
    for (ImageTextureInfo& record : m_textures)
        StepFrames(record, animationSpeed.Total(), backwards);
}

void ParticleRenderBlock::InitParticle(QVI_Particle& particle, float lifetime) const
{
    // Adds the routine that ages the particle and takes the lifetime from it. A caller using the
    // other overload must have made that routine itself, as none is added there.
    InitParticle(particle, particle.AddNewRoutine<IPR_ConstantAge>(lifetime));
}

void ParticleRenderBlock::InitParticle(QVI_Particle& particle,
                                       const IPR_ConstantAge& lifetimeRoutine) const
{
    const float lifetime = lifetimeRoutine.Lifetime();
    // The draws come in a fixed order: size, opacity, spin, a sign for random spin, then the
    // angle. Reordering them gives different particles for the same random sequence.
    const float sizeScale = JitteredScale(sizeJitter);
    const float opacityScale = JitteredScale(opacityJitter);
    const float spinScale = JitteredScale(spinJitter);
    AddFadeRoutines(particle, lifetime, sizeScale, opacityScale);
    // The same test as in AddFadeRoutines, and the two must agree: the start set here plus the
    // fade-in added there has to reach the full scale. The size fades decide for the opacity as
    // well.
    const bool fades = sizeFadeOutStart.value > sizeFadeIn.value;
    particle.OpacityFactor() = opacityScale * (fades ? startOpacity.Result() : 0.0f);
    particle.SizeFactor() = sizeScale * (fades ? startSize.Result() : 0.0f);
    switch (spinDirection.value)
    {
    case kSpinPositive:
        particle.Spin() = spinScale;
        break;
    case kSpinNegative:
        particle.Spin() = -spinScale;
        break;
    case kSpinRandom:
        particle.Spin() = QuorrixRandOdd() ? -spinScale : spinScale;
        break;
    // Any other direction leaves the particle's spin as it was.
    default:
        break;
    }
    const float spread = static_cast<float>(angleSpread.value);
    // Uniform within the spread on either side of the initial angle: 30 with a spread of 10 and a
    // draw of 0.75 gives 30 + (15 - 10) = 35 degrees.
    const float angle =
        static_cast<float>(initialAngle.value) + (QuorrixRandUnit() * 2.0f * spread - spread);
    D3DXMatrixRotationZ(&particle.transform, -angle * kQuorrixPi / 180.0f);
}

void ParticleRenderBlock::AddFadeRoutines(QVI_Particle& particle, float lifetime, float sizeScale,
                                          float opacityScale) const
{
    // A fade-out that does not start after the fade-in ends leaves no room for
    // either: the particle goes from nothing to nothing.
    const bool fades = sizeFadeOutStart.value > sizeFadeIn.value;
    const float sizeStart = fades ? startSize.Result() : 0.0f;
    const float sizeEnd = fades ? endSize.Result() : 0.0f;
    const float opacityStart = fades ? startOpacity.Result() : 0.0f;
    const float opacityEnd = fades ? endOpacity.Result() : 0.0f;
    // For an infinite lifetime a fade-out start of 0 makes 0 x infinity, and any later start makes
    // infinity - infinity in the span below; both become 0 here instead of spreading a NaN into
    // the size.
    const float sizeOutAge = LifetimePart(sizeFadeOutStart.Result() * lifetime);
    const float opacityOutAge = LifetimePart(opacityFadeOutStart.Result() * lifetime);
    // The routines add amounts to the start that InitParticle sets. With a start of 0.2, an end of
    // 0.5 and a scale of 0.8, the size begins at 0.16, gains 0.64 to reach 0.8, then loses 0.4 to
    // end at 0.4. For a lifetime of 10 with fade marks at 0.2 and 0.7, that happens over ages 0 to
    // 2 and 7 to 10.
    particle.AddNewRoutine<IPR_Increment>(IPR_Increment::Over(QVI_Particle::kSize, 0.0f,
                                            (1.0f - sizeStart) * sizeScale,
                                            LifetimePart(sizeFadeIn.Result() * lifetime)));
    particle.AddNewRoutine<IPR_Increment>(IPR_Increment::Over(QVI_Particle::kSize, sizeOutAge,
                                            (sizeEnd - 1.0f) * sizeScale,
                                            LifetimePart(lifetime - sizeOutAge)));
    // The opacity follows the same scheme over its own fade marks, so it can fade at other ages
    // than the size.
    particle.AddNewRoutine<IPR_Increment>(IPR_Increment::Over(QVI_Particle::kOpacity, 0.0f,
                                            (1.0f - opacityStart) * opacityScale,
                                            LifetimePart(opacityFadeIn.Result() * lifetime)));
    particle.AddNewRoutine<IPR_Increment>(IPR_Increment::Over(QVI_Particle::kOpacity, opacityOutAge,
                                            (opacityEnd - 1.0f) * opacityScale,
                                            LifetimePart(lifetime - opacityOutAge)));
}

void ParticleRenderBlock::BuildVertices(const QVI_ParticleList& particles,
                                        QVI_ParticleSystemMech& mech, unsigned int size,
                                        int batch) const
{
    const ImageTextureInfo* texture = FirstTexture();
    // Leaves before touching the batch, which keeps its earlier count and vertices.
    if (!texture)
        return;
    const float width = static_cast<float>(size);
    const float height = width * texture->aspect;
    // Cut to 32 bits before the cast, which would otherwise wrap a huge list to a small count.
    // This has to come before the lock below, since it locks and unlocks the batch itself and may
    // replace the buffer.
    mech.ResizeBatch(batch, static_cast<uint32_t>(std::min<size_t>(particles.Size(), UINT32_MAX)),
                     *texture);
    DX_V::PCT* vertices = mech.LockBatch(batch);
    if (!vertices)
        return;
    // Written, not read back: the buffer is write-only.
    const QuadTexCoords base = mech.BaseTexCoords(*texture);
    // May be less than the list when the batch is full; the particles beyond it get no quad.
    const uint32_t quads = mech.Count(batch);
    uint32_t k = 0;
    for (auto it = particles.begin(); it != particles.end() && k < quads; ++it, ++k)
    {
        DX_V::PCT* quad = vertices + kVerticesPerQuad * k;
        const QVI_Particle* particle = it->Get();
        if (!particle)
        {
            // An empty entry still uses its slot, because the count covers it and old vertices
            // would show there.
            WriteHiddenQuad(quad);
            continue;
        }
        const D3DXMATRIX turn = QuadTurn(*this, *particle, spinSpeed.Total());
        D3DXVECTOR3 widthAxis(particle->SizeFactor() * width, 0.0f, 0.0f);
        D3DXVECTOR3 heightAxis(0.0f, particle->SizeFactor() * height, 0.0f);
        // This transforms points, not directions, so a translation in the turn would be added to
        // both axes and distort the quad. The particle's transform should therefore hold no
        // translation; its place is in position.
        D3DXVec3TransformCoord(&widthAxis, &widthAxis, &turn);
        D3DXVec3TransformCoord(&heightAxis, &heightAxis, &turn);
        WriteQuadTexCoords(quad, TransformTexCoords(base, particle->textureTransform));
        WriteQuadCorners(quad, particle->position, widthAxis, heightAxis);
        WriteQuadColor(colour, quad, particle->OpacityFactor());
    }
    mech.UnlockBatch(batch);
}

const ImageTextureInfo* ParticleRenderBlock::FirstTexture() const
{
    // Points into the vector, so it holds only until the pictures change. TimeStep steps every
    // picture, but the quads take their size and coordinates from this one.
    return m_textures.empty() ? nullptr : &m_textures.front();
}

const char* ParticleRenderBlock::BlendTechnique() const
{
    // Any value other than kBlendSum blends normally. The strings have to match technique names in
    // the effect.
    return blendMode.value == kBlendSum ? "BlendSum" : "BlendNormal";
}
