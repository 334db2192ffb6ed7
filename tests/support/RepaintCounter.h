#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Stands in for a component's cached image to count the repaints it asks for. */
struct RepaintCounter : juce::CachedComponentImage
{
    /** Handed to the component, which owns it from then on. */
    static RepaintCounter& installOn (juce::Component& component)
    {
        auto* counter = new RepaintCounter;
        component.setCachedComponentImage (counter);
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}

    int count = 0;
};
