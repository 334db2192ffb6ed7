#pragma once

#include "ReservedPress.h"
#include "../lookandfeel/Palette.h"

#include <memory>

namespace Velmaren
{

/** The framework's push and toggle button, painted by the look-and-feel in one of three
    styles, with a momentary and a latching click mode beside JUCE's own. Like every
    framework widget it repaints when it is enabled or disabled, since its look follows
    that state and editors paint only what was repainted; its toggle state changes while
    it is disabled too, so enabled again it shows its parameter as it is.

    A momentary or latching button acts while it is held: what a press sets is temporary
    until its release decides (off for a momentary one; back for a latching one held
    250 ms or longer, kept after a shorter click). Its press listeners hear when such a
    press begins and ends, however it ends.

    A press ends when the button stops showing, in any mode: hidden with its window or a
    parent (an editor the host hides while the mouse button is down), or without a window.
    Its release is then decided at once, as if the mouse button came up where it was, and
    the button no longer looks pressed; the release the windowing system may still deliver
    later, for that press, does nothing. */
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

    /** Hears the presses of a momentary or latching button. */
    struct PressListener
    {
        virtual ~PressListener() = default;

        /** Before the press changes the toggle state. */
        virtual void pressBegan (Button&) = 0;

        /** Once the release has set the toggle state: latched is true when the press keeps
            the state it set (a short click of a latching button), false when it gave it back.
            Also from the button's destructor, when a press is still held: the button is then
            going, and must not be touched. */
        virtual void pressEnded (Button&, bool latched) = 0;
    };

    Button();
    ~Button() override;

    void addPressListener (PressListener* listener)     { pressListeners.add (listener); }
    void removePressListener (PressListener* listener)  { pressListeners.remove (listener); }

    /** A press of a momentary or latching button is on. */
    bool isHeldDown() const noexcept  { return heldDown; }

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
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void colourChanged() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void buttonStateChanged() override;

    /** Pressing this long or longer in latching mode acts as a momentary press. */
    static constexpr int latchingHoldMilliseconds = 250;

protected:
    ReservedPress reservedPress;

private:
    class PressWatch;

    bool latchesPress (juce::uint32 pressMilliseconds) const noexcept;
    void beginHeldPress();
    void releaseHeldPress (juce::uint32 pressMilliseconds);
    void endHeldPress (bool latched);
    void endPressUnseen();

    int style = filled;
    int clickMode = normal;
    bool heldDown = false;
    bool pressOn = false;    // the mouse button is down on this button, as far as it knows
    bool pressCut = false;   // the press the windowing system still sees has ended here
    juce::uint32 pressStartMs = 0;
    std::unique_ptr<PressWatch> pressWatch;
    juce::ListenerList<PressListener> pressListeners;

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
