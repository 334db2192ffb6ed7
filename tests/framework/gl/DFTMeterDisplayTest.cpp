#include "DisplayTestSupport.h"

#include <framework/gl/DFTMeterDisplay.h>
#include <framework/lookandfeel/Drawing.h>

namespace displaytest
{
namespace
{

using Velmaren::DFTAnalyser;
using Velmaren::DFTMeterDisplay;

constexpr int width = DisplayContent::viewWidth, height = DisplayContent::viewHeight;

TEST (DFTMeterDisplayRules, HistoryRowsAreCountedUpInSinglePrecisionAndNeverNone)
{
    const std::pair<unsigned int, int> cases[] { { 100, 6 }, { 500, 31 }, { 1000, 61 }, { 5000, 300 }, { 10000, 600 }, { 1, 1 }, { 0, 1 } };

    for (const auto& [milliseconds, rows] : cases)
        EXPECT_EQ (DFTMeterDisplay::rowsForHistoryLength (milliseconds), rows) << milliseconds << " ms";
}

TEST (DFTMeterDisplayRules, HeldLevelsFallByTheStepAndFollowRises)
{
    // 20 dB/s and 50 ms between frames: 1 dB a frame.
    struct Case { float held, value, expected; };
    const Case cases[] {
        { -10.0f, -30.0f, -11.0f },
        { -10.0f, -10.5f, -11.0f },   // may overshoot the new value for one frame...
        { -11.0f, -10.5f, -10.5f },   // ...and takes it in the next
        { -40.0f, -20.0f, -20.0f },
        { -10.0f, std::nanf (""), 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DFTMeterDisplay::fallBack (c.held, c.value, 1.0f), c.expected) << c.held << " then " << c.value;

    EXPECT_EQ (DFTMeterDisplay::fallBack (-6.0f, -80.0f, 0.0f), -6.0f) << "no fall: the highest level stays";
}

/** An analyser (1 to 20 kHz, 91 bins) that has measured a sine at the centre of bin 45. */
class SpectrumOfASine : public testing::Test
{
protected:
    SpectrumOfASine()
    {
        measure (analyser, 96000, [this] (int i) { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * sineFrequency * i / 48000.0); });

        // The ruler starts below the analyser: bins are placed through the ruler's scale.
        makeFrequencyScale (window.frequencyRuler(), 500.0f, 20000.0f, {});
        makeLevelScale (window.levelRuler(), -60.0f, 60.0f, {});
        spectrum.setRulers (&window.frequencyRuler(), &window.levelRuler());
        spectrum.setSource (&analyser);
        spectrum.setHistoryLength (500);
    }

    float expectedColumn()
    {
        return window.frequencyRuler().valueToProportion (sineFrequency) * (float) width - 0.5f;
    }

    static juce::ColourGradient blackToWhite()
    {
        juce::ColourGradient gradient;
        gradient.addColour (0.0, juce::Colours::black);
        gradient.addColour (1.0, juce::Colours::white);
        return gradient;
    }

    static juce::ColourGradient white()
    {
        juce::ColourGradient gradient;
        gradient.addColour (0.0, juce::Colours::white);
        return gradient;
    }

    const double sineFrequency = 1000.0 * std::pow (20.0, 0.5);  // bin 45 of 0..90

    DFTAnalyser analyser { 9, 1000.0, 20000.0 };
    TestProcessor processor;
    DFTMeterDisplay spectrum;
    DisplayWindow window { processor, { &spectrum } };
};

/** What makes a column stand out in each mode. */
float columnScore (int mode, const Pixels& frame, int column)
{
    switch (mode)
    {
        case DFTMeterDisplay::levelStrip:     return (float) frame.brightness (column, height / 2);
        case DFTMeterDisplay::spectrogram:    return (float) frame.brightness (column, 1);  // the newest row
        case DFTMeterDisplay::filledSpectrum:
        {
            int lit = 0;

            for (int y = 0; y < height; ++y)
                lit += frame.brightness (column, y) > 128 ? 1 : 0;

            return (float) lit;
        }
        default:  // the averaged line's height
        {
            double weighted = 0, total = 0;

            for (int y = 0; y < height; ++y)
            {
                weighted += (y + 0.5) * frame.brightness (column, y);
                total += frame.brightness (column, y);
            }

            return total > 0 ? (float) (weighted / total) : -1.0f;
        }
    }
}

TEST (DFTMeterDisplayFrames, NewRowsAskForFramesAndAHiddenWindowFeedsNoAnalyser)
{
    DFTAnalyser analyser { 9, 1000.0, 20000.0 };
    DFTMeterDisplay spectrum;
    juce::AudioBuffer<float> block (1, 4096);  // two rows at 48 kHz

    for (int i = 0; i < block.getNumSamples(); ++i)
        block.setSample (0, i, 0.5f * (float) std::sin (0.1 * i));

    analyser.prepare (48000.0);
    analyser.process (block);
    spectrum.setSource (&analyser);

    EXPECT_TRUE (spectrum.wantsFrame());
    EXPECT_FALSE (spectrum.wantsFrame()) << "no row since";

    analyser.process (block);
    EXPECT_TRUE (spectrum.wantsFrame());

    spectrum.windowShowingChanged (false);
    analyser.process (block);
    EXPECT_FALSE (spectrum.wantsFrame()) << "the analyser took input while no one could see it";

    spectrum.windowShowingChanged (true);
    analyser.process (block);
    EXPECT_TRUE (spectrum.wantsFrame());
}

TEST (DFTMeterDisplayFrames, AnAnalyserIsWatchedExactlyWhileAShowingDisplayHasIt)
{
    DFTAnalyser first { 9, 1000.0, 20000.0 }, second { 9, 1000.0, 20000.0 };
    DFTMeterDisplay spectrum;
    juce::AudioBuffer<float> block (1, 2048);  // a row at 48 kHz
    juce::Random noise (1);

    for (int i = 0; i < block.getNumSamples(); ++i)
        block.setSample (0, i, noise.nextFloat() - 0.5f);

    first.prepare (48000.0);
    second.prepare (48000.0);

    const auto takesInput = [&] (DFTAnalyser& analyser)
    {
        const auto rows = analyser.getNumRows();
        analyser.process (block);
        return analyser.getNumRows() > rows;
    };

    // The analyser switched off while the window is hidden, then on once it shows.
    spectrum.setSource (&first);
    spectrum.windowShowingChanged (false);
    spectrum.setSource (nullptr);
    EXPECT_TRUE (takesInput (first)) << "let go, but still held back by the hidden window";
    spectrum.windowShowingChanged (true);
    spectrum.setSource (&first);
    EXPECT_TRUE (takesInput (first)) << "switched on in a showing window";

    // A source taken while hidden waits for the window; the one it replaced is let go.
    spectrum.windowShowingChanged (false);
    spectrum.setSource (&second);
    EXPECT_FALSE (takesInput (second));
    EXPECT_TRUE (takesInput (first));
    spectrum.windowShowingChanged (true);
    EXPECT_TRUE (takesInput (second));

    // Switched off and on again while hidden: still held back until the window shows.
    spectrum.windowShowingChanged (false);
    spectrum.setSource (nullptr);
    spectrum.setSource (&second);
    EXPECT_FALSE (takesInput (second));
    spectrum.windowShowingChanged (true);
    EXPECT_TRUE (takesInput (second));
}

TEST (DFTMeterDisplayFrames, ARowStaysOnScreenForTheRowsTheModeReads)
{
    const struct { int mode, historyRows, expected; } cases[] = {
        { DFTMeterDisplay::levelStrip, 600, 1 },
        { DFTMeterDisplay::filledSpectrum, 600, 1 },
        { DFTMeterDisplay::averagedLine, 600, 30 },
        { DFTMeterDisplay::averagedLine, 12, 12 },
        { DFTMeterDisplay::spectrogram, 600, 600 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DFTMeterDisplay::rowsShownIn (c.mode, c.historyRows), c.expected) << "mode " << c.mode;
}

TEST_F (SpectrumOfASine, PeakSitsAtTheSinesColumnInEveryMode)
{
    EXPECT_EQ (spectrum.getDisplayMode(), DFTMeterDisplay::none);

    for (const int mode : { DFTMeterDisplay::levelStrip, DFTMeterDisplay::filledSpectrum, DFTMeterDisplay::spectrogram, DFTMeterDisplay::averagedLine })
    {
        spectrum.setColourGradient (mode == DFTMeterDisplay::levelStrip || mode == DFTMeterDisplay::spectrogram ? blackToWhite() : white());
        spectrum.setDisplayMode (mode);
        EXPECT_EQ (spectrum.getDisplayMode(), mode);

        // The averaged line takes 30 rows, half a second, to rise from the cleared history:
        // 40 frames are longer than that at any pace.
        const auto frame = window.stage.captureAfter (mode == DFTMeterDisplay::averagedLine ? 40 : 3);
        auto best = 0;

        for (int column = 1; column < width; ++column)
            if (columnScore (mode, frame, column) > columnScore (mode, frame, best))
                best = column;

        EXPECT_NEAR ((float) best, expectedColumn(), 2.0f) << "mode " << mode;
        EXPECT_GT (columnScore (mode, frame, best), columnScore (mode, frame, (int) expectedColumn() - 12)) << "mode " << mode;
    }
}

TEST_F (SpectrumOfASine, TheSinesColourIsTheOneTheLevelRulerShowsAtItsLevel)
{
    // An editor's scale: a faded hue at the axis's bottom, the full colour at 0.7, white at the top.
    const auto green = juce::Colour (0xff78a518);
    juce::ColourGradient levels;
    levels.addColour (0.0, green.withRotatedHue (-0.3f).withAlpha (0.0f));
    levels.addColour (0.7, green.withRotatedHue (-0.1f));
    levels.addColour (1.0, juce::Colours::white);
    spectrum.setColourGradient (levels);

    // Read while no mode draws, so the render thread takes no row meanwhile. The sine's level
    // goes 0.85 of the way up the axis, between the full colour and white, where all is opaque.
    const auto row = analyser.getLatestRow();
    const auto peak = juce::FloatVectorOperations::findMaximum (row.getReadPointer (0), row.getNumSamples());
    makeLevelScale (window.levelRuler(), peak - 42.5f, peak + 7.5f, {});

    // The colour key as a level ruler as tall as the view paints it.
    juce::Image key (juce::Image::ARGB, 4, height, true);
    {
        juce::Graphics g (key);
        Velmaren::drawLevelColourScale (g, levels, 4.0f, (float) height, 0.0f, true);
    }
    const auto shown = key.getPixelAt (2, (int) std::lround (0.15f * height));

    for (const int mode : { DFTMeterDisplay::levelStrip, DFTMeterDisplay::spectrogram })
    {
        spectrum.setDisplayMode (mode);
        const auto frame = window.stage.captureAfter();
        const auto y = mode == DFTMeterDisplay::levelStrip ? height / 2 : 1;  // the spectrogram's newest row

        // The column nearest the peak's bin shows the loudest colour.
        auto column = (int) std::lround (expectedColumn());

        for (int c = column - 3; c <= column + 3; ++c)
            if (frame.brightness (c, y) > frame.brightness (column, y))
                column = c;

        EXPECT_NEAR (frame.channel (column, y, 0), shown.getRed(), 6) << "mode " << mode;
        EXPECT_NEAR (frame.channel (column, y, 1), shown.getGreen(), 6) << "mode " << mode;
        EXPECT_NEAR (frame.channel (column, y, 2), shown.getBlue(), 6) << "mode " << mode;
    }
}

TEST_F (SpectrumOfASine, NothingIsDrawnOutsideTheAnalysersRangeOrWithoutASource)
{
    spectrum.setColourGradient (white());
    spectrum.setDisplayMode (DFTMeterDisplay::levelStrip);

    auto frame = window.stage.captureAfter();
    const auto analyserStart = (int) (window.frequencyRuler().valueToProportion (1000.0f) * (float) width);
    EXPECT_EQ (frame.brightness (analyserStart - 2, height / 2), 0) << "below the lowest bin";
    EXPECT_EQ (frame.brightness (analyserStart + 2, height / 2), 255);

    spectrum.setSource (nullptr);
    EXPECT_EQ (window.stage.captureAfter().totalBrightness(), 0);
}

TEST_F (SpectrumOfASine, TrimLiftsTheSpectrumAndADisabledAnalyserSinksAtTheFallRate)
{
    spectrum.setColourGradient (white());
    spectrum.setDisplayMode (DFTMeterDisplay::filledSpectrum);
    const auto column = (int) std::lround (expectedColumn());

    const auto before = columnScore (DFTMeterDisplay::filledSpectrum, window.stage.captureAfter(), column);
    spectrum.setTrim (12.0f);
    EXPECT_EQ (spectrum.getTrim(), 12.0f);
    const auto lifted = columnScore (DFTMeterDisplay::filledSpectrum, window.stage.captureAfter(), column);
    EXPECT_NEAR (lifted - before, 12.0f / 120.0f * height, 2.0f);

    // 600 dB/s takes the sine's level (-6 dB + 12 dB trim) below the -60 dB floor
    // within about 0.1 s; without a fall rate it would hold.
    spectrum.setFallRate (600.0f);
    analyser.setDisabled (true);
    EXPECT_TRUE (dispatchUntil ([&] { return window.stage.captureAfter (1).totalBrightness() == 0; }));

    // Sunk below the floor, the spectrum no longer changes: it stops asking for frames.
    EXPECT_TRUE (dispatchUntil ([&] { return ! spectrum.wantsFrame(); }));
}

} // namespace
} // namespace displaytest

namespace displaytest
{
namespace
{

/** Draws the spectrum alone in each frame and checks, against the frame before, that no
    pixel changed outside the area the spectrum says changed. */
class ChangeWatcher : public juce::OpenGLRenderer
{
public:
    explicit ChangeWatcher (DFTMeterDisplay& watched) : spectrum (watched) {}

    void newOpenGLContextCreated() override  { spectrum.newOpenGLContextCreated(); }
    void openGLContextClosing() override     { spectrum.openGLContextClosing(); }

    void renderOpenGL() override
    {
        using namespace juce::gl;
        glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
        glClear (GL_COLOR_BUFFER_BIT);
        glEnable (GL_BLEND);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        spectrum.advanceFrame();
        spectrum.drawFrame();
        glDisable (GL_BLEND);

        const auto viewport = Velmaren::currentViewport();
        auto pixels = editortest::readDrawnPixels (viewport.x, viewport.y, viewport.width, viewport.height);
        juce::RectangleList<int> changed;
        spectrum.findChangedArea (viewport.width, viewport.height, changed);

        if (previous.size() == pixels.size())
        {
            for (int y = 0; y < viewport.height; ++y)
                for (int x = 0; x < viewport.width; ++x)
                    if (! changed.containsPoint ({ x, y }))
                        for (int channel = 0; channel < 4; ++channel)
                        {
                            const auto i = (size_t) ((y * viewport.width + x) * 4 + channel);

                            if (pixels[i] != previous[i])
                            {
                                ++wronglyKept;
                                break;
                            }
                        }

            const auto area = changed.getBounds().getWidth() * (long) changed.getBounds().getHeight();

            if (area < (long) viewport.width * viewport.height / 2)
                ++partFrames;
        }

        previous = std::move (pixels);
    }

    std::atomic<int> wronglyKept { 0 }, partFrames { 0 };

private:
    DFTMeterDisplay& spectrum;
    std::vector<juce::uint8> previous;
};

class SpectrumChangingFrameByFrame : public testing::Test
{
protected:
    SpectrumChangingFrameByFrame()
    {
        analyser.prepare (48000.0);
        makeFrequencyScale (window.frequencyRuler(), 500.0f, 20000.0f, {});
        makeLevelScale (window.levelRuler(), -90.0f, 10.0f, {});
        spectrum.setRulers (&window.frequencyRuler(), &window.levelRuler());
        spectrum.setSource (&analyser);
        spectrum.setFallRate (30.0f);
        spectrum.setTrim (-6.0f);
        spectrum.setColourGradient (gradient());
    }

    // A sine whose level and pitch wander, over a little noise.
    void feed (int block)
    {
        juce::AudioBuffer<float> samples (1, 2048);

        for (int i = 0; i < samples.getNumSamples(); ++i)
        {
            const auto t = (double) (block * samples.getNumSamples() + i) / 48000.0;
            const auto level = 0.05 + 0.4 * std::abs (std::sin (block * 0.7));
            samples.setSample (0, i, (float) (level * std::sin (juce::MathConstants<double>::twoPi * (2000.0 + 300.0 * block) * t)
                                              + 0.01 * (random.nextFloat() - 0.5f)));
        }

        analyser.process (samples);
    }

    static juce::ColourGradient gradient()
    {
        juce::ColourGradient colours;
        colours.addColour (0.0, juce::Colours::darkblue.withAlpha (0.8f));
        colours.addColour (1.0, juce::Colours::orange);
        return colours;
    }

    juce::Random random { 5 };
    DFTAnalyser analyser { 9, 1000.0, 20000.0 };
    TestProcessor processor;
    DFTMeterDisplay spectrum;
    ChangeWatcher watcher { spectrum };
    DisplayWindow window { processor, { &watcher } };
};

/** Moves the spectrum on only in the frames the test asks for, so that the test sets the
    pace of its frames; the frames between draw it as it is. */
class PacedSpectrum : public juce::OpenGLRenderer
{
public:
    explicit PacedSpectrum (DFTMeterDisplay& paced) : spectrum (paced) {}

    void newOpenGLContextCreated() override  { spectrum.newOpenGLContextCreated(); }
    void openGLContextClosing() override     { spectrum.openGLContextClosing(); }

    void renderOpenGL() override
    {
        if (advanceWanted.exchange (false))
        {
            spectrum.advanceFrame();
            ++advances;
        }

        spectrum.drawFrame();
    }

    /** Message thread: waits for the next frame to move the spectrum on. */
    bool advance()
    {
        const auto before = advances.load();
        advanceWanted = true;
        return dispatchUntil ([&] { return advances > before; });
    }

private:
    DFTMeterDisplay& spectrum;
    std::atomic<bool> advanceWanted { false };
    std::atomic<int> advances { 0 };
};

// The averaged line reads the newest 30 rows, half a second of them: at a frame every
// 100 ms, a spectrum that no longer changes stops asking for frames after about five,
// not after 30 as it would counting a row a frame.
TEST (DFTMeterDisplayFrames, AStillSpectrumStopsAskingForFramesOnceTheRowsItShowsHaveSettledAtAnyPace)
{
    DFTAnalyser analyser { 9, 1000.0, 20000.0 };
    measure (analyser, 8192, [] (int i) { return 0.5f * (float) std::sin (0.3 * i); });

    TestProcessor processor;
    DFTMeterDisplay spectrum;
    PacedSpectrum paced { spectrum };
    DisplayWindow window { processor, { &paced } };
    makeFrequencyScale (window.frequencyRuler(), 1000.0f, 20000.0f, {});
    makeLevelScale (window.levelRuler(), -60.0f, 60.0f, {});
    spectrum.setRulers (&window.frequencyRuler(), &window.levelRuler());
    spectrum.setSource (&analyser);
    spectrum.setDisplayMode (DFTMeterDisplay::averagedLine);
    spectrum.wantsFrame();   // what setting it up asked for, and the analyser's row

    // The first frame fills a new history with the analyser's row.
    int frames = 0;

    do
    {
        ASSERT_TRUE (paced.advance());
        ++frames;
        editortest::pumpMessages (100);
    }
    while (spectrum.wantsFrame() && frames <= 40);

    EXPECT_GE (frames, 2) << "a new history changes for a while";
    EXPECT_LE (frames, 10);
}

TEST_F (SpectrumChangingFrameByFrame, NoPixelChangesOutsideTheAreaTheSpectrumReports)
{
    for (const int mode : { DFTMeterDisplay::filledSpectrum, DFTMeterDisplay::averagedLine, DFTMeterDisplay::levelStrip })
    {
        spectrum.setDisplayMode (mode);
        // Zoomed and panned, so that the level axis is placed with an offset.
        zoomAndPan (window.levelRuler(), 1.5f, 0.2f);
        watcher.partFrames = 0;
        watcher.wronglyKept = 0;

        for (int block = 0; block < 24; ++block)
        {
            feed (block);
            window.stage.waitForFrames (2);
        }

        EXPECT_EQ (watcher.wronglyKept.load(), 0) << "mode " << mode;

        // The filled spectrum and the line change in a band around the level; the strip's
        // colours change wherever a column's level does.
        if (mode != DFTMeterDisplay::levelStrip)
        {
            EXPECT_GT (watcher.partFrames.load(), 10) << "mode " << mode;
        }
    }
}

} // namespace
} // namespace displaytest
