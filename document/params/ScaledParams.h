// Parameters edited as whole numbers (percentages, hundredths of a second) but used as floats or
// bytes. Each listens to itself and keeps its derived result current.
#pragma once

#include "document/params/TypedParameter.h"

#include <cstdint>

// An unsigned raw value mapped to R (float, or a byte) as raw x scale + offset.
template <class R>
class UINTSclaleTo : public MediaParamT<unsigned int>,
                     public MediaControlT<MediaParamT<unsigned int>>
{
public:
    explicit UINTSclaleTo(unsigned int raw = 0);
    // A fresh parameter with its own inner listener; the result is recomputed, not copied.
    UINTSclaleTo(const UINTSclaleTo& other);
    ~UINTSclaleTo() override;

    // The inner listener: recomputes the result from the raw value.
    void OnChanged(MediaControl* source) override;

    // Sets another mapping and recomputes the result.
    void SetMapping(float scale, float offset);
    // Takes the other's mapping and raw value, then tells every listener (the undo control
    // first), also when the raw value was the same: the result may have moved with the mapping.
    void AssignFrom(const UINTSclaleTo& other);

    R Result() const { return m_result; }
    float Scale() const { return m_scale; }
    float Offset() const { return m_offset; }

private:
    R m_result{};
    float m_scale = 1.0f;
    float m_offset = 0.0f;
};

extern template class UINTSclaleTo<float>;
extern template class UINTSclaleTo<unsigned char>;

// The same as UINTSclaleTo<float>, under the name two sprite effects use.
template <class T>
class MediaFloat;

template <>
class MediaFloat<unsigned int> : public UINTSclaleTo<float>
{
public:
    using UINTSclaleTo<float>::UINTSclaleTo;
};

// The speed of an object's clock, and that clock: every object with a clock advances it through
// Advance, so all of them share one step rule.
class MediaSpeedParam : public UINTSclaleTo<float>
{
public:
    static constexpr float kMaxStep = 0.2f;

    explicit MediaSpeedParam(unsigned int raw = 1) : UINTSclaleTo<float>(raw) {}

    // Takes the time now, in seconds, and answers the step: the time since the last call, at
    // most 0.2 s, times the speed factor. A clock running backwards restarts from now.
    float Advance(float now);
    // A step of dt seconds that no clock times: step := speed factor x dt, added
    // to the running total. Answers the step.
    float Accumulate(float dt);
    // Clears the running total and the last time.
    void ResetClock();
    // Takes the source's raw value, mapping and clock (step, running total, last time), then
    // tells every listener, also when nothing changed.
    void CopyMappingAndClock(const MediaSpeedParam& source);

    float Step() const { return m_step; }
    float Total() const { return m_total; }
    float LastTime() const { return m_lastTime; }

private:
    float m_step = 0.0f;
    float m_total = 0.0f;
    float m_lastTime = 0.0f;
};

// A duration in hundredths of a second; the result is seconds.
class TimeParam : public UINTSclaleTo<float>
{
public:
    explicit TimeParam(unsigned int hundredths = 0);
    float Seconds() const { return Result(); }
};

// A jitter percentage p; the result is the factor 1 - p / 100.
class QVI_JitterMediaPrm : public UINTSclaleTo<float>
{
public:
    explicit QVI_JitterMediaPrm(unsigned int percent = 0);
};

// A value and its jitter; how the factor is applied is the using effect's business.
class QVI_JitterParam
{
public:
    // A value uniform between v x j and v, for the value v and the jitter's factor j: v x (j +
    // (1 - j) x rand() / 32767), one draw.
    float Sample() const;

    UINTSclaleTo<float> value;
    QVI_JitterMediaPrm jitter;
};

// A random duration range in hundredths of a second.
class TimeRange
{
public:
    TimeRange() : TimeRange(100, 100) {}
    TimeRange(unsigned int minHundredths, unsigned int maxHundredths)
        : minimum(minHundredths), maximum(maxHundredths)
    {
    }

    // A duration drawn from the process-wide sequence: minimum + draw mod (span + 1) when the
    // range is ordered, else the minimum. A range wider than 32768 hundredths never reaches its
    // upper part.
    float PickSeconds() const;

    MediaParamT<unsigned int> minimum;
    MediaParamT<unsigned int> maximum;
};
