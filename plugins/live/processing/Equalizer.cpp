/*
 * Models a four-band console equaliser whose filters are built from pot positions rather than from
 * dB and Hz directly. Once per block readParameters turns each band's frequency and gain into
 * positions from 0 to 1 and restarts that band's countdown when either has changed. At each
 * control tick the positions glide, and a band whose countdown fires is redesigned as a bell or a
 * first-order shelf from the glided values. Between ticks ConsoleModel::filterStretch runs the
 * buffer through the four sections with fixed coefficients.
 */
#include "Equalizer.h"

#include <framework/parameters/AudioParameter.h>

namespace
{
    enum class Shelf { none, high, low };

    /** One band of the console: what its pots reach and the parts of its circuit. */
    struct Band
    {
        const char* word;
        // Eleven settings from lowest to highest; the first and last bound the parameter's range
        // and the sixth is its default.
        ConsoleModel::FrequencyTable frequencies;
        float maxGain;                    // dB, the bell's gain at the gain pot's ends
        double bellCapacitance;           // F
        double dampingSlope, dampingBase; // the bell's damping terms: base − wiper × slope
        Shelf shelf;                      // what the band is when its bell switch is off
    };

    // Index 0 is the highest band; only the outer two bands can turn into shelves.
    const Band console[Equalizer::numBands] = {
        { "Hi", { 780.0f, 890.0f, 1365.0f, 2190.0f, 3420.0f, 5180.0f, 7400.0f, 10000.0f, 12700.0f, 15120.0f, 17050.0f },
          13.8f, 2.7e-9, 1.4401645843175306, 1.7873471254275393, Shelf::high },
        { "Hi-Mid", { 370.0f, 422.0f, 648.0f, 1035.0f, 1620.0f, 2445.0f, 3520.0f, 4750.0f, 6030.0f, 7180.0f, 8090.0f },
          14.0f, 5.6e-9, 1.4638501675909759, 1.8054151795503883, Shelf::none },
        { "Low-Mid", { 186.0f, 212.0f, 326.0f, 523.0f, 820.0f, 1235.0f, 1770.0f, 2400.0f, 3040.0f, 3620.0f, 4080.0f },
          13.0f, 1.2e-8, 1.3540064154463092, 1.723280884382403, Shelf::none },
        { "Low", { 40.5f, 46.2f, 70.0f, 113.0f, 177.5f, 268.0f, 385.0f, 521.0f, 660.0f, 785.0f, 885.0f },
          12.8f, 5.6e-8, 1.3363062031901174, 1.7104719436516727, Shelf::low },
    };

    constexpr float seriesOhms = 2400.0f;

    bool isOn (const std::atomic<float>* rawValue)
    {
        // Anything above the midpoint of the stored value counts as on.
        return rawValue->load (std::memory_order_relaxed) > 0.5f;
    }

    /** The gain pot's position: the central ±4 dB take 0.05 of the travel per dB, the
        rest of each half spreads linearly out to the band's maximum. */
    float gainToPosition (float decibels, float maxGain)
    {
        float position;

        // With maxGain 13.8 the ends map to 0 and 1, while −4, 0 and +4 dB map to 0.3, 0.5 and
        // 0.7; +2 dB gives 0.6 and −8 dB gives (5.8 / 9.8) × 0.3 ≈ 0.178.
        if (decibels <= -4.0f)
            position = ((decibels + maxGain) / (maxGain - 4.0f)) * 0.3f;
        else if (decibels <= 0.0f)
            position = (decibels + 4.0f) * 0.25f * 0.2f + 0.3f;
        else if (decibels <= 4.0f)
            position = decibels * 0.25f * 0.2f + 0.5f;
        else
            position = ((decibels - 4.0f) / (maxGain - 4.0f)) * 0.3f + 0.7f;

        // Settings past ±maxGain would leave the travel, so they are held at its ends.
        return std::clamp (position, 0.0f, 1.0f);
    }

    /** The zero and pole damping move apart as the wiper leaves the middle, so the gain
        at the centre is their ratio. */
    void designBell (Velmaren::SmoothedFilterDouble& section, const Band& band, float resistance, float wiper)
    {
        // The corner comes from the pot resistance, the band's capacitor and its damping slope,
        // prewarped to the section's sample period.
        const auto k = ConsoleModel::prewarp (1.0 / ((double) resistance * band.bellCapacitance * band.dampingSlope),
                                              section.samplePeriod);
        // At wiper 0.5 both dampings equal base − 0.5 × slope and the bell is flat; at full boost
        // the wiper is 0.01, and for the Hi band the zero damping is about 1.773 against a pole
        // damping of about 0.362, a ratio near 4.9, which is 13.8 dB, the band's maxGain.
        const auto zeroDamping = band.dampingBase - wiper * band.dampingSlope;
        const auto poleDamping = ((double) wiper - 1.0) * band.dampingSlope + band.dampingBase;
        const auto k2 = k * k;
        const auto a0 = (k2 + 1.0) + 2.0 * poleDamping * k;

        section.b0 = ((k2 + 1.0) + 2.0 * zeroDamping * k) / a0;
        section.b1 = (2.0 * k2 - 2.0) / a0;
        section.b2 = ((k2 + 1.0) - 2.0 * zeroDamping * k) / a0;
        section.c1 = -(2.0 * k2 - 2.0) / a0;
        section.c2 = -((k2 + 1.0) - 2.0 * poleDamping * k) / a0;
    }

    /** Gain 1 at 0 Hz rising to (1 − wiper) / wiper at high frequencies. */
    void designHighShelf (Velmaren::SmoothedFilterDouble& section, float resistance, float wiper)
    {
        const auto k = ConsoleModel::prewarp (1.0 / (double) (resistance * 1.12e-8f), section.samplePeriod);
        const double s = wiper;

        // At wiper 0.5 the high-frequency gain (1 − 0.5) / 0.5 is 1, so the pot's centre is flat;
        // at the boost end wiper 0.11 gives 0.89 / 0.11 ≈ 8.1, about 18 dB.
        section.b0 = (1.0 + k - s) / (k + s);
        section.b1 = (k + s - 1.0) / (k + s);
        section.b2 = 0.0;
        section.c1 = (s - k) / (k + s);
        section.c2 = 0.0;
    }

    /** Gain (1 − wiper) / wiper at 0 Hz falling to 1 at high frequencies. */
    void designLowShelf (Velmaren::SmoothedFilterDouble& section, float resistance, float wiper)
    {
        const auto k = ConsoleModel::prewarp (2.0 / (double) (resistance * 5.6e-8f), section.samplePeriod);
        const double s = wiper;
        const auto a0 = 1.0 + s * k;

        // The same wiper rule as the high shelf, with the gain change below the corner instead of
        // above it; wiper 0.5 is again flat.
        section.b0 = (1.0 + (1.0 - s) * k) / a0;
        section.b1 = ((1.0 - s) * k - 1.0) / a0;
        section.b2 = 0.0;
        section.c1 = (1.0 - s * k) / a0;
        section.c2 = 0.0;
    }
} // namespace

// Keeps the tree's raw value pointers so the audio thread reads the current settings without
// lookups.
Equalizer::Equalizer (juce::AudioProcessorValueTreeState& parameters)
{
    for (int band = 0; band < numBands; ++band)
    {
        frequencyValues[(size_t) band] = parameters.getRawParameterValue (ParameterIDs::bandFrequency[band]);
        gainValues[(size_t) band] = parameters.getRawParameterValue (ParameterIDs::bandGain[band]);
    }

    loBellValue = parameters.getRawParameterValue (ParameterIDs::loBell);
    hiBellValue = parameters.getRawParameterValue (ParameterIDs::hiBell);
}

void Equalizer::createParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    for (int index = 0; index < numBands; ++index)
    {
        const auto& band = console[index];
        const auto name = juce::String ("EQ ") + band.word + " Band ";
        const juce::NormalisableRange<float> frequencyRange (band.frequencies.front(), band.frequencies.back(), 0.0f,
                                                             ConsoleModel::skewForMiddlePoint (band.frequencies));

        // The gain default of 0 dB maps to the pot's centre, position 0.5.
        layout.add (std::make_unique<Velmaren::AudioParameterFloat> (ParameterIDs::bandFrequency[index], name + "Frequency", "Hz",
                                                                     frequencyRange, band.frequencies[5],
                                                                     std::make_unique<Velmaren::FrequencyTextConverter> (true)),
                    std::make_unique<Velmaren::AudioParameterFloat> (ParameterIDs::bandGain[index], name + "Gain", "dB",
                                                                     juce::NormalisableRange<float> (-band.maxGain, band.maxGain),
                                                                     0.0f, std::make_unique<Velmaren::UnitTextConverter> ("dB", 1)));
    }

    layout.add (std::make_unique<Velmaren::AudioParameterBool> (ParameterIDs::loBell, "EQ Low Band Bell/Shelf Mode", false, "On", "Off"),
                std::make_unique<Velmaren::AudioParameterBool> (ParameterIDs::hiBell, "EQ Hi Band Bell/Shelf Mode", false, "On", "Off"));
}

float Equalizer::frequencyToPosition (int band, float frequency)
{
    // readParameters clamps this result to 0 to 1 before it is used as a target.
    return ConsoleModel::positionOf (console[band].frequencies, frequency);
}

void Equalizer::prepare (double sampleRate, int)
{
    clock.prepare (sampleRate);

    // The gain pots start fully down and the bands fully dry: the first block fades
    // from the input into the equalised signal.
    for (int band = 0; band < numBands; ++band)
    {
        ConsoleModel::resetSection (bands[(size_t) band], 0.5, sampleRate);
        recomputeCountdown[(size_t) band].reset();
    }
}

void Equalizer::readParameters()
{
    for (int index = 0; index < numBands; ++index)
    {
        auto& section = bands[(size_t) index];
        const auto frequency = std::clamp (frequencyToPosition (index, frequencyValues[(size_t) index]->load (std::memory_order_relaxed)),
                                           0.0f, 1.0f);
        const auto gain = gainToPosition (gainValues[(size_t) index]->load (std::memory_order_relaxed), console[index].maxGain);

        // Only a change in either position restarts the countdown, so a held setting causes no
        // redesigns; the cross-fade targets are set every block regardless.
        if (gain != section.gainTarget || frequency != section.frequencyTarget)
        {
            section.gainTarget = gain;
            section.frequencyTarget = frequency;
            recomputeCountdown[(size_t) index].restart();
        }

        ConsoleModel::setCrossFadeTargets (section, bypassed);
    }
}

void Equalizer::controlTick()
{
    for (int band = 0; band < numBands; ++band)
    {
        auto& section = bands[(size_t) band];
        // Pot and gain glide before the countdown is checked, so a redesign uses this tick's
        // glided values.
        ConsoleModel::glidePotAndCrossFade (section);
        section.gain = ConsoleModel::glide (section.gain, section.gainTarget);

        if (recomputeCountdown[(size_t) band].tick())
            design (band);
    }
}

void Equalizer::design (int index)
{
    auto& section = bands[(size_t) index];
    const auto& band = console[index];
    const auto resistance = ConsoleModel::potResistance (section.frequency, seriesOhms);
    // The bell's wiper spans 0.01 to 0.99 and the shelves' 0.11 to 0.89; at the centre, gain 0.5
    // gives wiper 0.5 in both, the flat setting.
    const auto gainTravel = (float) (1.0 - section.gain); // 0 at full boost

    // The switches are read here: a mode change takes effect at the next redesign.
    const bool bell = band.shelf == Shelf::none || isOn (band.shelf == Shelf::high ? hiBellValue : loBellValue);

    if (bell)
        designBell (section, band, resistance, gainTravel * 0.98f + 0.01f);
    else if (band.shelf == Shelf::high)
        designHighShelf (section, resistance, gainTravel * 0.78f + 0.11f);
    else
        designLowShelf (section, resistance, gainTravel * 0.78f + 0.11f);
}

void Equalizer::process (juce::AudioBuffer<float>& buffer)
{
    readParameters();

    const int numSamples = buffer.getNumSamples();
    // One stage per band, each pointing at that band's section.
    const std::array<ConsoleModel::Stage, numBands> stages { { { &bands[0] }, { &bands[1] }, { &bands[2] }, { &bands[3] } } };

    for (int start = 0; start < numSamples;)
    {
        // The clock is a member, so the tick spacing carries across blocks rather than restarting
        // at each block's start; an empty block runs no tick.
        if (clock.isAtTick())
            controlTick();

        // Between ticks nothing but the signal changes.
        const int stretch = std::min (numSamples - start, clock.samplesToNextTick());

        ConsoleModel::filterStretch (stages, buffer, start, stretch);

        clock.advance (stretch);
        start += stretch;
    }
}
