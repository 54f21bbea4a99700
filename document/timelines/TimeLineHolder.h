// The holder of a scene object's time line: the type choice (continuous, random, manual,
// dependent), the line in use, the line last used with each type, the defaults given to new
// lines, and the owner's own clock.
#pragma once

#include "document/archive/SerialItem.h"
#include "document/params/TypedParameter.h"
#include "document/holders/SafePtr.h"
#include "document/timelines/Timing.h"

#include <cstdint>
#include <vector>

class InArchive;

// The type parameter is the holder itself: a change of its value makes the line of that type
// current, creating it the first time the type is chosen.
class QVI_SmartTiming : public QN_IOF_Item, public MediaParamT<int>
{
public:
    enum Type : int
    {
        kContinuous = 0,
        kRandom = 1,
        kManual = 2,
        kDepended = 3,
        kTypeCount = 4,
    };
    // Time mode 2: the owner's local clock runs at the time line's intensity.
    static constexpr int kTimeModeAtIntensity = 2;
    // This flag keeps the owner's local clock at full speed whatever the time mode.
    static constexpr int32_t kFlagFullSpeed = 0x20;

    // Type 0, with a new continuous line as the current and the stored type-0 line.
    QVI_SmartTiming();
    // Shares the current and the stored lines with the other holder; the type and time-mode
    // values are copied with fresh listeners and histories.
    QVI_SmartTiming(const QVI_SmartTiming& other) = default;
    // Takes the other holder's type and time mode (each told to its listeners when it changes,
    // the undo control first), shares its current and stored lines, and copies its flags,
    // further list, clock and default times. Embedded objects take the values of one read from a
    // record so.
    QVI_SmartTiming& operator=(const QVI_SmartTiming& other);

    void Write(OutArchive& archive) const override;
    // The record's fields after its header. False when the time line cannot be read; the
    // holder then keeps the line it had.
    bool Read(InArchive& archive, int version);

    // The type change: the stored line of the new type becomes current (a new one when the type
    // has none yet), then the type's listeners hear of it. A type outside 0 to 3 has no stored
    // line and no class: the current line stays.
    void Notify(MediaControl* source) override;

    // Makes the line current and the stored line of the current type, without changing the
    // type or telling anyone. Readers of older records build their line and hand it in here.
    void SetTimeLine(std::unique_ptr<QVI_Timing> line);

    int Type() const { return value; }
    QVI_Timing* Current() const { return m_current.Get(); }
    const QN_SafePtr<QVI_Timing>& CurrentLine() const { return m_current; }
    // The line last used with the type; empty for a type not used yet or outside 0 to 3.
    QN_SafePtr<QVI_Timing> StoredLine(int type) const;

    float DefaultFadeIn() const { return m_defaultFadeIn; }
    float DefaultShownTime() const { return m_defaultShownTime; }
    float DefaultFadeOut() const { return m_defaultFadeOut; }
    // The times (seconds) a line made later for this holder starts with; a sound sets them
    // from the length of its data.
    void SetDefaultTimes(float fadeIn, float shownTime, float fadeOut)
    {
        m_defaultFadeIn = fadeIn;
        m_defaultShownTime = shownTime;
        m_defaultFadeOut = fadeOut;
    }

    MediaParamT<int> timeMode;
    int32_t flags = 0;
    // Copied with the holder; not stored in the record, and no time line uses it.
    std::vector<int32_t> furtherList;
    // The owner's clock: the application time at its last advance and its local time.
    float lastTime = 0.0f;
    float localTime = 0.0f;

private:
    static bool IsType(int type) { return type >= 0 && type < kTypeCount; }
    void SelectLineOfType();

    QN_SafePtr<QVI_Timing> m_current;
    QN_SafePtr<QVI_Timing> m_stored[kTypeCount];
    float m_defaultFadeIn = 0.5f;
    float m_defaultShownTime = 1.0f;
    float m_defaultFadeOut = 0.5f;
};
