#pragma once

#include "../gl/DFTMeterDisplay.h"
#include "../widgets/Ruler.h"

namespace Velmaren
{

/** The spectrum's trim, set with the mouse on the ruler of its levels, and the spectrum's
    colour scale that the ruler shows moved by the trim.

    - A drag moves the trim by decibelsPerHeight per ruler height, up raising it, from
      the trim at the press. Only a press of the left button alone, with no key held,
      on a ruler with a height starts one; any other press ends the last one, so that a
      later plain drag of that press cannot carry on from an old press's point. The drag
      counts once the mouse has moved since the press.
    - Alt with the left button alone, pressed or dragged, and a double-click set the
      default trim.
    - The wheel moves the trim by decibelsPerHeight per unit of its travel while no
      mouse button is held.
    - The trim stays within the limits and is never set to a value that is not a number.
    - Nothing happens while the ruler is disabled or the trim takes no input.

    The trim listens to the ruler's mouse events itself, paints the ruler's background and
    starts at its default. Message thread only; declare it after the ruler and the
    spectrum, so that it goes first. */
class SpectrumTrim : public juce::MouseListener
{
public:
    static constexpr float decibelsPerHeight = 100.0f;

    struct Range
    {
        float defaultTrim = 0.0f;
        float limit = 100.0f;  // the trim stays within -limit..limit
    };

    SpectrumTrim (DFTMeterDisplay& spectrum, Ruler& ruler, Range range);
    ~SpectrumTrim() override;

    /** Whether the mouse on the ruler sets the trim. */
    void setTakesInput (bool takes);
    bool takesInput() const noexcept { return taking; }

    /** Whether the ruler shows the spectrum's colour scale moved by the trim, with the
        pointing hand over it. */
    void setShowsScale (bool shows);
    bool showsScale() const noexcept { return showing; }

    /** Within the limits; a value that is not a number leaves the trim as it is. */
    void set (float decibels);
    void reset() { set (range.defaultTrim); }
    float get() const { return spectrum.getTrim(); }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    struct Drag
    {
        bool armed = false;
        float startTrim = 0.0f, pressY = 0.0f, height = 0.0f;
    };

    bool isActive() const;
    void paintScale (juce::Graphics& g);

    DFTMeterDisplay& spectrum;
    Ruler& ruler;
    const Range range;
    bool taking = true, showing = false;
    Drag drag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumTrim)
};

} // namespace Velmaren
