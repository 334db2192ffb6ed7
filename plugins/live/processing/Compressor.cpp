/*
 * Compresses a stereo or mono buffer in place with one gain shared by both channels, reading the
 * threshold, ratio, attack, release and makeup once per block. process steps through the samples:
 * every 64 samples (128 above 64 kHz) controlTick glides the makeup gain and lets the meter
 * minimum relax, and every fourth sample detectorStep turns the loudest squared sample of the
 * group into a target gain that currentGain ramps towards. startBlock must run before a block's
 * samples, because it sets the threshold, slope and floor that detectorStep reads. publishLevels
 * then hands the held peak and lowest gain to the meters.
 */
#include "Compressor.h"

#include "DynamicsParameters.h"

#include <framework/processor/ControlGlide.h>
#include <framework/processor/Log2Math.h>

#include <algorithm>
#include <cmath>

using Velmaren::controlGlide;
namespace Log2Math = Velmaren::Log2Math;

namespace
{
    constexpr float antiDenormal = 1e-20f;
    constexpr float peakReleaseMs = 5.0f;
    constexpr float peakScale = 2.781828f; // how far the decaying peak starts above the power it follows
    constexpr float minGainRelax = 0.9856f; // per control tick
} // namespace

Compressor::Compressor (juce::AudioProcessorValueTreeState& parameters)
    : raw { parameters.getRawParameterValue (ParameterIDs::threshold),
            parameters.getRawParameterValue (ParameterIDs::ratio),
            parameters.getRawParameterValue (ParameterIDs::attack),
            parameters.getRawParameterValue (ParameterIDs::release),
            parameters.getRawParameterValue (ParameterIDs::makeup) },
      inputMeterParam (Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::inputMeter)),
      reductionMeterParam (Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::reductionMeter))
{
}

void Compressor::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using DynamicsParameters::makeFloat;
    using Range = juce::NormalisableRange<float>;
    using Category = juce::AudioProcessorParameter::Category;

    layout.add (makeFloat (ParameterIDs::threshold, "Compressor Threshold", Range (-60.0f, 0.0f, 0.0f, 1.0f), 0.0f, "dB", 1),
                makeFloat (ParameterIDs::ratio, "Compressor Ratio", Range (1.0f, 10.0f, 0.01f, 0.45f), 3.0f, ":1", 1, false),
                makeFloat (ParameterIDs::attack, "Compressor Attack", Range (0.1f, 100.0f, 0.0f, 1.0f), 5.0f, "ms", 1),
                makeFloat (ParameterIDs::release, "Compressor Release", Range (5.0f, 500.0f, 0.0f, 1.0f), 15.0f, "ms", 0),
                makeFloat (ParameterIDs::makeup, "Compressor Makeup", Range (0.0f, 30.0f, 0.0f, 1.0f), 0.0f, "dB", 1),
                std::make_unique<Velmaren::AudioParameterMeter> (ParameterIDs::inputMeter, "Compressor Input Meter",
                                                                 Category::inputMeter),
                std::make_unique<Velmaren::AudioParameterMeter> (ParameterIDs::reductionMeter, "Compressor Reduction Meter",
                                                                 Category::compressorLimiterGainReductionMeter));
}

// From 64001 Hz upwards the control period doubles to 128 samples and the meter period to 2048.
// meterDecay is applied once per meter period, so at 44.1 kHz the input peak falls by 0.948 every
// 1024 samples, which is 20 dB per second. The counter restarts at 0, so the first sample
// processed gets both a control tick and a meter decay.
void Compressor::prepare (double newSampleRate, int)
{
    sampleRate = (int) newSampleRate;
    const bool highRate = sampleRate >= 64001;
    controlMask = highRate ? 127 : 63;
    counterMask = highRate ? 2047 : 1023;
    sampleCounter = 0;
    meterDecay = std::pow (10.0f, -1024.0f / (float) sampleRate);
    inputLevel.store (0.0f, std::memory_order_relaxed);
    reductionGain.store (0.0f, std::memory_order_relaxed);
}

Compressor::BlockValues Compressor::startBlock()
{
    const auto read = [] (const std::atomic<float>* value) { return value->load (std::memory_order_relaxed); };

    // Bypassed, the computer asks for no reduction and the floor holds the gain at unity.
    const auto threshold = bypassed ? 0.0f : read (raw.threshold);
    const auto ratio = bypassed ? 1.0f : read (raw.ratio);
    const auto makeup = bypassed ? 0.0f : read (raw.makeup);

    thresholdLog2 = threshold * Log2Math::unitsPerDecibel;
    // The slope is the share of the overshoot that is removed. Ratio 3 gives 0.667, so a peak 6 dB
    // over the threshold is cut by 4 dB; ratio 1 gives 0 and no reduction.
    slope = 1.0f - 1.0f / ratio;
    gainFloor = bypassed ? 1.0f : 0.0f;

    // The detector steps once every four samples, so it takes rate/4000 steps per millisecond. At
    // 44.1 kHz a 5 ms attack is 55.1 steps, which gives a coefficient of exp(−1/55.1) ≈ 0.982.
    const auto stepsPerMillisecond = (float) sampleRate * 0.00025f;
    const auto coefficientFor = [stepsPerMillisecond] (float milliseconds) {
        return std::exp (-1.0f / (stepsPerMillisecond * milliseconds));
    };

    return { coefficientFor (peakReleaseMs), coefficientFor (read (raw.attack)), coefficientFor (read (raw.release)),
             bypassed ? 1.0f : std::pow (10.0f, 0.05f * makeup) };
}

// Runs once per control period. minGain moves 1.44% of its distance to 1 on each tick, so the
// reduction meter falls back after the gain recovers. The input peak decays only on the tick where
// the meter counter is 0.
void Compressor::controlTick (float makeupTarget) noexcept
{
    makeupGain = controlGlide (makeupGain, makeupTarget);
    minGain = minGainRelax * minGain + (1.0f - minGainRelax);

    if (sampleCounter == 0)
        inputPeak = inputPeak * meterDecay + antiDenormal;
}

void Compressor::detectorStep (float blockPower, const BlockValues& block) noexcept
{
    // The detected power follows a rise at once; after a fall it holds until the
    // decaying peak comes down to it, then decays with it.
    peakPower = std::max (peakScale * blockPower, block.peakRelease * peakPower);
    heldPower = std::min (peakPower, std::max (blockPower, heldPower));

    // Half the log2 of a power is the log2 of its amplitude, so the overshoot above the threshold
    // times the slope is the reduction in log2 units. The negated test also catches NaN, which is
    // replaced by the tiny floor.
    auto wanted = (0.5f * Log2Math::fastLog2 (heldPower) - thresholdLog2) * slope;

    if (! (wanted > antiDenormal))
        wanted = antiDenormal;

    const auto coeff = reductionLog2 < wanted ? block.attackCoeff : block.releaseCoeff;
    reductionLog2 = wanted * (1.0f - coeff) + coeff * reductionLog2;

    // A reduction of 1 log2 unit gives a gain of 0.5, about −6 dB. When bypassed, a gainFloor of 1
    // pins the target at unity.
    const auto target = std::max (gainFloor, Log2Math::fastExp2Neg (reductionLog2));
    minGain = std::min (target, minGain);
    gainStep = (target - currentGain) * 0.25f; // reached in four samples
}

void Compressor::publishLevels()
{
    inputLevel.store (inputPeak, std::memory_order_relaxed);
    reductionGain.store (minGain, std::memory_order_relaxed);
    inputMeterParam->setValue (juce::jlimit (0.0f, 1.0f, inputPeak));
    reductionMeterParam->setValue (1.0f - minGain);
}

// Zeroes currentGain and makeupGain, so after a reset the output rises from silence as the gain
// ramps in and the makeup glides up. prepare then restores the rate-dependent values at the stored
// rate.
void Compressor::reset()
{
    inputPeak = reductionLog2 = heldPower = peakPower = 0.0f;
    currentGain = gainStep = minGain = makeupGain = gainFloor = 0.0f;
    thresholdLog2 = slope = 0.0f;
    prepare (sampleRate, 0);
}

void Compressor::process (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() == 0)
        return;

    const auto block = startBlock();

    // Any layout but stereo is treated as mono: channel 0 alone.
    const bool stereo = buffer.getNumChannels() == 2;
    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : left;

    // The four-sample groups restart with every block.
    auto blockPower = antiDenormal;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        if ((sampleCounter & controlMask) == 0)
            controlTick (block.makeupTarget);

        const auto l = left[i], r = right[i];
        inputPeak = std::max ({ inputPeak, std::abs (l), std::abs (r) }); // a NaN sample is passed over
        // The held power comes first so that a NaN sample leaves the detector unharmed.
        blockPower = std::max (blockPower, std::max (l * l, r * r));

        // At i = 0 the detector sees sample 0 alone, then at i = 4 samples 1 to 4, and so on. The
        // step it sets takes effect from this same sample.
        if ((i & 3) == 0)
        {
            detectorStep (blockPower, block);
            blockPower = antiDenormal;
        }

        currentGain += gainStep;
        const auto gain = currentGain * makeupGain;
        left[i] = l * gain;

        if (stereo)
            right[i] = r * gain;

        sampleCounter = (sampleCounter + 1) & counterMask;
    }

    publishLevels();
}
