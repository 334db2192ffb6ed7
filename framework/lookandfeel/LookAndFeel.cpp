/*
 * Implements the theme frame shared by every look-and-feel, and the family look-and-feel built on
 * it. setTheme accepts only a name listed by getThemeNames, stores it, and then calls the virtual
 * applyTheme. ToviLookAndFeel's applyTheme writes one column of two colour tables into JUCE's
 * colour scheme and colour ids, and picks a background image. drawBackground rebuilds that image
 * through applyTheme when it is null, then tiles it for Modern or stretches it for any other
 * theme. The font hooks hand out the embedded faces and size Metropolis Regular from the widget's
 * height.
 */
#include "LookAndFeel.h"

#include <VelmarenResources.h>

namespace Velmaren
{

LookAndFeel::LookAndFeel() = default;

// The base class lists no themes, so on it setTheme refuses every name and themeName stays empty.
juce::StringArray LookAndFeel::getThemeNames() const
{
    return {};
}

void LookAndFeel::applyTheme()
{
}

// contains with false compares case-sensitively, so "modern" is refused when the list holds
// "Modern". Re-setting the current name returns false without re-applying anything.
bool LookAndFeel::setTheme (const juce::String& name)
{
    if (name == themeName || ! getThemeNames().contains (name, false))
        return false;

    // The name is stored before applyTheme runs, because overrides read getTheme() to choose what
    // to apply.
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
    // The range check keeps an out-of-range int from being cast to a UIColour value that does not
    // exist. For example, -1 or numColours both give transparent black.
    if (index < 0 || index >= (int) juce::LookAndFeel_V4::ColourScheme::numColours)
        return juce::Colours::transparentBlack;

    return getCurrentColourScheme().getUIColour ((juce::LookAndFeel_V4::ColourScheme::UIColour) index);
}

juce::Colour LookAndFeel::disabledColour (juce::Colour colour, float brightness)
{
    // Worked example with the default 0.25: a colour of brightness 0.8 becomes a grey of
    // brightness 0.2, whatever its hue.
    return colour.withSaturation (0.0f).withMultipliedBrightness (brightness);
}

//==============================================================================
namespace
{

// A colour id together with its ARGB value for the Modern column and for the Vintage column.
struct ThemeEntry
{
    int colourId;
    juce::uint32 modern, vintage;
};

using Scheme = juce::LookAndFeel_V4::ColourScheme;

// Like ThemeEntry, but it addresses a slot of JUCE's ColourScheme instead of a colour id.
struct SchemeEntry
{
    Scheme::UIColour index;
    juce::uint32 modern, vintage;
};

// Only these four scheme entries change: the ids JUCE derived from its default dark
// scheme at construction keep those values unless the table below sets them.
constexpr SchemeEntry schemeEntries[]
{
    { Scheme::windowBackground, 0xff171618, 0xffccccb2 },
    { Scheme::widgetBackground, 0xff323133, 0xff9a9a78 },
    { Scheme::defaultText,      0xff888888, 0xff171618 },
    { Scheme::defaultFill,      0xff000000, 0xff000000 }
};

// Ids set through setColour on the look-and-feel. Widgets whose findColour reaches the
// look-and-feel see these values, unless the widget or a parent set the id itself.
const ThemeEntry themeEntries[]
{
    { ColourId::bandControlFill,                         0xff000000, 0xff000000 },
    { ColourId::bandControlOutline,                      0xffffffff, 0xffffffff },
    { ColourId::bandControlText,                         0xffffffff, 0xffffffff },
    { ColourId::buttonOff,                               0xff323133, 0xff000000 },
    { ColourId::buttonOn,                                0xff78a518, 0xff73b46e },
    { ColourId::buttonTextOff,                           0xff888888, 0xff888888 },
    { ColourId::buttonTextOn,                            0xff000000, 0xff000000 },
    { ColourId::switchFill,                              0xff78a518, 0xff73b46e },
    { ColourId::switchThumb,                             0xffdedede, 0xffdedede },
    { ColourId::meterBackground,                         0xff000000, 0xff000000 },
    { ColourId::meterScale,                              0x7fdedede, 0x7fdedede },
    { ColourId::meterBar,                                0xff78a518, 0xff73b46e },
    { ColourId::meterThumb,                              0xffdedede, 0xffdedede },
    { ColourId::renderViewBackground,                    0xff000000, 0xff000000 },
    { ColourId::rulerBackground,                         0xff000000, 0xff000000 },
    { ColourId::rulerText,                               0xffdedede, 0xff73b46e },
    { juce::Slider::backgroundColourId,                  0xff000000, 0xff000000 },
    { juce::Slider::trackColourId,                       0xff78a518, 0xff73b46e },
    { juce::Slider::thumbColourId,                       0xffdedede, 0xffdedede },
    { juce::Slider::rotarySliderFillColourId,            0xff78a518, 0xff73b46e },
    { juce::Slider::rotarySliderOutlineColourId,         0xff323133, 0xff323133 },
    { juce::Slider::textBoxOutlineColourId,              0x00000000, 0x00000000 },
    { juce::DrawableButton::backgroundColourId,          0x00000000, 0x00000000 },
    { juce::DrawableButton::backgroundOnColourId,        0x00000000, 0x00000000 },
    { juce::Label::backgroundColourId,                   0xff000000, 0xff000000 },
    { juce::Label::backgroundWhenEditingColourId,        0xff000000, 0xff000000 },
    { juce::Label::textColourId,                         0xff9e9e9e, 0xffdedede },
    { juce::TextEditor::highlightColourId,               0x3fffffff, 0x3fffffff },
    { juce::ComboBox::backgroundColourId,                0xff000000, 0xff000000 },
    { juce::ComboBox::buttonColourId,                    0xff323133, 0xff323133 },
    { juce::ComboBox::arrowColourId,                     0xffdedede, 0xffdedede },
    { juce::ComboBox::textColourId,                      0xffdedede, 0xffdedede },
    { juce::PopupMenu::backgroundColourId,               0xffffffff, 0xffffffff },
    { juce::PopupMenu::highlightedBackgroundColourId,    0xff888888, 0xff888888 },
    { juce::PopupMenu::textColourId,                     0xff171618, 0xff171618 },
    { juce::PopupMenu::headerTextColourId,               0xff888888, 0xff888888 },
    { juce::BubbleComponent::backgroundColourId,         0xffffffff, 0xffffffff },
    { juce::BubbleComponent::outlineColourId,            0x00000000, 0x00000000 },
    { juce::TooltipWindow::backgroundColourId,           0xffffffff, 0xffffffff },
    { juce::TooltipWindow::textColourId,                 0xff000000, 0xff000000 },
    { juce::TooltipWindow::outlineColourId,              0x00000000, 0x00000000 }
};

// modern selects the first value column and otherwise the second. The scheme is edited in place,
// so the ids JUCE derives from a scheme are not recomputed; only the ids listed in themeEntries
// change.
void applyColourColumn (juce::LookAndFeel_V4& lookAndFeel, bool modern)
{
    auto& scheme = lookAndFeel.getCurrentColourScheme();

    for (const auto& entry : schemeEntries)
        scheme.setUIColour (entry.index, juce::Colour (modern ? entry.modern : entry.vintage));

    for (const auto& entry : themeEntries)
        lookAndFeel.setColour (entry.colourId, juce::Colour (modern ? entry.modern : entry.vintage));
}

/** A 5 x 5 tile of 2 x 2 checks: the odd period gives a slightly irregular weave when tiled. */
juce::Image makeWovenTexture()
{
    // The image is created uncleared (false). That is fine because the checkerboard covers the
    // whole 5 x 5 area and writes every pixel.
    juce::Image texture (juce::Image::ARGB, 5, 5, false);
    juce::Graphics g (texture);
    g.fillCheckerBoard ({ 0.0f, 0.0f, 5.0f, 5.0f }, 2.0f, 2.0f,
                        Palette::nearBlack.darker (0.5f), Palette::darkGrey.darker (0.5f));
    return texture;
}

juce::Image vintagePicture()
{
    // ImageCache keeps images loaded from memory, so switching back to Vintage reuses the decoded
    // picture.
    return juce::ImageCache::getFromMemory (VelmarenResources::vintage_png, VelmarenResources::vintage_pngSize);
}

} // namespace

ToviLookAndFeel::ToviLookAndFeel()
{
    // Applied from the derived constructor, so ToviLookAndFeel's getThemeNames and applyTheme are
    // the ones dispatched. themeName starts empty, so setTheme's same-name check lets "Modern"
    // through.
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

void ToviLookAndFeel::applyTheme()
{
    const auto theme = getTheme();

    // setTheme only admits names from getThemeNames, so one of the two branches runs. Any other
    // name would leave the colours and the texture as they were.
    if (theme == "Modern")
    {
        applyColourColumn (*this, true);
        backgroundTexture = makeWovenTexture();
    }
    else if (theme == "Vintage")
    {
        applyColourColumn (*this, false);
        backgroundTexture = vintagePicture();
    }
}

void ToviLookAndFeel::drawBackground (juce::Graphics& g, juce::Rectangle<int> area, bool flag)
{
    // A null texture, such as one released or never built, is rebuilt from the current theme
    // before drawing.
    if (backgroundTexture.isNull())
        applyTheme();

    // With the flag, area's position is the component's offset inside a larger surface:
    // the texture is laid from that surface's origin so that it runs on across components.
    auto r = flag ? juce::Rectangle<int> (-area.getX(), -area.getY(), area.getWidth() + area.getX(), area.getHeight() + area.getY())
                  : area;

    juce::Graphics::ScopedSaveState saved (g);
    // The clip is in the component's own coordinates: for area (30, 40, 100, 50) with the flag, r
    // is (-30, -40, 130, 90) but only 0..100 x 0..50 is painted.
    g.reduceClipRegion (0, 0, area.getWidth(), area.getHeight());

    if (getTheme() == "Modern")
    {
        auto fillArea = r.toFloat();

        // Under a strong downscale the weave is drawn at half a device pixel per texel,
        // so it stays a fine weave instead of turning into blotches.
        if (const auto scale = (std::abs (scaleTransform.mat00) + std::abs (scaleTransform.mat11)) / 2.0f; scale < 0.8f)
        {
            const auto t = scaleTransform.inverted().scaled (0.5f);
            fillArea = fillArea.transformedBy (t.inverted());
            g.addTransform (t);
        }

        // The tile is anchored at the origin of the current coordinates. That is why r's negative
        // origin under the flag continues the pattern from the larger surface.
        g.setTiledImageFill (backgroundTexture, 0, 0, 1.0f);
        g.fillRect (fillArea);
    }
    else
    {
        // The picture is pinned to r's top-left corner and scaled up until it fills r, never below
        // its own size. The clip then crops whatever overhangs.
        g.drawImageWithin (backgroundTexture, r.getX(), r.getY(), r.getWidth(), r.getHeight(),
                           juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop
                               | juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::onlyIncreaseInSize);
    }
}

//==============================================================================
juce::Typeface::Ptr ToviLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A font naming an embedded family and style gets the embedded typeface. Any other font goes
    // to JUCE's own lookup.
    if (auto embedded = Fonts::findTypeface (font))
        return embedded;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font ToviLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return Fonts::getFont (Fonts::metropolisRegular, 12.0f);
}

juce::Font ToviLookAndFeel::getPopupMenuFont()
{
    return Fonts::getFont (Fonts::metropolisRegular, 14.0f);
}

juce::Font ToviLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Example: a 24-pixel-high box gets a 12-pixel font.
    return Fonts::getFont (Fonts::metropolisRegular, 0.5f * (float) box.getHeight());
}

juce::Font ToviLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();
    const auto name = font.getTypefaceName();

    // A font that already names an embedded family is kept as the label set it. Any other font is
    // replaced at three quarters of the label height, so a 20-pixel label gets 15.
    if (name.contains ("Metropolis") || name.contains ("Manrope"))
        return font;

    return Fonts::getFont (Fonts::metropolisRegular, 0.75f * (float) label.getHeight());
}

juce::Font Button::LookAndFeelMethods::getButtonFont (juce::Button& button)
{
    // Example: a 30-pixel-high button gets an 18-pixel font.
    return Fonts::getFont (Fonts::metropolisRegular, 0.6f * (float) button.getHeight());
}

juce::CaretComponent* ToviLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);

    // The caret is white unless the focus owner set caretColourId itself. A null focus owner
    // always gets white. The caller takes ownership of the returned caret.
    if (keyFocusOwner == nullptr || ! keyFocusOwner->isColourSpecified (juce::CaretComponent::caretColourId))
        caret->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);

    return caret;
}

// The empty body means text editors get no outline from this look-and-feel.
void ToviLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

} // namespace Velmaren
