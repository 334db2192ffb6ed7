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
      stateVersion (version)
{
    bypassParameter = addBypassParameter ("bypass", "Bypass", true);
    momentaryBypassParameter = addBypassParameter ("momentary_bypass", "Momentary Bypass", false);

    parameters.state.setProperty (SavedState::pluginSize, 1.0, nullptr);
    parameters.state.setProperty (SavedState::pluginTheme, "Modern", nullptr);

    startTimer (25);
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
const juce::String AudioProcessor::getProgramName (int)          { return {}; }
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

bool AudioProcessor::isInputSilent() const
{
    return silence.isSilent (silentBlockLimit());
}

void AudioProcessor::resetSilence()
{
    silence.reset();
}

void AudioProcessor::timerCallback()
{
    silence.tick();
}

void AudioProcessor::bindStateValue (juce::Value& value, const juce::Identifier& id)
{
    if (id == juce::Identifier ("PARAM"))
        return;

    value.referTo (juce::Value (new StateSettingSource (parameters.state, id, value.getValue())));
}

//==============================================================================
void AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto copy = parameters.copyState();
    copy.setProperty (SavedState::version, stateVersion, nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return;

    if (tree.getType() != parameters.state.getType())
    {
        convertState (tree);
        return;
    }

    if (! SavedState::isCurrentVersion (tree, stateVersion) && needsStateConversion (tree))
    {
        convertState (tree);
        return;
    }

    SavedState::keepCurrentValuesWhereMissing (tree, parameters);
    SavedState::takeExactValues (tree, parameters);
    parameters.replaceState (tree);

    if (tree.hasProperty (SavedState::pluginTheme))
        applyStoredTheme (tree[SavedState::pluginTheme].toString());
}

void AudioProcessor::applyStoredTheme (const juce::String& theme)
{
    // The theme is swapped on the message thread only, never under a painting editor.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate(); // an older restore's theme must not follow this one
        lookAndFeel->setTheme (theme);
        return;
    }

    {
        const juce::ScopedLock lock (restoredThemeLock);
        restoredTheme = theme;
    }

    triggerAsyncUpdate();
}

void AudioProcessor::handleAsyncUpdate()
{
    juce::String theme;

    {
        const juce::ScopedLock lock (restoredThemeLock);
        theme = restoredTheme;
    }

    lookAndFeel->setTheme (theme);
}

} // namespace Velmaren
