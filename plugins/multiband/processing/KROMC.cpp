/*
 * Builds the compressor's parameters, caches their raw values, and runs the audio one sample at a
 * time. Each block reads the switches it holds constant into BlockSettings, then walks a sample
 * counter that persists across blocks. Every control tick, the side EQ, detector times and knees,
 * filter bank targets and output gains are refreshed; every meter tick, the detector peaks are
 * also published. Per sample, processFrame picks a key, feeds it to the detectors, and turns their
 * amounts into shelf weights. It then splits and shelves the main channels and mixes the soloed
 * bands with the shelved full-band signal.
 */
#include "KROMC.h"

#include "KROMCEditor.h"

#include <framework/editor/TopLevelEditor.h>
#include <framework/parameters/QScale.h>
#include <framework/processor/ControlGlide.h>
#include <framework/processor/SavedState.h>

#include <algorithm>
#include <cmath>

using Velmaren::controlGlide;

namespace
{
    using Type = Velmaren::SmoothedFilterType;

    // Switches count as on above this raw value in isOn, while band In is tested with at least
    // this value in updateControlValues.
    constexpr float switchThreshold = 0.5f;
    // Used for both detector times whenever the processor is bypassed, so the bypass fade does not
    // depend on the Attack and Release settings.
    constexpr float bypassTimeMs = 5.0f; // attack and release while bypassed
    // Added to inputPeak after each meter decay, so the peak never decays all the way to zero.
    constexpr float antiDenormal = 1e-20f;
    // Worked number: the largest seed, 2147483647, gives 2147483647 × 4.6566e-18 ≈ 1.0e-8 before
    // noiseGain scales it.
    constexpr float noiseScale = 4.6566e-18f; // the seed's range down to about 1e-8

    // Side EQ Shape items 1 to 9 as section types; "Search" is the band-pass.
    constexpr std::int32_t sideEqTypes[] = { Type::lowPass1,  Type::lowPass2,      Type::highPass1,
                                             Type::highPass2, Type::lowShelfAbove, Type::highShelfBelow,
                                             Type::peak,      Type::notch,         Type::bandPass };

    // Names the choice items in the same order as sideEqTypes; readBlockSettings maps the choice
    // value to a type by position, so the two lists must stay aligned.
    const juce::StringArray sideEqShapes { "Lowpass 6dB", "Lowpass 12dB", "Highpass 6dB",
                                           "Highpass 12dB", "Low Shelf", "High Shelf",
                                           "Bell", "Notch", "Search" };

    // A state that SavedState::isCurrentVersion does not accept against this version goes through
    // convertState rather than loading directly.
    constexpr juce::int64 oldestDirectVersion = 0x20000;

    // Relaxed loads are enough here because each parameter is read as a lone value, with no
    // ordering against other data.
    float load (const std::atomic<float>* rawValue)
    {
        return rawValue->load (std::memory_order_relaxed);
    }

    bool isOn (const std::atomic<float>* rawValue)
    {
        return load (rawValue) > switchThreshold;
    }

    // Turns a 0-based band into a 1-based ID: numbered ("kromc_band_in_", 0) gives
    // "kromc_band_in_1".
    juce::String numbered (const char* prefix, int index)
    {
        return prefix + juce::String (index + 1);
    }

    std::unique_ptr<Velmaren::AudioParameterBool> makeSwitch (const juce::String& id, const juce::String& name, bool defaultOn)
    {
        return std::make_unique<Velmaren::AudioParameterBool> (id, name, defaultOn);
    }

    // A linear range with no step interval; the text converter shows the unit with the given
    // number of decimals.
    std::unique_ptr<Velmaren::AudioParameterFloat> makeLinear (const juce::String& id, const juce::String& name,
                                                               float start, float end, float defaultValue,
                                                               const juce::String& unit, int decimals)
    {
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, unit, juce::NormalisableRange<float> (start, end),
                                                                defaultValue,
                                                                std::make_unique<Velmaren::UnitTextConverter> (unit, decimals));
    }

    std::unique_ptr<Velmaren::AudioParameterFloat> makeFrequency (const juce::String& id, const juce::String& name,
                                                                  float start, float end, float defaultValue)
    {
        // A skew of 0.2 gives the low end of the range more of the normalised travel, as frequency
        // controls usually need.
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, "Hz", juce::NormalisableRange<float> (start, end, 0.0f, 0.2f),
                                                                defaultValue,
                                                                std::make_unique<Velmaren::FrequencyTextConverter> (false));
    }

    std::unique_ptr<Velmaren::AudioParameterMeter> makeMeter (const juce::String& id, const juce::String& name,
                                                              juce::AudioProcessorParameter::Category category)
    {
        return std::make_unique<Velmaren::AudioParameterMeter> (id, name, category);
    }
} // namespace

juce::String KROMC::ParameterIDs::bandIn (int band)         { return numbered ("kromc_band_in_", band); }
juce::String KROMC::ParameterIDs::bandSolo (int band)       { return numbered ("kromc_band_solo_", band); }
juce::String KROMC::ParameterIDs::bandThreshold (int band)  { return numbered ("kromc_band_threshold_", band); }
juce::String KROMC::ParameterIDs::bandDepth (int band)      { return numbered ("kromc_band_depth_", band); }
juce::String KROMC::ParameterIDs::reductionMeter (int band) { return numbered ("kromc_rdx_meter_", band); }
juce::String KROMC::ParameterIDs::crossover (int k)         { return numbered ("kromc_band_frequency_", k); }

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout KROMC::createParameters()
{
    // Where each crossover may lie: it begins the band after it.
    constexpr float crossoverRanges[][3] = { { 50.0f, 400.0f, 100.0f }, { 145.0f, 2500.0f, 500.0f }, { 1000.0f, 8000.0f, 5000.0f } };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Master Threshold is the base that each band's Threshold offsets in updateControlValues.
    layout.add (makeLinear (ParameterIDs::threshold, "Master Threshold", -60.0f, 0.0f, 0.0f, "dB", 1),
                makeLinear (ParameterIDs::attack, "Attack", 0.2f, 20.0f, 5.0f, "ms", 1),
                makeLinear (ParameterIDs::release, "Release", 2.0f, 200.0f, 20.0f, "ms", 0),
                makeLinear (ParameterIDs::knee, "Knee", 3.0f, 24.0f, 12.0f, "", 1),
                makeLinear (ParameterIDs::makeup, "Makeup", 0.0f, 12.0f, 0.0f, "dB", 0),
                makeSwitch (ParameterIDs::mode, "Mode", false));

    // Per band, the parameters are added as In, Solo, Frequency (bands after the first), Threshold
    // and Depth.
    for (int band = 0; band < numBands; ++band)
    {
        const auto name = "Band " + juce::String (band + 1);
        layout.add (makeSwitch (ParameterIDs::bandIn (band), name + " In", true),
                    makeSwitch (ParameterIDs::bandSolo (band), name + " Solo", false));

        if (band > 0)
        {
            // Band b takes crossover b − 1; for example, band index 1 (Band 2) gets crossover 0,
            // from 50 to 400 Hz with a default of 100 Hz.
            const auto* range = crossoverRanges[band - 1];
            layout.add (makeFrequency (ParameterIDs::crossover (band - 1), name + " Frequency", range[0], range[1], range[2]));
        }

        // Depth runs from −12 to 0 dB and is negated before it reaches the filter bank, so the
        // bank receives depths from 0 to 12.
        layout.add (makeLinear (ParameterIDs::bandThreshold (band), name + " Threshold", -20.0f, 20.0f, 0.0f, "dB", 0),
                    makeLinear (ParameterIDs::bandDepth (band), name + " Depth", -12.0f, 0.0f, 0.0f, "dB", 0));
    }

    layout.add (makeSwitch (ParameterIDs::sideExt, "External Key", false),
                makeSwitch (ParameterIDs::sideListen, "Sidechain Listen", false),
                makeSwitch (ParameterIDs::eqIn, "Side EQ In", false),
                std::make_unique<Velmaren::AudioParameterChoice> (ParameterIDs::eqShape, "Side EQ Shape", sideEqShapes, 7),
                makeLinear (ParameterIDs::eqGain, "Side EQ Gain", -16.0f, 16.0f, 0.0f, "dB", 0),
                makeFrequency (ParameterIDs::eqFreq, "Side EQ Frequency", 20.0f, 20000.0f, 1000.0f),
                std::make_unique<Velmaren::AudioParameterFloat> (ParameterIDs::eqQ, "Side EQ Q", "", Velmaren::generateQScale(), 3.0f),
                makeMeter (ParameterIDs::inMeter, "Input Meter", juce::AudioProcessorParameter::inputMeter));

    // The reduction meters are added after every other parameter, one per band.
    for (int band = 0; band < numBands; ++band)
        layout.add (makeMeter (ParameterIDs::reductionMeter (band), "Reduction Meter " + juce::String (band + 1),
                               juce::AudioProcessorParameter::compressorLimiterGainReductionMeter));

    return layout;
}

// The main bus is stereo in and out; the mono Sidechain input is off unless the host enables it.
KROMC::KROMC()
    : Velmaren::AudioProcessor (productName, stateVersion,
                                BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                    .withInput ("Sidechain", juce::AudioChannelSet::mono(), false),
                                new Velmaren::ToviLookAndFeel(),
                                createParameters())
{
    // The pointers are fetched once here so the audio thread reads atomics without looking up IDs.
    // getRawParameterValue returns nullptr for an unknown ID, so every ID here must match one
    // added in createParameters.
    raw.threshold = parameters.getRawParameterValue (ParameterIDs::threshold);
    raw.attack = parameters.getRawParameterValue (ParameterIDs::attack);
    raw.release = parameters.getRawParameterValue (ParameterIDs::release);
    raw.knee = parameters.getRawParameterValue (ParameterIDs::knee);
    raw.makeup = parameters.getRawParameterValue (ParameterIDs::makeup);
    raw.mode = parameters.getRawParameterValue (ParameterIDs::mode);

    for (int band = 0; band < numBands; ++band)
    {
        raw.bandIn[(size_t) band] = parameters.getRawParameterValue (ParameterIDs::bandIn (band));
        raw.bandSolo[(size_t) band] = parameters.getRawParameterValue (ParameterIDs::bandSolo (band));
        raw.bandThreshold[(size_t) band] = parameters.getRawParameterValue (ParameterIDs::bandThreshold (band));
        raw.bandDepth[(size_t) band] = parameters.getRawParameterValue (ParameterIDs::bandDepth (band));
        reductionMeters[(size_t) band] = Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::reductionMeter (band));
    }

    for (int k = 0; k < MultibandFilterBank::numCrossovers; ++k)
        raw.crossover[(size_t) k] = parameters.getRawParameterValue (ParameterIDs::crossover (k));

    raw.sideExt = parameters.getRawParameterValue (ParameterIDs::sideExt);
    raw.sideListen = parameters.getRawParameterValue (ParameterIDs::sideListen);
    raw.eqIn = parameters.getRawParameterValue (ParameterIDs::eqIn);
    raw.eqShape = parameters.getRawParameterValue (ParameterIDs::eqShape);
    raw.eqGain = parameters.getRawParameterValue (ParameterIDs::eqGain);
    raw.eqFreq = parameters.getRawParameterValue (ParameterIDs::eqFreq);
    raw.eqQ = parameters.getRawParameterValue (ParameterIDs::eqQ);
    inputMeter = Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::inMeter);

    bindStateValue (editorSettings.autoSoloValue, EditorSettings::autoSolo);
}

juce::StringArray KROMC::getAlternateDisplayNames() const
{
    return { "KRO-MC" };
}

juce::AudioProcessorEditor* KROMC::createEditor()
{
    return new Velmaren::TopLevelEditor (new KROMCEditor (*this), false);
}

bool KROMC::hasEditor() const
{
    return true;
}

void KROMC::numChannelsChanged()
{
    // Kept in an atomic so AnalyserSettings can read the channel count from any thread.
    mainInputChannels = getMainBusNumInputChannels();
}

// Only the main buses are checked. Input and output must match and stay within the limit; a stereo
// input with a mono output, for example, is rejected.
bool KROMC::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // VST 2.4 hosts see the main pair only, so more channels are never offered there.
    const int channelLimit = wrapperType == wrapperType_VST ? 2 : MultibandFilterBank::maxChannels;
    const auto& in = layouts.getMainInputChannelSet();
    const auto& out = layouts.getMainOutputChannelSet();

    if (in.size() > channelLimit || out.size() > channelLimit || in != out)
        return false;

    return ! in.isDisabled();
}

//==============================================================================
bool KROMC::needsStateConversion (const juce::ValueTree& state)
{
    return ! Velmaren::SavedState::isCurrentVersion (state, oldestDirectVersion);
}

void KROMC::convertState (const juce::ValueTree& state)
{
    Velmaren::SavedState::importLegacyParameters (state, parameters);
}

//==============================================================================
void KROMC::prepareToPlay (double sampleRate, int)
{
    // Preparing restarts the meters, noise, counters and filters. Detector values that are still
    // finite carry over.
    for (size_t b = 0; b < numBands; ++b)
    {
        bandLevels[b].store (0.0f, std::memory_order_relaxed);
        bandReductions[b].store (0.0f, std::memory_order_relaxed);
    }

    // The seed must not be zero, because multiplying zero by 16807 stays zero and the noise would
    // stop.
    noiseSeed = 1;
    noiseSample = 0.0f;
    noiseGain = 1.0f;
    sampleCounter = 0;
    integerSampleRate = (int) sampleRate;
    inputPeak = 0.0f;
    // Starts at 0 so the full-band part of the output is brought back towards 1 by the control
    // ticks after each prepare.
    noSoloGain = 0.0f;

    // Above 64 kHz both intervals double, keeping ticks near the same duration: 64 samples at 48
    // kHz and 128 at 96 kHz are each about 1.33 ms.
    const bool highRate = sampleRate > 64000.0;
    meterMask = highRate ? 2047 : 1023;
    controlMask = highRate ? 127 : 63;

    // Applied once per meter tick: a 0.1 s time constant and 20 dB per second over 1024 samples.
    reductionDecay = (float) std::exp (-10240.0 / sampleRate);
    // At 48 kHz this is 10^(−1024/48000) ≈ 0.952 per tick, which is −0.43 dB; over 46.9 ticks a
    // second that comes to −20 dB. The reduction factor is e^(−0.213) ≈ 0.808.
    levelDecay = (float) std::pow (10.0, -1024.0 / sampleRate);

    // A new section is the side EQ's start: 1000 Hz, 0 dB, Q 1, fully dry.
    sideEqFilter = {};
    sideEqFilter.type = Type::peak;
    // Guards the division when the rate truncates to 0 or below.
    sideEqFilter.samplePeriod = 1.0f / (float) (integerSampleRate > 0 ? integerSampleRate : 44100);
    sideEqFilter.updateCoefficients();

    filterBank.prepare (sampleRate);
    // Only non-finite detector values are reset, so finite envelopes survive a prepare.
    detectors.clearNonFinite();
    analyser.prepare (sampleRate);
}

void KROMC::resetProcessingState()
{
    // Preparing again at the same rate allocates nothing and restarts every signal memory;
    // it leaves only finite detector values.
    prepareToPlay (getSampleRate(), getBlockSize());
}

void KROMC::releaseResources()
{
    resetSilence();
}

void KROMC::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The processor fades its own bypass in and out.
    processBlock (buffer, midi);
}

// Returns an empty buffer when the sidechain bus is absent, disabled or channelless, or when it
// would reach past the buffer. A bus starting at channel 2 with one channel needs at least three
// buffer channels.
juce::AudioBuffer<float> KROMC::sidechainChannels (juce::AudioBuffer<float>& buffer)
{
    const auto* bus = getBus (true, 1);

    if (bus == nullptr || ! bus->isEnabled() || bus->getNumberOfChannels() == 0
        || getChannelIndexInProcessBlockBuffer (true, 1, 0) + bus->getNumberOfChannels() > buffer.getNumChannels())
        return {};

    return bus->getBusBuffer (buffer);
}

// With a stereo main bus, mode 3 (channel 1) stays 3. With mono, 3 − 2 = 1 ≥ 1, so it falls back
// to 1 (the sum), while mode 2 stays 2.
int KROMC::analyserModeFor (int numChannels) const
{
    // A channel the main bus no longer has (the host went to mono) shows the sum instead.
    const int mode = analyserChannelMode.load (std::memory_order_relaxed);
    return mode >= 2 && mode - 2 >= numChannels ? 1 : mode;
}

// While bypassed, listen and side EQ are forced off and the EQ gain is set to 0. The external key
// also needs sidechain channels to be present. For the shape, 4.6 rounds to 5, clamps within 1 to
// 9, and selects index 4, lowShelfAbove.
KROMC::BlockSettings KROMC::readBlockSettings (bool sidechainHasChannels) const
{
    BlockSettings block;
    block.bypassed = isBypassed();
    block.expand = isOn (raw.mode);
    block.externalKey = isOn (raw.sideExt) && sidechainHasChannels;
    block.listen = ! block.bypassed && isOn (raw.sideListen);
    block.eqIn = ! block.bypassed && isOn (raw.eqIn);
    block.eqType = sideEqTypes[juce::jlimit (1, (int) std::size (sideEqTypes), juce::roundToInt (load (raw.eqShape))) - 1];
    block.eqGain = block.bypassed ? 0.0f : load (raw.eqGain);
    block.eqFrequency = load (raw.eqFreq);
    block.eqQ = load (raw.eqQ);
    return block;
}

// The damping test depends on the order of the SmoothedFilterType values. Wet and dry are moved a
// step per tick towards their targets, so switching the side EQ crossfades instead of jumping.
void KROMC::updateSideEq (const BlockSettings& block)
{
    // Low- and high-passes take their damping negated.
    constexpr float butterworthDamping = 1.4142135f;

    sideEqFilter.type = block.eqType;
    sideEqFilter.damping = block.eqType <= Type::highPass2 ? -butterworthDamping : butterworthDamping;
    sideEqFilter.gainTarget = block.eqGain;
    sideEqFilter.frequencyTarget = block.eqFrequency;
    sideEqFilter.qTarget = block.eqQ;
    sideEqFilter.wet = controlGlide (sideEqFilter.wet, block.eqIn ? 1.0f : 0.0f);
    sideEqFilter.dry = controlGlide (sideEqFilter.dry, block.eqIn ? 0.0f : 1.0f);
    sideEqFilter.updateCoefficients();
}

// Runs once per control tick. While bypassed, each knee gets a 0 dB threshold, every depth is 0
// and the filter bank is told it is bypassed.
void KROMC::updateControlValues()
{
    const bool bypassed = isBypassed();
    detectors.setTimes (bypassed ? bypassTimeMs : load (raw.attack), bypassed ? bypassTimeMs : load (raw.release), integerSampleRate);

    const auto masterThreshold = load (raw.threshold);
    const auto knee = load (raw.knee);
    MultibandFilterBank::Bands depths {};

    for (int band = 0; band < numBands; ++band)
    {
        const auto b = (size_t) band;
        // The band threshold offsets the master: a master of −20 dB and a band of +5 dB give −15
        // dB.
        detectors.setKnee (band, bypassed ? 0.0f : load (raw.bandThreshold[b]) + masterThreshold, knee);
        // A Depth of −6 dB reaches the filter bank as 6. A band that is switched out gets 0 and so
        // stays flat.
        depths[b] = ! bypassed && load (raw.bandIn[b]) >= switchThreshold ? -load (raw.bandDepth[b]) : 0.0f;
    }

    filterBank.update ({ load (raw.crossover[0]), load (raw.crossover[1]), load (raw.crossover[2]) }, depths, bypassed);

    // While a solo is heard, the compressed full-band signal fades out.
    const bool anySolo = std::any_of (soloGains.begin(), soloGains.end(), [] (float g) { return g > 0.5f; });
    // anySolo is taken from the solo gains of the previous tick, before the loop below updates
    // them, so the full-band fade lags the solo gains by one tick.
    noSoloGain = controlGlide (noSoloGain, anySolo ? 0.0f : 1.0f);

    // The target is the raw solo value itself, not the value compared with switchThreshold.
    for (size_t b = 0; b < numBands; ++b)
        soloGains[b] = controlGlide (soloGains[b], bypassed ? 0.0f : load (raw.bandSolo[b]));

    // Makeup goes from dB to linear gain: 6 dB gives 10^0.3 ≈ 2.0. While bypassed, the target is
    // unity.
    makeupGain = controlGlide (makeupGain, bypassed ? 1.0f : std::pow (10.0f, load (raw.makeup) / 20.0f));
    // Starts at 0 from construction and only ever targets 1, so the output fades in once after the
    // processor is created.
    outputFade = controlGlide (outputFade, 1.0f);

    // Only the host's bypass silences the noise: the output is then the input itself.
    noiseGain = controlGlide (noiseGain, getBypassParameter()->getValue() > switchThreshold ? 0.0f : 1.0f);
}

// Runs once per meter tick. takeMeterReadings returns the detector peaks and then decays them; the
// input peak decays here.
void KROMC::publishMeters()
{
    const auto readings = detectors.takeMeterReadings (levelDecay, reductionDecay);
    inputPeak = inputPeak * levelDecay + antiDenormal;

    for (size_t b = 0; b < numBands; ++b)
    {
        bandLevels[b].store (readings.levels[b], std::memory_order_relaxed);
        bandReductions[b].store (readings.reductions[b], std::memory_order_relaxed);
    }

    // The input meter gets the linear peak clamped to 0–1.
    inputMeter->setValue (juce::jlimit (0.0f, 1.0f, inputPeak));

    for (size_t b = 0; b < numBands; ++b)
        reductionMeters[b]->setValue (juce::jlimit (0.0f, 1.0f, readings.reductions[b]));
}

//==============================================================================
float KROMC::sideEq (float x) noexcept
{
    // The side EQ always uses the filter's channel 0 state, whether the key comes from the
    // sidechain or from the loudest input channel.
    return sideEqFilter.wet * sideEqFilter.processSample (0, x) + sideEqFilter.dry * x;
}

void KROMC::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();

    // Output channels beyond the inputs are cleared so they carry no leftover data.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    // On silence the block is returned as it is, and no filter, detector or counter state
    // advances.
    if (detectSilence (buffer))
    {
        analyser.reset();
        return;
    }

    // The AudioBuffer built from the write pointers refers to the host's channels, so processing
    // writes in place.
    const int numChannels = juce::jmin (getMainBusNumInputChannels(), buffer.getNumChannels(), MultibandFilterBank::maxChannels);
    juce::AudioBuffer<float> mainChannels (buffer.getArrayOfWritePointers(), numChannels, numSamples);
    const auto sidechain = sidechainChannels (buffer);

    analyser.setChannelMode (analyserModeFor (numChannels));

    const bool analysing = isEditorOpen() && ! analyser.isDisabled();
    const bool analyseInput = analyserFeedsInput.load (std::memory_order_relaxed);

    if (analysing && analyseInput)
        analyser.process (mainChannels);

    const auto block = readBlockSettings (sidechain.getNumChannels() > 0);
    const float* keyChannel = block.externalKey ? sidechain.getReadPointer (0) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        // With a mask of 1023, the counter runs 1 to 1023 and then 0. A control tick falls where
        // the low six bits are zero, every 64 samples. A meter tick falls at 0, every 1024
        // samples, which is always also a control tick. Ticks can land mid-block.
        sampleCounter = (sampleCounter + 1) & meterMask;

        if ((sampleCounter & controlMask) == 0)
        {
            // The settings are read once per block but applied at each tick within it.
            updateSideEq (block);
            updateControlValues();

            if (sampleCounter == 0)
                publishMeters();
        }

        processFrame (mainChannels.getArrayOfWritePointers(), numChannels, i, keyChannel, block);
    }

    // When the analyser is set to follow the output, it sees the processed channels.
    if (analysing && ! analyseInput)
        analyser.process (mainChannels);
}

void KROMC::processFrame (float* const* channels, int numChannels, int i, const float* keyChannel, const BlockSettings& block) noexcept
{
    MultibandFilterBank::Bands bandKeys;
    float key = 0.0f;

    // The external key passes through sideEq even when the EQ is off, where the dry weight makes
    // it pass unchanged. Every band is keyed by the same value.
    if (keyChannel != nullptr)
    {
        key = sideEq (keyChannel[i]);
        bandKeys.fill (key);
    }
    else
    {
        // The loudest channel is chosen by magnitude, and ties keep the lower channel: with L =
        // −0.5 and R = 0.3, L is the key.
        int loudest = 0;

        for (int ch = 1; ch < numChannels; ++ch)
            if (std::abs (channels[ch][i]) > std::abs (channels[loudest][i]))
                loudest = ch;

        const auto k = channels[loudest][i];

        if (block.eqIn)
        {
            key = sideEq (k);
            bandKeys.fill (key);
        }
        else
        {
            // peekBands evaluates each crossover section from its current memory without advancing
            // it; splitBands advances that memory afterwards with the actual input.
            bandKeys = filterBank.peekBands (loudest, k);
        }
    }

    detectors.process (bandKeys);

    std::array<MultibandFilterBank::Weights, numBands> weights;

    for (size_t b = 0; b < numBands; ++b)
    {
        const auto& d = detectors.detectors[b];
        // Wet takes the amount and dry the complement. In expand mode both are inverted: an amount
        // of 0.3 gives wet 0.7.
        weights[b] = block.expand ? MultibandFilterBank::Weights { 1.0f - d.amount, 1.0f - d.complement }
                                  : MultibandFilterBank::Weights { d.amount, d.complement };
    }

    // The input meter shows the key when it is external or side-EQ'd, and otherwise the channel
    // peaks with the noise included.
    const bool keyIsMetered = keyChannel != nullptr || block.eqIn;
    MultibandFilterBank::Frame x;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The same noise sample is added to every channel in a frame.
        x[(size_t) ch] = channels[ch][i] + noiseSample;
        inputPeak = std::max (inputPeak, std::abs (keyIsMetered ? key : x[(size_t) ch]));
    }

    std::array<MultibandFilterBank::Frame, numBands> bands;
    // The bands are split from x before shelve changes x in place, so the solo bands are the
    // unshelved crossover outputs.
    filterBank.splitBands (x, numChannels, bands);
    filterBank.shelve (x, numChannels, weights);

    // Listen only takes effect with an external key, which then replaces every main channel.
    const bool playKey = block.listen && keyChannel != nullptr;

    // Once Band 2's solo has settled, soloGains[1] is 1 and noSoloGain is 0, so the output is Band
    // 2's crossover output times outputFade.
    for (size_t ch = 0; ch < (size_t) numChannels; ++ch)
        channels[ch][i] = playKey ? key
                                  : outputFade * (soloGains[0] * bands[0][ch] + soloGains[1] * bands[1][ch] + soloGains[2] * bands[2][ch]
                                                  + soloGains[3] * bands[3][ch] + makeupGain * noSoloGain * x[ch]);

    // The multiply wraps modulo 2^32 in unsigned arithmetic. Since 1 and 16807 are both odd, the
    // seed stays odd and never reaches zero.
    noiseSeed = (std::int32_t) ((std::uint32_t) noiseSeed * 16807u);
    // Prepared here for the next frame; the noise fades out as noiseGain goes to 0.
    noiseSample = (float) noiseSeed * noiseScale * noiseGain;
}
