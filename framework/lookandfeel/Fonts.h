#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Velmaren
{

/** The embedded typefaces: Metropolis in 18 styles and Manrope Regular. Each is made
    from its embedded file on first use and then shared by every caller in the process,
    so loading a plug-in builds none of them and an editor builds only what it draws. */
struct Fonts
{
    enum Face
    {
        metropolisThin, metropolisThinItalic,
        metropolisExtraLight, metropolisExtraLightItalic,
        metropolisLight, metropolisLightItalic,
        metropolisRegular, metropolisRegularItalic,
        metropolisMedium, metropolisMediumItalic,
        metropolisSemiBold, metropolisSemiBoldItalic,
        metropolisBold, metropolisBoldItalic,
        metropolisExtraBold, metropolisExtraBoldItalic,
        metropolisBlack, metropolisBlackItalic,
        manropeRegular,
        numFaces
    };

    static juce::Typeface::Ptr getTypeface (Face face);

    /** A font of the face at the given height (JUCE's default height 14 when omitted). */
    static juce::Font getFont (Face face, float height = 14.0f);

    /** The embedded face whose family and style the font names, or null. */
    static juce::Typeface::Ptr findTypeface (const juce::Font& font);
};

} // namespace Velmaren
