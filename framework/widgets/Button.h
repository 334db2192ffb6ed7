#pragma once

#include "ReservedPress.h"
#include "../lookandfeel/Palette.h"

namespace Velmaren
{

/** The framework's push and toggle button, painted by the look-and-feel in one of three
    styles, with a momentary and a latching click mode beside JUCE's own. Like every
    framework widget it repaints when it is enabled or disabled, since its look follows
    that state and editors paint only what was repainted; its toggle state changes while
    it is disabled too, so enabled again it shows its parameter as it is. */
class Button : public juce::Button
{
public:
    enum ColourIds
    {
        backgroundOnColourId  = ColourId::buttonOn,
        backgroundOffColourId = ColourId::buttonOff,
        textOnColourId        = ColourId::buttonTextOn,
        textOffColourId       = ColourId::buttonTextOff
    };

    enum Style { filled = 0, framed = 1, textOnly = 2 };
    enum ClickMode { normal = 0, momentary = 1, latching = 2 };

    /** The painters of the three styles, implemented by the framework's look-and-feel. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawFilledButton (juce::Graphics&, Button&) = 0;
        virtual void drawFramedButton (juce::Graphics&, Button&) = 0;
        virtual void drawTextOnlyButton (juce::Graphics&, Button&) = 0;
        virtual juce::Font getButtonFont (juce::Button&);
    };

    Button();

    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }

    /** Switching a button that is on to momentary switches it off, silently. */
    void setClickMode (int newMode);
    int getClickMode() const noexcept { return clickMode; }

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void colourChanged() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** Pressing this long or longer in latching mode acts as a momentary press. */
    static constexpr int latchingHoldMilliseconds = 250;

protected:
    ReservedPress reservedPress;

private:
    int style = filled;
    int clickMode = normal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Button)
};

/** A button that shows a single-colour icon, in colours that follow its state. */
class IconButton : public Button
{
public:
    enum ColourIds
    {
        iconColourId = ColourId::iconButtonIcon // + 0..3 normal, over, down, disabled; + 4..7 toggled on
    };

    /** Takes the outline of an embedded SVG drawing; its colours are ignored. */
    void setIcon (const void* data, size_t size);
    const juce::Path& getIconPath() const noexcept { return iconPath; }

    juce::Colour getIconColour() const;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::Path iconPath;
};

} // namespace Velmaren
