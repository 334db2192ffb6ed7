#pragma once

#include <juce_graphics/juce_graphics.h>

namespace Velmaren
{

/** One line of text fitted into a box, as every label draws its text (a value, a name, a
    combo box's item) and as the editor of a box being typed into shows it. The text's ink
    stays inside the box's room: the box's face less its rim, with the face's rounded ends
    (the whole box, square, for a box without a face). A text is laid out in its text area
    as JUCE justifies it, within the part of the area the room leaves free at the height of
    its ink.

    A text too wide for that is drawn smaller, down to three quarters of its font's height,
    and then narrower, down to 80 % of its width: a value keeps all its digits and its unit,
    and still reads at half the window's size. Boxes keep their sizes; the widest value a
    box of the editors has to hold ("40.0 cents" in a knob's 44-unit box) needs 75 % and
    90 %. Only a text wider still is shortened, with an ellipsis. Everything scales with
    the window, so a text that fits at one scale fits at all of them. */
class FittedLine
{
public:
    FittedLine (const juce::String& text, const juce::Font& font, juce::Rectangle<float> textArea,
                juce::Justification justification, juce::Rectangle<float> room, float roomCorner);

    /** Draws the text in the fitted font, justified in the fitted area. */
    void draw (juce::Graphics& g, juce::Colour colour) const;

    const juce::String& getText() const noexcept           { return text; }
    const juce::Font& getFont() const noexcept             { return font; }
    juce::Rectangle<float> getArea() const noexcept        { return area; }

    /** Whether the text fits whole; when not, it is drawn shortened. */
    bool isWhole() const noexcept                          { return whole; }

    static constexpr float smallestHeight = 0.75f;
    static constexpr float narrowestWidth = 0.8f;

    /** A caption between controls, or beside one, is laid out clear of them: fitted as a
        line is into its gap less this much on either side, so that its ink never touches
        a control at any scale (at half size it still leaves a pixel and a half). */
    static constexpr float captionClearance = 3.0f;

    static FittedLine captionBetween (const juce::String& text, const juce::Font& font, juce::Rectangle<float> gap,
                                      juce::Justification justification);

private:
    struct Layout
    {
        juce::Rectangle<float> area;
        bool fits = false;
    };

    Layout layoutAt (float heightScale, float widthScale) const;

    const juce::String text;
    const juce::Font nominalFont;
    const juce::Rectangle<float> textArea;
    const juce::Justification justification;
    const juce::Rectangle<float> room;
    const float corner;

    // The nominal font's measures of the text: its advance, and its ink above and below the baseline.
    float advance = 0.0f, inkTop = 0.0f, inkBottom = 0.0f;

    juce::Font font;
    juce::Rectangle<float> area;
    bool whole = true;
};

} // namespace Velmaren
