#include <framework/lookandfeel/LookAndFeel.h>

#include <gtest/gtest.h>

using namespace Velmaren;

TEST (LookAndFeel, StartsModern)
{
    ToviLookAndFeel lookAndFeel;

    EXPECT_EQ (lookAndFeel.getLookAndFeelName(), "Tovi");
    EXPECT_EQ (lookAndFeel.getTheme(), "Modern");
    EXPECT_EQ (lookAndFeel.getThemeNames(), juce::StringArray ({ "Modern", "Vintage" }));
}

TEST (LookAndFeel, SetThemeOnlyToAnotherKnownName)
{
    ToviLookAndFeel lookAndFeel;

    EXPECT_TRUE (lookAndFeel.setTheme ("Vintage"));
    EXPECT_FALSE (lookAndFeel.setTheme ("Vintage"));
    EXPECT_FALSE (lookAndFeel.setTheme ("modern"));
    EXPECT_FALSE (lookAndFeel.setTheme (""));
    EXPECT_EQ (lookAndFeel.getTheme(), "Vintage");
    EXPECT_TRUE (lookAndFeel.setTheme ("Modern"));
}

TEST (LookAndFeel, UIColourIndices)
{
    ToviLookAndFeel lookAndFeel;
    const auto scheme = lookAndFeel.getCurrentColourScheme();

    EXPECT_EQ (lookAndFeel.getUIColour (4), scheme.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));
    EXPECT_EQ (lookAndFeel.getUIColour (9), juce::Colours::transparentBlack);
    EXPECT_EQ (lookAndFeel.getUIColour (-1), juce::Colours::transparentBlack);
}

TEST (LookAndFeel, DisabledColourIsDarkGrey)
{
    const auto disabled = LookAndFeel::disabledColour (juce::Colour (0xffff0000));

    EXPECT_FLOAT_EQ (disabled.getSaturation(), 0.0f);
    EXPECT_NEAR (disabled.getBrightness(), 0.25f, 0.01f);
}
