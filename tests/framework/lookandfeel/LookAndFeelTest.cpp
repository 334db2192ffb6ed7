/*
 * Tests the look-and-feel's themes and the embedded fonts. Theme switching is checked by name and
 * return value. Every listed colour ID is checked against a table written out by hand, for both
 * themes and after switching back. Other tests cover UI colour index bounds, the disabled colour,
 * the gradient panel helper's path shrink, and each theme's background texture. The font tests
 * check that typefaces are made once and shared, that missing glyphs come from a second face, and
 * which fonts labels get. Each test builds its own look-and-feel, so no test depends on another's
 * theme.
 */
#include <framework/lookandfeel/LookAndFeel.h>

#include <gtest/gtest.h>

using namespace Velmaren;

// A new instance reports its name, starts on Modern and lists the themes in a fixed order.
TEST (LookAndFeel, StartsModern)
{
    ToviLookAndFeel lookAndFeel;

    EXPECT_EQ (lookAndFeel.getLookAndFeelName(), "Tovi");
    EXPECT_EQ (lookAndFeel.getTheme(), "Modern");
    EXPECT_EQ (lookAndFeel.getThemeNames(), juce::StringArray ({ "Modern", "Vintage" }));
}

// setTheme returns true only when the theme actually changes. Repeating the current name, a name
// differing only in case, and the empty string all return false and leave Vintage in place.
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

// Index 4 maps to the scheme's defaultText. Indices outside the scheme, such as 9 and -1, give
// transparent black rather than failing.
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
    // Pure red must come out colourless, with saturation 0 and brightness about 0.25.
    const auto disabled = LookAndFeel::disabledColour (juce::Colour (0xffff0000));

    EXPECT_FLOAT_EQ (disabled.getSaturation(), 0.0f);
    EXPECT_NEAR (disabled.getBrightness(), 0.25f, 0.01f);
}

// The helper changes the caller's path in place. With shrink 4, 100 x 20 becomes 96 x 16, scale
// factors 0.96 and 0.8. A 2 px inset scaled by those gives the origin (1.92, 1.6).
TEST (LookAndFeel, GradientPanelVariantShrinksThePathAndFillsIt)
{
    juce::Image image (juce::Image::ARGB, 120, 40, true);
    juce::Graphics g (image);
    juce::Path path;
    path.addRectangle (0.0f, 0.0f, 100.0f, 20.0f);

    drawGradientPanelVariant (g, path, juce::Colours::red, 4.0f);

    // The shrink scales its own translation too, so the flat fill sits a little off centre.
    const auto bounds = path.getBounds();
    EXPECT_NEAR (bounds.getX(), 1.92f, 1e-4f);
    EXPECT_NEAR (bounds.getY(), 1.6f, 1e-4f);
    EXPECT_NEAR (bounds.getWidth(), 96.0f, 1e-4f);
    EXPECT_NEAR (bounds.getHeight(), 16.0f, 1e-4f);
    // (50, 10) lies inside the shrunk rectangle, so it shows the flat red fill.
    EXPECT_EQ (image.getPixelAt (50, 10), juce::Colours::red);
}

//==============================================================================
namespace
{

// One colour ID with its expected ARGB under each theme.
struct ThemeCase
{
    int colourId;
    juce::uint32 modern, vintage;
};

// The theme tables as specified, typed apart from the code.
const ThemeCase themeCases[]
{
    { 0x0a000000, 0xff000000, 0xff000000 }, { 0x0a000001, 0xffffffff, 0xffffffff }, { 0x0a000002, 0xffffffff, 0xffffffff },
    { 0x0a100001, 0xff323133, 0xff000000 }, { 0x0a100000, 0xff78a518, 0xff73b46e },
    { 0x0a100003, 0xff888888, 0xff888888 }, { 0x0a100002, 0xff000000, 0xff000000 },
    { 0x0a500000, 0xff78a518, 0xff73b46e }, { 0x0a500001, 0xffdedede, 0xffdedede },
    { 0x0a300000, 0xff000000, 0xff000000 }, { 0x0a300001, 0x7fdedede, 0x7fdedede }, { 0x0a300002, 0xff78a518, 0xff73b46e },
    { 0x0a400000, 0xffdedede, 0xffdedede }, { 0x0a800000, 0xff000000, 0xff000000 },
    { 0x0a700000, 0xff000000, 0xff000000 }, { 0x0a700001, 0xffdedede, 0xff73b46e },
    { juce::Slider::backgroundColourId, 0xff000000, 0xff000000 },
    { juce::Slider::trackColourId, 0xff78a518, 0xff73b46e },
    { juce::Slider::thumbColourId, 0xffdedede, 0xffdedede },
    { juce::Slider::rotarySliderFillColourId, 0xff78a518, 0xff73b46e },
    { juce::Slider::rotarySliderOutlineColourId, 0xff323133, 0xff323133 },
    { juce::Slider::textBoxOutlineColourId, 0x00000000, 0x00000000 },
    { juce::DrawableButton::backgroundColourId, 0x00000000, 0x00000000 },
    { juce::DrawableButton::backgroundOnColourId, 0x00000000, 0x00000000 },
    { juce::Label::backgroundColourId, 0xff000000, 0xff000000 },
    { juce::Label::backgroundWhenEditingColourId, 0xff000000, 0xff000000 },
    { juce::Label::textColourId, 0xff9e9e9e, 0xffdedede },
    { juce::TextEditor::highlightColourId, 0x3fffffff, 0x3fffffff },
    { juce::ComboBox::backgroundColourId, 0xff000000, 0xff000000 },
    { juce::ComboBox::buttonColourId, 0xff323133, 0xff323133 },
    { juce::ComboBox::arrowColourId, 0xffdedede, 0xffdedede },
    { juce::ComboBox::textColourId, 0xffdedede, 0xffdedede },
    { juce::PopupMenu::backgroundColourId, 0xffffffff, 0xffffffff },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xff888888, 0xff888888 },
    { juce::PopupMenu::textColourId, 0xff171618, 0xff171618 },
    { juce::PopupMenu::headerTextColourId, 0xff888888, 0xff888888 },
    { juce::BubbleComponent::backgroundColourId, 0xffffffff, 0xffffffff },
    { juce::BubbleComponent::outlineColourId, 0x00000000, 0x00000000 },
    { juce::TooltipWindow::backgroundColourId, 0xffffffff, 0xffffffff },
    { juce::TooltipWindow::textColourId, 0xff000000, 0xff000000 },
    { juce::TooltipWindow::outlineColourId, 0x00000000, 0x00000000 },
};

// Checks every table entry for the current theme; a failure names the theme and the ID in hex.
// Then UI colour indices 0, 1, 4 and 5 are checked against fixed values.
void expectTheme (ToviLookAndFeel& lookAndFeel, bool modern)
{
    for (const auto& c : themeCases)
        EXPECT_EQ (lookAndFeel.findColour (c.colourId).getARGB(), modern ? c.modern : c.vintage)
            << lookAndFeel.getTheme() << " 0x" << juce::String::toHexString (c.colourId);

    // Rows are UI indices 0 and 1; columns are Modern, then Vintage.
    const juce::uint32 scheme[][2] { { 0xff171618, 0xffccccb2 }, { 0xff323133, 0xff9a9a78 } };
    EXPECT_EQ (lookAndFeel.getUIColour (0).getARGB(), scheme[0][modern ? 0 : 1]);
    EXPECT_EQ (lookAndFeel.getUIColour (1).getARGB(), scheme[1][modern ? 0 : 1]);
    EXPECT_EQ (lookAndFeel.getUIColour (4).getARGB(), modern ? 0xff888888 : 0xff171618);
    EXPECT_EQ (lookAndFeel.getUIColour (5).getARGB(), 0xff000000);
}

/** The woven tile: 2 x 2 checks over 5 x 5 pixels, the darker colour at the top-left. */
juce::uint32 wovenTexel (int x, int y)
{
    // Within each 5 px period, (x % 5) / 2 gives 0, 0, 1, 1, 2, so checks are 2, 2 and 1 px wide.
    // Thus (0, 0) is darker, (2, 0) lighter and (4, 0) darker again.
    return ((x % 5) / 2 + (y % 5) / 2) % 2 == 0 ? 0xff0f0e10 : 0xff212022;
}

} // namespace

TEST (LookAndFeel, ThemesSetEveryListedColour)
{
    ToviLookAndFeel lookAndFeel;
    expectTheme (lookAndFeel, true);

    ASSERT_TRUE (lookAndFeel.setTheme ("Vintage"));
    expectTheme (lookAndFeel, false);

    // Switching back must restore every Modern value, so no Vintage colour lingers.
    ASSERT_TRUE (lookAndFeel.setTheme ("Modern"));
    expectTheme (lookAndFeel, true);
}

// IDs outside the table keep LookAndFeel_V4's default values after each theme is set.
TEST (LookAndFeel, ThemesLeaveOtherJuceColoursAtTheDarkDefault)
{
    ToviLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 jucesDefault;

    for (const auto* theme : { "Vintage", "Modern" })
    {
        lookAndFeel.setTheme (theme);
        EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
                   jucesDefault.findColour (juce::ResizableWindow::backgroundColourId));
        EXPECT_EQ (lookAndFeel.getUIColour (7), jucesDefault.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::highlightedFill));
    }
}

TEST (LookAndFeel, ModernBackgroundContinuesTheWeaveAcrossComponents)
{
    ToviLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.getBackgroundTexture().getBounds(), juce::Rectangle<int> (0, 0, 5, 5));

    // A component at (10, 20) inside a textured surface: its pixel (x, y) is the
    // surface's (x + 10, y + 20).
    juce::Image image (juce::Image::ARGB, 100, 50, true);
    {
        juce::Graphics g (image);
        // The bounds start at (10, 20), so image pixel (0, 0) must show texel (10, 20), the darker
        // one. Pixel (2, 0) maps to (12, 20), the lighter one.
        lookAndFeel.drawBackground (g, { 10, 20, 100, 50 }, true);
    }

    int mismatches = 0;

    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            mismatches += image.getPixelAt (x, y).getARGB() != wovenTexel (x + 10, y + 20);

    EXPECT_EQ (mismatches, 0);
}

TEST (LookAndFeel, VintageBackgroundIsThePictureAtItsOwnSize)
{
    ToviLookAndFeel lookAndFeel;
    lookAndFeel.setTheme ("Vintage");
    const auto picture = lookAndFeel.getBackgroundTexture();
    ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 1200, 512));

    juce::Image image (juce::Image::ARGB, 300, 100, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawBackground (g, image.getBounds(), false);
    }

    // Two corners and the middle match the picture's own pixels, so it is drawn unscaled from the
    // origin.
    for (const auto& point : { juce::Point<int> (0, 0), { 150, 50 }, { 299, 99 } })
        EXPECT_EQ (image.getPixelAt (point.x, point.y), picture.getPixelAt (point.x, point.y));
}

TEST (Fonts, EmbeddedFacesAreMadeOnceAndShared)
{
    const auto regular = Fonts::getTypeface (Fonts::metropolisRegular);

    // Two calls return the same object, so each face is created only once.
    EXPECT_EQ (regular.get(), Fonts::getTypeface (Fonts::metropolisRegular).get());
    EXPECT_EQ (regular->getName(), "Metropolis");
    EXPECT_EQ (Fonts::getTypeface (Fonts::metropolisSemiBoldItalic)->getStyle(), "SemiBold Italic");
    EXPECT_EQ (Fonts::getTypeface (Fonts::manropeRegular)->getName(), "Manrope");

    ToviLookAndFeel lookAndFeel;
    // Family and style names resolve to the embedded face of that weight.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font ("Metropolis", "Bold", 12.0f)).get(),
               Fonts::getTypeface (Fonts::metropolisBold).get());
}

TEST (Fonts, MissingMetropolisGlyphsComeFromManrope)
{
    const auto metropolis = Fonts::getTypeface (Fonts::metropolisRegular);
    const auto manrope = Fonts::getTypeface (Fonts::manropeRegular);

    for (const auto character : { U'±', U'µ', U'∞', U'A' })
    {
        juce::Path fromMetropolis, fromManrope;
        metropolis->getOutlineForGlyph ((int) character, fromMetropolis);
        manrope->getOutlineForGlyph ((int) character, fromManrope);

        EXPECT_FALSE (fromMetropolis.isEmpty());
        // For ±, µ and ∞, Metropolis's outline equals Manrope's, so those glyphs come from
        // Manrope. For 'A' the two differ, since Metropolis draws it itself.
        EXPECT_EQ (fromMetropolis == fromManrope, character != U'A') << (int) character;
    }
}

TEST (Fonts, LabelsKeepAnEmbeddedFontAndOtherwiseTakeMetropolis)
{
    ToviLookAndFeel lookAndFeel;
    juce::Label label;
    label.setSize (80, 20);

    auto font = lookAndFeel.getLabelFont (label);
    // An 80 x 20 label with no font set gets Metropolis at height 15.
    EXPECT_EQ (font.getTypefaceName(), "Metropolis");
    EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);

    // An embedded font set on the label is kept with its own height, here Manrope at 11.
    label.setFont (Fonts::getFont (Fonts::manropeRegular, 11.0f));
    font = lookAndFeel.getLabelFont (label);
    EXPECT_EQ (font.getTypefaceName(), "Manrope");
    EXPECT_FLOAT_EQ (font.getHeight(), 11.0f);
}
