#pragma once

#include "DisplayPanels.h"

#include <framework/editor/AudioProcessorEditor.h>
#include <framework/editor/TemporaryHold.h>

#include <array>
#include <functional>
#include <memory>

/** The mouse on the compressor display's band zones. Hovering marks the band under the
    mouse; a drag moves the band's zone along the frequency axis (both its edges) and its
    depth with the height; the wheel steps its depth. Only a band that is in takes
    gestures. A drag is one host gesture for each parameter it moves, and so is a burst of
    wheel steps, each less than a release time after the last. With Auto Solo on (and the
    key not heard), the band worked on is soloed for the time of the gesture. */
class ZoneGestures : private juce::Timer
{
public:
    static constexpr int numBands = CompressorDisplayPanel::numHandles;

    /** A zone drag or wheel step deepens the band by this much per display height (or per
        step of 1). */
    static constexpr float depthPerStep = 13.0f;

    /** A wheel burst's host gesture ends this long after its last step. */
    static constexpr int wheelGestureMs = 750;

    using SoloHolds = std::array<std::unique_ptr<Velmaren::TemporaryHold>, numBands>;

    /** What the editor's switches say now. */
    struct Switches
    {
        std::function<bool (int band)> isIn;
        std::function<bool()> autoSolo, listening;
    };

    /** The editor opens and ends the host gestures and repaints the zones' marks. */
    ZoneGestures (CompressorDisplayPanel& panel, Velmaren::AudioProcessorEditor& editor, SoloHolds& soloHolds, Switches switches);
    ~ZoneGestures() override;

    void mouseEnter (const juce::MouseEvent& e);
    /** Over anything but the display's view, no band is hovered. */
    void mouseMove (const juce::MouseEvent& e);
    void mouseExit (const juce::MouseEvent& e);
    void mouseDown (const juce::MouseEvent& e);
    void mouseDrag (const juce::MouseEvent& e);
    void mouseUp (const juce::MouseEvent& e);
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel);

    /** The band (0..3) under the mouse; -1 for none. */
    int getHoveredBand() const noexcept  { return hoveredBand; }

    /** A zone is being dragged or wheeled: the crossovers it moves are the user's own. */
    bool isMovingZone() const noexcept   { return dragBand >= 0 || wheeling; }

private:
    void timerCallback() override;
    void setHoveredBand (int band);
    void takeStartPositions();

    CompressorDisplayPanel& panel;
    Velmaren::AudioProcessorEditor& editor;
    SoloHolds& soloHolds;
    Switches switches;

    int hoveredBand = -1, dragBand = -1;
    bool wheeling = false;
    std::array<float, numBands> startFrequencies {}, startDepths {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoneGestures)
};
