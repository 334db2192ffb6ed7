#pragma once

#include "../lookandfeel/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

/** A bar meter: one bar per channel along a dB scale, vertical or horizontal, anchored at
    either end, with scale markers drawn as ticks under the bars or as text over them.
    Editors feed it on the ticks of their MeterTimer; it takes no clicks. */
class Meter : public juce::Component,
              public juce::MarkerList::MarkerListHolder
{
public:
    enum ColourIds
    {
        backgroundColourId = ColourId::meterBackground,
        scaleColourId      = ColourId::meterScale,
        barColourId        = ColourId::meterBar
    };

    enum Orientation { vertical = 0, horizontal = 1 };

    /** 0: bars grow from the bottom (vertical) or the left edge; 1: from the top or the right. */
    enum Direction { fromStart = 0, fromEnd = 1 };

    Meter();

    /** Every channel, old ones too, goes back to level 0 and the theme's bar colour. */
    void setNumChannels (int count);
    int getNumChannels() const noexcept { return levels.size(); }

    /** A channel at or past the count is appended as the new last one; transparent means
        the theme's bar colour. */
    void setChannelColour (int channel, juce::Colour colour);

    void setOrientation (int newOrientation);
    int getOrientation() const noexcept { return orientation; }

    void setDirection (int newDirection);
    int getDirection() const noexcept { return direction; }

    /** The dB range of the scale; every level goes back to 0. */
    void setRange (juce::Range<float> decibels);
    juce::Range<float> getRange() const noexcept { return { minDb, maxDb }; }

    /** True: marker names are drawn over the bars; false: ticks under them. */
    void setScaleLabels (bool labels);
    bool hasScaleLabels() const noexcept { return scaleLabels; }

    /** Replaces the markers by "0" (only when the range reaches above 0 dB), "-3", "-6",
        "-12", "-24" and "-48", each at its dB value and named with "dB" when asked. */
    void buildScaleMarkers (bool withUnit);

    /** Pixel position of a marker along the bar axis, in the parent's coordinates unless
        local; 0 for a missing marker. */
    int getMarkerPosition (int markerIndex, bool local) const;

    /** Sets one bar from a level in dB, clamped to the range; NaN reads as silence. Only
        while the meter is showing: a hidden meter keeps what it showed last. */
    void setLevelDb (int channel, float decibels);

    /** Sets one bar from a linear level; zero, negative and non-numeric levels read -100 dB. */
    void setLevel (int channel, float linearLevel);

    /** The stored bar length of a channel as a fraction of the bar axis; 0 when missing. */
    float getBarFraction (int channel) const noexcept { return levels[channel]; }

    void reset();

    /** The part of the meter that changes when a bar goes from one fraction of the bar
        axis to another: the stretch its far end moves over, with the rounded corners and
        soft edge there. Only that is repainted. */
    juce::Rectangle<int> areaChangedBetween (float oldFraction, float newFraction) const;

    juce::MarkerList* getMarkers (bool xAxis) override;
    void paint (juce::Graphics& g) override;

private:
    bool hasUsableRange() const noexcept { return maxDb > minDb; }
    double markerProportion (const juce::MarkerList::Marker& marker) const;
    int markerPixel (const juce::MarkerList::Marker& marker) const;
    juce::Rectangle<float> barArea (float fraction) const;
    void clearLevels();

    int orientation = vertical;
    int direction = fromStart;
    juce::Array<float> levels { 0.0f };
    juce::Array<juce::Colour> channelColours { juce::Colours::transparentBlack };
    juce::MarkerList markers;
    float minDb = -60.0f;
    float maxDb = 0.0f;
    bool scaleLabels = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};

} // namespace Velmaren
