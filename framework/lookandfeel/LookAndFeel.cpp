#include "LookAndFeel.h"

namespace Velmaren
{

LookAndFeel::LookAndFeel() = default;

juce::StringArray LookAndFeel::getThemeNames() const
{
    return {};
}

void LookAndFeel::applyTheme()
{
}

bool LookAndFeel::setTheme (const juce::String& name)
{
    if (name == themeName || ! getThemeNames().contains (name, false))
        return false;

    themeName = name;
    applyTheme();
    return true;
}

juce::String LookAndFeel::getTheme() const
{
    return themeName;
}

juce::Colour LookAndFeel::getUIColour (int index)
{
    if (index < 0 || index >= (int) juce::LookAndFeel_V4::ColourScheme::numColours)
        return juce::Colours::transparentBlack;

    return getCurrentColourScheme().getUIColour ((juce::LookAndFeel_V4::ColourScheme::UIColour) index);
}

juce::Colour LookAndFeel::disabledColour (juce::Colour colour)
{
    return colour.withSaturation (0.0f).withMultipliedBrightness (0.25f);
}

//==============================================================================
ToviLookAndFeel::ToviLookAndFeel()
{
    setTheme ("Modern");
}

juce::String ToviLookAndFeel::getLookAndFeelName() const
{
    return "Tovi";
}

juce::StringArray ToviLookAndFeel::getThemeNames() const
{
    return { "Modern", "Vintage" };
}

void ToviLookAndFeel::drawBackground (juce::Graphics& g, juce::Rectangle<int> area, bool)
{
    g.setColour (getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground));
    g.fillRect (area);
}

} // namespace Velmaren
