#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

/** The framework's look-and-feel frame: a theme chosen by name from the list the
    concrete look-and-feel offers, plus the scaling transform of the editor window. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    virtual juce::String getLookAndFeelName() const = 0;
    virtual juce::StringArray getThemeNames() const;
    virtual void drawBackground (juce::Graphics& g, juce::Rectangle<int> area, bool flag) = 0;
    virtual void applyTheme();

    /** Refuses the current name and names the look-and-feel does not offer (exact match). */
    bool setTheme (const juce::String& name);
    juce::String getTheme() const;

    /** Entry 0 to 8 of the current colour scheme, in JUCE's UIColour order;
        transparent black for any other index. */
    juce::Colour getUIColour (int index);

    static juce::Colour disabledColour (juce::Colour colour);

    juce::AffineTransform scaleTransform;

private:
    juce::String themeName;
};

class ToviLookAndFeel : public LookAndFeel
{
public:
    ToviLookAndFeel();

    juce::String getLookAndFeelName() const override;
    juce::StringArray getThemeNames() const override;
    void drawBackground (juce::Graphics& g, juce::Rectangle<int> area, bool flag) override;
};

} // namespace Velmaren
