#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

/** Turns mouse movement into a value: the drag step shared by value boxes, rulers and
    band handles. Absolute by default; velocity-sensitive while the velocity modifiers
    are held, or always when asked; with resistance, movements count less above the lower fifth of the range. */
struct DragState
{
    enum Orientation { horizontal = 0, vertical = 1, both = 2 };  // both: rightwards plus upwards

    float minimum = 0.0f, maximum = 0.0f;  // equal limits pass the value through unchanged
    float length = 0.0f;                   // pixels that move the value by 1
    int orientation = both;
    bool reversed = false;
    int velocityModifiers = -1;            // -1: shift or ctrl; 0: never; else any of these flags
    bool alwaysVelocity = false;           // velocity-sensitive whatever keys are held
    juce::Point<float> downPosition, lastPosition;
    float startValue = 0.0f, value = 0.0f; // normalised by the limits

    /** Call at mouse-down with the value (normalised by the limits) and the position. */
    void begin (float normalisedValue, juce::Point<float> position) noexcept;

    /** Advances the drag to the event's position and returns the value within the limits. */
    float step (const juce::MouseEvent& e, bool resistance, float scale);

private:
    float movementSince (juce::Point<float> from, juce::Point<float> to) const noexcept;
    bool velocityWanted (const juce::ModifierKeys& mods) const noexcept;
};

} // namespace Velmaren
