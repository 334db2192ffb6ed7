#pragma once

#include "../processor/TemporaryValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>

namespace Velmaren
{

/** Sets a parameter for the time of a press, or of a burst of wheel steps, then puts it
    back: auto solo, auto listen and the momentary bypass. A parameter that already has
    the held value when a hold begins is marked to keep it: the release leaves it as it is
    and clears the mark.

    Nothing temporary is ever saved. The hold always ends: on release(), when the wheel's
    release timer ends, when the component it belongs to is hidden or leaves the screen,
    and when it is destroyed, so a temporary value never outlives the editor. While it
    holds, it is announced to the processor's temporary values, so a state the host saves
    meanwhile holds the lasting value. Each change it makes is one host gesture (begin,
    value, end). Message thread only; the parameter and the temporary values must outlive
    it (they are the processor's, and the editor goes first).

    The hold ends in the value it began from (or in its released value, for a momentary
    button: off), whatever another rule of the editor did to the parameter meanwhile: a
    rule that remembers the parameter's value to bring it back later (a band switched out
    remembers its solo) takes the lasting value, never the held one. The host's word is
    the exception: a value the host sets meanwhile, by automation or a restore, stands, and
    the hold ends in it (TemporaryValues says which values count). The hold itself lasts to
    the end of its press or wheel burst all the same.

    A hold announces every change of isHolding() through onHoldingChanged, a release on
    its timer or a called-off release too, which no event of the editor's follows: a
    display that reads isHolding() when it draws asks for its frame from there (the rule
    of what asks for a frame: FrameSource, in gl/FrameLoop.h). */
class TemporaryHold : private juce::Timer,
                      private juce::ComponentMovementWatcher
{
public:
    /** The hold belongs to the component (the editor or its panel), whose showing it
        watches. The parameter's normalised value while held; the one every hold ends in,
        when it is not the value the hold began from. */
    TemporaryHold (juce::RangedAudioParameter& parameter, TemporaryValues& temporaryValues,
                   juce::Component& owner, float heldValue = 1.0f,
                   std::optional<float> releasedValue = std::nullopt);
    ~TemporaryHold() override;

    /** A press: holds until release(). A release pending from the wheel is called off,
        so the hold lasts until this press ends. */
    void press();

    /** A wheel step: holds, and releases 750 ms after the last step, 500 ms after the
        last step of a smooth wheel. */
    void wheelStep (bool smoothWheel);

    /** Puts the parameter back now; nothing when no hold is on. */
    void release();

    /** Calls off a pending release: the parameter stays as it is now and the hold is
        over, its keep-on mark cleared. */
    void cancelPendingRelease();

    /** Any thread, a render callback's too. */
    bool isHolding() const noexcept         { return holding.load(); }
    bool isReleasePending() const noexcept  { return isTimerRunning(); }

    /** The parameter's normalised value as it lasts: the one a hold of its own ends in
        while one is on, else the parameter's current one. */
    float getLastingValue() const;

    /** The parameter had the held value when this hold began: its release leaves it. */
    bool isKeptOn() const noexcept          { return keepOn; }

    static constexpr int wheelReleaseMs = 750, smoothWheelReleaseMs = 500;

    /** Called whenever a hold begins or ends, however it ends (release(), the wheel's
        timer, cancelPendingRelease(), hiding), but not from the destructor: whoever
        shows the hold is going too. */
    std::function<void()> onHoldingChanged;

private:
    void begin();
    void ended();   // the hold is over, and the parameter's value lasts
    void write (float normalisedValue);
    void timerCallback() override;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;

    juce::RangedAudioParameter& parameter;
    TemporaryValues& temporaryValues;
    const float heldValue;
    const std::optional<float> releasedValue;
    std::atomic<bool> holding { false };
    bool keepOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemporaryHold)
};

} // namespace Velmaren
