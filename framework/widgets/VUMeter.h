#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

/** A needle meter drawn like an analogue VU meter. It looks the same in every theme:
    its colours are its own. The face is rendered once, at the first paint, and cached;
    a repaint draws the cached face, the glow and the needle. */
class VUMeter : public juce::Component,
                public juce::MarkerList::MarkerListHolder
{
public:
    VUMeter();

    // The face: set these, and the marks through getMarkers, before the first paint.
    bool showLogo = false;
    juce::NormalisableRange<float> range { -60.0f, 0.0f };
    float yellowZoneStart = -12.0f;
    float redZoneStart = -6.0f;

    /** Moves the needle to a linear level; there are no ballistics. */
    void setValue (float linearLevel);

    /** The needle back to the scale start. */
    void reset();

    /** The needle position, 0 to 1 across the scale. */
    float getNeedle() const noexcept { return needle; }

    juce::MarkerList* getMarkers (bool xAxis) override;
    void paint (juce::Graphics& g) override;

private:
    float proportionOf (float decibels) const;
    float arcAngle (float decibels) const;
    void setNeedle (float position);
    void renderFace();
    void drawMarks (juce::Graphics& g, juce::Point<float> pivot) const;

    float needle = 0.0f;
    juce::MarkerList markers;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUMeter)
};

} // namespace Velmaren
