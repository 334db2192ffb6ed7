/*
 * Runs the de-esser as a mono plugin processor. The constructor hands the parameter layout to the
 * base class and then caches raw value pointers and the three meter parameters for the chain. Each
 * non-silent block feeds the input to the analyser while the editor is open, then reads every
 * parameter once and runs the chain in place on channel 0. Saved states that fail the version
 * check are imported parameter by parameter.
 */
#include "KRODS.h"

#include "KRODSEditor.h"

#include <framework/editor/TopLevelEditor.h>
#include <framework/processor/SavedState.h>

namespace
{
    /** States from this release's predecessor on are taken as they are; older ones are
        imported parameter by parameter. */
    constexpr juce::int64 oldestDirectStateVersion = 0x30000;

    // Builds a float parameter whose text is shown through a converter made from the same unit
    // string used as its label.
    std::unique_ptr<Velmaren::AudioParameterFloat> makeUnitFloat (const char* id, const char* name,
                                                                  juce::NormalisableRange<float> range, float defaultValue,
                                                                  const char* unit)
    {
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, unit, range, defaultValue,
                                                                std::make_unique<Velmaren::UnitTextConverter> (unit, 1));
    }

    std::unique_ptr<Velmaren::AudioParameterFloat> makeFrequency (const char* id, const char* name,
                                                                  juce::NormalisableRange<float> range, float defaultValue)
    {
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, "Hz", range, defaultValue,
                                                                std::make_unique<Velmaren::FrequencyTextConverter> (false));
    }

    std::unique_ptr<Velmaren::AudioParameterBool> makeSwitch (const char* id, const char* name)
    {
        return std::make_unique<Velmaren::AudioParameterBool> (id, name, false);
    }

    // Relaxed loads keep the audio thread lock-free. Each parameter is read on its own, so one
    // block may pair a new value of one parameter with an old value of another.
    float load (const std::atomic<float>* value)
    {
        return value->load (std::memory_order_relaxed);
    }
} // namespace

// The base class is built before the members, so the layout from createParameters already exists
// when raw and chain look up their parameters.
KRODS::KRODS()
    : Velmaren::AudioProcessor (productName, stateVersion,
                                BusesProperties().withInput ("Input", juce::AudioChannelSet::mono(), true)
                                                 .withOutput ("Output", juce::AudioChannelSet::mono(), true),
                                new Velmaren::ToviLookAndFeel(), createParameters()),
      raw { parameters.getRawParameterValue (ParameterIDs::threshold),
            parameters.getRawParameterValue (ParameterIDs::attack),
            parameters.getRawParameterValue (ParameterIDs::essDepth),
            parameters.getRawParameterValue (ParameterIDs::essFrequency),
            parameters.getRawParameterValue (ParameterIDs::essSolo),
            parameters.getRawParameterValue (ParameterIDs::hiIn),
            parameters.getRawParameterValue (ParameterIDs::hiDepth),
            parameters.getRawParameterValue (ParameterIDs::hiFrequency),
            parameters.getRawParameterValue (ParameterIDs::hiSolo) },
      chain ({ Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::inputMeter),
               Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::essMeter),
               Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::reductionMeter) })
{
    analyser.setChannelMode (2); // channel 0 alone

    bindStateValue (editorSettings.autoSoloValue, EditorSettings::autoSolo);
}

juce::AudioProcessorValueTreeState::ParameterLayout KRODS::createParameters()
{
    using Range = juce::NormalisableRange<float>;
    using Category = juce::AudioProcessorParameter::Category;
    using Meter = Velmaren::AudioParameterMeter;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // JUCE maps proportion p to start + (end - start) * p^(1/skew). At p = 0.5, Ess gives 200 +
    // 7800 * 0.5^2.96 ≈ 200 + 1000 = 1200 Hz, and Hi gives 2000 + 10000 * 0.5^1.84 ≈ 2000 + 2800 =
    // 4800 Hz.
    layout.add (makeUnitFloat (ParameterIDs::threshold, "Ess Threshold", Range (-60.0f, 0.0f, 0.1f), -30.0f, "dB"),
                makeUnitFloat (ParameterIDs::attack, "Attack", Range (0.2f, 20.0f, 0.01f), 1.0f, "ms"),
                makeUnitFloat (ParameterIDs::essDepth, "Ess Depth", Range (-12.0f, 0.0f, 0.1f), -10.0f, "dB"),
                // Skewed so that the middle of the control is 1200 Hz.
                makeFrequency (ParameterIDs::essFrequency, "Ess Frequency", Range (200.0f, 8000.0f, 0.0f, 0.3374418f), 4000.0f),
                makeSwitch (ParameterIDs::essSolo, "Ess Solo"),
                makeSwitch (ParameterIDs::hiIn, "Hi In"),
                makeUnitFloat (ParameterIDs::hiDepth, "Hi Depth", Range (-12.0f, 0.0f, 0.1f), -3.0f, "dB"),
                // Skewed so that the middle of the control is 4800 Hz.
                makeFrequency (ParameterIDs::hiFrequency, "Hi Frequency", Range (2000.0f, 12000.0f, 0.0f, 0.5445136f), 9000.0f),
                makeSwitch (ParameterIDs::hiSolo, "Hi Solo"),
                std::make_unique<Meter> (ParameterIDs::inputMeter, "Input Meter", Category::inputMeter),
                std::make_unique<Meter> (ParameterIDs::essMeter, "Ess Meter", Category::inputMeter),
                std::make_unique<Meter> (ParameterIDs::reductionMeter, "Reduction Meter",
                                         Category::compressorLimiterGainReductionMeter));
    return layout;
}

juce::StringArray KRODS::getAlternateDisplayNames() const
{
    return { "KRO-DS" };
}

// Only mono in and mono out are accepted, which is why processing touches channel 0 alone.
bool KRODS::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    return layouts.getMainInputChannelSet() == out && out == juce::AudioChannelSet::mono();
}

// The block size is not needed here, because the chain splits every block into runs of at most one
// control period on its own stack buffers.
void KRODS::prepareToPlay (double sampleRate, int)
{
    chain.prepare (sampleRate);
    analyser.prepare (sampleRate);
}

// Unlike prepareToPlay, this also clears the chain's detector, meter holds and output gains.
void KRODS::resetProcessingState()
{
    chain.reset();
    analyser.reset();
}

void KRODS::releaseResources()
{
    resetSilence();
}

juce::AudioProcessorEditor* KRODS::createEditor()
{
    return new Velmaren::TopLevelEditor (new KRODSEditor (*this), false);
}

bool KRODS::hasEditor() const
{
    return true;
}

//==============================================================================
bool KRODS::needsStateConversion (const juce::ValueTree& state)
{
    // Any state that isCurrentVersion rejects against oldestDirectStateVersion is handed to
    // convertState.
    return ! Velmaren::SavedState::isCurrentVersion (state, oldestDirectStateVersion);
}

void KRODS::convertState (const juce::ValueTree& state)
{
    Velmaren::SavedState::importLegacyParameters (state, parameters);
}

//==============================================================================
DeesserChain::Settings KRODS::readSettings() const
{
    // Every field of the defaulted Settings is overwritten, so the defaults never reach the chain.
    // bypassed covers either bypass switch, while noiseMuted follows only the host's bypass
    // parameter.
    DeesserChain::Settings settings;
    settings.threshold = load (raw.threshold);
    settings.attack = load (raw.attack);
    settings.essDepth = load (raw.essDepth);
    settings.essFrequency = load (raw.essFrequency);
    settings.essSolo = load (raw.essSolo);
    settings.hiIn = load (raw.hiIn);
    settings.hiDepth = load (raw.hiDepth);
    settings.hiFrequency = load (raw.hiFrequency);
    settings.hiSolo = load (raw.hiSolo);
    settings.bypassed = isBypassed();
    // The momentary switch is for listening: it leaves the noise running.
    settings.noiseMuted = getBypassParameter()->getValue() > 0.5f;
    return settings;
}

void KRODS::processDeEsser (juce::AudioBuffer<float>& buffer)
{
    // The analyser reads the buffer before the chain rewrites it in place, so the spectrum shows
    // the unprocessed input.
    if (isEditorOpen())
        analyser.process (buffer);

    chain.process (buffer.getWritePointer (0), buffer.getNumSamples(), readSettings());
}

// Running the normal path lets the bypass parameter reach readSettings. The chain then glides its
// shelves flat and its noise down, with no jump in the output.
void KRODS::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The host's bypass switch is a parameter: the chain glides flat by itself.
    processBlock (buffer, midi);
}

void KRODS::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Output channels beyond the inputs are zeroed. Under the mono-only layout this loop normally
    // does nothing.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    // A silent block is returned untouched and the chain is skipped, so its filters, detector and
    // meters keep their last state. Only the analyser is reset.
    if (detectSilence (buffer))
    {
        analyser.reset();
        return;
    }

    // This guards against an empty buffer, since processDeEsser writes to channel 0 without
    // checking.
    if (buffer.getNumChannels() > 0)
        processDeEsser (buffer);
}
