/*
 * Builds and runs the console's two filters in series, high-pass then low-pass. At the start of
 * each block the parameters are turned into pot targets, and the buffer is then processed in
 * stretches between control ticks. At each tick the pots, the high-pass Q and the bypass
 * cross-fades glide one step. A section's coefficients are redesigned from its pot's resistance
 * only on ticks its recompute countdown allows, and any pot move restarts that countdown. prepare
 * sets up the clock and the sections for the sample rate and must run before process.
 */
#include "Filters.h"

#include <framework/parameters/AudioParameter.h>

namespace
{
    /** The −3 dB points the frequency pots reach, high-pass then low-pass. */
    const ConsoleModel::FrequencyTable frequencyTables[2] = {
        { 25.0f, 28.5f, 44.8f, 75.1f, 126.0f, 211.7f, 357.0f, 605.4f, 1035.5f, 1800.9f, 3231.6f },
        { 169.9f, 194.4f, 304.5f, 509.2f, 853.6f, 1430.0f, 2410.0f, 4060.0f, 6835.0f, 11378.0f, 18476.0f },
    };

    constexpr float seriesOhms = 390.0f;

    // The high-pass keeps twice its Q: 1 without the bump, 1.5 with it.
    constexpr double doubledQ = 2.0, doubledQWithBump = 3.0;

    // The range spans the table's first to last frequency in 1 Hz steps, with a skew of 0.4 that
    // gives more of the control's travel to the low frequencies.
    std::unique_ptr<Velmaren::AudioParameterFloat> makeFrequency (const char* id, const char* name, Filters::Filter filter,
                                                                  float defaultValue)
    {
        const auto& table = frequencyTables[filter];
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, "Hz", juce::NormalisableRange<float> (table.front(), table.back(), 1.0f, 0.4f),
                                                                defaultValue, std::make_unique<Velmaren::FrequencyTextConverter> (true));
    }

    /** 100 nF; the numerator carries a gain of 2, which the output stage takes out. */
    void designHighPass (Velmaren::SmoothedFilterDouble& section, float resistance)
    {
        // The time constant is the resistance times 100 nF, so 1/(R C) is the corner in radians
        // per second; k is that corner prewarped for the sample period.
        const auto k = ConsoleModel::prewarp (1.0 / (double) (resistance * 1e-7f), section.samplePeriod);
        const auto k2 = k * k;
        // Because q holds twice Q, d = 2k/q equals k/Q, the damping term of the denominator k² +
        // k/Q + 1; n normalises by that denominator. Example: q = 2 gives d = k, which is Q = 1.
        const auto d = 2.0 * k / section.q;
        const auto n = 1.0 / (d + k2 + 1.0);

        // The numerator is 2·[1, −2, 1], a high-pass with doubled gain that the 0.5 stage in
        // process halves again; c1 and c2 are the denominator's terms negated.
        section.b0 = 2.0 * n;
        section.b1 = -4.0 * n;
        section.b2 = 2.0 * n;
        section.c1 = -(2.0 * k2 - 2.0) * n;
        section.c2 = -((k2 + 1.0) - d) * n;
    }

    /** About 23.7 nF, Q = 0.98952848. */
    void designLowPass (Velmaren::SmoothedFilterDouble& section, float resistance)
    {
        // The same corner calculation with about 23.7 nF; the fixed divisor below is twice the Q
        // given above, so d is again k/Q.
        const auto k = ConsoleModel::prewarp (1.0 / ((double) resistance * 2.3748683298737e-8), section.samplePeriod);
        const auto k2 = k * k;
        const auto d = 2.0 * k / 1.9790569520066668;
        const auto n = 1.0 / (d + k2 + 1.0);

        // The numerator is k²·[1, 2, 1], which gives unity gain at DC: both sums come to 4k²·n.
        section.b0 = k2 * n;
        section.b1 = 2.0 * k2 * n;
        section.b2 = k2 * n;
        section.c1 = -(2.0 * k2 - 2.0) * n;
        section.c2 = -((k2 + 1.0) - d) * n;
    }

    /** Moves the pot to a frequency's position; a move restarts the redesigns. */
    void setPotTarget (Velmaren::SmoothedFilterDouble& section, ConsoleModel::RecomputeCountdown& countdown, Filters::Filter filter,
                       float frequency)
    {
        // Frequencies beyond either end of the table are held at position 0 or 1.
        const auto position = std::clamp (Filters::frequencyToPosition (filter, frequency), 0.0f, 1.0f);

        // Comparing first means an unchanged parameter does not restart the countdown on every
        // block.
        if (position != section.frequencyTarget)
        {
            section.frequencyTarget = position;
            countdown.restart();
        }
    }
} // namespace

Filters::Filters (juce::AudioProcessorValueTreeState& parameters)
    : highPassFrequencyValue (parameters.getRawParameterValue (ParameterIDs::highPassFrequency)),
      bumpValue (parameters.getRawParameterValue (ParameterIDs::highPassBump)),
      lowPassFrequencyValue (parameters.getRawParameterValue (ParameterIDs::lowPassFrequency))
{
}

void Filters::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    // Both open by default: the high-pass at its lowest, the low-pass at its highest.
    layout.add (makeFrequency (ParameterIDs::highPassFrequency, "High-Pass Filter Frequency", highPass, frequencyTables[highPass].front()),
                std::make_unique<Velmaren::AudioParameterBool> (ParameterIDs::highPassBump, "High-Pass Filter Bump", false, "On", "Off"),
                makeFrequency (ParameterIDs::lowPassFrequency, "Low-Pass Filter Frequency", lowPass, frequencyTables[lowPass].back()));
}

float Filters::frequencyToPosition (int filter, float frequency)
{
    return ConsoleModel::positionOf (frequencyTables[filter], frequency);
}

void Filters::prepare (double sampleRate, int)
{
    clock.prepare (sampleRate);

    // Both pots start at the open end and both filters fully dry.
    ConsoleModel::resetSection (highPassSection, 0.0, sampleRate);
    // q is set along with its target, so the high-pass starts without the bump and with no Q glide
    // pending.
    highPassSection.qTarget = highPassSection.q = doubledQ;
    ConsoleModel::resetSection (lowPassSection, 1.0, sampleRate);
    highPassCountdown.reset();
    lowPassCountdown.reset();
}

void Filters::readParameters()
{
    setPotTarget (highPassSection, highPassCountdown, highPass, highPassFrequencyValue->load (std::memory_order_relaxed));
    // The bump reaches the coefficients through the regular redesigns, following its glide.
    highPassSection.qTarget = bumpValue->load (std::memory_order_relaxed) > 0.5f ? doubledQWithBump : doubledQ;
    // The cross-fade targets follow bypassed, which the processor sets before each call to
    // process.
    ConsoleModel::setCrossFadeTargets (highPassSection, bypassed);

    setPotTarget (lowPassSection, lowPassCountdown, lowPass, lowPassFrequencyValue->load (std::memory_order_relaxed));
    ConsoleModel::setCrossFadeTargets (lowPassSection, bypassed);
}

void Filters::controlTick()
{
    ConsoleModel::glidePotAndCrossFade (highPassSection);
    // q glides at control rate toward 2 or 3, as the pot does, but the coefficients only see it at
    // a redesign.
    highPassSection.q = ConsoleModel::glide (highPassSection.q, highPassSection.qTarget);

    // A redesign uses the gliding position and not the target, so the cutoff sweeps instead of
    // jumping.
    if (highPassCountdown.tick())
        designHighPass (highPassSection, ConsoleModel::potResistance (highPassSection.frequency, seriesOhms));

    ConsoleModel::glidePotAndCrossFade (lowPassSection);

    if (lowPassCountdown.tick())
        designLowPass (lowPassSection, ConsoleModel::potResistance (lowPassSection.frequency, seriesOhms));
}

void Filters::process (juce::AudioBuffer<float>& buffer)
{
    readParameters();

    const int numSamples = buffer.getNumSamples();
    // The high-pass's numerator carries a gain of 2, which its stage takes out.
    const std::array<ConsoleModel::Stage, 2> stages { { { &highPassSection, 0.5 }, { &lowPassSection } } };

    // Example: a 512-sample block whose next tick is 40 samples away runs 40 samples, ticks, and
    // then continues in stretches up to each following tick until the block ends. An empty buffer
    // skips the loop.
    for (int start = 0; start < numSamples;)
    {
        // A tick falling at the start of a stretch is handled before that stretch's first sample,
        // so new coefficients apply from that sample on.
        if (clock.isAtTick())
            controlTick();

        // Between ticks nothing but the signal changes.
        const int stretch = std::min (numSamples - start, clock.samplesToNextTick());

        // The stages run in array order over the stretch, so the high-pass output feeds the
        // low-pass.
        ConsoleModel::filterStretch (stages, buffer, start, stretch);

        clock.advance (stretch);
        start += stretch;
    }
}
