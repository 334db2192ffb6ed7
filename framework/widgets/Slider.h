#pragma once

#include "ReservedPress.h"

namespace Velmaren
{

/** The framework's knob and fader: scale markers, a fill mode for the value indication,
    the framework's mouse and keyboard conventions and a pointing-hand cursor. It repaints
    when it is enabled or disabled, since its look follows that state. */
class Slider : public juce::Slider,
               public juce::MarkerList::MarkerListHolder
{
public:
    /** Where the value indication grows from. */
    enum FillMode { fromStart = 0, fromEnd = 1, fromCentre = 2 };

    Slider();

    void setFillMode (int mode);
    int getFillMode() const noexcept { return fillMode; }

    juce::MarkerList& getMarkerList() noexcept { return markers; }
    juce::MarkerList* getMarkers (bool xAxis) override;

    /** Linear sliders draw their markers' names instead of tick lines; false by default. */
    bool showMarkerLabels = false;

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void enablementChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void colourChanged() override;

private:
    juce::MarkerList markers;
    int fillMode = fromStart;
    ReservedPress reservedPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
};

/** A value popup shown while the slider is dragged and after the pointer rests on it for
    two seconds, or no popup at all. */
void showValuePopup (juce::Slider& slider, bool show);

} // namespace Velmaren
