// The channel strip's output, pinned bit for bit: a fingerprint of everything it puts
// out for a table of settings, rates and block sizes. Faster processing must not change
// a single bit; a deliberate change of the sound updates the table.
//
// The fingerprints hold on any x86-64 machine whose libm gives the same exp, pow, tan,
// sin and cos results as this one: glibc picks its own variants of these at run time,
// so a different glibc may round a last bit differently and change them.

#include "KROLVProcessor.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
    using Settings = std::vector<std::pair<const char*, float>>;

    /** Everything at work: gate and expander on, the de-esser triggering, compression,
        boosts and cuts, moved filters with the bump, chorus, delay and reverb sends. */
    const Settings busy {
        { "gate_in", 1.0f },
        { "gate_threshold", -30.0f },
        { "gate_expander_mode", 1.0f },
        { "deesser_threshold", -30.0f },
        { "compressor_threshold", -20.0f },
        { "compressor_makeup", 6.0f },
        { "equalizer_band_gain_1", 6.0f },
        { "equalizer_band_gain_2", -4.0f },
        { "equalizer_band_gain_3", 3.0f },
        { "equalizer_band_gain_4", 5.0f },
        { "equalizer_lo_bell", 1.0f },
        { "highpass_filter_freq", 80.0f },
        { "highpass_filter_bump", 1.0f },
        { "lowpass_filter_freq", 12000.0f },
        { "chorus_mix", 50.0f },
        { "delay_feedback", 50.0f },
        { "delay_level", 0.9f },
        { "reverb_level", 0.9f },
    };

    /** Halfway through, every glided input moves: the redesigns must follow. The Ess
        frequency passes the Hi frequency, the listen switch cuts the chain short. */
    const Settings moved {
        { "deesser_ess_frequency", 9500.0f },
        { "deesser_hi_frequency", 6000.0f },
        { "deesser_ess_depth", -4.0f },
        { "deesser_attack", 5.0f },
        { "equalizer_band_freq_1", 9000.0f },
        { "equalizer_band_gain_1", -13.8f },
        { "equalizer_band_gain_4", -2.0f },
        { "equalizer_hi_bell", 1.0f },
        { "equalizer_lo_bell", 0.0f },
        { "highpass_filter_freq", 300.0f },
        { "highpass_filter_bump", 0.0f },
        { "lowpass_filter_freq", 3000.0f },
        { "chorus_detune", 30.0f },
        { "chorus_delay", 120.0f },
        { "delay_time", 250.0f },
        { "delay_lp_freq", 4000.0f },
        { "reverb_lp_freq", 3000.0f },
        { "polarity", 1.0f },
        { "routing", 400.0f },
        { "routing_listen_4", 1.0f },
    };

    /** The delay at its longest with long repeats, and the chorus at its longest. */
    const Settings longest {
        { "delay_time", 250.0f },
        { "delay_feedback", 80.0f },
        { "delay_level", 1.0f },
        { "delay_hp_freq", 200.0f },
        { "chorus_delay", 150.0f },
        { "chorus_mix", 50.0f },
    };

    Settings busyWith (Settings extra)
    {
        auto settings = busy;
        settings.insert (settings.end(), extra.begin(), extra.end());
        return settings;
    }

    struct GoldenCase
    {
        const char* name;
        double sampleRate;
        int blockSize;
        int numChannels;
        double seconds;
        Settings settings;
        Settings halfwayChanges;
        const char* fingerprint;
    };

    /** Pink-ish noise around −18 dBFS in bursts, every 0.375 s a quiet third at −50 dB
        so that the gate closes and the de-esser lets go. Integer and plain float
        arithmetic only, so it is the same on every machine. */
    class TestSignal
    {
    public:
        TestSignal (std::uint32_t seed, double sampleRate) : random (seed), burstLength ((int) (sampleRate * 0.125)) {}

        float next()
        {
            random ^= random << 13;
            random ^= random >> 17;
            random ^= random << 5;
            const float white = (float) (std::int32_t) random * (1.0f / 2147483648.0f);

            // Three one-pole stages approximate a −3 dB/octave slope.
            slow = 0.99765f * slow + white * 0.0990460f;
            middle = 0.96300f * middle + white * 0.2965164f;
            fast = 0.57000f * fast + white * 1.0526913f;
            const float pink = (slow + middle + fast + white * 0.1848f) * 0.08f;

            const bool quiet = (position++ / burstLength) % 3 == 2;
            return quiet ? pink * 0.0025f : pink;
        }

    private:
        std::uint32_t random;
        int burstLength;
        int position = 0;
        float slow = 0.0f, middle = 0.0f, fast = 0.0f;
    };

    /** FNV-1a over the bits of every value. */
    class Fingerprint
    {
    public:
        void add (float value)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &value, sizeof (bits));

            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 0x100000001b3ull;
            }
        }

        std::string text() const
        {
            char digits[17];
            std::snprintf (digits, sizeof (digits), "%016" PRIx64, hash);
            return digits;
        }

    private:
        std::uint64_t hash = 0xcbf29ce484222325ull;
    };

    void apply (KROLVProcessor& processor, const Settings& settings)
    {
        for (const auto& [id, plain] : settings)
        {
            auto* parameter = processor.parameters.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        }
    }

    /** Every output sample, the output level after each block and, at the end, every
        parameter's value, meters included. */
    std::string run (const GoldenCase& test)
    {
        KROLVProcessor processor;
        processor.setPlayConfigDetails (test.numChannels, test.numChannels, test.sampleRate, test.blockSize);
        apply (processor, test.settings);
        processor.prepareToPlay (test.sampleRate, test.blockSize);

        std::vector<TestSignal> signals;

        for (int c = 0; c < test.numChannels; ++c)
            signals.emplace_back (0x9e3779b9u * (std::uint32_t) (c + 1), test.sampleRate);

        const int numBlocks = (int) (test.seconds * test.sampleRate) / test.blockSize;
        juce::AudioBuffer<float> buffer (test.numChannels, test.blockSize);
        juce::MidiBuffer midi;
        Fingerprint fingerprint;

        for (int block = 0; block < numBlocks; ++block)
        {
            if (block == numBlocks / 2)
                apply (processor, test.halfwayChanges);

            for (int c = 0; c < test.numChannels; ++c)
                for (int i = 0; i < test.blockSize; ++i)
                    buffer.setSample (c, i, signals[(size_t) c].next());

            processor.processBlock (buffer, midi);

            for (int c = 0; c < test.numChannels; ++c)
                for (int i = 0; i < test.blockSize; ++i)
                    fingerprint.add (buffer.getSample (c, i));

            fingerprint.add (processor.outputLevel.load());
        }

        for (auto* parameter : processor.getParameters())
            fingerprint.add (parameter->getValue());

        return fingerprint.text();
    }

    // clang-format off
    const GoldenCase goldenCases[] = {
        { "defaults",           48000.0,    1, 2, 0.3, {}, {}, "90bef96a0e999d87" },
        { "defaults",           48000.0,   64, 2, 0.4, {}, {}, "d02669fa8f853e13" },
        { "defaults",           48000.0,  512, 2, 0.4, {}, {}, "56d1b8519c766343" },
        { "defaults",           44100.0,  512, 2, 0.4, {}, {}, "bb08d0285e299931" },
        { "defaults",           96000.0,  512, 2, 0.4, {}, {}, "212683889c6e57b0" },
        { "defaults mono",      48000.0,   64, 1, 0.4, {}, {}, "a53d440a14a9420c" },
        { "busy",               48000.0,    1, 2, 0.3, busy, {}, "b687c514271a7e91" },
        { "busy",               48000.0,   64, 2, 0.4, busy, {}, "2ac4acff5440f9f0" },
        { "busy",               48000.0,  511, 2, 0.4, busy, {}, "ca1d87dd6d980491" },
        { "busy",               48000.0,  512, 2, 0.4, busy, {}, "a899f6a6d26ca2af" },
        { "busy",               22050.0,   64, 2, 0.4, busy, {}, "2f770f5d2d242d55" },
        { "busy",               44100.0,   64, 2, 0.4, busy, {}, "3ed73be0e01acf4c" },
        { "busy",               96000.0,   64, 2, 0.4, busy, {}, "8e90557570db5edf" },
        { "busy",              192000.0,  512, 2, 0.3, busy, {}, "f73550f3a6aa29d5" },
        { "busy",              384000.0,  512, 2, 0.2, busy, {}, "adb105bbb769e327" },
        { "busy mono",          48000.0,   64, 1, 0.4, busy, {}, "6c8d7e4248bcf70a" },
        { "gate solo",          48000.0,   64, 2, 0.4, busyWith ({ { "gate_solo", 1.0f } }), {}, "4e41571e30cb298c" },
        { "de-esser solo",      48000.0,   64, 2, 0.4, busyWith ({ { "deesser_solo", 1.0f } }), {}, "6c5b329d2b0ec945" },
        { "compressor solo",    48000.0,   64, 2, 0.4, busyWith ({ { "compressor_solo", 1.0f } }), {}, "03d7d93765243b8c" },
        { "equalizer solo",     48000.0,   64, 2, 0.4, busyWith ({ { "equalizer_solo", 1.0f } }), {}, "4fdaec8c50b84cbd" },
        { "filters solo",       48000.0,   64, 2, 0.4, busyWith ({ { "filters_solo", 1.0f } }), {}, "adca439303064629" },
        { "chorus solo",        48000.0,   64, 2, 0.4, busyWith ({ { "chorus_solo", 1.0f } }), {}, "1ae63e2ee8390a18" },
        { "delay solo",         48000.0,   64, 2, 0.4, busyWith ({ { "delay_solo", 1.0f } }), {}, "0b11f640e1b63e6b" },
        { "reverb solo",        48000.0,   64, 2, 0.4, busyWith ({ { "reverb_solo", 1.0f } }), {}, "8fb1bb6b5a678a19" },
        { "ess and hi solos",   48000.0,   64, 2, 0.4, busyWith ({ { "deesser_ess_solo", 1.0f }, { "deesser_hi_solo", 1.0f } }), {}, "96e71e970b11beb8" },
        { "moved halfway",      48000.0,   64, 2, 0.8, busy, moved, "22f53713ad557595" },
        { "moved halfway mono", 44100.0,  512, 1, 0.8, busy, moved, "c6fa2919b80c4233" },
        { "moved halfway",      96000.0,    1, 2, 0.3, busy, moved, "1a232052fbd452fb" },
        // Long enough to wrap a delay memory that holds the longest delay at 384 kHz.
        { "longest delay",      48000.0,  512, 2, 3.0, longest, {}, "aec373aae77dcaf9" },
        { "longest delay",     384000.0,  512, 2, 0.4, longest, {}, "ee7edfbc93d05627" },
    };
    // clang-format on
} // namespace

TEST (GoldenOutput, EveryCaseKeepsItsFingerprint)
{
    for (const auto& test : goldenCases)
        EXPECT_EQ (run (test), test.fingerprint)
            << test.name << " at " << test.sampleRate << " Hz, blocks of " << test.blockSize << ", " << test.numChannels << " channel(s)";
}
