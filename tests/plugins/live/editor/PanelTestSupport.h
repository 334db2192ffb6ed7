#pragma once

#include "KROLVProcessor.h"
#include "PanelStyle.h"

#include <gtest/gtest.h>

#include <kro/vsthost/DesktopAtoms.h>

// Made before main, so before JUCE opens its connection to the display.
inline const kro::vsthost::DesktopAtoms desktopAtoms;

/** A panel built for a processor of its own, under the processor's look-and-feel, at the
    size the editor gives it, on the (virtual) screen: meters only move while showing. */
template <typename Panel>
struct PanelUnderTest
{
    PanelUnderTest (int width, int height) : panel (processor)
    {
        panel.setLookAndFeel (processor.lookAndFeel.get());
        panel.setSize (width, height);
        panel.addToDesktop (0);
        panel.setVisible (true);
    }

    ~PanelUnderTest()
    {
        panel.removeFromDesktop();
        panel.setLookAndFeel (nullptr);
    }

    void setTheme (const juce::String& theme)
    {
        processor.lookAndFeel->setTheme (theme);
        panel.sendLookAndFeelChange();
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

    KROLVProcessor processor;
    Panel panel;
};

/** The component's bounds in its parent, as the layout tables give them. */
inline juce::Rectangle<int> boundsOf (const juce::Component& c)
{
    return c.getBounds();
}

/** The colour a meter paints its full bar in: the middle of a snapshot at full level. */
inline juce::Colour fullBarColour (Velmaren::Meter& meter, int channel = 0)
{
    meter.setLevelDb (channel, meter.getDirection() == Velmaren::Meter::fromEnd ? -60.0f : 0.0f);
    const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
    const auto channelWidth = meter.getWidth() / juce::jmax (1, meter.getNumChannels());
    const auto x = meter.getOrientation() == Velmaren::Meter::vertical ? channelWidth * channel + channelWidth / 2 : meter.getWidth() / 2;
    return image.getPixelAt (x, meter.getHeight() / 2);
}

inline juce::StringArray captionTexts (const std::vector<PanelStyle::Caption>& captions)
{
    juce::StringArray texts;

    for (const auto& caption : captions)
        texts.add (caption.text);

    return texts;
}
