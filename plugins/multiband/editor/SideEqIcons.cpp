/*
 * Keeps one SVG text per Icon value, each built at compile time by a macro that wraps a stroke
 * path in a 50 x 50 document, and turns an icon into a Drawable by parsing that text on every
 * call.
 */
#include "SideEqIcons.h"

namespace SideEqIcons
{
namespace
{
// Each curve runs left to right over the 50 x 50 box; 0 dB is the line at y = 25.
#define KRO_ICON(id, path) \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 50 50\" width=\"50\" height=\"50\">" \
    "<g id=\"" id "\"><path d=\"" path "\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"5\" " \
    "stroke-linecap=\"round\" stroke-linejoin=\"round\"/></g></svg>"

// Entries follow the enum's order, so "Search" belongs to bandPass; adding an icon means adding it
// at the same place in both.
const char* const drawings[numIcons] = {
    KRO_ICON ("Search", "M4 42 C16 42 19 8 25 8 C31 8 34 42 46 42"),
    KRO_ICON ("Notch", "M4 18 L18 18 C22 18 23 44 25 44 C27 44 28 18 32 18 L46 18"),
    KRO_ICON ("HighShelf", "M4 34 L18 34 C26 34 24 16 32 16 L46 16"),
    KRO_ICON ("LowShelf", "M4 16 L18 16 C26 16 24 34 32 34 L46 34"),
    KRO_ICON ("Bell", "M4 34 L12 34 C20 34 20 12 25 12 C30 12 30 34 38 34 L46 34"),
    KRO_ICON ("HighPass", "M6 44 C14 20 18 18 28 18 L46 18"),
    KRO_ICON ("LowPass", "M4 18 L22 18 C32 18 36 20 44 44"),
};

#undef KRO_ICON
} // namespace

const char* svgOf (Icon icon)
{
    // Values out of range are clamped, so numIcons gives the last drawing, lowPass's.
    return drawings[juce::jlimit (0, numIcons - 1, (int) icon)];
}

std::unique_ptr<juce::Drawable> create (Icon icon)
{
    const auto svg = juce::XmlDocument::parse (svgOf (icon));
    // When the text fails to parse, the caller gets a null drawable rather than an exception.
    return svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
}
} // namespace SideEqIcons
