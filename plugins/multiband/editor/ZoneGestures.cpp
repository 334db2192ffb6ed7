/*
 * Receives mouse events forwarded from the compressor display and turns them into moves of the
 * panel's handles. Hover comes from the view's x position via bandAt; a drag records every
 * handle's start position on mouseDown and sets positions from the total displacement on each
 * mouseDrag. Before changing parameters it calls the editor's stopGestureTimer, and the gestures
 * end through endAllGestures on mouseUp, from its own timer after a wheel burst, or in the
 * destructor. dragBand is at least 0 only between mouseDown and mouseUp.
 */
#include "ZoneGestures.h"

#include <cmath>

namespace
{
float wheelDelta (const juce::MouseWheelDetails& wheel)
{
    // A reversed wheel has its delta negated, so the same physical turn moves the depth the same
    // way whatever the system setting.
    return wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
}
} // namespace

ZoneGestures::ZoneGestures (CompressorDisplayPanel& panelToWatch, Velmaren::AudioProcessorEditor& editorToTell, SoloHolds& holds,
                            Switches switchesToRead)
    : panel (panelToWatch), editor (editorToTell), soloHolds (holds), switches (std::move (switchesToRead))
{
}

ZoneGestures::~ZoneGestures()
{
    // A running timer means a wheel burst's gestures are still open, and nothing else would end
    // them.
    if (isTimerRunning())
        editor.endAllGestures();
}

void ZoneGestures::setHoveredBand (int band)
{
    // Repainting only on a change keeps moves within one band from repainting the panel.
    if (band != hoveredBand)
    {
        hoveredBand = band;
        editor.repaint (panel.getBounds());
    }
}

void ZoneGestures::mouseEnter (const juce::MouseEvent& e)
{
    auto& view = panel.renderView;

    // Enter events from other components are ignored; a disabled view hovers no band.
    if (e.eventComponent == &view)
        setHoveredBand (view.isEnabled() ? panel.bandAt (e.getEventRelativeTo (&view).x) : -1);
}

void ZoneGestures::mouseMove (const juce::MouseEvent& e)
{
    auto& view = panel.renderView;

    if (e.eventComponent != &view || ! view.isEnabled())
    {
        setHoveredBand (-1);
        return;
    }

    setHoveredBand (panel.bandAt (e.getEventRelativeTo (&view).x));
    // The drag cursor shows only where mouseDown would accept a press.
    const auto draggable = hoveredBand >= 0 && switches.isIn (hoveredBand);
    view.setMouseCursor (draggable ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void ZoneGestures::mouseExit (const juce::MouseEvent& e)
{
    // Only an exit from the enabled view clears the hover here; mouseMove clears it elsewhere.
    if (e.eventComponent == &panel.renderView && panel.renderView.isEnabled())
        setHoveredBand (-1);
}

void ZoneGestures::takeStartPositions()
{
    // Both the dragged handle and the next one move, and each drag step is worked out from these
    // starts plus the whole displacement, so no error builds up step by step.
    for (size_t k = 0; k < (size_t) numBands; ++k)
    {
        startFrequencies[k] = panel.handles[k].getFrequency();
        startDepths[k] = panel.handles[k].getGain();
    }
}

void ZoneGestures::mouseDown (const juce::MouseEvent& e)
{
    // The band comes from the last hover update, not from the press position.
    const auto band = hoveredBand;

    if (band < 0 || ! switches.isIn (band) || ! e.eventComponent->isEnabled())
        return;

    takeStartPositions();

    // The whole drag is one host gesture for each parameter it moves.
    editor.stopGestureTimer();
    dragBand = band;

    // Holds still waiting to release are released first, so only the dragged band is soloed; no
    // band is pressed while the key is being heard.
    if (switches.autoSolo())
    {
        for (auto& hold : soloHolds)
            if (hold->isReleasePending())
                hold->release();

        if (! switches.listening())
            soloHolds[(size_t) band]->press();
    }

    editor.repaint (panel.getBounds());
}

void ZoneGestures::mouseDrag (const juce::MouseEvent& e)
{
    if (dragBand < 0 || ! e.mouseWasDraggedSinceMouseDown())
        return;

    const auto& view = panel.renderView;
    const auto moved = e.position - e.mouseDownPosition;
    // dx is the displacement as a fraction of the view width; jmax keeps a zero-size view from
    // dividing by zero.
    const auto dx = (double) moved.x / juce::jmax (1, view.getWidth());
    const auto dy = moved.y / (float) juce::jmax (1, view.getHeight());
    const auto shifted = [dx] (float start)
    {
        if (dx == 0.0)
            return start;  // not moved sideways: exactly as pressed, no float round trip

        const auto k = FrequencyAxis::logSpanPrecise;
        // This equals start · e^(dx·k): a drag across the full width multiplies a frequency by
        // e^k, so both edges move by the same ratio and the zone keeps its width on the log axis.
        return (float) (FrequencyAxis::lowest * std::exp ((std::log (start / FrequencyAxis::lowest) / k + dx) * k));
    };

    const auto own = (size_t) dragBand;
    auto& handles = panel.handles;

    // A handle with a fixed frequency keeps it, while the band's upper edge still moves.
    if (! handles[own].frequencyFixed)
        handles[own].setFrequency (juce::sendNotification, shifted (startFrequencies[own]));

    // The last band has no upper-edge handle to move.
    if (own + 1 < (size_t) numBands)
        handles[own + 1].setFrequency (juce::sendNotification, shifted (startFrequencies[own + 1]));

    // The new gain is −(|start| + 13·dy): from −6 dB, dragging down a quarter of the height (dy
    // 0.25) gives −9.25 dB, so dragging down deepens the band.
    handles[own].setGain (juce::sendNotification, -depthPerStep * (std::abs (startDepths[own]) / depthPerStep + dy));
}

void ZoneGestures::mouseUp (const juce::MouseEvent&)
{
    const auto band = dragBand;

    if (band < 0)
        return;

    // Cleared first, so isMovingZone is already false while the gestures end.
    dragBand = -1;
    editor.endAllGestures();

    // The dragged band's hold is released whatever the switches say now.
    soloHolds[(size_t) band]->release();

    editor.repaint (panel.getBounds());
}

void ZoneGestures::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto band = hoveredBand;

    // A wheel turn is ignored while a button is held, so it cannot fight a drag.
    if (band < 0 || e.mods.isAnyMouseButtonDown() || ! switches.isIn (band))
        return;

    // A burst of steps, each less than a release time after the last, is one host gesture.
    editor.stopGestureTimer();
    // Each step restarts the 750 ms timer, so the gestures end only after a quiet 750 ms.
    startTimer (wheelGestureMs);
    // Set only for this call, so isMovingZone is true while setGain's notifications go out.
    const juce::ScopedValueSetter<bool> wheelingNow (wheeling, true);
    auto& handle = panel.handles[(size_t) band];

    for (size_t k = 0; k < (size_t) numBands; ++k)
        startDepths[k] = panel.handles[k].getGain();

    // A deltaY of 0.5 gives a step of −0.1, and the gain becomes −(|g| − 1.3): 1.3 dB shallower.
    const auto step = -wheelDelta (wheel) / 5.0f;
    handle.setGain (juce::sendNotification, -depthPerStep * (std::abs (startDepths[(size_t) band]) / depthPerStep + step));

    if (switches.autoSolo() && ! switches.listening())
        soloHolds[(size_t) band]->wheelStep (wheel.isSmooth);
}

void ZoneGestures::timerCallback()
{
    // The timer fires once per burst because it stops itself.
    stopTimer();
    editor.endAllGestures();
}
