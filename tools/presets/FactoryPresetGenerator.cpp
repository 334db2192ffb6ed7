// Writes the channel strip's factory presets: every parameter of the processor's layout
// in every preset, at its default unless the table below chooses otherwise.
//
// Regenerate after changing the table or the layout, and commit the result:
//     build/tools/presets/kro_factory_presets resources/presets/factory_presets.xml
// With --check instead of a path's first argument it only compares (CTest runs that).

#include "KROLVProcessor.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

namespace
{
    using Settings = std::vector<std::pair<const char*, float>>;

    // Pairs a preset name with its settings. Each setting is a layout parameter ID and a value in
    // the same units as the state's "value" property. createDocument lays these over the layout
    // defaults, so an ID left out keeps its default. For example, "Kick Drum" names no
    // chorus_detune, so it gets the layout's default.
    struct FactoryPreset
    {
        // Written as the Preset element's name attribute, and used as the prefix of each
        // unknown-ID message.
        const char* name;
        // If an ID appears twice, the later pair wins, since each one overwrites the same map
        // entry. A pair naming an ID the layout lacks is reported and skipped.
        Settings settings;
    };

    // The sends and the chorus come switched off; their settings wait for the user.
    const Settings everyPreset { { "chorus_in", 0.0f }, { "delay_in", 0.0f }, { "reverb_in", 0.0f } };

    // Levels assume a source tracked around -18 dBFS RMS with peaks near -6 dBFS.
    const std::vector<FactoryPreset> factoryPresets {
        { "Male Vocal",
          { { "routing", 198.0f }, { "highpass_filter_freq", 60.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 18475.900390625f },
            { "gate_threshold", -48.0f }, { "gate_hold", 80.0f }, { "gate_hysteresis", 6.0f }, { "gate_release", 200.0f }, { "gate_depth", 10.0f },
            { "deesser_threshold", -30.0f }, { "deesser_attack", 0.5f }, { "deesser_ess_frequency", 4500.0f }, { "deesser_ess_depth", -6.0f },
            { "compressor_threshold", -20.0f }, { "compressor_ratio", 4.010000228881836f }, { "compressor_attack", 8.0f }, { "compressor_release", 120.0f },
            { "compressor_makeup", 6.0f },
            { "equalizer_band_freq_1", 10000.0f }, { "equalizer_band_gain_1", 2.5f }, { "equalizer_band_freq_2", 3520.0f }, { "equalizer_band_gain_2", 2.0f },
            { "equalizer_band_freq_3", 326.0f }, { "equalizer_band_gain_3", -2.5f }, { "equalizer_band_freq_4", 113.0f }, { "equalizer_band_gain_4", -1.5f },
            { "chorus_detune", 8.0f }, { "chorus_delay", 20.0f }, { "chorus_mix", 20.0f },
            { "delay_time", 110.0f }, { "delay_lp_freq", 5000.0f },
            { "reverb_room_size", 55.0f }, { "reverb_damping", 45.0f }, { "reverb_lp_freq", 8000.0f }, { "reverb_hp_freq", 180.0f }, { "reverb_level", 0.1975830048322678f } } },

        { "Female Vocal",
          { { "routing", 192.0f }, { "highpass_filter_freq", 69.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 14439.900390625f },
            { "gate_threshold", -48.0f }, { "gate_hold", 80.0f }, { "gate_hysteresis", 6.0f }, { "gate_release", 200.0f }, { "gate_depth", 10.0f },
            { "deesser_threshold", -30.0f }, { "deesser_attack", 0.5f }, { "deesser_ess_frequency", 6000.0f }, { "deesser_ess_depth", -6.0f },
            { "deesser_hi_frequency", 10500.0f },
            { "compressor_threshold", -20.0f }, { "compressor_ratio", 3.149999856948853f }, { "compressor_attack", 6.0f }, { "compressor_release", 100.0f },
            { "compressor_makeup", 5.5f },
            { "equalizer_band_freq_1", 12700.0f }, { "equalizer_band_gain_1", 2.5f }, { "equalizer_band_freq_2", 4750.0f }, { "equalizer_band_gain_2", 1.5f },
            { "equalizer_band_freq_3", 523.0f }, { "equalizer_band_gain_3", -2.0f },
            { "chorus_detune", 8.0f }, { "chorus_delay", 20.0f }, { "chorus_mix", 20.0f },
            { "delay_time", 120.0f }, { "delay_lp_freq", 6000.0f },
            { "reverb_room_size", 50.0f }, { "reverb_damping", 35.0f }, { "reverb_lp_freq", 10000.0f }, { "reverb_hp_freq", 200.0f }, { "reverb_level", 0.1975830048322678f } } },

        { "Kick Drum",
          { { "routing", 156.0f }, { "highpass_filter_freq", 29.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 18475.900390625f },
            { "deesser_in", 0.0f },
            { "gate_threshold", -30.0f }, { "gate_hold", 40.0f }, { "gate_hysteresis", 6.0f }, { "gate_attack", 0.2f }, { "gate_release", 80.0f },
            { "gate_depth", 24.0f },
            { "compressor_threshold", -18.0f }, { "compressor_ratio", 5.269999980926514f }, { "compressor_attack", 15.0f }, { "compressor_release", 60.0f },
            { "compressor_makeup", 4.5f },
            { "equalizer_band_freq_1", 10000.0f }, { "equalizer_band_gain_1", -3.0f }, { "equalizer_band_freq_2", 3520.0f }, { "equalizer_band_gain_2", 4.0f },
            { "equalizer_band_freq_3", 326.0f }, { "equalizer_band_gain_3", -5.0f }, { "equalizer_band_freq_4", 70.0f }, { "equalizer_band_gain_4", 4.0f },
            { "delay_time", 125.0f }, { "delay_lp_freq", 1500.0f }, { "delay_level", 0.3024309873580933f },
            { "reverb_room_size", 30.0f }, { "reverb_damping", 60.0f }, { "reverb_lp_freq", 4000.0f }, { "reverb_hp_freq", 80.0f }, { "reverb_level", 0.1409319937229156f } } },

        { "Snare Drum",
          { { "routing", 152.0f }, { "highpass_filter_freq", 102.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 18475.900390625f },
            { "gate_in", 1.0f }, { "deesser_in", 0.0f },
            { "gate_threshold", -32.0f }, { "gate_hold", 60.0f }, { "gate_hysteresis", 6.0f }, { "gate_attack", 0.2f }, { "gate_release", 150.0f },
            { "gate_depth", 18.0f },
            { "deesser_threshold", -30.0f }, { "deesser_attack", 0.5f }, { "deesser_ess_frequency", 6000.0f }, { "deesser_ess_depth", -4.0f },
            { "deesser_hi_frequency", 10000.0f }, { "deesser_hi_depth", -2.0f },
            { "compressor_threshold", -20.0f }, { "compressor_ratio", 4.510000228881836f }, { "compressor_attack", 10.0f }, { "compressor_release", 80.0f },
            { "compressor_makeup", 4.5f },
            { "equalizer_lo_bell", 1.0f },
            { "equalizer_band_freq_1", 10000.0f }, { "equalizer_band_gain_1", 2.0f }, { "equalizer_band_freq_2", 4750.0f }, { "equalizer_band_gain_2", 3.0f },
            { "equalizer_band_freq_3", 523.0f }, { "equalizer_band_gain_3", -3.0f }, { "equalizer_band_freq_4", 177.5f }, { "equalizer_band_gain_4", 3.0f },
            { "delay_time", 90.0f }, { "delay_lp_freq", 4000.0f }, { "delay_level", 0.169733002781868f },
            { "reverb_room_size", 60.0f }, { "reverb_damping", 35.0f }, { "reverb_lp_freq", 9000.0f }, { "reverb_hp_freq", 250.0f }, { "reverb_level", 0.09526000171899796f } } },

        { "Toms",
          { { "routing", 156.0f }, { "highpass_filter_freq", 30.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 18475.900390625f },
            { "gate_in", 1.0f }, { "deesser_in", 0.0f },
            { "gate_threshold", -36.0f }, { "gate_hold", 150.0f }, { "gate_hysteresis", 6.0f }, { "gate_attack", 0.5f }, { "gate_release", 300.0f },
            { "gate_depth", 24.0f },
            { "compressor_threshold", -20.0f }, { "compressor_ratio", 4.720000267028809f }, { "compressor_attack", 12.0f }, { "compressor_release", 150.0f },
            { "compressor_makeup", 5.0f },
            { "equalizer_band_freq_1", 7400.0f }, { "equalizer_band_gain_1", -3.0f }, { "equalizer_band_freq_2", 3520.0f }, { "equalizer_band_gain_2", 3.0f },
            { "equalizer_band_freq_3", 523.0f }, { "equalizer_band_gain_3", -4.0f }, { "equalizer_band_freq_4", 113.0f }, { "equalizer_band_gain_4", 3.0f },
            { "delay_time", 150.0f }, { "delay_lp_freq", 3000.0f }, { "delay_level", 0.3024309873580933f },
            { "reverb_room_size", 60.0f }, { "reverb_damping", 50.0f }, { "reverb_lp_freq", 7000.0f }, { "reverb_hp_freq", 100.0f }, { "reverb_level", 0.2246679961681366f } } },

        { "Overheads",
          { { "routing", 156.0f }, { "highpass_filter_freq", 51.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 18475.900390625f },
            { "deesser_in", 0.0f },
            { "gate_threshold", -50.0f }, { "gate_hold", 100.0f }, { "gate_hysteresis", 6.0f }, { "gate_release", 400.0f }, { "gate_depth", 6.0f },
            { "deesser_threshold", -24.0f }, { "deesser_ess_frequency", 6000.0f }, { "deesser_ess_depth", -4.0f },
            { "deesser_hi_frequency", 10000.0f }, { "deesser_hi_depth", -2.0f },
            { "compressor_threshold", -16.0f }, { "compressor_ratio", 3.0f }, { "compressor_attack", 25.0f }, { "compressor_release", 200.0f },
            { "compressor_makeup", 3.0f },
            { "equalizer_band_freq_1", 12700.0f }, { "equalizer_band_gain_1", 3.0f }, { "equalizer_band_freq_2", 3520.0f }, { "equalizer_band_gain_2", -1.5f },
            { "equalizer_band_freq_3", 523.0f }, { "equalizer_band_gain_3", -2.0f }, { "equalizer_band_freq_4", 113.0f }, { "equalizer_band_gain_4", -2.0f },
            { "reverb_room_size", 60.0f }, { "reverb_damping", 40.0f }, { "reverb_lp_freq", 10000.0f }, { "reverb_hp_freq", 250.0f }, { "reverb_level", 0.1975840032100677f } } },

        { "Bass",
          { { "routing", 156.0f }, { "highpass_filter_freq", 26.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 18475.900390625f },
            { "deesser_in", 0.0f },
            { "gate_threshold", -45.0f }, { "gate_hysteresis", 6.0f }, { "gate_release", 150.0f },
            { "compressor_threshold", -22.0f }, { "compressor_ratio", 2.319999933242798f }, { "compressor_attack", 20.0f }, { "compressor_release", 150.0f },
            { "compressor_makeup", 5.0f },
            { "equalizer_band_freq_1", 5180.0f }, { "equalizer_band_gain_1", -2.0f }, { "equalizer_band_freq_2", 1035.0f }, { "equalizer_band_gain_2", 3.0f },
            { "equalizer_band_freq_3", 326.0f }, { "equalizer_band_gain_3", -3.0f }, { "equalizer_band_freq_4", 70.0f }, { "equalizer_band_gain_4", 2.0f },
            { "delay_time", 125.0f }, { "delay_lp_freq", 1500.0f }, { "delay_level", 0.169733002781868f },
            { "reverb_room_size", 25.0f }, { "reverb_damping", 70.0f }, { "reverb_lp_freq", 3000.0f }, { "reverb_hp_freq", 150.0f }, { "reverb_level", 0.09526000171899796f } } },

        { "Brass",
          { { "routing", 152.0f }, { "highpass_filter_freq", 34.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 15128.900390625f },
            { "deesser_in", 0.0f },
            { "gate_threshold", -45.0f }, { "gate_hold", 80.0f }, { "gate_hysteresis", 6.0f }, { "gate_release", 250.0f }, { "gate_depth", 10.0f },
            { "deesser_threshold", -24.0f }, { "deesser_ess_frequency", 3000.0f }, { "deesser_ess_depth", -4.0f },
            { "deesser_hi_frequency", 8000.0f }, { "deesser_hi_depth", -2.0f },
            { "compressor_threshold", -18.0f }, { "compressor_ratio", 4.019999980926514f }, { "compressor_attack", 10.0f }, { "compressor_release", 100.0f },
            { "compressor_makeup", 4.5f },
            { "equalizer_band_freq_1", 10000.0f }, { "equalizer_band_gain_1", 2.0f }, { "equalizer_band_freq_2", 2445.0f }, { "equalizer_band_gain_2", -2.5f },
            { "equalizer_band_freq_3", 326.0f }, { "equalizer_band_gain_3", 1.5f },
            { "chorus_detune", 5.0f }, { "chorus_delay", 25.0f }, { "chorus_mix", 15.0f },
            { "delay_time", 150.0f }, { "delay_lp_freq", 5000.0f },
            { "reverb_room_size", 70.0f }, { "reverb_damping", 55.0f }, { "reverb_lp_freq", 7000.0f }, { "reverb_hp_freq", 200.0f }, { "reverb_level", 0.1975840032100677f } } },

        { "Male Voiceover",
          { { "routing", 198.0f }, { "highpass_filter_freq", 51.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 12931.900390625f },
            { "gate_expander_mode", 1.0f },
            { "gate_threshold", -50.0f }, { "gate_knee", 6.0f }, { "gate_depth", 10.0f }, { "gate_release", 150.0f },
            { "deesser_threshold", -32.0f }, { "deesser_attack", 0.5f }, { "deesser_ess_frequency", 4500.0f }, { "deesser_ess_depth", -6.0f },
            { "compressor_threshold", -22.0f }, { "compressor_ratio", 3.0f }, { "compressor_attack", 5.0f }, { "compressor_release", 100.0f },
            { "compressor_makeup", 6.5f },
            { "equalizer_lo_bell", 1.0f },
            { "equalizer_band_freq_1", 7400.0f }, { "equalizer_band_gain_1", 1.5f }, { "equalizer_band_freq_2", 3520.0f }, { "equalizer_band_gain_2", 2.5f },
            { "equalizer_band_freq_3", 326.0f }, { "equalizer_band_gain_3", -3.0f }, { "equalizer_band_freq_4", 113.0f }, { "equalizer_band_gain_4", 2.0f },
            { "reverb_room_size", 30.0f }, { "reverb_damping", 60.0f }, { "reverb_lp_freq", 6000.0f }, { "reverb_hp_freq", 200.0f } } },

        { "Female Voiceover",
          { { "routing", 156.0f }, { "highpass_filter_freq", 60.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 18475.900390625f },
            { "gate_expander_mode", 1.0f },
            { "gate_threshold", -50.0f }, { "gate_knee", 6.0f }, { "gate_depth", 10.0f }, { "gate_release", 150.0f },
            { "deesser_threshold", -32.0f }, { "deesser_attack", 0.5f }, { "deesser_ess_frequency", 6500.0f }, { "deesser_ess_depth", -7.0f },
            { "deesser_hi_frequency", 11000.0f },
            { "compressor_threshold", -22.0f }, { "compressor_ratio", 2.929999828338623f }, { "compressor_attack", 5.0f }, { "compressor_release", 100.0f },
            { "compressor_makeup", 6.0f },
            { "equalizer_band_freq_1", 12700.0f }, { "equalizer_band_gain_1", 2.5f }, { "equalizer_band_freq_2", 4750.0f }, { "equalizer_band_gain_2", 2.0f },
            { "equalizer_band_freq_3", 523.0f }, { "equalizer_band_gain_3", -2.5f },
            { "reverb_room_size", 30.0f }, { "reverb_damping", 60.0f }, { "reverb_lp_freq", 6000.0f }, { "reverb_hp_freq", 200.0f } } },

        { "Covered Mic",
          { { "routing", 152.0f }, { "highpass_filter_freq", 38.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 16579.900390625f },
            { "gate_in", 1.0f }, { "gate_expander_mode", 1.0f }, { "output_trim", 3.700000762939453f },
            { "gate_threshold", -45.0f }, { "gate_ratio", 2.5f }, { "gate_knee", 6.0f }, { "gate_release", 200.0f },
            { "deesser_threshold", -34.0f }, { "deesser_attack", 0.5f }, { "deesser_ess_frequency", 5000.0f }, { "deesser_ess_depth", -4.0f },
            { "deesser_hi_frequency", 9500.0f },
            { "compressor_threshold", -24.0f }, { "compressor_ratio", 4.109999656677246f }, { "compressor_attack", 3.0f }, { "compressor_release", 100.0f },
            { "compressor_makeup", 3.0f },
            { "equalizer_lo_bell", 1.0f }, { "equalizer_hi_bell", 1.0f },
            { "equalizer_band_freq_1", 5180.0f }, { "equalizer_band_gain_1", 6.0f }, { "equalizer_band_freq_2", 2445.0f }, { "equalizer_band_gain_2", 4.0f },
            { "equalizer_band_freq_3", 326.0f }, { "equalizer_band_gain_3", -4.0f }, { "equalizer_band_freq_4", 177.5f }, { "equalizer_band_gain_4", -3.0f } } },

        { "Dull Sat Feed",
          { { "routing", 198.0f }, { "highpass_filter_freq", 63.0f }, { "lowpass_filter_freq", 18475.900390625f },
            { "gate_threshold", -50.0f }, { "gate_hysteresis", 6.0f }, { "gate_release", 200.0f }, { "gate_depth", 8.0f },
            { "deesser_threshold", -30.0f }, { "deesser_attack", 0.5f }, { "deesser_ess_frequency", 5000.0f }, { "deesser_ess_depth", -5.0f },
            { "deesser_hi_frequency", 9500.0f },
            { "compressor_threshold", -20.0f }, { "compressor_ratio", 3.0f }, { "compressor_attack", 5.0f }, { "compressor_release", 120.0f },
            { "compressor_makeup", 4.5f },
            { "equalizer_band_freq_1", 7400.0f }, { "equalizer_band_gain_1", 6.0f }, { "equalizer_band_freq_2", 3520.0f }, { "equalizer_band_gain_2", 5.0f },
            { "equalizer_band_freq_3", 326.0f }, { "equalizer_band_gain_3", -2.0f }, { "equalizer_band_freq_4", 113.0f }, { "equalizer_band_gain_4", -2.0f },
            { "reverb_room_size", 35.0f }, { "reverb_damping", 50.0f }, { "reverb_lp_freq", 7000.0f }, { "reverb_hp_freq", 200.0f }, { "reverb_level", 0.1945170015096664f } } },

        { "Futz Filter",
          { { "routing", 198.0f }, { "highpass_filter_freq", 681.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 3822.89990234375f },
            { "gate_expander_mode", 1.0f }, { "output_trim", -0.6999988555908203f },
            { "gate_threshold", -45.0f }, { "gate_ratio", 3.0f }, { "gate_depth", 20.0f },
            { "deesser_threshold", -30.0f }, { "deesser_attack", 0.5f }, { "deesser_ess_frequency", 2800.0f }, { "deesser_ess_depth", -5.0f },
            { "deesser_hi_frequency", 3800.0f }, { "deesser_hi_depth", -5.0f },
            { "compressor_threshold", -30.0f }, { "compressor_ratio", 10.0f }, { "compressor_attack", 1.0f }, { "compressor_release", 60.0f },
            { "compressor_makeup", 8.0f },
            { "equalizer_band_freq_2", 1620.0f }, { "equalizer_band_gain_2", 8.0f }, { "equalizer_band_freq_3", 820.0f }, { "equalizer_band_gain_3", 4.0f },
            { "equalizer_band_gain_4", -6.0f },
            { "delay_time", 80.0f }, { "delay_lp_freq", 3000.0f }, { "delay_level", 0.3873850107192993f } } },

        { "Stop Yelling",
          { { "routing", 78.0f }, { "highpass_filter_freq", 44.0f }, { "highpass_filter_bump", 1.0f }, { "lowpass_filter_freq", 18475.900390625f },
            { "gate_expander_mode", 1.0f },
            { "gate_threshold", -45.0f }, { "gate_knee", 6.0f }, { "gate_depth", 10.0f }, { "gate_release", 150.0f },
            { "deesser_threshold", -28.0f }, { "deesser_attack", 0.3f }, { "deesser_ess_frequency", 4500.0f }, { "deesser_ess_depth", -8.0f },
            { "deesser_hi_frequency", 8500.0f }, { "deesser_hi_depth", -4.0f },
            { "compressor_threshold", -28.0f }, { "compressor_ratio", 4.639999866485596f }, { "compressor_attack", 0.5f }, { "compressor_release", 80.0f },
            { "compressor_makeup", 7.0f },
            { "equalizer_lo_bell", 1.0f },
            { "equalizer_band_freq_1", 7400.0f }, { "equalizer_band_gain_1", -2.0f }, { "equalizer_band_freq_2", 2445.0f }, { "equalizer_band_gain_2", -4.0f },
            { "equalizer_band_freq_4", 177.5f }, { "equalizer_band_gain_4", 2.0f },
            { "reverb_room_size", 40.0f }, { "reverb_damping", 60.0f }, { "reverb_lp_freq", 6000.0f }, { "reverb_hp_freq", 200.0f }, { "reverb_level", 0.1820989996194839f } } },
    };

    /** The layout's IDs in alphabetical order, each with its default (plain) value. */
    std::map<juce::String, double> layoutDefaults()
    {
        // The processor is built only for its state. copyState gives a value tree whose PARAM
        // children each carry an id and a value.
        KROLVProcessor processor;
        std::map<juce::String, double> defaults;

        // Children of other types are ignored. If two PARAM children share an id, the later value
        // replaces the earlier one.
        for (const auto& child : processor.copyState())
            if (child.hasType ("PARAM"))
                defaults[child["id"].toString()] = child["value"];

        // Because every preset copies this map, each one lists its PARAMs in the same key order,
        // whatever order the table gives.
        return defaults;
    }

    // Appends to error instead of replacing it, and returns the document even after reporting
    // problems. main decides from error alone whether the document is used.
    std::unique_ptr<juce::XmlElement> createDocument (juce::String& error)
    {
        // Read once for all presets; each preset starts from its own copy below.
        const auto defaults = layoutDefaults();
        auto document = std::make_unique<juce::XmlElement> ("Presets");

        // Presets are written in the order of factoryPresets, so reordering the table reorders the
        // file.
        for (const auto& preset : factoryPresets)
        {
            // A fresh copy for each preset, so values set for one preset never carry into the
            // next.
            auto values = defaults;

            // everyPreset is applied first and the preset's own table second, so a preset that
            // named one of the send switches would override it. No entry in the table does, so
            // every preset writes chorus_in, delay_in and reverb_in as 0.
            for (const auto* settings : { &everyPreset, &preset.settings })
            {
                for (const auto& [id, value] : *settings)
                {
                    // The check is against defaults so that an unknown ID is never inserted into
                    // values. Writing values[id] for such an ID would add a PARAM the layout does
                    // not have.
                    if (defaults.count (id) == 0)
                    {
                        // Produces one line per unknown ID, such as "Toms: no parameter <id>".
                        // Continuing instead of stopping collects every such ID from every preset
                        // in one run; the preset keeps that ID's default.
                        error << preset.name << ": no parameter " << id << "\n";
                        continue;
                    }

                    // Widening float to double is exact, so the stored value is the float exactly
                    // as written in the table.
                    values[id] = (double) value;
                }
            }

            // The document owns the new child; the returned pointer is used only to fill it in.
            auto* element = document->createNewChildElement ("Preset");
            element->setAttribute ("name", preset.name);

            // Every layout parameter gets a PARAM, including those still at their default, in the
            // map's key order.
            for (const auto& [id, value] : values)
            {
                // Uses the same element name, PARAM, that copyState uses for its parameter
                // children.
                auto* param = element->createNewChildElement ("PARAM");
                param->setAttribute ("id", id);
                param->setAttribute ("value", value);
            }
        }

        return document;
    }
} // namespace

// Has two modes. One argument writes the generated XML to that path; "--check <path>" compares the
// file with what would be generated. Exit code 0 means written or matching. 1 means unknown IDs, a
// failed write or a mismatch. 2 means a bad command line.
int main (int argc, char* argv[])
{
    // Check mode needs exactly three arguments with --check in first position; --check anywhere
    // else is not recognised.
    const bool check = argc == 3 && juce::String (argv[1]) == "--check";

    // Any other argument count prints usage and exits with 2 before JUCE is set up.
    if (argc != 2 && ! check)
    {
        std::cerr << "usage: kro_factory_presets <output.xml> | --check <factory_presets.xml>\n";
        return 2;
    }

    // Kept alive to the end of main, so the JUCE environment stays set up while createDocument
    // builds and destroys the processor.
    juce::ScopedJuceInitialiser_GUI juce;
    // Collects every problem createDocument finds; it stays empty only when all IDs were known.
    juce::String error;
    const auto document = createDocument (error);

    // Any unknown ID ends the run with exit 1 after printing every collected message. Nothing is
    // then written or compared.
    if (error.isNotEmpty())
    {
        std::cerr << error;
        return 1;
    }

    juce::XmlElement::TextFormat format;
    // A wrap length of 1000 keeps each element and its attributes on one line.
    format.lineWrapLength = 1000;
    // Uses "\n" line endings on every platform, so the generated text does not depend on where it
    // is produced.
    format.newLineChars = "\n";
    // The whole document becomes one string, used both for writing and for the comparison, so the
    // two modes produce and expect the same text.
    const auto text = document->toString (format);
    // argv[argc - 1] is the output path in write mode and the file to check in check mode. A
    // relative path resolves against the working directory.
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[argc - 1]));

    // Check mode never writes the file, even on a mismatch.
    if (check)
    {
        // An exact string comparison: any difference in spacing, order or line endings counts as a
        // mismatch.
        if (file.loadFileAsString() == text)
            return 0;

        // The message names the file that has to be regenerated, and exit 1 fails the check.
        std::cerr << file.getFullPathName() << " is not the generator's output: regenerate it\n";
        return 1;
    }

    // Writes without a Unicode header and with "\n" line endings, the same form check mode
    // compares against. Returns 1 if the file cannot be written.
    return file.replaceWithText (text, false, false, "\n") ? 0 : 1;
}
