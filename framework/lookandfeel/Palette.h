#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Velmaren
{

/** The framework's colours (ARGB). Header-level constants: every unit sees the same values. */
namespace Palette
{
    inline const juce::Colour hoverOverlay    { 0x26ffffff };
    inline const juce::Colour disabledOverlay { 0x26000000 };
    inline const juce::Colour bevelLight      { 0x25ffffff };
    inline const juce::Colour bevelDark       { 0x75000000 };
    inline const juce::Colour shadeLight      { 0x25ffffff };
    inline const juce::Colour shadeDark       { 0x40000000 };
    inline const juce::Colour lightGrey       { 0xffdedede };
    inline const juce::Colour darkGrey        { 0xff323133 };
    inline const juce::Colour nearBlack       { 0xff171618 };
    inline const juce::Colour midGrey         { 0xff888888 };
    inline const juce::Colour red             { 0xffba0707 };
    inline const juce::Colour orange          { 0xfff28100 };
    inline const juce::Colour yellow          { 0xfffcbf08 };
    inline const juce::Colour green           { 0xff78a518 };
    inline const juce::Colour blue            { 0xff3b87c6 };
    inline const juce::Colour purple          { 0xff6c3e9a };
    inline const juce::Colour olive           { 0xff9a9a78 };
    inline const juce::Colour beige           { 0xffccccb2 };
    inline const juce::Colour softRed         { 0xffe04141 };
    inline const juce::Colour softGreen       { 0xff73b46e };
    inline const juce::Colour softBlue        { 0xff8bdaef };
    inline const juce::Colour softYellow      { 0xffddc721 };
}

/** The framework's own colour ids, one place for their numbers. Each widget class
    names the ids it reads (e.g. Button::backgroundOnColourId); the themes set them
    on the look-and-feel, also for widgets built on top of this set. */
namespace ColourId
{
    enum : int
    {
        bandControlFill        = 0x0a000000,
        bandControlOutline     = 0x0a000001,
        bandControlText        = 0x0a000002,
        buttonOn               = 0x0a100000,
        buttonOff              = 0x0a100001,
        buttonTextOn           = 0x0a100002,
        buttonTextOff          = 0x0a100003,
        iconButtonIcon         = 0x0a200000, // eight ids: normal, over, down, disabled; then toggled on
        meterBackground        = 0x0a300000,
        meterScale             = 0x0a300001,
        meterBar               = 0x0a300002,
        meterThumb             = 0x0a400000,
        switchFill             = 0x0a500000,
        switchThumb            = 0x0a500001,
        rulerBackground        = 0x0a700000,
        rulerText              = 0x0a700001,
        renderViewBackground   = 0x0a800000
    };
}

} // namespace Velmaren
