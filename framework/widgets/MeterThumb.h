#pragma once

#include "Meter.h"
#include "Slider.h"

namespace Velmaren
{

/** A slider drawn as a pointed thumb beside the meter it follows: a threshold that sits
    on the same scale as the level it is compared with. It places itself along the
    meter's bar axis, and clicks on the meter's bars reach it. */
class MeterThumb : public Slider,
                   private juce::ComponentListener
{
public:
    enum ColourIds
    {
        thumbColourId = ColourId::meterThumb
    };

    /** The side of the meter that holds the thumb; one flag per axis is used. */
    enum PlacementFlags { leftOfMeter = 1, rightOfMeter = 2, aboveMeter = 4, belowMeter = 8 };

    MeterThumb();
    ~MeterThumb() override;

    /** Follows the meter from now on; the meter and the thumb share a parent. */
    void setMeter (Meter* meterToFollow);
    Meter* getMeter() const noexcept { return meter; }

    void setPlacementFlags (int newFlags);
    int getPlacementFlags() const noexcept { return placementFlags; }

    /** 0: the meter's smaller side divided by 1.5. */
    void setThumbSize (int pixels);

    /** The thumb's outline in its own coordinates; empty without a meter or a side. */
    juce::Path getThumbShape();

    bool hitTest (int x, int y) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

protected:
    /** The value pops up by the thumb, wherever on the meter it is. */
    juce::Rectangle<int> getValuePopupTarget() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    void place();
    bool followsVerticalMeter() const noexcept;
    int effectiveSize() const noexcept;
    int side() const noexcept;
    juce::Rectangle<int> meterArea() const;

    int placementFlags = leftOfMeter | aboveMeter;
    int thumbSize = 0;
    Meter* meter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterThumb)
};

/** A meter and its threshold thumb in their parent: the meter, then the thumb over it,
    following it on the given side at the given size. */
void addMeterWithThumb (juce::Component& parent, Meter& meter, MeterThumb& thumb, int placementFlags, int thumbSize);

} // namespace Velmaren
