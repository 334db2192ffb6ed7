#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace Velmaren
{

/** The parameters that hold a value only for a while (a solo held for a gesture, a
    momentary bypass, a switch held by a long press), each with the value it lasts in: a
    saved state holds that lasting value, never the temporary one, whenever the host saves,
    and the hold ends in it.

    A hold announces itself before it sets its temporary value and withdraws once the
    lasting value is back (or once it keeps the temporary one for good), so a parameter
    never shows a temporary value that is not announced here.

    The host's word lasts. A value the host sets while a hold lasts, by automation (its
    setParameter, hostSets) or by a state it puts in place (a restore, statePuts; a preset
    the user loads goes the same way), stands: the parameter keeps it, the hold ends in it
    instead of the value from before, and a save meanwhile holds it. A host that echoes what
    the plug-in told it (setParameter with the very value the hold set) says nothing new, so
    an automated value equal to the temporary one is taken for such an echo and changes
    nothing; automation played back sends its value again anyway. A state is never an echo:
    whatever value it gives a held parameter lasts, the temporary one too, and a held
    parameter it does not name takes its lasting value (SavedState keeps that one).

    Holds come and go on the message thread while the host saves, restores and automates on
    threads of its own, the audio thread among them: nothing here locks or allocates but
    the save. The host marks its value here before the value lands, so that a hold ending
    meanwhile either sees the mark or writes before the host does; and the save looks at the
    announcements before and after it takes its copy of the state, and takes the copy again
    when a hold came or went meanwhile: the copy and the values that correct it belong to
    one moment. */
class TemporaryValues
{
public:
    /** Once, when every parameter of the processor is there. */
    void prepare (const juce::Array<juce::AudioProcessorParameter*>& parameters);

    /** Message thread, before the parameter takes its temporary value: lastingValue is the
        normalised value it lasts in, temporaryValue the one it takes for the while. */
    void announce (const juce::AudioProcessorParameter& parameter, float lastingValue, float temporaryValue);

    /** Message thread: ends a hold in its lasting value, which put sets (with the host
        told); put sees the host's value instead when the host sets one meanwhile. */
    void endInLastingValue (const juce::AudioProcessorParameter& parameter, const std::function<void (float)>& put);

    /** Message thread: ends a hold in the value the parameter has now. */
    void withdraw (const juce::AudioProcessorParameter& parameter);

    /** The normalised value the parameter lasts in: while it is announced, the one from
        before its hold or the one the host set since; else the value it has. */
    float lastingValue (const juce::AudioProcessorParameter& parameter) const;

    /** Any thread, the audio thread too: the host sets the parameter with this index (its
        setParameter), just before the value lands. */
    void hostSets (int parameterIndex, float normalisedValue) noexcept;

    /** Any thread: a state put in place gives the parameter this value, just before the
        value lands. */
    void statePuts (const juce::AudioProcessorParameter& parameter, float normalisedValue) noexcept;

    /** Host's thread: the copy of the state that takeCopy makes, with the lasting value
        of every announced parameter in place of its temporary one. */
    juce::ValueTree copyWithLastingValues (const std::function<juce::ValueTree()>& takeCopy) const;

private:
    struct Slot
    {
        std::atomic<float> temporary { notHeld };   // notHeld while the parameter is not announced
        std::atomic<float> lasting { 0.0f };
    };

    static constexpr float notHeld = std::numeric_limits<float>::quiet_NaN();

    Slot* slotOf (int parameterIndex) const noexcept;
    static bool isHeld (const Slot& slot) noexcept  { return ! std::isnan (slot.temporary.load()); }

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::unique_ptr<Slot[]> slots;
    std::atomic<std::uint64_t> changes { 0 };   // holds announced and withdrawn
};

/** The temporary values of a processor of the framework's kind; null for any other. */
TemporaryValues* temporaryValuesOf (juce::AudioProcessor& processor);

} // namespace Velmaren
