/*
 * Hosts the console strip: eight blocks, each with In and Solo switches, of which six run in
 * series in the order picked by the Routing parameter, while Delay and Reverb run on copies of the
 * signal that are mixed back. Each processBlock first derives every block's bypassed flag from
 * host bypass, In, Solo and the router's listen switches. On silent input it only feeds the delay
 * and reverb tails. Otherwise it adds anti-denormal noise, applies polarity and input trim, runs
 * the sends before or after the chain as switched, sums them, and applies output trim and
 * metering. Counters, glides and the noise generator carry state from block to block.
 */
#include "KROLVProcessor.h"

#include "KROLVEditor.h"

#include <framework/editor/TopLevelEditor.h>
#include <framework/processor/ControlGlide.h>

#include <cmath>

using Velmaren::controlGlide;

namespace
{
    // One row per block number: the ID stem, the name shown to the user and the In switch's
    // default.
    struct BlockNames
    {
        const char* idWord;
        const char* displayName;
        bool onByDefault;
    };

    // Only the gate starts switched out.
    constexpr BlockNames blockNames[KROLVProcessor::numBlocks] = {
        { "gate", "Gate", false },         { "deesser", "De-Esser", true }, { "compressor", "Compressor", true },
        { "equalizer", "Equalizer", true }, { "filters", "Filters", true },  { "chorus", "Chorus", true },
        { "delay", "Delay", true },         { "reverb", "Reverb", true },
    };

    // Only the first six blocks are routed; these labels, in block order, are what the Routing
    // parameter's text shows and accepts.
    constexpr const char* blockAbbreviations[RoutingTable::numBlocks] = { "G", "DS", "C", "EQ", "F", "CH" };

    constexpr float switchThreshold = 0.5f;

    // Switch parameters count as on above 0.5.
    bool isOn (const std::atomic<float>* rawValue)
    {
        return rawValue->load (std::memory_order_relaxed) > switchThreshold;
    }

    float gainOf (float decibels)
    {
        // Decibels to linear amplitude: +6 dB gives about 2.0 and −24 dB about 0.063.
        return std::pow (10.0f, decibels / 20.0f);
    }


    std::unique_ptr<Velmaren::AudioParameterBool> makeSwitch (const juce::String& id, const juce::String& name,
                                                              bool defaultOn, bool automatable)
    {
        return std::make_unique<Velmaren::AudioParameterBool> (id, name, defaultOn, "On", "Off", automatable);
    }

    std::unique_ptr<Velmaren::AudioParameterFloat> makeTrim (const juce::String& id, const juce::String& name)
    {
        // Trims span ±24 dB in 0.1 dB steps, with a default of 0 dB.
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, "dB", juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f),
                                                                0.0f, std::make_unique<Velmaren::UnitTextConverter> ("dB", 1));
    }
} // namespace

juce::String KROLVProcessor::ParameterIDs::blockIn (int block)
{
    // IDs such as gate_in are built from the table, so the table's order fixes which ID belongs to
    // which block number.
    return juce::String (blockNames[block].idWord) + "_in";
}

juce::String KROLVProcessor::ParameterIDs::blockSolo (int block)
{
    return juce::String (blockNames[block].idWord) + "_solo";
}

juce::String KROLVProcessor::ParameterIDs::routingListen (int number)
{
    // Listen switches are numbered from 1: routing_listen_1 to routing_listen_6.
    return "routing_listen_" + juce::String (number);
}

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout KROLVProcessor::createParameters()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int block = 0; block < numBlocks; ++block)
    {
        const juce::String name (blockNames[block].displayName);
        // In switches are automatable; Solo switches are not.
        layout.add (makeSwitch (ParameterIDs::blockIn (block), name + " In", blockNames[block].onByDefault, true),
                    makeSwitch (ParameterIDs::blockSolo (block), name + " Solo", false, false));

        if (block == delay)
            layout.add (makeSwitch (ParameterIDs::delayPre, "Delay Pre/Post-Processing", false, true));
        else if (block == reverb)
            layout.add (makeSwitch (ParameterIDs::reverbPre, "Reverb Pre/Post-Processing", false, true));
    }

    // Routing takes whole values from 0 to 719, each an index into RoutingTable; its text is the
    // slot order of the block labels.
    layout.add (makeSwitch (ParameterIDs::polarity, "Polarity", false, true),
                makeTrim (ParameterIDs::inputTrim, "Master Input Trim"),
                makeTrim (ParameterIDs::outputTrim, "Master Output Trim"),
                std::make_unique<Velmaren::AudioParameterFloat> (
                    ParameterIDs::routing, "Routing", "", juce::NormalisableRange<float> (0.0f, 719.0f, 1.0f), 152.0f,
                    std::make_unique<Velmaren::LambdaTextConverter> (routingToText, routingFromText), true, true));

    for (int number = 1; number <= RoutingTable::numBlocks; ++number)
        layout.add (makeSwitch (ParameterIDs::routingListen (number), "Router Listen " + juce::String (number), false, false));

    // Each block then adds its own parameters to the same layout.
    Gate::createParameters (layout);
    Deesser::createParameters (layout);
    Compressor::createParameters (layout);
    Equalizer::createParameters (layout);
    Filters::createParameters (layout);
    Chorus::createParameters (layout);
    Delay::createParameters (layout);
    Reverb::createParameters (layout);
    return layout;
}

juce::String KROLVProcessor::routingToText (float value)
{
    const auto& positions = RoutingTable::get().positionsAt (RoutingTable::indexFor (value));
    // There are six slots, and each routed block's label replaces the digit at its position.
    // Example: positions {0,1,2,3,4,5} give "G, DS, C, EQ, F, CH".
    juce::StringArray slots { "0", "1", "2", "3", "4", "5" };

    for (int block = 0; block < RoutingTable::numBlocks; ++block)
        slots.set (positions[(size_t) block], blockAbbreviations[block]);

    return slots.joinIntoString (", ");
}

float KROLVProcessor::routingFromText (const juce::String& text)
{
    juce::StringArray pieces;
    // Splits on commas and on spaces, so "G, DS" and "G,DS" both parse.
    pieces.addTokens (text, ", ", "");
    pieces.removeEmptyStrings();

    juce::Array<int> positions;

    for (const auto* abbreviation : blockAbbreviations)
        positions.add (pieces.indexOf (abbreviation, false));

    return RoutingTable::get().indexOf (positions);
}

//==============================================================================
KROLVProcessor::KROLVProcessor()
    : Velmaren::AudioProcessor (productName, stateVersion,
                                BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                                new Velmaren::ToviLookAndFeel(),
                                createParameters()),
      gateBlock (parameters),
      deesserBlock (parameters),
      compressorBlock (parameters),
      equalizerBlock (parameters),
      filtersBlock (parameters),
      chorusBlock (parameters),
      delayBlock (parameters),
      reverbBlock (parameters)
{
    for (int block = 0; block < numBlocks; ++block)
    {
        // Raw values are cached once, so the audio thread reads them without a tree lookup.
        raw.in[(size_t) block] = parameters.getRawParameterValue (ParameterIDs::blockIn (block));
        raw.solo[(size_t) block] = parameters.getRawParameterValue (ParameterIDs::blockSolo (block));
    }

    for (int number = 1; number <= RoutingTable::numBlocks; ++number)
        raw.listen[(size_t) number - 1] = parameters.getRawParameterValue (ParameterIDs::routingListen (number));

    raw.delayPre = parameters.getRawParameterValue (ParameterIDs::delayPre);
    raw.reverbPre = parameters.getRawParameterValue (ParameterIDs::reverbPre);
    raw.polarity = parameters.getRawParameterValue (ParameterIDs::polarity);
    raw.inputTrim = parameters.getRawParameterValue (ParameterIDs::inputTrim);
    raw.outputTrim = parameters.getRawParameterValue (ParameterIDs::outputTrim);
    raw.routing = parameters.getRawParameterValue (ParameterIDs::routing);

    // Called once here so that the table's first access happens at construction and not in
    // processBlock.
    RoutingTable::get();
}

juce::StringArray KROLVProcessor::getAlternateDisplayNames() const
{
    return { "KRO-LV" };
}

bool KROLVProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    // Accepts mono or stereo, with the same layout on input and output.
    return in == layouts.getMainOutputChannelSet() && (in.size() == 1 || in.size() == 2);
}

void KROLVProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The analyser is created on the first prepare and kept through later ones.
    if (analyser == nullptr)
        analyser = std::make_unique<Velmaren::DFTAnalyser> (9, 1000.0, 20000.0);

    analyser->setChannelMode (1);
    analyser->prepare (sampleRate);

    // Above 60 kHz the periods double in samples: the trims update every 128 samples instead of
    // 64, and the meter every 2048 instead of 1024.
    const bool highRate = sampleRate > 60000.0;
    controlMask = highRate ? 127 : 63;
    meterMask = highRate ? 2047 : 1023;

    // Polarity and trims restart at unity and the noise generator at seed 1, so each prepare
    // starts from the same state.
    polarityGain = inputGain = outputGain = 1.0f;
    trimCounter = meterCounter = 0;
    noiseSeed = 1;
    noiseValue = smoothedOutputPeak = windowPeak = 0.0f;

    resetSilence();

    // Sends are given stereo and the maximum block size up front, for the copies made in runSend
    // and processSilence.
    delaySend.setSize (2, maximumExpectedSamplesPerBlock);
    reverbSend.setSize (2, maximumExpectedSamplesPerBlock);

    prepareBlocks (sampleRate, maximumExpectedSamplesPerBlock);
}

void KROLVProcessor::prepareBlocks (double sampleRate, int maximumBlockSize)
{
    gateBlock.prepare (sampleRate, maximumBlockSize);
    deesserBlock.prepare (sampleRate, maximumBlockSize);
    compressorBlock.prepare (sampleRate, maximumBlockSize);
    equalizerBlock.prepare (sampleRate, maximumBlockSize);
    filtersBlock.prepare (sampleRate, maximumBlockSize);
    chorusBlock.prepare (sampleRate, maximumBlockSize);
    delayBlock.prepare (sampleRate, maximumBlockSize);
    reverbBlock.prepare (sampleRate, maximumBlockSize);
}

void KROLVProcessor::releaseResources()
{
    if (analyser != nullptr)
        analyser->reset();
}

void KROLVProcessor::resetProcessingState()
{
    // At the rate they were prepared for, no block allocates when prepared again.
    prepareBlocks (getSampleRate(), getBlockSize());
    compressorBlock.reset();
    deesserBlock.reset();

    smoothedOutputPeak = windowPeak = 0.0f;
    outputLevel.store (0.0f, std::memory_order_relaxed);

    if (analyser != nullptr)
        analyser->reset();
}

double KROLVProcessor::getTailLengthSeconds() const
{
    // The tail is the longer of the delay's and the reverb's.
    return juce::jmax (delayBlock.tailSeconds(), reverbBlock.tailSeconds());
}

juce::AudioProcessorEditor* KROLVProcessor::createEditor()
{
    return new Velmaren::TopLevelEditor (new KROLVEditor (*this), false);
}

bool KROLVProcessor::hasEditor() const
{
    return true;
}

//==============================================================================
bool KROLVProcessor::isHostBypassed() const
{
    // Also true while processBlockBypassed runs, so a host bypass goes through the same glides and
    // bypass flags as the plugin's own switches.
    return isBypassed() || bypassInProgress;
}

int KROLVProcessor::listenPoint() const
{
    // The highest-numbered listen switch that is on wins; with none on, the result is 6, past
    // every slot.
    for (int k = RoutingTable::numBlocks - 1; k >= 0; --k)
        if (isOn (raw.listen[(size_t) k]))
            return k;

    return RoutingTable::numBlocks;
}

bool& KROLVProcessor::bypassFlag (int block)
{
    switch (block)
    {
        case gate:       return gateBlock.bypassed;
        case deesser:    return deesserBlock.bypassed;
        case compressor: return compressorBlock.bypassed;
        case equalizer:  return equalizerBlock.bypassed;
        case filters:    return filtersBlock.bypassed;
        case chorus:     return chorusBlock.bypassed;
        case delay:      return delayBlock.bypassed;
        // Any other number, reverb included, maps to the reverb's flag.
        default:         return reverbBlock.bypassed;
    }
}

void KROLVProcessor::setBlockBypassFlags (const RoutingTable::Positions& positions, int listen, bool delayPre, bool reverbPre)
{
    const bool hostBypassed = isHostBypassed();
    std::array<bool, numBlocks> soloed {};
    int soloCount = 0;

    for (int block = 0; block < numBlocks; ++block)
        soloCount += (soloed[(size_t) block] = isOn (raw.solo[(size_t) block])) ? 1 : 0;

    for (int block = 0; block < numBlocks; ++block)
    {
        // A soloed block plays even with its In switch off.
        const bool switchedOff = ! isOn (raw.in[(size_t) block]) && ! soloed[(size_t) block];
        // True when some other block is soloed. Example: with only the compressor soloed,
        // soloCount is 1, so the compressor gets 1 > 1, which is false, and every other block gets
        // 1 > 0, which is true.
        const bool anotherSolo = soloCount > (soloed[(size_t) block] ? 1 : 0);

        bool silencedByListen = false;

        // Routed blocks at or after the listen slot are bypassed, so the output is the chain up to
        // just before that slot. Example: listen 2 runs only slots 0 and 1; with no listen switch
        // on (6), no slot is silenced.
        if (block < RoutingTable::numBlocks)
            silencedByListen = listen <= positions[(size_t) block];
        else
            silencedByListen = listen < RoutingTable::numBlocks && ! (block == delay ? delayPre : reverbPre);

        bypassFlag (block) = hostBypassed || switchedOff || anotherSolo || silencedByListen;
    }
}

void KROLVProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    struct BypassInProgress
    {
        // Sets the flag for the length of processBlock and clears it on leaving, even if
        // processBlock throws.
        explicit BypassInProgress (bool& flagToSet) : flag (flagToSet) { flag = true; }
        ~BypassInProgress() { flag = false; }
        bool& flag;
    } const bypassing (bypassInProgress);

    // The full path runs while host-bypassed, so blocks, polarity and trims glide to neutral
    // instead of cutting out.
    processBlock (buffer, midi);
}

void KROLVProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Clears output channels that have no matching input.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    // The routing is read once per block, so a change of order takes effect at a block boundary.
    const auto& positions = RoutingTable::get().positionsAt (RoutingTable::indexFor (raw.routing->load (std::memory_order_relaxed)));
    const bool delayPre = isOn (raw.delayPre);
    const bool reverbPre = isOn (raw.reverbPre);

    // Flags are set before the silence check, so the silent path also sees the current delay and
    // reverb bypass.
    setBlockBypassFlags (positions, listenPoint(), delayPre, reverbPre);

    if (detectSilence (buffer))
    {
        processSilence (buffer);
        return;
    }

    // The analyser runs only while the editor is open and has asked for it.
    if (analyser != nullptr)
        analyser->setDisabled (! (analyserWanted.load (std::memory_order_relaxed) && isEditorOpen()));

    // The noise goes in before polarity and trims and is scaled by them like the signal.
    addAntiDenormalNoise (buffer);
    applyPolarity (buffer);
    applyInputTrim (buffer);

    // A pre send copies the signal after input trim and before the chain; otherwise the send
    // copies the chain's output.
    if (delayPre)
        runSend (delay, buffer, delaySend);

    if (reverbPre)
        runSend (reverb, buffer, reverbSend);

    runChain (buffer, positions);

    if (! delayPre)
        runSend (delay, buffer, delaySend);

    if (! reverbPre)
        runSend (reverb, buffer, reverbSend);

    // A soloed reverb replaces the main signal with the reverb send alone; host bypass cancels
    // this.
    const bool reverbAlone = isOn (raw.solo[reverb]) && ! isHostBypassed();

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        if (reverbAlone)
        {
            buffer.copyFrom (channel, 0, reverbSend, channel, 0, buffer.getNumSamples());
        }
        else
        {
            // Otherwise both sends are added to the chain's output, so delay and reverb always
            // return into the mix.
            buffer.addFrom (channel, 0, delaySend, channel, 0, buffer.getNumSamples());
            buffer.addFrom (channel, 0, reverbSend, channel, 0, buffer.getNumSamples());
        }
    }

    applyOutputTrimAndMeter (buffer);
}

void KROLVProcessor::processSilence (juce::AudioBuffer<float>& buffer)
{
    if (analyser != nullptr)
        analyser->setDisabled (true);

    const int channels = buffer.getNumChannels(), n = buffer.getNumSamples();

    for (auto* send : { &delaySend, &reverbSend })
    {
        // Each send is resized to this block while keeping its allocation (the last flag), then
        // zeroed, so the delay and reverb read silence and keep ringing out.
        send->setSize (channels, n, false, false, true);
        send->clear();
    }

    // A bypassed send is not run and stays silent.
    if (! delayBlock.bypassed)
        delayBlock.process (delaySend);

    if (! reverbBlock.bypassed)
        reverbBlock.process (reverbSend);

    for (int channel = 0; channel < channels; ++channel)
    {
        // The output is only the tails, and the silent input is overwritten.
        buffer.copyFrom (channel, 0, delaySend, channel, 0, n);
        buffer.addFrom (channel, 0, reverbSend, channel, 0, n);
    }

    applyOutputTrimAndMeter (buffer);
}

void KROLVProcessor::addAntiDenormalNoise (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            samples[i] += noiseValue;
            // A multiplicative congruential step mod 2^32 with multiplier 16807. Starting from 1,
            // the seed stays odd and so never sticks at zero.
            noiseSeed = (std::int32_t) ((std::uint32_t) noiseSeed * 16807u);
            // Scaled so that the noise stays within about ±1e-6 (2^31 × 4.6566e-16 ≈ 1e-6). Each
            // sample gets the previous value, and the channels draw in turn from one sequence.
            noiseValue = (float) noiseSeed * 4.6566e-16f;
        }
    }
}

void KROLVProcessor::applyPolarity (juce::AudioBuffer<float>& buffer)
{
    const float target = isOn (raw.polarity) && ! isHostBypassed() ? -1.0f : 1.0f;
    const int n = buffer.getNumSamples();

    if (target != polarityGain)
    {
        // A change ramps linearly over up to 128 samples. Example: going from +1 to −1 over 128
        // samples gives a gain of 1 − 2j/128, which is zero at j = 64; a shorter block ramps over
        // all its samples.
        const int rampLength = juce::jmin (n, 128);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);

            for (int j = 0; j < rampLength; ++j)
                samples[j] *= polarityGain + (float) j * (target - polarityGain) / (float) rampLength;

            juce::FloatVectorOperations::multiply (samples + rampLength, target, n - rampLength);
        }
    }
    else if (polarityGain == -1.0f)
    {
        // When the polarity is unchanged and inverted, the whole block is negated; at +1 nothing
        // is done.
        buffer.applyGain (-1.0f);
    }

    polarityGain = target;
}

void KROLVProcessor::applyInputTrim (juce::AudioBuffer<float>& buffer)
{
    for (int j = 0; j < buffer.getNumSamples(); ++j)
    {
        // Every controlMask+1 samples the gain glides one step toward the trim, and host bypass
        // aims it at 0 dB. The counter keeps running from block to block.
        if ((trimCounter & controlMask) == 0)
            inputGain = controlGlide (inputGain, gainOf (isHostBypassed() ? 0.0f : raw.inputTrim->load (std::memory_order_relaxed)));

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.getWritePointer (channel)[j] *= inputGain;

        trimCounter = (trimCounter + 1) & controlMask;
    }
}

void KROLVProcessor::applyOutputTrimAndMeter (juce::AudioBuffer<float>& buffer)
{
    for (int j = 0; j < buffer.getNumSamples(); ++j)
    {
        if (meterCounter == 0)
        {
            // Every meterMask+1 samples the window's peak is folded into a 15/85 smoothing,
            // clamped to 0..1 and published for the editor; the window then starts over.
            smoothedOutputPeak = 0.15f * windowPeak + 0.85f * smoothedOutputPeak + 1e-20f;
            outputLevel.store (juce::jlimit (0.0f, 1.0f, smoothedOutputPeak), std::memory_order_relaxed);
            windowPeak = 0.0f;
        }

        // meterCounter also serves as the trim's control counter: controlMask+1 divides
        // meterMask+1, so both keep their periods.
        if ((meterCounter & controlMask) == 0)
            outputGain = controlGlide (outputGain, gainOf (isHostBypassed() ? 0.0f : raw.outputTrim->load (std::memory_order_relaxed)));

        float peak = 0.0f;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto& sample = buffer.getWritePointer (channel)[j];
            sample *= outputGain;
            // The meter reads the trimmed output, taking the highest value over the channels.
            peak = juce::jmax (peak, std::abs (sample));
        }

        if (peak > windowPeak)
            windowPeak = peak;

        meterCounter = (meterCounter + 1) & meterMask;
    }
}

void KROLVProcessor::runSend (Block block, juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& send)
{
    // Copies the source while keeping the allocation, so the send starts as the current signal and
    // the block processes it in place.
    send.makeCopyOf (source, true);

    if (block == delay)
        delayBlock.process (send);
    else
        reverbBlock.process (send);
}

void KROLVProcessor::runChain (juce::AudioBuffer<float>& buffer, const RoutingTable::Positions& positions)
{
    // positions maps block to slot, and this loop inverts it to slot to block. Example: positions
    // {2,0,1,3,4,5} give blockAtSlot {1,2,0,3,4,5}, which runs the de-esser, the compressor, the
    // gate, then the rest.
    std::array<int, RoutingTable::numBlocks> blockAtSlot {};

    for (int block = 0; block < RoutingTable::numBlocks; ++block)
        blockAtSlot[(size_t) positions[(size_t) block]] = block;

    for (auto block : blockAtSlot)
        runChainBlock (block, buffer);
}

void KROLVProcessor::runChainBlock (int block, juce::AudioBuffer<float>& buffer)
{
    switch (block)
    {
        case gate:       gateBlock.process (buffer); break;
        case compressor: compressorBlock.process (buffer); break;
        case equalizer:  equalizerBlock.process (buffer); break;
        case filters:    filtersBlock.process (buffer); break;
        case chorus:     chorusBlock.process (buffer); break;
        case deesser:
            // The spectrum shows what enters the de-esser, wherever the routing puts it.
            if (analyser != nullptr && ! analyser->isDisabled())
                analyser->process (buffer);

            deesserBlock.process (buffer);
            break;
        // Delay and reverb never reach this switch, since they run only as sends.
        default: break;
    }
}
