#pragma once

// Where a text inks in a picture: what a component painted with the text differs from it
// painted without, against the same text drawn alone, at the window's scales.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

namespace textink
{

/** Every scale the settings menu steps through (its steps are a quarter; a window as large
    as a screen of 3840 pixels would reach about 4, which scales as these do). */
inline constexpr float menuScales[] = { 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

/** The pixels two pictures of the same size differ in. */
struct Ink
{
    int pixels = 0;
    juce::Rectangle<int> bounds;   // around them, in pixels of the pictures
};

inline Ink difference (const juce::Image& with, const juce::Image& without)
{
    Ink ink;

    for (int y = 0; y < with.getHeight(); ++y)
    {
        for (int x = 0; x < with.getWidth(); ++x)
        {
            if (with.getPixelAt (x, y) != without.getPixelAt (x, y))
            {
                ++ink.pixels;
                ink.bounds = ink.pixels == 1 ? juce::Rectangle<int> (x, y, 1, 1) : ink.bounds.getUnion ({ x, y, 1, 1 });
            }
        }
    }

    return ink;
}

/** The text alone on a clear picture at the scale, justified in an area of its own size,
    and what it inks there. */
inline Ink alone (const juce::String& text, const juce::Font& font, float scale)
{
    const auto width = font.getStringWidthFloat (text), height = font.getHeight();
    const auto margin = 4.0f;
    juce::Image picture (juce::Image::ARGB, (int) std::ceil ((width + 2.0f * margin) * scale), (int) std::ceil ((height + 2.0f * margin) * scale), true);
    const juce::Image clear (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), true);

    {
        juce::Graphics g (picture);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setFont (font);
        g.setColour (juce::Colours::white);
        g.drawText (text, juce::Rectangle<float> (margin, margin, width, height), juce::Justification::centred, false);
    }

    return difference (picture, clear);
}

/** The component painted at the scale, with and without what change takes away, and
    what that inks. */
inline Ink inkOf (juce::Component& component, juce::Rectangle<int> area, float scale, const std::function<void (bool shown)>& show)
{
    show (true);
    const auto with = component.createComponentSnapshot (area, true, scale);
    show (false);
    const auto without = component.createComponentSnapshot (area, true, scale);
    show (true);
    return difference (with, without);
}

/** A text inked whole: as wide and as high as drawn alone, give or take the edge pixel
    that a faint text may blend into its background. */
inline bool isWhole (const Ink& ink, const Ink& aloneInk)
{
    return ink.bounds.getWidth() >= aloneInk.bounds.getWidth() - 1 && ink.bounds.getHeight() >= aloneInk.bounds.getHeight() - 1;
}

/** What a ruler's label inks at the scale: the ruler painted with the label and without
    it. The label must not be the mark the ruler zooms about. */
template <typename Ruler>
Ink labelInk (Ruler& ruler, const juce::String& name, float scale)
{
    auto& markers = *ruler.getMarkers (true);
    const auto position = markers.getMarker (name)->position;
    jassert (ruler.getSource() != markers.getMarker (name));

    return inkOf (ruler, ruler.getLocalBounds(), scale, [&] (bool shown)
    {
        if (shown)
            markers.setMarker (name, position);
        else
            markers.removeMarker (name);
    });
}

} // namespace textink
