#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

/** A widget that changes its own value on a wheel step tells its wheel-step listeners
    before it changes anything. JUCE tells a widget's mouse listeners of a wheel event only
    after the widget has acted on it: an attachment that opened its host gesture there
    would send the first step of every wheel series outside any gesture. */
class WheelSteps
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A wheel step is about to change the widget's value. */
        virtual void wheelStepComing() = 0;
    };

    virtual ~WheelSteps() = default;

    void addWheelStepListener (Listener* listener)     { listeners.add (listener); }
    void removeWheelStepListener (Listener* listener)  { listeners.remove (listener); }

protected:
    /** Called by the widget at the start of its wheel handling. */
    void announceWheelStep()  { listeners.call ([] (Listener& l) { l.wheelStepComing(); }); }

private:
    juce::ListenerList<Listener> listeners;
};

} // namespace Velmaren
