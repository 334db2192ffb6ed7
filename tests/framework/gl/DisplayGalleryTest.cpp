// A de-esser-like display (grid, spectrum and response curve on their rulers) in each
// theme, written to gallery/ in the build folder for a reviewer to look at.
#include "DisplayTestSupport.h"

#include <framework/gl/DFTMeterDisplay.h>
#include <framework/gl/Grid.h>
#include <framework/gl/TOVICurve.h>

namespace displaytest
{
namespace
{

juce::Image toImage (const Pixels& pixels)
{
    juce::Image image (juce::Image::ARGB, pixels.width, pixels.height, true);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            image.setPixelAt (x, pixels.height - 1 - y,
                              juce::Colour ((juce::uint8) pixels.channel (x, y, 0), (juce::uint8) pixels.channel (x, y, 1),
                                            (juce::uint8) pixels.channel (x, y, 2), (juce::uint8) 255));

    return image;
}

TEST (DisplayGallery, DeesserLikeDisplayInBothThemes)
{
    Velmaren::DFTAnalyser analyser { 9, 1000.0, 20000.0 };
    juce::Random random (7);
    measure (analyser, 48000, [&] (int i) { return 0.3f * (random.nextFloat() - 0.5f) + 0.2f * std::sin ((float) i * 0.6f); });

    // The spectrum's own level scale, as an analyser range ruler gives it.
    Velmaren::Ruler analyserRange;
    analyserRange.setOrientation (Velmaren::Ruler::vertical, true);
    analyserRange.setRange ({ -60.0f, 0.0f });

    Velmaren::Grid grid;
    Velmaren::DFTMeterDisplay spectrum;
    Velmaren::TOVICurve curve;
    spectrum.setSource (&analyser);
    spectrum.setDisplayMode (Velmaren::DFTMeterDisplay::filledSpectrum);
    spectrum.setTrim (-10.0f);
    curve.fillCurveShape = [] (Velmaren::CurveShapeData d) { Velmaren::curveShapeHighShelf4 (5000.0f, -6.0f, d); };
    curve.lineCurveShape = [] (Velmaren::CurveShapeData d) { Velmaren::curveShapeHighShelf4 (5000.0f, -10.0f, d); };
    curve.setLineColour (juce::Colours::white);

    TestProcessor processor;
    DisplayWindow window { processor, { &spectrum, &curve, &grid } };
    makeFrequencyScale (window.frequencyRuler(), 1000.0f, 20000.0f, { 1125.0f, 4000.0f, 12000.0f });
    makeLevelScale (window.levelRuler(), -14.0f, 1.0f, { 0.0f, -2.0f, -4.0f, -6.0f, -8.0f, -10.0f, -12.0f });
    grid.setRulers (&window.frequencyRuler(), &window.levelRuler());
    spectrum.setRulers (&window.frequencyRuler(), &analyserRange);
    curve.setRulers (&window.frequencyRuler(), &window.levelRuler());

    const auto gallery = juce::File (KRO_GALLERY_DIR);
    gallery.createDirectory();

    for (const auto& theme : processor.lookAndFeel->getThemeNames())
    {
        // What an editor's colour update gives the displays in each theme.
        const auto accent = theme == "Modern" ? juce::Colour (0xff3b87c6) : juce::Colour (0xff9a9a78);
        processor.lookAndFeel->setTheme (theme);  // refuses the theme already set
        ASSERT_EQ (processor.lookAndFeel->getTheme(), theme);
        window.editor.sendLookAndFeelChange();
        grid.setColour (theme == "Modern" ? juce::Colours::white.withAlpha (0.25f) : accent.withAlpha (0.25f));
        juce::ColourGradient gradient;
        gradient.addColour (0.0, accent.withAlpha (0.8f));
        spectrum.setColourGradient (gradient);
        curve.setFillColour (accent.brighter().withAlpha (0.6f));

        const auto frame = window.stage.captureAfter();
        EXPECT_GT (frame.totalBrightness(), 0) << theme;

        // The view's background, where nothing draws (above the curve and the spectrum, between lines).
        const auto background = processor.lookAndFeel->findColour (Velmaren::RenderView::backgroundColourId);
        EXPECT_EQ (frame.channel (3, frame.height - 3, 0), background.getRed()) << theme;

        juce::FileOutputStream out (gallery.getChildFile ("displays-" + theme + ".png"));
        out.setPosition (0);
        out.truncate();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (toImage (frame), out));
    }
}

} // namespace
} // namespace displaytest
