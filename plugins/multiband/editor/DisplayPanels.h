#pragma once

#include <framework/gl/DFTMeterDisplay.h>
#include <framework/gl/Grid.h>
#include <framework/gl/RenderView.h>
#include <framework/gl/TOVICurve.h>
#include <framework/widgets/BandControl.h>
#include <framework/widgets/Ruler.h>

#include <array>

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
    The editor binds the handles, draws the curves and handles the mouse. */
class CompressorDisplayPanel : public juce::Component
{
public:
    static constexpr int numHandles = 4;
    static constexpr int width = 630, height = 322;

    CompressorDisplayPanel();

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

private:
    void paintFrequencyBackground (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorDisplayPanel)
};

/** The side EQ's small display: its gain ruler, and a render view with the grid and the
    curve of its one band handle. The frequency ruler only maps frequencies. */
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

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideEqDisplayPanel)
};
