#pragma once

#include "ReservedPress.h"
#include "../lookandfeel/Palette.h"

namespace Velmaren
{

/** A two-position slide switch: a toggle button that takes clicks, drags, the wheel and
    the arrow keys. It repaints when it is enabled or disabled, since its look follows
    that state. */
class Switch : public juce::Button
{
public:
    enum ColourIds
    {
        fillColourId  = ColourId::switchFill,
        thumbColourId = ColourId::switchThumb
    };

    enum Orientation { horizontal = 0, vertical = 1 };

    Switch();

    /** 0: off at the left, on at the right; 1: off at the bottom, on at the top. */
    void setOrientation (int newOrientation);
    int getOrientation() const noexcept { return orientation; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;
    bool keyPressed (const juce::KeyPress&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void setOn (bool on);

    int orientation = horizontal;
    ReservedPress reservedPress; // a reserved press neither drags nor toggles at its release

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Switch)
};

} // namespace Velmaren
