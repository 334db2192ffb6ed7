/*
 * Runs a gate and an expander side by side on one shared peak detector and mixes their
 * attenuations according to the mode switch. process counts samples: every controlMask+1 samples
 * it rereads the parameters into ControlValues and glides the mode and bypass weights, and on each
 * wrap of the counter it also writes the meters. For each sample, nextGain turns the louder
 * channel's peak into a distance below the threshold in log2 units, and both modes turn that
 * distance into an attenuation. Their weighted sum becomes a linear gain, applied through the
 * wet/dry bypass mix. prepare sets the rate-dependent masks and clears all state.
 */
#include "Gate.h"

#include "DynamicsParameters.h"

#include <framework/processor/ControlGlide.h>
#include <framework/processor/Log2Math.h>

#include <algorithm>
#include <cmath>

using Velmaren::controlGlide;
namespace Log2Math = Velmaren::Log2Math;

namespace
{
    constexpr float peakReleaseMs = 20.0f;
    // Added to decaying states so that they never become subnormal.
    constexpr float antiDenormal = 1e-20f;
    constexpr float minimumKneeLog2 = 0.01660964f; // 0.1 dB

    /** exp (-1 / samples): the one-pole coefficient of a time constant. */
    float coefficientFor (float samples)
    {
        // The 1e-24 keeps a zero-length time from dividing by zero. Example: a 1 ms attack at 48
        // kHz is 48 samples, which gives exp(-1/48) ≈ 0.979.
        return std::exp (-1.0f / (samples + 1e-24f));
    }

} // namespace

Gate::Gate (juce::AudioProcessorValueTreeState& parameters)
    : inputMeterParam (Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::inputMeter)),
      reductionMeterParam (Velmaren::AudioParameterMeter::find (parameters, ParameterIDs::reductionMeter)),
      raw { parameters.getRawParameterValue (ParameterIDs::threshold),
            parameters.getRawParameterValue (ParameterIDs::hold),
            parameters.getRawParameterValue (ParameterIDs::hysteresis),
            parameters.getRawParameterValue (ParameterIDs::expanderMode),
            parameters.getRawParameterValue (ParameterIDs::ratio),
            parameters.getRawParameterValue (ParameterIDs::knee),
            parameters.getRawParameterValue (ParameterIDs::depth),
            parameters.getRawParameterValue (ParameterIDs::attack),
            parameters.getRawParameterValue (ParameterIDs::release) }
{
}

void Gate::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using DynamicsParameters::makeFloat;
    using Range = juce::NormalisableRange<float>;
    using Category = juce::AudioProcessorParameter::Category;

    layout.add (makeFloat (ParameterIDs::threshold, "Gate Threshold", Range (-60.0f, 0.0f), 0.0f, "dB", 1),
                makeFloat (ParameterIDs::hold, "Gate Hold", Range (10.0f, 1500.0f), 50.0f, "ms", 0),
                makeFloat (ParameterIDs::hysteresis, "Gate Hysteresis", Range (0.0f, 12.0f), 4.0f, "dB", 1),
                std::make_unique<Velmaren::AudioParameterBool> (ParameterIDs::expanderMode, "Gate Expander Mode", false),
                makeFloat (ParameterIDs::ratio, "Gate Ratio", Range (1.0f, 6.0f), 2.0f, ":1", 1, false),
                makeFloat (ParameterIDs::knee, "Gate Knee", Range (0.0f, 20.0f), 3.0f, "", 1),
                makeFloat (ParameterIDs::depth, "Gate Depth", Range (0.0f, 60.0f), 12.0f, "dB", 1),
                makeFloat (ParameterIDs::attack, "Gate Attack", Range (0.2f, 10.0f), 1.0f, "ms", 1),
                makeFloat (ParameterIDs::release, "Gate Release", Range (2.0f, 1500.0f), 100.0f, "ms", 0),
                std::make_unique<Velmaren::AudioParameterMeter> (ParameterIDs::inputMeter, "Gate Input Meter", Category::inputMeter),
                std::make_unique<Velmaren::AudioParameterMeter> (ParameterIDs::reductionMeter, "Gate Reduction Meter",
                                                                 Category::expanderGateGainReductionMeter));
}

void Gate::prepare (double newSampleRate, int)
{
    sampleRate = (int) newSampleRate;
    // From 64001 Hz up, both counter lengths double, which keeps the control and meter periods
    // close in milliseconds.
    const bool highRate = sampleRate >= 64001;
    counterMask = highRate ? 2047 : 1023;
    controlMask = highRate ? 127 : 63;
    // This is the amplitude factor per meter write. Below 64001 Hz the writes come every 1024
    // samples, so the meter falls 20 dB per second; at higher rates they come every 2048 samples,
    // and the fall is 10 dB per second.
    meterDecay = std::pow (10.0f, -1024.0f / (float) sampleRate);

    control = {};
    gate = {};
    expander = {};
    peakPower = currentGain = 0.0f;
    expanderWeight = gateWeight = 0.0f;
    wetWeight = dryWeight = 0.0f;
    sampleCounter = 0;
    inputPeak = 0.0f;
}

void Gate::updateControlValues()
{
    const auto fs = (float) sampleRate;
    const auto samplesOf = [fs] (const std::atomic<float>* milliseconds) {
        // Converts milliseconds to samples: 100 ms at 48 kHz is 4800 samples.
        return milliseconds->load (std::memory_order_relaxed) * 0.001f * fs;
    };
    const auto decibels = [] (const std::atomic<float>* value) {
        return value->load (std::memory_order_relaxed) * Log2Math::unitsPerDecibel;
    };

    control.attackCoeff = coefficientFor (samplesOf (raw.attack));
    control.attackComplement = 1.0f - control.attackCoeff;

    const auto releaseSamples = samplesOf (raw.release);
    control.releaseCoeff = coefficientFor (releaseSamples);
    control.releaseComplement = 1.0f - control.releaseCoeff;
    // The detector's peak falls with a fixed 20 ms time constant, whatever the gate's own times
    // are.
    control.peakCoeff = coefficientFor (peakReleaseMs * 0.001f * fs);

    // After closing, the hold envelope starts this far above the depth and falls by the
    // release coefficient, crossing the depth after about the hold time.
    const auto holdSamples = samplesOf (raw.hold);
    // Example at 48 kHz: a 50 ms hold (2400 samples) and a 100 ms release (4800 samples) give
    // exp(2400 / 4848) ≈ 1.64. The 0.02·hold term makes the factor slightly smaller for long
    // holds.
    control.holdFactor = std::exp (holdSamples / (0.02f * holdSamples + 1e-24f + releaseSamples));

    control.thresholdLog2 = decibels (raw.threshold);
    control.hysteresisLog2 = decibels (raw.hysteresis);

    // Both bypass weights glide toward their targets at control rate, so bypassing cross-fades.
    wetWeight = controlGlide (wetWeight, bypassed ? 0.0f : 1.0f);
    dryWeight = controlGlide (dryWeight, bypassed ? 1.0f : 0.0f);

    control.depthLog2 = decibels (raw.depth);
    control.ratioMinusOne = raw.ratio->load (std::memory_order_relaxed) - 1.0f;

    // Knees at or under 0.1 dB are raised to the 0.1 dB floor, so kneeFactor below never divides
    // by zero.
    if (raw.knee->load (std::memory_order_relaxed) > 0.1f)
        control.kneeLog2 = decibels (raw.knee);
    else
        control.kneeLog2 = minimumKneeLog2;

    // Chosen so that the quadratic knee meets the ratio line with the same value and slope at
    // below = kneeLog2: (r−1)/(4k)·(2k)² = (r−1)·k.
    control.kneeFactor = control.ratioMinusOne / (4.0f * control.kneeLog2);

    const auto mode = raw.expanderMode->load (std::memory_order_relaxed);
    // The mode value is 0 or 1, so the two weights glide in opposite directions and cross-fade the
    // modes.
    expanderWeight = controlGlide (expanderWeight, mode);
    gateWeight = controlGlide (gateWeight, (int) mode == 0 ? 1.0f : 0.0f);
}

float Gate::GateMode::nextAttenuation (float below, const ControlValues& c) noexcept
{
    // Only a threshold below full scale can open the gate.
    const auto candidate = below < 0.0f && c.thresholdLog2 < 0.0f ? c.depthLog2 : gateTarget;
    // gateTarget is depthLog2 while the signal is above the threshold (open) and 0 once it is more
    // than the hysteresis below it (closed); inside the hysteresis band it keeps its last value.
    gateTarget = below <= c.hysteresisLog2 ? candidate : 0.0f;

    // While the gate is open, holdState sits at holdFactor times the depth, which is above the
    // depth; after closing it decays by the release coefficient on each sample.
    holdState = std::max (c.holdFactor * gateTarget, holdState * c.releaseCoeff + antiDenormal);
    // openLevel is the depth while the gate is open. After closing it stays there until holdState
    // falls under the depth and then follows holdState down, which gives the hold followed by the
    // release.
    openLevel = std::min (c.depthLog2, std::min (holdState, std::max (gateTarget, openLevel)));
    // One-pole smoothing with the attack coefficient toward depth − openLevel, so the attenuation
    // is 0 when open and the full depth when closed.
    gateAttenuation = (c.depthLog2 - openLevel) * c.attackComplement + gateAttenuation * c.attackCoeff + antiDenormal;
    return gateAttenuation;
}

float Gate::ExpanderMode::nextAttenuation (float below, const ControlValues& c) noexcept
{
    // The quadratic knee and the straight line meet at below = kneeLog2.
    const auto intoKnee = std::max (below + c.kneeLog2, 0.0f);
    // When below < −kneeLog2 (well above the threshold) the result is 0. Between −kneeLog2 and
    // kneeLog2 the quadratic is the smaller term; beyond that the line (r−1)·below is.
    const auto wanted = std::min (c.kneeFactor * (intoKnee * intoKnee), c.ratioMinusOne * std::max (below, c.kneeLog2));

    // Smoothed by the attack coefficient and capped at the depth.
    expanderAttenuation = std::min (c.depthLog2, c.attackCoeff * expanderAttenuation + c.attackComplement * wanted + antiDenormal);

    // Falls with the attack at once, rises with the release.
    expanderRelease = std::min (expanderAttenuation,
                                c.releaseComplement * expanderAttenuation + c.releaseCoeff * expanderRelease + antiDenormal);
    return expanderRelease;
}

float Gate::nextGain (float left, float right) noexcept
{
    // The decayed peak comes first so that a NaN sample leaves the detector unharmed.
    peakPower = std::max (peakPower * control.peakCoeff + antiDenormal, std::max (left * left, right * right));
    // Half the log2 of the power is the log2 of the peak amplitude, so below is positive when the
    // peak is under the threshold. Example: a −30 dB threshold and a −40 dB peak give below = 10
    // dB in log2 units.
    const auto below = control.thresholdLog2 - 0.5f * Log2Math::fastLog2 (peakPower);

    const auto attenuation = gate.nextAttenuation (below, control) * gateWeight
                             + expander.nextAttenuation (below, control) * expanderWeight;
    // Turns the weighted log2 attenuation back into a linear gain.
    return Log2Math::fastExp2Neg (attenuation);
}

void Gate::writeMeters()
{
    inputMeterParam->setValue (inputPeak);
    reductionMeterParam->setValue (currentGain); // the previous sample's gain
    // The held peak decays only here, once per meter write, by meterDecay.
    inputPeak = inputPeak * meterDecay + antiDenormal;
}

void Gate::process (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() == 0)
        return;

    // Any layout but stereo is treated as mono: channel 0 alone.
    const bool stereo = buffer.getNumChannels() == 2;
    auto* left = buffer.getWritePointer (0);
    auto* right = stereo ? buffer.getWritePointer (1) : left;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The counter wraps at counterMask and keeps running from block to block. Since
        // controlMask+1 divides counterMask+1, a wrap to 0 always falls on a control update, which
        // is where the meters are written.
        sampleCounter = (sampleCounter + 1) & counterMask;

        if ((sampleCounter & controlMask) == 0)
        {
            updateControlValues();

            if (sampleCounter == 0)
                writeMeters();
        }

        const auto l = left[i], r = right[i];
        inputPeak = std::max ({ inputPeak, std::abs (l), std::abs (r) }); // a NaN sample is passed over
        currentGain = nextGain (l, r);

        // One gain from the shared detector is applied to both channels, which keeps the stereo
        // image.
        left[i] = l * dryWeight + l * currentGain * wetWeight;

        // In mono, right points at left, and writing it as well would apply the gain twice.
        if (stereo)
            right[i] = r * dryWeight + r * currentGain * wetWeight;
    }
}
