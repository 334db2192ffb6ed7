#pragma once

#include "../widgets/Button.h"

#include <memory>

namespace Velmaren
{

/** The bar over every plug-in window: the logo and the plug-in's name at the left, the
    "Momentary Bypass" and "Settings" buttons at the right, all scaled with the window.
    It draws into the window and places the buttons as the window's own children; what
    the buttons do is the window's. */
class EditorHeader
{
public:
    /** The bar's height at scale 1. */
    static constexpr int height = 40;

    /** wideLogo chooses the wide logo artwork. */
    explicit EditorHeader (bool wideLogo);

    /** Adds both buttons to the window, over its other children. */
    void addButtonsTo (juce::Component& window);

    /** Places the logo and the buttons for a window this wide at this scale. */
    void layOut (int windowWidth, float scale);

    /** The black bar, barHeight pixels high, with the logo and the name. */
    void paint (juce::Graphics& g, int windowWidth, int barHeight, const juce::String& name) const;

    IconButton bypassButton, settingsButton;

private:
    std::unique_ptr<juce::Drawable> logo;
    const bool wideLogo;
    juce::Rectangle<int> logoBox;
};

} // namespace Velmaren
