#include "AudioProcessor.h"

#include "SavedState.h"
#include "StateBinding.h"

namespace Velmaren
{

AudioProcessor::AudioProcessor (const juce::String& name,
                                juce::int64 version,
                                const BusesProperties& buses,
                                LookAndFeel* lookAndFeelToOwn,
                                juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : juce::AudioProcessor (buses),
      lookAndFeel (lookAndFeelToOwn),
      parameters (*this, nullptr, SavedState::stateTypeFor (name), std::move (layout)),
      productName (name),
      stateType (SavedState::stateTypeFor (name)),
      stateVersion (version)
{
    bypassParameter = addBypassParameter ("bypass", "Bypass", true);
    momentaryBypassParameter = addBypassParameter ("momentary_bypass", "Momentary Bypass", false);
    temporaryValues.prepare (getParameters());
    hostCallGuard.announcements.prepare (getParameters().size(), [this] { keepTicking(); });

    setStateProperty (SavedState::pluginSize, 1.0);
    setStateProperty (SavedState::pluginTheme, "Modern");

    keepTicking();
}

AudioProcessor::~AudioProcessor()
{
    stopTimer();
    cancelPendingUpdate();
}

AudioParameterBool* AudioProcessor::addBypassParameter (const juce::String& parameterID,
                                                        const juce::String& name,
                                                        bool automatable)
{
    auto* parameter = new AudioParameterBool (parameterID, name, false, "On", "Off", automatable);
    addParameter (parameter);
    return parameter;
}

const juce::String AudioProcessor::getName() const               { return productName; }
double AudioProcessor::getTailLengthSeconds() const              { return 0.0; }
bool AudioProcessor::acceptsMidi() const                         { return false; }
bool AudioProcessor::producesMidi() const                        { return false; }
bool AudioProcessor::isMidiEffect() const                        { return false; }
juce::AudioProcessorParameter* AudioProcessor::getBypassParameter() const { return bypassParameter; }
int AudioProcessor::getNumPrograms()                             { return 1; }
int AudioProcessor::getCurrentProgram()                          { return 0; }
void AudioProcessor::setCurrentProgram (int)                     {}
// The one program is the instance's own state; a host lists it in its preset menu, where
// an empty name shows as a blank entry.
const juce::String AudioProcessor::getProgramName (int)          { return "Default"; }
void AudioProcessor::changeProgramName (int, const juce::String&) {}
bool AudioProcessor::needsStateConversion (const juce::ValueTree&) { return false; }
void AudioProcessor::convertState (const juce::ValueTree&)       {}

bool AudioProcessor::isBypassed() const
{
    return bypassParameter->AudioParameterBool::getValue() > 0.5f
        || momentaryBypassParameter->AudioParameterBool::getValue() > 0.5f;
}

int AudioProcessor::silentBlockLimit() const
{
    return SilenceDetector::limitFor (getSampleRate(), getBlockSize());
}

bool AudioProcessor::detectSilence (const juce::AudioBuffer<float>& block)
{
    return silence.detect (block, silentBlockLimit());
}

AudioProcessor::OpenEditor::OpenEditor (AudioProcessor& owner) : processor (owner)
{
    if (processor.openEditors.fetch_add (1, std::memory_order_release) == 0)
        processor.hostCallGuard.announcements.setEditorOpen (true);
}

AudioProcessor::OpenEditor::~OpenEditor()
{
    if (processor.openEditors.fetch_sub (1, std::memory_order_release) == 1)
        processor.hostCallGuard.announcements.setEditorOpen (false);
}

bool AudioProcessor::isInputSilent()
{
    // The countdown's timer rests while no blocks come; whoever asks after blocks came
    // again sets it going.
    if (silence.isCountingDown())
        keepTicking();

    return silence.isSilent (silentBlockLimit());
}

void AudioProcessor::resetSilence()
{
    silence.reset();
}

void AudioProcessor::keepTicking()
{
    if (! ticking.exchange (true))
        startTimer (silenceTickMs);
}

void AudioProcessor::timerCallback()
{
    auto& announcements = hostCallGuard.announcements;
    announcements.deliverFromMessageLoop();

    // Once the countdown has run out and no delivery is wanted (no editor open, or
    // processing stopped and the host has heard everything), there is nothing left to do:
    // a loaded plug-in keeps no timer waking.
    if (silence.tick() || announcements.needsTimer())
        return;

    ticking = false;
    stopTimer();

    // Queued by a thread that found the timer still ticking, or that started it again
    // just before it stopped (the timer's lock orders the two).
    if (announcements.needsTimer())
    {
        ticking = true;
        startTimer (silenceTickMs);
    }
}

void AudioProcessor::bindStateValue (juce::Value& value, const juce::Identifier& id)
{
    bindStateValue (value, StoredSetting { id, value.getValue(), nullptr });
}

void AudioProcessor::bindStateValue (juce::Value& value, const StoredSetting& setting)
{
    if (setting.key == juce::Identifier ("PARAM"))
        return;

    value.referTo (bindings.bind (parameters, setting));
}

//==============================================================================
void AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto copy = copyState();
    copy.setProperty (SavedState::version, stateVersion, nullptr);
    SavedState::writeBypass (copy, bypassParameter->getValue() > 0.5f);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = SavedState::readChunk (data, sizeInBytes);

    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return;

    if (! tree.hasType (stateType))
    {
        convertState (tree);
        return;
    }

    if (! SavedState::isCurrentVersion (tree, stateVersion) && needsStateConversion (tree))
    {
        convertState (tree);
        return;
    }

    replaceState (tree);
}

void AudioProcessor::replaceState (juce::ValueTree& tree)
{
    const bool bypassed = SavedState::takeBypass (tree);
    SavedState::keepRootReadable (tree, lookAndFeel->getThemeNames(), getStateProperty (SavedState::pluginTheme).toString());
    SavedState::keepCurrentValuesWhereMissing (tree, parameters);
    SavedState::takeRestoredValues (tree, parameters);
    bindings.replaceState (parameters, tree);

    // Not in the tree: set, and announced, once the state's lock is released.
    if (bypassParameter->getValue() != (bypassed ? 1.0f : 0.0f))
        bypassParameter->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

    if (! tree.hasProperty (SavedState::pluginTheme))
        return;

    // The theme is swapped on the message thread only, never under a painting editor.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
        lookAndFeel->setTheme (tree[SavedState::pluginTheme].toString());
    }
    else
    {
        triggerAsyncUpdate();
    }
}

juce::ValueTree AudioProcessor::copyState()
{
    // A save, a user preset or any other copy holds the values that last, never a solo
    // or bypass held for a gesture.
    return temporaryValues.copyWithLastingValues ([this] { return bindings.copyState (parameters); });
}

juce::var AudioProcessor::getStateProperty (const juce::Identifier& key)
{
    return bindings.getRootProperty (parameters, key);
}

void AudioProcessor::setStateProperty (const juce::Identifier& key, const juce::var& value)
{
    bindings.setRootProperty (parameters, key, value);
}

void AudioProcessor::applyParameterState (const juce::ValueTree& state)
{
    auto tree = state.createCopy();
    SavedState::takeRestoredValues (tree, parameters);
    bindings.replaceState (parameters, tree);
}

void AudioProcessor::handleAsyncUpdate()
{
    // The tree's theme as it is now: a menu choice since the restore has the last word.
    const auto theme = getStateProperty (SavedState::pluginTheme).toString();

    if (theme.isNotEmpty())
        lookAndFeel->setTheme (theme);
}

//==============================================================================
HostCallGuard& hostCallGuardOf (juce::AudioProcessor& processor)
{
    return static_cast<AudioProcessor&> (processor).hostCallGuard;
}

TemporaryValues* temporaryValuesOf (juce::AudioProcessor& processor)
{
    if (auto* ours = dynamic_cast<AudioProcessor*> (&processor))
        return &ours->temporaryValues;

    return nullptr;
}

void resetProcessingStateOf (juce::AudioProcessor& processor)
{
    const juce::ScopedLock lock (processor.getCallbackLock());
    static_cast<AudioProcessor&> (processor).resetProcessingState();
}

} // namespace Velmaren
