#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace Velmaren
{

/** The parameters that hold a value only for a while (a solo held for a gesture, a
    momentary bypass), each with the lasting value it had before: a saved state holds
    that lasting value, never the temporary one, whenever the host saves.

    A hold announces itself before it sets its temporary value and withdraws once the
    lasting value is back (or once it keeps the temporary one for good), so a parameter
    never shows a temporary value that is not announced here.

    Holds come and go on the message thread while the host saves on a thread of its own.
    The save looks at the announcements before and after it takes its copy of the state
    and takes the copy again when a hold came or went meanwhile: the copy and the values
    that correct it belong to one moment. Nothing calls the host under this lock, and
    the audio thread never comes here. */
class TemporaryValues
{
public:
    /** Message thread, before the parameter takes its temporary value. */
    void announce (const juce::RangedAudioParameter& parameter, float lastingNormalisedValue);

    /** Message thread, once the parameter's value lasts again; nothing when the
        parameter is not announced. */
    void withdraw (const juce::RangedAudioParameter& parameter);

    /** Host's thread: the copy of the state that takeCopy makes, with the lasting value
        of every announced parameter in place of its temporary one. */
    juce::ValueTree copyWithLastingValues (const std::function<juce::ValueTree()>& takeCopy) const;

private:
    struct Lasting
    {
        const juce::RangedAudioParameter* parameter;
        juce::String parameterID;
        float plainValue;
    };

    std::vector<Lasting>::iterator findAnnounced (const juce::RangedAudioParameter& parameter);   // under the lock

    juce::CriticalSection lock;
    std::vector<Lasting> announced;
    std::atomic<std::uint64_t> changes { 0 };   // written under the lock
};

} // namespace Velmaren
