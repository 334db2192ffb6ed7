/*
 * Declares the plug-in's parameters and gives the processing code a lock-free reader over them.
 * createLayout adds the trim, the lowpass and highpass groups (switch, frequency, shape) and one
 * gain per band, under IDs that are built once at load. Values must be built from an
 * AudioProcessorValueTreeState made from that layout. It keeps each parameter's atomic pointer, so
 * every getter is a single relaxed load. Switches and shapes come back as bools by comparing the
 * raw value with a threshold. edgeSectionGain turns the gains of two neighbouring bands into the
 * step that the shelf sections at a band edge carry.
 */
#include "MasteringEqParameters.h"

#include <framework/parameters/AudioParameter.h>

namespace
{
    // Built when the library loads, so the audio and host threads only ever read them.
    const std::array<juce::String, MasteringEqParameters::numBands> bandIDs = [] {
        std::array<juce::String, MasteringEqParameters::numBands> ids;

        for (int band = 0; band < MasteringEqParameters::numBands; ++band)
            ids[(size_t) band] = "dovr_band_" + juce::String (band);

        return ids;
    }();

    std::unique_ptr<Velmaren::AudioParameterFloat> makeDecibels (const juce::String& id, const juce::String& name, float limit,
                                                                 float interval)
    {
        // Symmetric range from -limit to +limit in steps of interval, defaulting to 0 dB. The trim
        // uses ±20 dB in 0.1 steps, and each band uses ±15 dB in 0.01 steps.
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, "dB", juce::NormalisableRange<float> (-limit, limit, interval),
                                                                0.0f, std::make_unique<Velmaren::UnitTextConverter> ("dB", 1));
    }

    /** Continuous, skewed so that the middle of the travel sits at the given frequency. */
    std::unique_ptr<Velmaren::AudioParameterFloat> makeFrequency (const char* id, const char* name, float start, float end,
                                                                  float skew, float defaultValue)
    {
        return std::make_unique<Velmaren::AudioParameterFloat> (id, name, "Hz", juce::NormalisableRange<float> (start, end, 0.0f, skew),
                                                                defaultValue, std::make_unique<Velmaren::FrequencyTextConverter> (false));
    }

    std::unique_ptr<Velmaren::AudioParameterBool> makeSwitch (const char* id, const char* name)
    {
        return std::make_unique<Velmaren::AudioParameterBool> (id, name, false, "On", "Off", true);
    }

    // lowPassIn and highPassIn read raw switch values above this as on.
    constexpr float switchThreshold = 0.5f;
    constexpr float shapeThreshold = 1.5f; // between the first item and the second

    float load (const std::atomic<float>* value)
    {
        // Relaxed: each getter reads one value with no ordering against the others, so a caller
        // that reads several may see some from before a concurrent change and some from after it.
        return value->load (std::memory_order_relaxed);
    }
} // namespace

const juce::String& MasteringEqParameters::IDs::band (int band)
{
    // No bounds check, so band must be 0 to numBands - 1. The returned reference stays valid for
    // the program's life because the array is static.
    return bandIDs[(size_t) band];
}

juce::AudioProcessorValueTreeState::ParameterLayout MasteringEqParameters::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Every ID that Values looks up must be added here. Values keeps whatever pointer
    // getRawParameterValue returns, and that is null for an ID the layout lacks.
    layout.add (makeDecibels (IDs::trim, "Trim", 20.0f, 0.1f),
                makeSwitch (IDs::lowPassIn, "Lowpass Filter In"),
                makeFrequency (IDs::lowPassFrequency, "Lowpass Filter Frequency", 315.0f, 20000.0f, 0.48286414f, 20000.0f),
                std::make_unique<Velmaren::AudioParameterChoice> (IDs::lowPassShape, "Lowpass Filter Shape",
                                                                  juce::StringArray { "Lowpass 6dB", "Lowpass 12dB" }, 1),
                makeSwitch (IDs::highPassIn, "Highpass Filter In"),
                makeFrequency (IDs::highPassFrequency, "Highpass Filter Frequency", 20.0f, 1200.0f, 0.5061363f, 20.0f),
                std::make_unique<Velmaren::AudioParameterChoice> (IDs::highPassShape, "Highpass Filter Shape",
                                                                  juce::StringArray { "Highpass 6dB", "Highpass 12dB" }, 1));

    // Names follow bandLabels; for example, band 7 is "100Hz Band".
    for (int band = 0; band < numBands; ++band)
        layout.add (makeDecibels (IDs::band (band), juce::String (bandLabels[band]) + " Band", 15.0f, 0.01f));

    return layout;
}

MasteringEqParameters::Values::Values (juce::AudioProcessorValueTreeState& parameters)
    : trimValue (parameters.getRawParameterValue (IDs::trim)),
      lowPassInValue (parameters.getRawParameterValue (IDs::lowPassIn)),
      lowPassFrequencyValue (parameters.getRawParameterValue (IDs::lowPassFrequency)),
      lowPassShapeValue (parameters.getRawParameterValue (IDs::lowPassShape)),
      highPassInValue (parameters.getRawParameterValue (IDs::highPassIn)),
      highPassFrequencyValue (parameters.getRawParameterValue (IDs::highPassFrequency)),
      highPassShapeValue (parameters.getRawParameterValue (IDs::highPassShape))
{
    for (int band = 0; band < numBands; ++band)
        bandValues[(size_t) band] = parameters.getRawParameterValue (IDs::band (band));
}

float MasteringEqParameters::Values::trim() const               { return load (trimValue); }
bool MasteringEqParameters::Values::lowPassIn() const           { return load (lowPassInValue) > switchThreshold; }
float MasteringEqParameters::Values::lowPassFrequency() const   { return load (lowPassFrequencyValue); }
bool MasteringEqParameters::Values::lowPassSecondOrder() const  { return load (lowPassShapeValue) > shapeThreshold; }
bool MasteringEqParameters::Values::highPassIn() const          { return load (highPassInValue) > switchThreshold; }
float MasteringEqParameters::Values::highPassFrequency() const  { return load (highPassFrequencyValue); }
bool MasteringEqParameters::Values::highPassSecondOrder() const { return load (highPassShapeValue) > shapeThreshold; }
float MasteringEqParameters::Values::bandGain (int band) const  { return load (bandValues[(size_t) band]); }

float MasteringEqParameters::Values::edgeSectionGain (int band) const
{
    // Example: band 5 at +6 dB and band 6 at +2 dB give 0.25 × (6 − 2) = 1 dB per section, so the
    // four sections step 4 dB at that edge. Stacked over all edges the steps telescope, so between
    // band k−1's edge and band k's edge the total equals band k's gain.
    const auto above = band + 1 < numBands ? bandGain (band + 1) : 0.0f;
    return 0.25f * (bandGain (band) - above);
}
