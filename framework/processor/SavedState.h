#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace Velmaren::SavedState
{

extern const juce::Identifier pluginSize;
extern const juce::Identifier pluginTheme;
extern const juce::Identifier version;

/** The XML inside a chunk in JUCE's binary container, or nothing when the chunk is not
    plausibly one of our states. A project file is outside input: before the XML parser
    sees anything, the chunk's size, its text's UTF-8 and its nesting are checked, so
    that no chunk can make the parser recurse deeply, loop or take long. An attribute
    written twice in one element keeps its first value only. */
std::unique_ptr<juce::XmlElement> readChunk (const void* data, int sizeInBytes);

/** The largest window scale a state may hold: a window that large is larger than any
    screen, and, as no editor is more than 1000 units a side, it still fits the 16-bit
    rectangle a VST 2.4 host reads. */
constexpr double largestScale = 32.0;

/** The window scale a stored plugin_size gives an editor: a finite number above 0 and
    at most largestScale; nothing for anything else, and the editor then opens at 1. */
std::optional<double> windowScale (const juce::var& stored);

/** A restored state's root as the instance runs with it: a plugin_size no editor can
    take becomes 1, and a plugin_theme the look-and-feel does not offer becomes the theme
    in force, so that a state saved after the restore reads back the same. A root without
    them stays without. */
void keepRootReadable (juce::ValueTree& state, const juce::StringArray& themes, const juce::String& themeInForce);

/** The bypass switch is saved as one more PARAM child, outside the parameter tree. */
void writeBypass (juce::ValueTree& state, bool bypassed);

/** Takes the bypass child out of a restored state: true when it says on, false when it
    says off or is missing. */
bool takeBypass (juce::ValueTree& state);

/** Sets the plain value the state's PARAM child of a parameter holds, as the parameter
    tree writes it; a state without such a child stays as it is. */
void writeParameterValue (juce::ValueTree& state, const juce::String& parameterID, float plainValue);

/** The state type of a plug-in: its product name without blanks. */
juce::Identifier stateTypeFor (const juce::String& productName);

/** True when the state's version is written in digits only and is at least ownVersion;
    a missing or empty version, or one with any other character, is not. */
bool isCurrentVersion (const juce::ValueTree& state, juce::int64 ownVersion);

/** Before a restored state replaces the parameter tree: a parameter the state does not
    name, or names with a value that is not a finite number, keeps its current value; one
    held for a gesture meanwhile keeps the value it lasts in (TemporaryValues). */
void keepCurrentValuesWhereMissing (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters);

/** Before a state replaces the parameter tree, outside the state's lock: every parameter
    the state names takes the value the tree's restore would give it (that of the last
    PARAM child naming it; the default where that child has none), announced to the host
    here, so that nothing is left for the restore to announce under the lock. Exactly,
    where the range allows it: the tree's own restore goes through the normalised value,
    which can move a continuous parameter by a rounding step, and a state saved again
    would then differ from the one restored. A value it gives a parameter held for a
    gesture is the one the hold ends in (TemporaryValues::statePuts). */
void takeRestoredValues (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters);

/** Under the state's lock, just before a state replaces the parameter tree: every PARAM
    child naming a parameter reads as the parameter's live value, so that the tree's
    restore, which sets (and announces) every value that differs, changes none. */
void holdLiveValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters);

/** The whole text of a stored value as a number (blanks around it allowed), when it is
    one and finite; nothing otherwise. Locale-independent. */
std::optional<double> exactNumber (const juce::var& stored);

/** The whole text as a number, as exactNumber reads it, when it is finite as a float. */
std::optional<float> finiteNumber (const juce::String& text);

/** Imports the values of an earlier release's state: each parameter named by an entry
    of the state's PARAMS child takes that entry's value, when the value reads as a finite
    number. Everything else keeps its value. The values go through the parameters, so the
    tree itself is written on the message thread, as after any host change; a held one
    ends its hold in it, as after a restore. */
void importLegacyParameters (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters);

} // namespace Velmaren::SavedState
