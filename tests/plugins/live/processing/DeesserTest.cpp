/*
 * Drives the de-esser block of a fresh processor directly and measures it by RMS gain per window
 * or by its published reduction meter. The tests check the weights that fade in after construction
 * and after prepare, and that crossed or moving bands never boost a tone that trips the detector.
 * They also check that one detector is advanced by every channel sample, and that bypass returns
 * the input even with both solos on.
 */
#include "DynamicsTestSupport.h"

namespace
{
    class DeesserBlock : public DynamicsBlockTest
    {
    protected:
        /** Output over input RMS of each `window` samples of the sine, for `numSamples`. */
        std::vector<double> windowGains (Sine& sine, int numSamples, int window = 480)
        {
            std::vector<double> gains;

            // Each window is rms after over rms before on channel 0; the input level must be taken
            // first because process works in place.
            for (int done = 0; done < numSamples; done += window)
            {
                auto buffer = sine.next (2, window);
                const auto input = rms (buffer);
                deesser.process (buffer);
                gains.push_back (rms (buffer) / input);
            }

            return gains;
        }

        Deesser& deesser = processor.deesserBlock;
    };
} // namespace

TEST_F (DeesserBlock, FadesInAfterConstructionAndAgainAfterEveryPrepare)
{
    deesser.prepare (48000.0, 512);
    auto first = constantBuffer ({ 0.5f, 0.5f }, 1);
    deesser.process (first);
    // Both weights start at 0.05, so the first sample is 0.5 × 0.05 × 0.05 = 0.00125.
    EXPECT_NEAR (first.getSample (0, 0), 0.0025f * 0.5f, 1e-8f) << "output and de-essed weights both at 0.05";

    auto settled = constantBuffer ({ 0.5f, 0.5f }, 48000);
    deesser.process (settled);
    // One second later both weights have reached 1.
    EXPECT_NEAR (settled.getSample (1, 47999), 0.5f, 1e-5f);

    deesser.prepare (48000.0, 512);
    auto afterPrepare = constantBuffer ({ 0.5f, 0.5f }, 1);
    deesser.process (afterPrepare);
    // After a second prepare only the de-essed weight restarts, giving 0.5 × 0.05 = 0.025.
    EXPECT_NEAR (afterPrepare.getSample (0, 0), 0.05f * 0.5f, 1e-6f) << "only the de-essed weight starts again";
}

TEST_F (DeesserBlock, CrossedBandsNeverBoost)
{
    struct Case
    {
        float essFrequency, hiFrequency;
        double toneFrequency;
    };

    // A -60 dB threshold makes each test tone trip the detector.
    set (Deesser::ParameterIDs::threshold, -60.0f);

    // Ess and Hi depths at their defaults, -10 and -3 dB: the Hi shelves carry +7 dB.
    for (const auto& c : { Case { 8000.0f, 3000.0f, 5000.0 }, Case { 8000.0f, 2000.0f, 6000.0 }, Case { 6000.0f, 6000.0f, 8000.0 } })
    {
        set (Deesser::ParameterIDs::essFrequency, c.essFrequency);
        set (Deesser::ParameterIDs::hiFrequency, c.hiFrequency);
        deesser.prepare (48000.0, 512);

        Sine sine { c.toneFrequency, 48000.0, 0.5f };
        const auto gains = windowGains (sine, 48000);
        // Only the last window is checked, once the glides have settled.
        EXPECT_NEAR (gains.back(), 1.0, 1e-3) << c.essFrequency << " " << c.hiFrequency;
        EXPECT_GT (meter (Deesser::ParameterIDs::reductionMeter), 0.9f) << "the tone triggers the detector " << c.essFrequency;
    }

    // Automation crossing the bands and back while the detector fires: the gliding
    // shelves fade flat and back in without passing through a boost.
    set (Deesser::ParameterIDs::essFrequency, 4000.0f);
    set (Deesser::ParameterIDs::hiFrequency, 9000.0f);
    deesser.prepare (48000.0, 512);
    Sine sine { 3500.0, 48000.0, 0.5f };
    // Half a second with the bands apart lets the detector fire before the crossing starts.
    windowGains (sine, 24000);

    for (float hiFrequency : { 2000.0f, 12000.0f })
    {
        set (Deesser::ParameterIDs::hiFrequency, hiFrequency);
        const auto gains = windowGains (sine, 24000);
        // Every window during the move, not just the last one, must stay within 0.2 % of unity.
        EXPECT_LT (*std::max_element (gains.begin(), gains.end()), 1.002) << hiFrequency;
        EXPECT_GT (meter (Deesser::ParameterIDs::reductionMeter), 0.9f) << hiFrequency;
    }
}

TEST_F (DeesserBlock, StereoAdvancesTheSharedDetectorTwicePerSample)
{
    set (Deesser::ParameterIDs::threshold, -40.0f);
    set (Deesser::ParameterIDs::attack, 20.0f);
    set (Deesser::ParameterIDs::essFrequency, 2000.0f);
    set (Deesser::ParameterIDs::hiFrequency, 12000.0f);

    // Reduction reached after a number of detector steps at a 960-step constant: 1024 mono steps
    // give about 0.656, and 2048 stereo steps about 0.882.
    const auto attackSteps = [] (double steps) { return 1.0 - std::exp (-steps / 960.0); };

    for (int channels : { 1, 2 })
    {
        deesser.prepare (48000.0, 512);

        // 48 silent periods of 1024 samples bring the detector to rest before the tone.
        for (int period = 0; period < 48; ++period)
        {
            juce::AudioBuffer<float> silence (channels, 1024);
            silence.clear();
            deesser.process (silence);
        }

        // The reduction meter, written as the next period starts, holds the amount that
        // one period of a triggering tone reached.
        Sine sine { 5000.0, 48000.0, 0.25f };
        // The one sample past 1024 starts the next period, which publishes the meter.
        auto tone = sine.next (channels, 1025);
        deesser.process (tone);
        EXPECT_NEAR (meter (Deesser::ParameterIDs::reductionMeter), attackSteps (1024.0 * channels), 0.01) << channels;
    }
}

TEST_F (DeesserBlock, BypassedItPassesTheInputWhateverTheSolos)
{
    set (Deesser::ParameterIDs::threshold, -40.0f);
    set (Deesser::ParameterIDs::essSolo, 1.0f);
    set (Deesser::ParameterIDs::hiSolo, 1.0f);
    deesser.prepare (48000.0, 512);

    Sine sine { 5000.0, 48000.0, 0.5f };
    windowGains (sine, 24000);
    deesser.bypassed = true;
    // A full second of bypass lets the glide back to the input finish before the comparison.
    windowGains (sine, 48000);

    auto input = sine.next (2, 480);
    auto output = input;
    deesser.process (output);

    for (int i = 0; i < 480; ++i)
        ASSERT_NEAR (output.getSample (1, i), input.getSample (1, i), 1e-4f) << i;
}
