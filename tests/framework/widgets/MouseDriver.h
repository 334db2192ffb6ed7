#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Synthesised mouse input for a component that is not on screen: one press at a time,
    with its own clock, so press lengths and wheel steps never depend on real time. */
class MouseDriver
{
public:
    static inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    static inline const juce::ModifierKeys reserved { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                                      | juce::ModifierKeys::altModifier };

    explicit MouseDriver (juce::Component& target) : component (target) {}

    void down (juce::Point<float> position, juce::ModifierKeys mods = left)
    {
        downPosition = lastPosition = position;
        downTime = now;
        dragged = false;
        component.mouseDown (event (position, mods));
    }

    void drag (juce::Point<float> position, juce::ModifierKeys mods = left)
    {
        now += juce::RelativeTime::milliseconds (10);
        dragged = dragged || position.getDistanceFrom (downPosition) > 4.0f;
        lastPosition = position;
        component.mouseDrag (event (position, mods));
    }

    /** Releases where the pointer last was, after the press has lasted pressMilliseconds. */
    void up (juce::ModifierKeys mods = left, int pressMilliseconds = 50)
    {
        now = downTime + juce::RelativeTime::milliseconds (pressMilliseconds);
        component.mouseUp (event (lastPosition, mods));
    }

    void click (juce::Point<float> position, juce::ModifierKeys mods = left)
    {
        down (position, mods);
        up (mods);
    }

    void wheel (float deltaX, float deltaY, bool reversed = false, juce::ModifierKeys mods = {})
    {
        now += juce::RelativeTime::milliseconds (100);
        juce::MouseWheelDetails details { deltaX, deltaY, reversed, false, false };
        component.mouseWheelMove (event (component.getLocalBounds().getCentre().toFloat(), mods), details);
    }

private:
    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods) const
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 &component, &component, now, downPosition, downTime, 1, dragged };
    }

    juce::Component& component;
    juce::Point<float> downPosition, lastPosition;
    juce::Time now { (juce::int64) 1'000'000 }, downTime = now;
    bool dragged = false;
};
