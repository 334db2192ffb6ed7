#pragma once

#include <framework/gl/DFTMeterDisplay.h>
#include <framework/gl/Grid.h>
#include <framework/gl/RenderView.h>
#include <framework/gl/TOVICurve.h>
#include <framework/widgets/BandControl.h>
#include <framework/widgets/Ruler.h>

#include <array>
#include <functional>

/** The logarithmic frequency axis of both displays, 20 Hz to 20 kHz over three decades. */
namespace FrequencyAxis
{
    constexpr float lowest = 20.0f, highest = 20000.0f;

    /** ln 1000, as the axis works in float, and as zone drags work in double. */
    constexpr float logSpan = 6.9077554f;
    constexpr double logSpanPrecise = 6.907755278982137;

    juce::NormalisableRange<float> range();
}

/** The compressor display: the gain ruler at the left, the render view with its grid,
    spectrum and curve, the frequency ruler along the render view's bottom, the analyser
    ruler at the right, and the four band handles. Handle k (k = 2..4) stands at band k's
    lower crossover; every handle's height is its band's depth; handle 1 stays at 20 Hz.
    Over them it marks the bands: a line from the top down to each crossover's handle,
    and each band's number over its zone (lit while the mouse is over the zone), amber
    for a soloed band and dimmed for the others while any band is soloed; a band that is
    out, or whose zone is empty, has no number. The editor binds the handles, draws the
    curves, handles the mouse and says what the marks show. */
class CompressorDisplayPanel : public juce::Component
{
public:
    static constexpr int numHandles = 4;
    static constexpr int width = 630, height = 322;

    CompressorDisplayPanel();

    /** What the marks show, asked for whenever the panel is painted. */
    struct BandMarks
    {
        std::array<bool, numHandles> in {}, solo {};
        int hoveredBand = -1;
        juce::Colour soloColour;
    };

    std::function<BandMarks()> bandMarks;

    Velmaren::Grid grid;
    Velmaren::TOVICurve curve;
    Velmaren::DFTMeterDisplay spectrum;
    Velmaren::RenderView renderView;
    Velmaren::Ruler gainRuler, analyserRuler, frequencyRuler;
    std::array<Velmaren::BandControl, numHandles> handles;

    /** The band whose zone holds x (render-view pixels): 0 .. 3, from the handles' centres. */
    int bandAt (int x) const;

    /** The zone of a band in panel pixels, from its handle's centre to the next one's (band
        4's reaches the analyser ruler). */
    juce::Range<int> zoneOf (int band) const;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    void paintFrequencyBackground (juce::Graphics& g);
    void paintBandNumbers (juce::Graphics& g, const BandMarks& marks);
    juce::Point<int> centreOf (const Velmaren::BandControl& handle) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorDisplayPanel)
};

/** The side EQ's small display: its gain ruler, and a render view with the grid and the
    curve of its one band handle. The frequency ruler only maps frequencies. Over them it
    writes the scale, +12 to -12 dB down the ruler with a line across the view at each
    step, and 20 and 20k along the bottom; dimmed while the side EQ is off. */
class SideEqDisplayPanel : public juce::Component
{
public:
    static constexpr int width = 95, height = 81;

    SideEqDisplayPanel();

    Velmaren::Grid grid;
    Velmaren::TOVICurve curve;
    Velmaren::RenderView renderView;
    Velmaren::Ruler gainRuler, frequencyRuler;
    Velmaren::BandControl handle;

    /** The scale's lines in the theme's colour, before they are dimmed. */
    juce::Colour scaleLineColour;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideEqDisplayPanel)
};
