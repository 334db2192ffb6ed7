// KRO-ME as a host sees it: its parameters and saved state, its bus rules, and what it
// does to a sine, compared with values worked out from its filters.

#include "HostTestSupport.h"
#include "HostedPlugin.h"

#include <regex>

using namespace kro::vsthost;

namespace
{
    using Settings = HostedPlugin::Settings;

    struct MasteringEqHost : HostedPlugin
    {
        explicit MasteringEqHost (double rate = 48000.0) : HostedPlugin ("kro_mastering_eq", rate) {}
    };

    /** The PARAM children of a saved state, in order: id, value. */
    std::vector<std::pair<std::string, std::string>> savedParameters (const std::vector<unsigned char>& chunk)
    {
        const std::string xml (chunk.begin() + 8, chunk.end());
        const std::regex param ("<PARAM id=\"([^\"]*)\" value=\"([^\"]*)\"/>");
        std::vector<std::pair<std::string, std::string>> found;

        for (auto match = std::sregex_iterator (xml.begin(), xml.end(), param); match != std::sregex_iterator(); ++match)
            found.emplace_back ((*match)[1], (*match)[2]);

        return found;
    }
} // namespace

TEST (MasteringEqInHost, ParameterListAndSavedIDs)
{
    // Saved ID (none for the momentary bypass, which is not saved), then name, label,
    // default text and automatable as the host sees them.
    const std::vector<std::pair<const char*, hosttest::ParameterFacts>> expected {
        { "dovr_trim", { "Trim", "", "0.0 dB", true } },
        { "dovr_lpf_in", { "Lowpass Filter In", "", "Off", true } },
        { "dovr_lpf_freq", { "Lowpass Filter Frequency", "", "20.0 kHz", true } },
        { "dovr_lpf_shape", { "Lowpass Filter Shape", "", "Lowpass 6dB", true } },
        { "dovr_hpf_in", { "Highpass Filter In", "", "Off", true } },
        { "dovr_hpf_freq", { "Highpass Filter Frequency", "", "20 Hz", true } },
        { "dovr_hpf_shape", { "Highpass Filter Shape", "", "Highpass 6dB", true } },
        { "dovr_band_0", { "20Hz Band", "", "0.0 dB", true } },
        { "dovr_band_1", { "25Hz Band", "", "0.0 dB", true } },
        { "dovr_band_2", { "32Hz Band", "", "0.0 dB", true } },
        { "dovr_band_3", { "40Hz Band", "", "0.0 dB", true } },
        { "dovr_band_4", { "50Hz Band", "", "0.0 dB", true } },
        { "dovr_band_5", { "63Hz Band", "", "0.0 dB", true } },
        { "dovr_band_6", { "80Hz Band", "", "0.0 dB", true } },
        { "dovr_band_7", { "100Hz Band", "", "0.0 dB", true } },
        { "dovr_band_8", { "125Hz Band", "", "0.0 dB", true } },
        { "dovr_band_9", { "160Hz Band", "", "0.0 dB", true } },
        { "dovr_band_10", { "200Hz Band", "", "0.0 dB", true } },
        { "dovr_band_11", { "250Hz Band", "", "0.0 dB", true } },
        { "dovr_band_12", { "315Hz Band", "", "0.0 dB", true } },
        { "dovr_band_13", { "400Hz Band", "", "0.0 dB", true } },
        { "dovr_band_14", { "500Hz Band", "", "0.0 dB", true } },
        { "dovr_band_15", { "630Hz Band", "", "0.0 dB", true } },
        { "dovr_band_16", { "800Hz Band", "", "0.0 dB", true } },
        { "dovr_band_17", { "1kHz Band", "", "0.0 dB", true } },
        { "dovr_band_18", { "1.3kHz Band", "", "0.0 dB", true } },
        { "dovr_band_19", { "1.6kHz Band", "", "0.0 dB", true } },
        { "dovr_band_20", { "2kHz Band", "", "0.0 dB", true } },
        { "dovr_band_21", { "2.5kHz Band", "", "0.0 dB", true } },
        { "dovr_band_22", { "3.2kHz Band", "", "0.0 dB", true } },
        { "dovr_band_23", { "4kHz Band", "", "0.0 dB", true } },
        { "dovr_band_24", { "5kHz Band", "", "0.0 dB", true } },
        { "dovr_band_25", { "6.3kHz Band", "", "0.0 dB", true } },
        { "dovr_band_26", { "8kHz Band", "", "0.0 dB", true } },
        { "dovr_band_27", { "10kHz Band", "", "0.0 dB", true } },
        { "dovr_band_28", { "12.5kHz Band", "", "0.0 dB", true } },
        { "dovr_band_29", { "16kHz Band", "", "0.0 dB", true } },
        { "dovr_band_30", { "20kHz Band", "", "0.0 dB", true } },
        { "bypass", { "Bypass", "", "Off", true } },
        { nullptr, { "Momentary Bypass", "", "Off", false } },
    };

    MasteringEqHost host;
    auto& instance = host.instance;
    std::vector<hosttest::ParameterFacts> facts;

    for (const auto& row : expected)
        facts.push_back (row.second);

    hosttest::expectParameterList (instance, facts);

    // The state lists its parameters in an order of its own: moving one parameter shows
    // which saved ID is its.
    const auto defaults = savedParameters (instance.getChunk (ChunkScope::program));
    ASSERT_EQ (defaults.size(), expected.size() - 1);

    for (int i = 0; i < instance.numParameters(); ++i)
    {
        const auto& [id, parameter] = expected[(size_t) i];

        if (id == nullptr)
            continue;

        const auto value = instance.getParameter (i);
        instance.setParameter (i, value < 0.5f ? 1.0f : 0.0f);
        const auto moved = savedParameters (instance.getChunk (ChunkScope::program));
        instance.setParameter (i, value);

        std::vector<std::string> changed;

        for (size_t p = 0; p < moved.size(); ++p)
            if (moved[p] != defaults[p])
                changed.push_back (moved[p].first);

        EXPECT_EQ (changed, std::vector<std::string> { id }) << parameter.name;
    }
}

TEST (MasteringEqInHost, ValueTexts)
{
    MasteringEqHost host;

    // The frequencies' skews put 5 kHz and 320 Hz at mid-travel.
    host.instance.setParameter (2, 0.5f);
    host.instance.setParameter (5, 0.5f);
    EXPECT_EQ (host.display ("Lowpass Filter Frequency"), "5.0 kHz");
    EXPECT_EQ (host.display ("Highpass Filter Frequency"), "320 Hz");

    host.set ({ { "Lowpass Filter Frequency", "12.5k" }, { "Highpass Filter Shape", "Highpass 12dB" }, { "Trim", "25" }, { "1.3kHz Band", "-3.456" },
                { "20kHz Band", "-0.01" } });
    EXPECT_EQ (host.display ("Lowpass Filter Frequency"), "12.5 kHz");
    EXPECT_EQ (host.display ("Highpass Filter Shape"), "Highpass 12dB");
    EXPECT_EQ (host.display ("Trim"), "20.0 dB");
    EXPECT_EQ (host.display ("1.3kHz Band"), "-3.5 dB");
    EXPECT_EQ (host.display ("20kHz Band"), "0.0 dB");
}

TEST (MasteringEqInHost, MonoOrStereoWithInputEqualToOutput)
{
    auto arrangement = [] (VstInt32 type, VstInt32 channels) {
        VstSpeakerArrangement speakers {};
        speakers.type = type;
        speakers.numChannels = channels;
        return speakers;
    };

    const std::tuple<VstSpeakerArrangement, VstSpeakerArrangement, bool> cases[] = {
        { arrangement (kSpeakerArrMono, 1), arrangement (kSpeakerArrMono, 1), true },
        { arrangement (kSpeakerArrStereo, 2), arrangement (kSpeakerArrStereo, 2), true },
        { arrangement (kSpeakerArrMono, 1), arrangement (kSpeakerArrStereo, 2), false },
        { arrangement (kSpeakerArrStereo, 2), arrangement (kSpeakerArrMono, 1), false },
        { arrangement (kSpeakerArr30Music, 3), arrangement (kSpeakerArr30Music, 3), false },
    };

    const auto library = std::make_shared<const PluginLibrary> (findPlugin ("kro_mastering_eq").path);

    for (auto [in, out, accepted] : cases)
    {
        PluginInstance instance (library);
        EXPECT_EQ (instance.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &in, &out) != 0, accepted)
            << in.numChannels << " in, " << out.numChannels << " out";
    }

    // Mono runs the chain on its one channel. JUCE's client keeps reporting two pins; the
    // first carries the mono channel.
    PluginInstance mono (library, 48000.0, 512);
    auto in = arrangement (kSpeakerArrMono, 1), out = in;
    mono.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &in, &out);
    mono.setParameterFromText (0, "-6");
    mono.resume();

    AudioBlock input (2, 512), output (2, 512);
    std::fill (input.channel (0), input.channel (0) + 512, 0.5f);

    for (int block = 0; block < 100; ++block)
        mono.process (input, output);

    EXPECT_NEAR (output.channel (0)[511], 0.5 * std::pow (10.0, -6.0 / 20.0), 1e-4);
}

// The framework takes a state of this release, or of 3.0.0 on, as it stands; any other
// goes through the import of an earlier release's PARAMS list, which takes finite
// numbers only and leaves everything it lacks as it was.
TEST (MasteringEqInHost, StatesByVersion)
{
    const std::string current = "<PARAM id=\"dovr_band_5\" value=\"1.0\"/>";
    const std::string legacy = "<PARAMS><PARAM id=\"dovr_band_5\" value=\"3.5\"/><PARAM id=\"dovr_trim\" value=\"\"/>"
                               "<PARAM id=\"dovr_band_6\" value=\"nan\"/><PARAM id=\"dovr_band_7\" value=\"inf\"/>"
                               "<PARAM id=\"dovr_band_8\" value=\"1e39\"/><PARAM id=\"dovr_band_9\" value=\"2 dB\"/>"
                               "<PARAM id=\"dovr_lpf_shape\" value=\"2\"/><PARAM id=\"dovr_band_30\" value=\"-40\"/></PARAMS>";

    const std::tuple<const char*, std::string, const char*> cases[] = {
        { "this release", "<KROMasteringEQ version=\"262144\">" + current + legacy + "</KROMasteringEQ>", "1.0 dB" },
        { "release 3.0.0", "<KROMasteringEQ version=\"196608\">" + current + legacy + "</KROMasteringEQ>", "1.0 dB" },
        { "release 2.0.0", "<KROMasteringEQ version=\"131072\">" + current + legacy + "</KROMasteringEQ>", "3.5 dB" },
        { "a version in words", "<KROMasteringEQ version=\"4.0.0\">" + current + legacy + "</KROMasteringEQ>", "3.5 dB" },
        { "no version", "<KROMasteringEQ>" + current + legacy + "</KROMasteringEQ>", "3.5 dB" },
        { "another root", "<GraphicEQ version=\"262144\">" + current + legacy + "</GraphicEQ>", "3.5 dB" },
    };

    for (const auto& [what, xml, band5] : cases)
    {
        MasteringEqHost host;
        host.set ({ { "Trim", "2" }, { "80Hz Band", "-1" }, { "100Hz Band", "-1" }, { "125Hz Band", "-1" }, { "160Hz Band", "-1" } });
        host.instance.setChunk (ChunkScope::program, hosttest::chunkOf (xml));

        EXPECT_EQ (host.display ("63Hz Band"), band5) << what;
        EXPECT_EQ (host.display ("Trim"), "2.0 dB") << what;

        if (std::string (band5) == "3.5 dB")
        {
            for (const char* untouched : { "80Hz Band", "100Hz Band", "125Hz Band", "160Hz Band" })
                EXPECT_EQ (host.display (untouched), "-1.0 dB") << what << ": " << untouched;

            EXPECT_EQ (host.display ("Lowpass Filter Shape"), "Lowpass 12dB") << what;
            EXPECT_EQ (host.display ("20kHz Band"), "-15.0 dB") << what << ": clamped";
        }
    }
}

// Expected values: the cascade of eighth-order low shelves at the band edges
// 10^(1.35 + k / 10) Hz, four bilinear sections each with a quarter of the step between
// neighbouring bands, evaluated on the unit circle in double precision. A single band is
// a step up at its lower edge and down at its upper one, so its own +6 dB peaks at about
// +4.28 dB between them.
TEST (MasteringEqInHost, BandResponses)
{
    struct Case
    {
        const char* what;
        Settings settings;
        double sampleRate;
        std::vector<std::pair<double, double>> expected; // Hz, dB
    };

    Settings allAtThree;

    for (const char* band : { "20Hz", "25Hz", "32Hz", "40Hz", "50Hz", "63Hz", "80Hz", "100Hz", "125Hz", "160Hz", "200Hz",
                              "250Hz", "315Hz", "400Hz", "500Hz", "630Hz", "800Hz", "1kHz", "1.3kHz", "1.6kHz", "2kHz",
                              "2.5kHz", "3.2kHz", "4kHz", "5kHz", "6.3kHz", "8kHz", "10kHz", "12.5kHz", "16kHz", "20kHz" })
        allAtThree.emplace_back (std::string (band) + " Band", "3");

    const Case cases[] = {
        { "flat at defaults", {}, 48000, { { 25, 0 }, { 1000, 0 }, { 20000, 0 } } },
        { "one band", { { "200Hz Band", "6" } }, 48000, { { 100, 0.0006 }, { 178, 2.862 }, { 200, 4.2769 }, { 224, 2.8302 }, { 1000, 0 } } },
        { "one band at 96 kHz", { { "200Hz Band", "6" } }, 96000, { { 200, 4.2767 } } },
        { "several bands",
          { { "40Hz Band", "6" }, { "50Hz Band", "6" }, { "2kHz Band", "-9" }, { "10kHz Band", "4.5" } },
          48000,
          { { 30, 0.408 }, { 45, 5.6819 }, { 500, 0 }, { 2000, -6.3138 }, { 5000, 0 }, { 10000, 3.7954 } } },
        // Every band alike: only the last edge steps, held at 0.45 × the sample rate.
        { "all bands, 44.1 kHz", allAtThree, 44100, { { 100, 3 }, { 10000, 3 }, { 19845, 1.5 } } },
        { "all bands, 96 kHz", allAtThree, 96000, { { 1000, 3 }, { 22387, 1.5002 }, { 30000, 0.0009 } } },
    };

    for (const auto& c : cases)
    {
        for (const auto& [frequency, expectedDb] : c.expected)
        {
            MasteringEqHost host (c.sampleRate);
            host.set (c.settings);
            EXPECT_NEAR (host.gainDb (frequency), expectedDb, 0.005) << c.what << " at " << frequency << " Hz";
        }
    }
}

// The bilinear first- and second-order Butterworth filters: 3.01 dB down at their
// corners, then 6 or 12 dB per octave, steeper towards half the sample rate.
TEST (MasteringEqInHost, FilterCornersAndSlopes)
{
    struct Case
    {
        const char* what;
        Settings settings;
        std::vector<std::pair<double, double>> expected; // Hz, dB
    };

    const Case cases[] = {
        { "low-pass 6 dB", { { "Lowpass Filter In", "On" }, { "Lowpass Filter Frequency", "5000" } },
          { { 1250, -0.2463 }, { 5000, -3.0103 }, { 10000, -7.8602 }, { 20000, -20.8591 } } },
        { "low-pass 12 dB", { { "Lowpass Filter In", "On" }, { "Lowpass Filter Shape", "Lowpass 12dB" }, { "Lowpass Filter Frequency", "5000" } },
          { { 2500, -0.2365 }, { 5000, -3.0103 }, { 10000, -14.3312 }, { 20000, -41.6469 } } },
        { "high-pass 6 dB", { { "Highpass Filter In", "On" }, { "Highpass Filter Frequency", "100" } },
          { { 25, -12.3046 }, { 50, -6.9898 }, { 100, -3.0103 }, { 400, -0.2632 } } },
        { "high-pass 12 dB", { { "Highpass Filter In", "On" }, { "Highpass Filter Shape", "Highpass 12dB" }, { "Highpass Filter Frequency", "100" } },
          { { 25, -24.0996 }, { 50, -12.3047 }, { 100, -3.0103 }, { 200, -0.2632 } } },
        { "switched off", { { "Lowpass Filter Frequency", "500" }, { "Highpass Filter Frequency", "1000" } }, { { 100, 0 }, { 5000, 0 } } },
    };

    for (const auto& c : cases)
    {
        for (const auto& [frequency, expectedDb] : c.expected)
        {
            MasteringEqHost host;
            host.set (c.settings);
            EXPECT_NEAR (host.gainDb (frequency), expectedDb, 0.005) << c.what << " at " << frequency << " Hz";
        }
    }
}

// The low-pass runs even while switched off, at its default 20 kHz above half of these
// rates: its design frequency is held below half the rate.
TEST (MasteringEqInHost, FiniteAtEverySampleRate)
{
    const Settings busy { { "Trim", "20" },
                          { "Lowpass Filter In", "On" },
                          { "Lowpass Filter Shape", "Lowpass 12dB" },
                          { "Highpass Filter In", "On" },
                          { "Highpass Filter Shape", "Highpass 12dB" },
                          { "Highpass Filter Frequency", "1200" },
                          { "20Hz Band", "15" },
                          { "25Hz Band", "-15" },
                          { "5kHz Band", "15" },
                          { "16kHz Band", "-15" },
                          { "20kHz Band", "15" } };

    for (double sampleRate : { 22050.0, 32000.0, 36000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        for (bool busySettings : { false, true })
        {
            MasteringEqHost host (sampleRate);

            if (busySettings)
                host.set (busy);

            EXPECT_TRUE (host.putsOutFiniteAudio (0.25)) << sampleRate << " Hz" << (busySettings ? ", busy" : ", defaults");
        }
    }
}
