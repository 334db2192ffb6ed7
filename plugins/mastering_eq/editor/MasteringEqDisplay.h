#pragma once

#include "BandPainting.h"

#include <framework/editor/AudioProcessorEditor.h>
#include <framework/editor/SpectrumTrim.h>
#include <framework/gl/DFTMeterDisplay.h>
#include <framework/gl/Grid.h>
#include <framework/gl/RenderView.h>
#include <framework/gl/TOVICurve.h>
#include <framework/widgets/BandControl.h>
#include <framework/widgets/Ruler.h>

#include <array>
#include <atomic>
#include <optional>

class KROME;

/** KRO-ME's display: the grid, the analyser's spectrum and the response curve of the 31
    bands and the two filters, between a gain ruler, the analyser's range ruler and two
    frequency rulers. The bands are columns the mouse paints: a left stroke sets them,
    shift smooths, the right button returns them to 0 dB, the wheel nudges. Each band is
    an invisible handle bound to its band's gain; the curve adds the shelves each band
    makes with the next one up, as the audio path does. */
class MasteringEqDisplay : public juce::Component,
                           private Velmaren::BandControl::Listener,
                           private juce::ChangeListener
{
public:
    static constexpr int numBands = BandPainting::numBands;
    static constexpr float gainRange = 17.0f;

    /** Takes the editor for the host gestures of painting and for the band attachments. */
    MasteringEqDisplay (KROME& processor, Velmaren::AudioProcessorEditor& editor);
    ~MasteringEqDisplay() override;

    Velmaren::Grid grid;
    Velmaren::TOVICurve curve;
    Velmaren::DFTMeterDisplay spectrum;
    Velmaren::RenderView renderView;
    Velmaren::Ruler gainRuler, rtaRuler, upperFrequencyRuler, lowerFrequencyRuler;
    Velmaren::BandControl lowPassHandle, highPassHandle;
    /** Bands 0 to 30, then the fixed 0 dB end point above the last band. */
    std::array<Velmaren::BandControl, numBands + 1> bandHandles;
    /** Within -100..100 dB, from 0; the editor's analyser controls say when it applies. */
    Velmaren::SpectrumTrim spectrumTrim { spectrum, rtaRuler, { 0.0f, 100.0f } };

    /** The band under the mouse or painted last. */
    std::optional<int> getCurrentBand() const noexcept { return currentBand; }

    /** The band whose column holds x (render view coordinates). */
    std::optional<int> bandAt (float x) const;

    /** A band column's area in the display, as tall as the display. */
    juce::Rectangle<int> columnArea (int band) const;

    /** The gain ruler's zoom changed: panning is allowed as far as the zoom needs. */
    void syncRulerRange();

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    void setUpRulers();
    void setUpHandles();
    void bandChanged (Velmaren::BandControl* band) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void addBandShape (int band, Velmaren::CurveShapeData data) const;
    BandPainting::Gains currentGains() const;
    void setBandGain (int band, float decibels);
    void paintStroke (const juce::MouseEvent& e);
    void setCurrentBand (std::optional<int> band, bool repaintView);
    void paintFrequencyRulerShade (juce::Graphics& g, const Velmaren::Ruler& ruler, bool darkAtTop);

    KROME& processor;
    Velmaren::AudioProcessorEditor& editor;
    std::optional<int> currentBand;

    // Read by the curve on the render thread.
    std::array<std::atomic<float>, numBands + 1> shapeGains {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasteringEqDisplay)
};
