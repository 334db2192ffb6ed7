/*
 * Checks the single- and double-precision smoothed biquad sections, which are set up by writing
 * their public fields. Each updateCoefficients call moves frequency, gain and q 5 % of the way to
 * their targets and designs b0, b1, b2, c1 and c2. process and processSample then apply these per
 * channel, each channel with its own state1/state2 memory. Coefficients are compared with tabled
 * values, and sine gains measured through a settled section are compared with an analogue twin
 * built by applyCurveShape at the bilinear-warped frequency. Further tests cover the glide rate,
 * stability above Nyquist, redesign after edits, and block and lane processing that must match the
 * sample step bit for bit.
 */
#include <framework/processor/SmoothedFilter.h>
#include <framework/gl/CurveModel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace Velmaren;

namespace
{
    constexpr double pi = 3.141592653589793;
    // √2 in single precision. The tables pass it negated for the low- and high-pass types and
    // positive for the shelves, peaks, band-pass and notch.
    constexpr double butterworth = 1.4142135;

    // One section design; type is a plain int so that out-of-range values such as 13 and -1 can be
    // tried.
    struct Setting
    {
        const char* what;
        int type;
        double frequency, gain, q, damping, sampleRate;
    };

    /** A section with every field set and its glide run to the end. */
    template <typename Section>
    Section settledSection (const Setting& setting)
    {
        // Only the targets are written, so the current values start from the section's defaults
        // and reach the targets through the glide below.
        Section section;
        section.type = setting.type;
        section.damping = decltype (section.damping) (setting.damping);
        section.samplePeriod = decltype (section.samplePeriod) (1.0 / setting.sampleRate);
        section.frequencyTarget = decltype (section.frequencyTarget) (setting.frequency);
        section.gainTarget = decltype (section.gainTarget) (setting.gain);
        section.qTarget = decltype (section.qTarget) (setting.q);

        // 800 ticks leave 0.95^800 of the starting gap, about 1.5e-18, far below any tolerance
        // used here.
        for (int tick = 0; tick < 800; ++tick)
            section.updateCoefficients();

        return section;
    }

    /** Gain in dB of a sine through the section once its transient has died away, by
        a least-squares fit of sine and cosine to the output. */
    template <typename Section>
    double measuredGainDb (Section section, double frequency, double sampleRate)
    {
        using Sample = decltype (section.b0);
        // 24000 samples is half a second at 48 kHz: one stretch lets the transient die away, the
        // next is measured.
        constexpr int settle = 24000, measure = 24000;
        std::vector<Sample> samples (settle + measure);

        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = Sample (std::sin (2.0 * pi * frequency * (double) n / sampleRate));

        // Filters the whole sine in place on channel 0; the section is taken by value, so each
        // probe starts from the same memory.
        section.process (0, samples.data(), (int) samples.size());

        // Running sums for a least-squares fit of y ≈ a·sin + b·cos over the measured stretch.
        double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;

        for (int n = settle; n < settle + measure; ++n)
        {
            const auto s = std::sin (2.0 * pi * frequency * n / sampleRate);
            const auto c = std::cos (2.0 * pi * frequency * n / sampleRate);
            const auto y = (double) samples[(size_t) n];
            ss += s * s; sc += s * c; cc += c * c; ys += y * s; yc += y * c;
        }

        // The 2×2 normal equations solved by Cramer's rule. sqrt(a² + b²) is the output amplitude
        // for the unit input sine, whatever its phase shift.
        const auto determinant = ss * cc - sc * sc;
        const auto a = (ys * cc - yc * sc) / determinant;
        const auto b = (yc * ss - ys * sc) / determinant;
        return 20.0 * std::log10 (std::sqrt (a * a + b * b));
    }

    /** A section with its twin in the curve model: the bilinear transform maps the
        digital response at f onto the analogue one at f0 · tan(πf/fs) / tan(πf0/fs). */
    struct ResponseCase
    {
        // The setting drives the section, while curveType, curveFrequency and curveGain describe
        // the twin band handed to applyCurveShape.
        Setting setting;
        int curveType;         // 0: flat
        double curveFrequency; // the twin's band frequency, relative to the section's
        float curveGain;
        double probes[3];      // Hz
    };

    // For the 23 kHz centred shelf at 48 kHz, the design frequency becomes 0.45 × 48000 = 21600
    // Hz, and the twin is built there.
    double twinGainDb (const ResponseCase& c, double probe)
    {
        const auto& s = c.setting;
        // The centred shelf is designed at no more than 0.45 × the sample rate.
        const auto designed = s.type == SmoothedFilterType::centredLowShelf ? std::min (s.frequency, 0.45 * s.sampleRate)
                                                                            : s.frequency;
        // For a 1000 Hz design at 48 kHz, a 2500 Hz probe becomes 1000 × tan(π·2500/48000) /
        // tan(π·1000/48000) ≈ 2519 Hz. A probe at the design frequency maps onto itself.
        const auto warped = designed * std::tan (pi * probe / s.sampleRate) / std::tan (pi * designed / s.sampleRate);

        // One probe point starts at 0 dB. applyCurveShape fills gains from the twin band, placed
        // at the design frequency times curveFrequency, and gains[0] is read back as dB.
        juce::Array<float> gains { 0.0f }, frequencies { (float) warped }, widths;
        applyCurveShape (c.curveType, (float) (designed * c.curveFrequency), c.curveGain, (float) s.q, { gains, frequencies, widths });
        return gains[0];
    }

    // Returns 10 raised to its argument. The cases pass a gain over 40 or 80: for example, -9 / 40
    // gives about 0.596, which puts the twin of a 200 Hz shelf near 119 Hz.
    double decibelsToFactor (double exponent) { return std::pow (10.0, exponent); }

    // Flat twins (type 0) stand for the 0 dB shelves and peak, for identity and for the types 13
    // and -1, which must read 0 dB at every probe. The band-pass cut's twin has 0 dB gain to
    // match.
    std::vector<ResponseCase> responseCases()
    {
        using T = SmoothedFilterType;
        using C = CurveBandType;
        return {
            { { "first-order low-pass", T::lowPass1, 1000, 0, 1, -butterworth, 48000 }, C::lowPass1, 1, 0, { 300, 1000, 2500 } },
            { { "Butterworth low-pass", T::lowPass2, 1000, 0, 1, -butterworth, 48000 }, C::lowPass2, 1, 0, { 300, 1000, 2500 } },
            { { "first-order high-pass", T::highPass1, 1000, 0, 1, -butterworth, 48000 }, C::highPass1, 1, 0, { 300, 1000, 2500 } },
            { { "Butterworth high-pass", T::highPass2, 1000, 0, 1, -butterworth, 48000 }, C::highPass2, 1, 0, { 300, 1000, 2500 } },
            { { "low shelf above, boost", T::lowShelfAbove, 200, 6, 1, butterworth, 48000 }, C::lowShelf2, 1, 6, { 60, 200, 700 } },
            { { "low shelf above, cut", T::lowShelfAbove, 200, -6, 1, butterworth, 48000 }, C::lowShelf2, 1, -6, { 60, 200, 700 } },
            { { "low shelf above, flat at 0 dB", T::lowShelfAbove, 200, 0, 1, butterworth, 48000 }, 0, 1, 0, { 60, 200, 700 } },
            { { "low shelf below, boost", T::lowShelfBelow, 200, 9, 1, butterworth, 48000 }, C::lowShelf2, decibelsToFactor (-9.0 / 40), 9, { 60, 200, 700 } },
            { { "low shelf below, cut", T::lowShelfBelow, 200, -9, 1, butterworth, 48000 }, C::lowShelf2, decibelsToFactor (-9.0 / 40), -9, { 60, 200, 700 } },
            { { "high shelf below, boost", T::highShelfBelow, 5000, 6, 1, butterworth, 48000 }, C::highShelf2, 1, 6, { 1500, 5000, 12000 } },
            { { "high shelf below, cut", T::highShelfBelow, 5000, -6, 1, butterworth, 48000 }, C::highShelf2, 1, -6, { 1500, 5000, 12000 } },
            { { "high shelf above, boost", T::highShelfAbove, 3000, 4, 1, butterworth, 48000 }, C::highShelf2, decibelsToFactor (4.0 / 40), 4, { 1000, 3000, 9000 } },
            { { "high shelf above, cut", T::highShelfAbove, 3000, -4, 1, butterworth, 48000 }, C::highShelf2, decibelsToFactor (4.0 / 40), -4, { 1000, 3000, 9000 } },
            { { "high shelf above, flat at 0 dB", T::highShelfAbove, 3000, 0, 1, butterworth, 48000 }, 0, 1, 0, { 1000, 3000, 9000 } },
            { { "peak boost wider than √3", T::peak, 1000, 9, 2, butterworth, 48000 }, C::peak, 1, 9, { 400, 1000, 2500 } },
            { { "peak cut", T::peak, 1000, -3, 0.7, butterworth, 48000 }, C::peak, 1, -3, { 400, 1000, 2500 } },
            { { "peak flat at 0 dB", T::peak, 1000, 0, 0.7, butterworth, 48000 }, 0, 1, 0, { 400, 1000, 2500 } },
            { { "band-pass boost", T::bandPass, 2000, 6, 4, butterworth, 48000 }, C::bandPass, 1, 6, { 1000, 2000, 2600 } },
            { { "band-pass cut peaks at 0 dB", T::bandPass, 2000, -6, 4, butterworth, 48000 }, C::bandPass, 1, 0, { 1000, 2000, 2600 } },
            { { "centred low shelf boost", T::centredLowShelf, 800, 8, 1, butterworth, 44100 }, C::lowShelf2, decibelsToFactor (-8.0 / 80), 8, { 200, 800, 3000 } },
            { { "centred low shelf cut", T::centredLowShelf, 800, -8, 1, butterworth, 44100 }, C::lowShelf2, decibelsToFactor (-8.0 / 80), -8, { 200, 800, 3000 } },
            { { "centred low shelf above 0.45 fs", T::centredLowShelf, 23000, 8, 1, butterworth, 48000 }, C::lowShelf2, decibelsToFactor (-8.0 / 80), 8, { 3000, 12000, 20000 } },
            { { "notch", T::notch, 3000, 0, 5, butterworth, 96000 }, C::notch, 1, 0, { 1000, 2800, 9000 } },
            { { "identity", T::identity, 3000, 6, 5, butterworth, 48000 }, 0, 1, 0, { 100, 3000, 20000 } },
            { { "unknown type", 13, 3000, 6, 5, butterworth, 48000 }, 0, 1, 0, { 100, 3000, 20000 } },
            { { "negative type", -1, 3000, 6, 5, butterworth, 48000 }, 0, 1, 0, { 100, 3000, 20000 } },
        };
    }

    // Settles each case and measures it at its three probes, the middle one at or near the design
    // frequency.
    template <typename Section>
    void expectResponsesMatchTheirTwins (double toleranceDb)
    {
        for (const auto& c : responseCases())
        {
            const auto section = settledSection<Section> (c.setting);

            for (auto probe : c.probes)
                EXPECT_NEAR (measuredGainDb (section, probe, c.setting.sampleRate), twinGainDb (c, probe), toleranceDb)
                    << c.setting.what << " at " << probe << " Hz";
        }
    }

    // The expected values can be checked by hand. For the Butterworth low-pass, (b0 + b1 + b2) /
    // (1 − c1 − c2) = 0.0156645 / 0.0156645 = 1, a unit DC gain when c1 and c2 are read as added
    // feedback.
    struct CoefficientCase
    {
        const char* what;
        int type;
        double frequency, gain, q, damping, sampleRate;
        double expected[5]; // b0, b1, b2, c1, c2
    };

    // Worked out from the design formulas in double precision, with the single-
    // precision constants widened as the double section uses them.
    const CoefficientCase coefficientCases[] = {
        { "first-order low-pass", 1, 1000, 0, 1, -1.4142135, 48000, { 0.061511767856613962, 0.061511767856613962, 0, 0.87697646428677212, 0 } },
        { "Butterworth low-pass", 2, 1000, 0, 1, -1.4142135, 48000, { 0.0039161265914113442, 0.0078322531828226884, 0.0039161265914113442, 1.8153410915239103, -0.83100559788955564 } },
        { "first-order high-pass", 3, 1000, 0, 1, -1.4142135, 48000, { 0.93848823214338617, -0.93848823214338617, 0, 0.87697646428677212, 0 } },
        { "eighth-order section high-pass", 4, 250, 0, 1, -0.39018064, 48000, { 0.99339130196213898, -1.986782603924278, 0.99339130196213898, 1.9862505873680649, -0.98731462048049101 } },
        { "low shelf above, boost", 5, 200, 6, 1, 1.4142135, 48000, { 1.0076646806624241, -1.9626452379465003, 0.95632315896381981, 1.9629800913763709, -0.96365298619637307 } },
        { "low shelf above, cut", 5, 200, -6, 1, 1.4142135, 48000, { 0.99239361981270846, -1.9480489185012777, 0.95632307521474458, 1.9477166120939018, -0.94904900143482929 } },
        { "low shelf below, boost", 6, 200, 9, 1, 1.4142135, 48000, { 1.0075127937222832, -1.9777275558838301, 0.97089271230152863, 1.977946258060836, -0.9781868038468059 } },
        { "high shelf below, boost", 7, 5000, 6, 1, 1.4142135, 48000, { 1.7480178743553401, -2.3569797987719783, 0.8978854241573152, 1.1092288167478526, -0.39815231648852972 } },
        { "high shelf above, cut", 8, 5000, -4, 1, 0.76536685, 48000, { 0.69275163780130777, -0.75013027730701498, 0.392582000736662, 1.2869054544951828, -0.62210881572613785 } },
        { "shelf corner clamped high", 5, 19200, 6, 1, 1.4142135, 48000, { 1, 0.9427304310625908, 0.33330555632368858, -0.9427304310625908, -0.33330555632368858 } },
        { "shelf corner clamped low", 8, 2, 12, 1, 1.4142135, 48000, { 1, -1.9972232001567598, 0.99722705012419477, 1.9972232001567598, -0.99722705012419477 } },
        { "narrow peak boost widens", 9, 1000, 9, 2, 1.4142135, 48000, { 1.0499168960832959, -1.928456907945874, 0.89518059012714657, 1.928456907945874, -0.94509748621044254 } },
        { "gentle peak cut", 9, 1000, -3, 0.7, 1.4142135, 48000, { 0.97509305980814343, -1.81378510637541, 0.85434312639870458, 1.81378510637541, -0.829436186206848 } },
        { "band-pass boost", 10, 2000, 6, 4, 1.4142135, 48000, { 0.062528538331049016, 0, -0.062528538331049016, 1.8713103106165958, -0.93732298921834167 } },
        { "band-pass cut stays at 0 dB", 10, 2000, -6, 4, 1.4142135, 48000, { 0.031338505390829136, 0, -0.031338505390829136, 1.8713103106165958, -0.93732298921834167 } },
        { "centred low shelf boost", 11, 800, 8, 1, 1.4142135, 44100, { 1.0380722884528004, -1.8662431936458821, 0.84752567682077573, 1.8720679427882427, -0.87977321613121529 } },
        { "centred low shelf cut", 11, 800, -8, 1, 1.4142135, 44100, { 0.96332404893541146, -1.8034080705289561, 0.84750669670845113, 1.7977969496011041, -0.81644186657171469 } },
        { "centred low shelf above 0.45 fs", 11, 23000, 8, 1, 1.4142135, 48000, { 2.2686405440582722, 3.7407065072179901, 1.5923859709044659, -1.4529922033175484, -0.57331221106229613 } },
        { "notch", 12, 3000, 0, 5, 1.4142135, 96000, { 0.98086428703604644, -1.9240345104361463, 0.98086428703604644, 1.9240345104361463, -0.96172857407209278 } },
        { "low-pass at 20 kHz, 44.1 kHz", 2, 20000, 0, 1, -1.4142135, 44100, { 0.81324390645006284, 1.6264878129001257, 0.81324390645006284, -1.5913004339892602, -0.66167519181099099 } },
        { "low-pass above 0.49 fs", 2, 20000, 0, 1, -1.4142135, 22050, { 0.95654322735036834, 1.9130864547007367, 0.95654322735036834, -1.9111970710095139, -0.91497583839195951 } },
        { "peak above 0.49 fs", 9, 20000, 6, 1, 1.4142135, 22050, { 1.0215644502307559, 1.9528047620681377, 0.93510134482614105, -1.9528047620681377, -0.95666579505689697 } },
        { "identity", 0, 3000, 6, 5, 1.4142135, 48000, { 1, 0, 0, 0, 0 } },
        { "unknown type", 13, 3000, 6, 5, 1.4142135, 48000, { 1, 0, 0, 0, 0 } },
        { "negative type", -1, 3000, 6, 5, 1.4142135, 48000, { 1, 0, 0, 0, 0 } },
    };

    // Sets each current value equal to its target, so the single updateCoefficients call designs
    // at exactly the tabled values with no glide in between.
    template <typename Section>
    void expectCoefficients (double relativeTolerance)
    {
        for (const auto& c : coefficientCases)
        {
            Section section;
            section.type = c.type;
            section.damping = decltype (section.damping) (c.damping);
            section.samplePeriod = decltype (section.samplePeriod) (1.0 / c.sampleRate);
            section.frequency = section.frequencyTarget = decltype (section.frequency) (c.frequency);
            section.gain = section.gainTarget = decltype (section.gain) (c.gain);
            section.q = section.qTarget = decltype (section.q) (c.q);
            section.updateCoefficients();

            const double actual[] = { section.b0, section.b1, section.b2, section.c1, section.c2 };
            const char* names[] = { "b0", "b1", "b2", "c1", "c2" };

            // The tolerance is absolute for coefficients below 1 and relative above, so values
            // near zero, such as a b1 of 0, are still checked tightly.
            for (int i = 0; i < 5; ++i)
                EXPECT_NEAR (actual[i], c.expected[i], relativeTolerance * std::max (1.0, std::abs (c.expected[i])))
                    << c.what << ": " << names[i];
        }
    }
} // namespace

TEST (SmoothedFilter, CoefficientsFollowTheDesignFormulas)
{
    // Float sections are held to 2e-6 against the double-precision table, and the double section
    // to 1e-13.
    expectCoefficients<SmoothedFilter> (2e-6);
}

TEST (SmoothedFilterDouble, CoefficientsFollowTheDesignFormulas)
{
    expectCoefficients<SmoothedFilterDouble> (1e-13);
}

TEST (SmoothedFilter, SineResponseMatchesTheAnaloguePrototype)
{
    // 0.005 dB for float, 2e-5 dB for double, at every probe of every case.
    expectResponsesMatchTheirTwins<SmoothedFilter> (0.005);
}

TEST (SmoothedFilterDouble, SineResponseMatchesTheAnaloguePrototype)
{
    expectResponsesMatchTheirTwins<SmoothedFilterDouble> (2e-5);
}

TEST (SmoothedFilter, LowAndHighPassFollowTheirDamping)
{
    // One section of an eighth-order Butterworth: resonant, +8.2 dB at the corner.
    constexpr double damping = -0.39018064;
    const Setting settings[] = {
        { "low-pass", SmoothedFilterType::lowPass2, 2000, 0, 1, damping, 48000 },
        { "high-pass", SmoothedFilterType::highPass2, 2000, 0, 1, damping, 48000 },
    };

    for (const auto& setting : settings)
    {
        const auto section = settledSection<SmoothedFilterDouble> (setting);

        for (double probe : { 500.0, 2000.0, 6000.0 })
        {
            // x is the probe's warped frequency relative to the 2000 Hz corner, as in twinGainDb.
            const auto x = std::tan (pi * probe / 48000) / std::tan (pi * 2000 / 48000);
            // The high-pass numerator at s = jx has squared magnitude x⁴; the low-pass numerator
            // is 1.
            const auto passBand = setting.type == SmoothedFilterType::lowPass2 ? 1.0 : x * x * x * x;
            // Divided by biquadMagnitudeTerm for this damping, the ratio is a squared magnitude,
            // hence 10·log10.
            const auto expected = 10.0 * std::log10 (passBand / biquadMagnitudeTerm (x, 1.0, damping, 1.0));
            EXPECT_NEAR (measuredGainDb (section, probe, 48000), expected, 1e-5) << setting.what << " at " << probe;
        }
    }
}

TEST (SmoothedFilter, GlideClosesFivePercentPerTickForEveryType)
{
    // Identity (0) and the out-of-range types 13 and -1 produce no filtering but must glide all
    // the same.
    for (int type : { 0, 2, 9, 13, -1 })
    {
        SmoothedFilter section;
        section.type = type;
        section.gainTarget = 12.0f;
        section.frequencyTarget = 2000.0f;
        section.qTarget = 3.0f;

        for (int tick = 1; tick <= 90; ++tick)
        {
            section.updateCoefficients();

            // 0.95^89 > 0.01 > 0.95^90: the 90th tick is the first within 1 %.
            const bool settled = tick >= 90;
            // Each check fails both ways: landing within tolerance before tick 90 means the glide
            // is too fast, and still being outside at tick 90 means it is too slow.
            EXPECT_EQ (std::abs (section.gain - 12.0f) <= 0.12f, settled) << type << " gain, tick " << tick;
            EXPECT_EQ (std::abs (section.frequency - 2000.0f) <= 10.0f, settled) << type << " frequency, tick " << tick;
            EXPECT_EQ (std::abs (section.q - 3.0f) <= 0.02f, settled) << type << " q, tick " << tick;
        }
    }
}

// updateCoefficients may change only design values; wet, dry, their targets and the per-channel
// memory must come out unchanged.
TEST (SmoothedFilter, UpdateLeavesMixAndMemoryAlone)
{
    SmoothedFilter section;
    section.type = SmoothedFilterType::peak;
    section.gainTarget = 6.0f;
    section.wet = 0.25f;
    section.wetTarget = 1.0f;
    section.dry = 0.75f;
    section.dryTarget = 0.0f;
    section.state1[1] = 0.5f;
    section.state2[0] = -0.5f;

    section.updateCoefficients();

    EXPECT_EQ (section.wet, 0.25f);
    EXPECT_EQ (section.wetTarget, 1.0f);
    EXPECT_EQ (section.dry, 0.75f);
    EXPECT_EQ (section.dryTarget, 0.0f);
    EXPECT_EQ (section.state1[1], 0.5f);
    EXPECT_EQ (section.state2[0], -0.5f);
}

TEST (SmoothedFilter, ZeroGainSettlesAsABoost)
{
    SmoothedFilter section;
    section.updateCoefficients();
    EXPECT_GT (section.gain, 0.0f);
    EXPECT_LT (section.gain, 1e-19f);
}

TEST (SmoothedFilter, ChannelsShareCoefficientsButNotMemory)
{
    // A resonant section, so any sharing of memory between channels would show in their outputs.
    auto section = settledSection<SmoothedFilter> ({ "resonant low-pass", SmoothedFilterType::lowPass2, 3000, 0, 1, -0.39018064, 48000 });
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (int n = 0; n < 4096; ++n)
    {
        const auto x = noise (random);
        const auto left = section.processSample (0, x);
        const auto right = section.processSample (1, x);
        // The same input through shared coefficients must give bit-equal outputs on both channels.
        ASSERT_EQ (left, right) << n;
    }

    // Channel 0 keeps getting noise while channel 1 gets silence. Channel 1 must fall below 1e-6
    // after 500 samples, which fails if it is driven by channel 0's memory.
    for (int n = 0; n < 4096; ++n)
    {
        section.processSample (0, noise (random));
        // Channel 1 had the same input until now; from here on it rings down alone.
        ASSERT_LT (std::abs (section.processSample (1, 0.0f)), n < 500 ? 10.0f : 1e-6f) << n;
    }
}

TEST (SmoothedFilter, BlockStepMatchesTheSampleStep)
{
    auto bySample = settledSection<SmoothedFilter> ({ "peak", SmoothedFilterType::peak, 1500, 9, 2, butterworth, 48000 });
    // Both copies start from identical settled coefficients and memory.
    auto byBlock = bySample;
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> block (1000);

    for (auto& x : block)
        x = noise (random);

    auto expected = block;

    for (auto& x : expected)
        x = bySample.processSample (1, x);

    // Split 600 + 400, so the memory must carry across the two process calls.
    byBlock.process (1, block.data(), 600);
    byBlock.process (1, block.data() + 600, 400);

    // Output and channel 1 memory must be bit-equal. Channel 0 memory must still be zero, since
    // only channel 1 was processed.
    EXPECT_EQ (block, expected);
    EXPECT_EQ (byBlock.state1[1], bySample.state1[1]);
    EXPECT_EQ (byBlock.state2[1], bySample.state2[1]);
    EXPECT_EQ (byBlock.state1[0], 0.0f);
}

TEST (SmoothedFilter, StaysStableWithAFrequencyAboveNyquist)
{
    // 20 kHz asked of a section at 22.05 kHz: designed at 0.49 × the rate instead.
    for (int type = 1; type <= 12; ++type)
    {
        // Types 2 and 4 take the negated damping, as in the tables.
        const auto damping = type == 2 || type == 4 ? -butterworth : butterworth;
        auto section = settledSection<SmoothedFilter> ({ "", type, 20000, 6, 0.7, damping, 22050 });
        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        float largest = 0.0f;

        for (int n = 0; n < 22050; ++n)
            largest = std::max (largest, std::abs (section.processSample (0, noise (random))));

        EXPECT_TRUE (std::isfinite (largest)) << "type " << type;
        // One second of noise in [-1, 1] must stay finite and below 100 for every type.
        EXPECT_LT (largest, 100.0f) << "type " << type;
    }
}

// The copy with hasDesign cleared is forced through a full design, and the settled section must
// reach bit-equal coefficients. Every edit below therefore has to trigger a redesign of its own,
// and the empty edit shows that skipping the design gives the same result.
TEST (SmoothedFilter, SettledSectionRedesignsForWhateverItsOwnerChanges)
{
    // Settled glides skip the design; a change of any design input must not.
    struct Edit
    {
        const char* what;
        void (*apply) (SmoothedFilter&);
    };

    const Edit edits[] = {
        { "nothing", [] (SmoothedFilter&) {} },
        { "type", [] (SmoothedFilter& s) { s.type = SmoothedFilterType::highShelfAbove; } },
        { "damping", [] (SmoothedFilter& s) { s.damping = 0.5f; } },
        { "sample period", [] (SmoothedFilter& s) { s.samplePeriod = 1.0f / 96000.0f; } },
        { "frequency written directly", [] (SmoothedFilter& s) { s.frequency = 500.0f; } },
        { "frequency target", [] (SmoothedFilter& s) { s.frequencyTarget = 500.0f; } },
        { "gain target", [] (SmoothedFilter& s) { s.gainTarget = -3.0f; } },
        { "q target", [] (SmoothedFilter& s) { s.qTarget = 4.0f; } },
    };

    for (const auto& edit : edits)
    {
        auto section = settledSection<SmoothedFilter> ({ "peak", SmoothedFilterType::peak, 1500, 9, 2, butterworth, 48000 });
        edit.apply (section);
        auto designedAfresh = section;
        designedAfresh.hasDesign = false;

        section.updateCoefficients();
        designedAfresh.updateCoefficients();

        EXPECT_EQ (section.b0, designedAfresh.b0) << edit.what;
        EXPECT_EQ (section.b1, designedAfresh.b1) << edit.what;
        EXPECT_EQ (section.b2, designedAfresh.b2) << edit.what;
        EXPECT_EQ (section.c1, designedAfresh.c1) << edit.what;
        EXPECT_EQ (section.c2, designedAfresh.c2) << edit.what;
    }
}

// SmoothedFilterLanes steps both channels at once from a section's coefficients and memory. Its
// output must equal two processSample calls exactly, and saveState writes its memory back into the
// section.
template <typename Section>
void expectLanesMatchTheSampleStep()
{
    using Sample = decltype (Section::b0);
    auto bySample = settledSection<Section> ({ "peak", SmoothedFilterType::peak, 1500, 9, 2, butterworth, 48000 });
    auto byLanes = bySample;
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    // byLanes keeps its old memory while the lanes run; its memory changes only at saveState.
    SmoothedFilterLanes<Sample> lanes (byLanes);

    for (int n = 0; n < 1000; ++n)
    {
        const Sample left = noise (random), right = noise (random);
        const auto both = lanes.processSample (makeLanes (left, right));
        ASSERT_EQ (both[0], bySample.processSample (0, left)) << n;
        ASSERT_EQ (both[1], bySample.processSample (1, right)) << n;
    }

    lanes.saveState (byLanes);
    EXPECT_EQ (byLanes.state1[1], bySample.state1[1]);
    EXPECT_EQ (byLanes.state2[0], bySample.state2[0]);

    // One channel hands back its own memory and leaves the other's alone.
    auto mono = settledSection<Section> ({ "peak", SmoothedFilterType::peak, 1500, 9, 2, butterworth, 48000 });
    SmoothedFilterLanes<Sample> monoLanes (mono);
    monoLanes.processSample (makeLanes (Sample (1), Sample (1)));
    // With 1 passed, only channel 0's memory is written back. state1[0] changes after a unit input
    // while state1[1] stays zero.
    monoLanes.saveState (mono, 1);
    EXPECT_NE (mono.state1[0], Sample (0));
    EXPECT_EQ (mono.state1[1], Sample (0));
}

TEST (SmoothedFilter, LanesStepBothChannelsExactlyAsTheSampleStep)
{
    // Run for both sample types.
    expectLanesMatchTheSampleStep<SmoothedFilter>();
    expectLanesMatchTheSampleStep<SmoothedFilterDouble>();
}
