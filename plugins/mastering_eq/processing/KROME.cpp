/*
 * Connects the host's audio callbacks to the equaliser chain and the spectrum analyser.
 * prepareToPlay stores the sample rate, tells the message thread if it changed, and prepares both
 * the chain and the analyser. processBlock clears any extra outputs and skips silent blocks. It
 * then feeds the analyser either before or after the chain, as analyserBeforeEqualiser says.
 * Bypass is left to the chain, which fades to neutral. The response curve reads the parameter
 * values and the stored rate from any thread.
 */
#include "KROME.h"

#include "KROMEEditor.h"
#include "MasteringEqResponse.h"

#include <framework/editor/TopLevelEditor.h>

#include <framework/processor/SavedState.h>

KROME::KROME()
    : Velmaren::AudioProcessor (productName, stateVersion,
                                BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                new Velmaren::ToviLookAndFeel(),
                                createParameters()),
      values (parameters),
      chain (values)
{
}

KROME::~KROME() = default;

juce::AudioProcessorValueTreeState::ParameterLayout KROME::createParameters()
{
    return MasteringEqParameters::createLayout();
}

juce::StringArray KROME::getAlternateDisplayNames() const
{
    return { "KRO-ME" };
}

bool KROME::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    // Input and output layouts must match and be mono or stereo, the only channel counts the chain
    // processes.
    return in == layouts.getMainOutputChannelSet() && (in.size() == 1 || in.size() == 2);
}

void KROME::prepareToPlay (double sampleRate, int)
{
    // exchange stores the new rate and returns the old one, so the first prepare (old rate 0) or a
    // rate change sends a message, while preparing again at the same rate does not.
    if (preparedSampleRate.exchange (sampleRate) != sampleRate)
        sampleRateChanged.sendChangeMessage();

    chain.prepare (sampleRate);
    analyser.prepare (sampleRate);
    resetSilence();
}

void KROME::releaseResources()
{
}

void KROME::resetProcessingState()
{
    // Preparing again at the same rate allocates nothing and clears every filter memory;
    // the output then fades in from silence, as after any prepare.
    if (const auto sampleRate = preparedSampleRate.load(); sampleRate > 0.0)
        chain.prepare (sampleRate);

    analyser.reset();
}

juce::AudioProcessorEditor* KROME::createEditor()
{
    return new Velmaren::TopLevelEditor (new KROMEEditor (*this), false);
}

bool KROME::hasEditor() const
{
    return true;
}

void KROME::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The chain fades itself to neutral while either bypass switch is on.
    processBlock (buffer, midi);
}

void KROME::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Output channels with no matching input are cleared, so they carry no leftover data.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    if (detectSilence (buffer))
    {
        analyser.reset();
        return;
    }

    analyser.setChannelMode (analyserChannelMode);
    // The analyser is only fed while it is enabled and an editor is open.
    const bool feedAnalyser = ! analyser.isDisabled() && isEditorOpen();
    const bool analyseInput = analyserBeforeEqualiser.load (std::memory_order_relaxed);

    if (feedAnalyser && analyseInput)
        analyser.process (buffer);

    chain.bypassed = isBypassed();
    // The host bypass parameter counts as on above 0.5; the chain then also fades out its noise.
    chain.hostBypassed = getBypassParameter()->getValue() > 0.5f;
    chain.process (buffer);

    if (feedAnalyser && ! analyseInput)
        analyser.process (buffer);
}

KROME::CurveData KROME::getResponseCurve (CurveData::Type curveType) const
{
    if (curveType != CurveData::Type::EQ)
        return {};

    CurveData curve;
    curve.curve = [this] (float frequency) {
        // A bypassed processor reports a flat 0 dB curve. The rate is read at each call, so a
        // curve made before prepare sees 0.
        return isBypassed() ? 0.0f : masteringEqResponse (values, preparedSampleRate.load(), frequency);
    };
    curve.xRange = { 20.0f, 20000.0f };
    curve.yRange = { -15.0f, 15.0f };
    return curve;
}

bool KROME::needsStateConversion (const juce::ValueTree& state)
{
    return ! Velmaren::SavedState::isCurrentVersion (state, 0x30000);
}

void KROME::convertState (const juce::ValueTree& state)
{
    Velmaren::SavedState::importLegacyParameters (state, parameters);
}
