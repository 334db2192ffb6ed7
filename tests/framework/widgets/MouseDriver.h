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

// Mouse input through the window's peer, as the window system delivers it.
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& window) : peer (*window.getPeer()) {}

    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        // The window system reports the keys held with each event; JUCE keeps them here.
        juce::ModifierKeys::currentModifiers = mods;
        time += 20;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    void press (juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        send (at, keys);
        send (at, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void moveTo (juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        send (at, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Point<float> at, juce::ModifierKeys keys = {})
    {
        send (at, keys);
    }

    /** A move as X reports it to JUCE: with the buttons JUCE has on record, which a move
        never changes. */
    void moveWithRecordedButtons (juce::Point<float> at)
    {
        send (at, juce::ModifierKeys::currentModifiers);
    }

    /** The next event comes this much later, as far as the events' times say. */
    void wait (int milliseconds)  { time += milliseconds; }

    void wheel (juce::Point<float> at, float deltaY)
    {
        time += 20;
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, time, details);
    }

private:
    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};
