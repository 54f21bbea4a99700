#include "document/params/ScaledParams.h"

#include "document/maths/Random.h"
#include "document/maths/Truncation.h"

#include <cmath>

namespace
{
template <class R>
R ConvertScaled(float scaled);

template <>
float ConvertScaled<float>(float scaled)
{
    return scaled;
}

// Truncation toward zero to a 32-bit integer, then its low byte (a transparency of 101 % gives
// the byte of -2, 254; out of range, 0).
template <>
unsigned char ConvertScaled<unsigned char>(float scaled)
{
    return LowByteOfTruncated(scaled);
}
} // namespace

template <class R>
UINTSclaleTo<R>::UINTSclaleTo(unsigned int raw) : MediaParamT<unsigned int>(raw)
{
    Attach(this);
}

template <class R>
UINTSclaleTo<R>::UINTSclaleTo(const UINTSclaleTo& other)
    : MediaParamT<unsigned int>(), MediaControlT<MediaParamT<unsigned int>>(),
      m_scale(other.m_scale), m_offset(other.m_offset)
{
    Attach(this);
    value = other.value;
    Notify(nullptr);
}

// The inner listener leaves the list while the parameter part is still whole.
template <class R>
UINTSclaleTo<R>::~UINTSclaleTo()
{
    Detach();
}

template <class R>
void UINTSclaleTo<R>::OnChanged(MediaControl*)
{
    m_result = ConvertScaled<R>(static_cast<float>(value) * m_scale + m_offset);
}

template <class R>
void UINTSclaleTo<R>::SetMapping(float scale, float offset)
{
    m_scale = scale;
    m_offset = offset;
    OnChanged(nullptr);
}

template <class R>
void UINTSclaleTo<R>::AssignFrom(const UINTSclaleTo& other)
{
    SetMapping(other.m_scale, other.m_offset);
    value = other.value;
    Notify(nullptr);
}

template class UINTSclaleTo<float>;
template class UINTSclaleTo<unsigned char>;

float MediaSpeedParam::Advance(float now)
{
    // A NaN time would poison the running total for good; such a tick is no step at all.
    if (std::isnan(now))
    {
        m_step = 0.0f;
        return m_step;
    }
    if (now < m_lastTime)
        m_lastTime = now;
    float step = now - m_lastTime;
    if (step > kMaxStep)
        step = kMaxStep;
    m_step = step * Result();
    m_lastTime = now;
    m_total += m_step;
    return m_step;
}

float MediaSpeedParam::Accumulate(float dt)
{
    m_step = Result() * dt;
    m_total += m_step;
    return m_step;
}

void MediaSpeedParam::ResetClock()
{
    m_total = 0.0f;
    m_lastTime = 0.0f;
}

void MediaSpeedParam::CopyMappingAndClock(const MediaSpeedParam& source)
{
    value = source.value;
    SetMapping(source.Scale(), source.Offset());
    m_step = source.m_step;
    m_total = source.m_total;
    m_lastTime = source.m_lastTime;
    Notify(nullptr);
}

TimeParam::TimeParam(unsigned int hundredths) : UINTSclaleTo<float>(hundredths)
{
    SetMapping(0.01f, 0.0f);
}

QVI_JitterMediaPrm::QVI_JitterMediaPrm(unsigned int percent) : UINTSclaleTo<float>(percent)
{
    SetMapping(-0.01f, 1.0f);
}

float QVI_JitterParam::Sample() const
{
    const float j = jitter.Result();
    return value.Result() * (j + (1.0f - j) * QuorrixRandUnit());
}

float TimeRange::PickSeconds() const
{
    uint32_t picked = minimum.value;
    if (minimum.value < maximum.value)
    {
        // In 64 bits: the range 0 to 0xFFFFFFFF spans 2^32 values, which wraps to 0 in 32.
        const uint64_t span = uint64_t{maximum.value} - minimum.value + 1;
        picked = minimum.value + static_cast<uint32_t>(static_cast<uint64_t>(QuorrixRand()) % span);
    }
    return static_cast<float>(picked) * 0.01f;
}
