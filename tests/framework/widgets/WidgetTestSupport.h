#pragma once

#include "MouseDriver.h"

#include <DispatchUntil.h>

#include <framework/lookandfeel/LookAndFeel.h>

#include <kro/vsthost/DesktopAtoms.h>

/** Runs the message loop briefly, for asynchronous notifications already posted. */
inline void dispatchPendingMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

/** A widget of the given type under the framework's look-and-feel, at a fixed size. */
template <typename Widget>
struct Themed
{
    explicit Themed (int width, int height)
    {
        widget.setLookAndFeel (&lookAndFeel);
        widget.setSize (width, height);
        widget.setVisible (true);
    }

    ~Themed() { widget.setLookAndFeel (nullptr); }

    Velmaren::ToviLookAndFeel lookAndFeel;
    Widget widget;
};

// Made before main, so before JUCE opens its connection to the display.
inline const kro::vsthost::DesktopAtoms desktopAtoms;

/** Puts a component on the (virtual) screen for as long as it lives: widgets that act
    only while showing need this. */
struct OnScreen
{
    explicit OnScreen (juce::Component& c) : component (c)
    {
        component.addToDesktop (0);
        component.setVisible (true);
    }

    ~OnScreen() { component.removeFromDesktop(); }

    juce::Component& component;
};
