#pragma once

#include "ReservedPress.h"
#include "WheelSteps.h"

namespace Velmaren
{

/** The framework's knob and fader: scale markers, a fill mode for the value indication,
    the framework's mouse and keyboard conventions and a pointing-hand cursor. It repaints
    when it is enabled or disabled, since its look follows that state. It announces each
    wheel step before the step changes its value (WheelSteps).

    Its value box is made by the look-and-feel it is under, and JUCE hands a look-and-feel
    down only as it is set: a slider that joins a window afterwards (set up before it had
    a parent, or brought in by a panel's swap) has its box made anew by the look-and-feel
    where it lands, so that it draws as one that was there all along. Whatever the
    enablement was when the box was made, the box opens on a click while the slider is
    enabled and takes none while it is disabled (applyClickEnablement's rule). */
class Slider : public juce::Slider,
               public juce::MarkerList::MarkerListHolder,
               public WheelSteps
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

    /** The value popup: shown while the slider is dragged, after the pointer rests on it
        for two seconds, both or never. Every popup follows one rule: it sits by what it
        describes (getValuePopupTarget), on the side the look-and-feel allows where the
        window has room, and inside the window, as a component of the editor's window
        and never a window of its own, which a display without a compositor paints as an
        opaque box over whatever lies beside the slider. */
    void setValuePopup (bool onDrag, bool onHover);

    void mouseExit (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void enablementChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void colourChanged() override;
    void valueChanged() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

protected:
    /** The part of the slider the value popup describes, in the slider's coordinates. */
    virtual juce::Rectangle<int> getValuePopupTarget();

private:
    void applyEnablement();
    void applyValuePopup();
    void placeValuePopup();

    juce::MarkerList markers;
    juce::WeakReference<juce::LookAndFeel> valueBoxMadeBy;
    int fillMode = fromStart;
    ReservedPress reservedPress;
    bool popupOnDrag = false, popupOnHover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
};

/** A value popup shown while the slider is dragged and after the pointer rests on it for
    two seconds, or no popup at all (Slider::setValuePopup). */
void showValuePopup (Slider& slider, bool show);

} // namespace Velmaren
