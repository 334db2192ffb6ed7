/*
 * Fits one line of text into a box. The constructor measures the text's ink once with the nominal
 * font, then tries smaller height scales and narrower width scales until a layout fits, and keeps
 * the font and area that draw uses. layoutAt places the baseline as JUCE justifies and narrows the
 * width where the room's rounded ends cut in.
 */
#include "FittedLine.h"

#include <cmath>

namespace Velmaren
{
namespace
{
    /** How far in from the room's side its rounded end lies at height y. */
    float insetOfRoundedEnd (juce::Rectangle<float> room, float corner, float y)
    {
        const auto upperCentre = room.getY() + corner, lowerCentre = room.getBottom() - corner;
        const auto distance = y < upperCentre ? upperCentre - y : (y > lowerCentre ? y - lowerCentre : 0.0f);
        // This is circle geometry. A corner of 10 with y 6 beyond its centre gives 10 - sqrt(100 -
        // 36) = 2, and between the centres the inset is 0. The clamp at 0 keeps a y outside the
        // room from taking the root of a negative.
        return corner - std::sqrt (juce::jmax (corner * corner - distance * distance, 0.0f));
    }

    // A float's breadth in the sums below.
    constexpr float slack = 1.0e-3f;
} // namespace

FittedLine::FittedLine (const juce::String& lineText, const juce::Font& boxFont, juce::Rectangle<float> boxTextArea,
                        juce::Justification textJustification, juce::Rectangle<float> boxRoom, float roomCorner)
    : text (lineText),
      nominalFont (boxFont),
      textArea (boxTextArea),
      justification (textJustification),
      room (boxRoom),
      corner (juce::jlimit (0.0f, juce::jmin (boxRoom.getWidth(), boxRoom.getHeight()) * 0.5f, roomCorner)),
      font (boxFont),
      area (boxTextArea)
{
    if (text.isEmpty())
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (nominalFont, text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    const auto ink = outline.getBounds();
    // The advance covers the font's stated width or any ink past it, whichever is larger, plus any
    // ink left of the origin.
    advance = juce::jmax (nominalFont.getStringWidthFloat (text), ink.getRight()) - juce::jmin (ink.getX(), 0.0f);
    inkTop = ink.getY();
    inkBottom = ink.getBottom();

    auto heightScale = 1.0f, widthScale = 1.0f;

    if (! layoutAt (1.0f, 1.0f).fits)
    {
        // Halving is used only when the smallest height fits. Otherwise the smallest height is
        // taken and the width is squeezed.
        if (layoutAt (smallestHeight, 1.0f).fits)
        {
            // The largest height that fits: a smaller text is narrower and, nearer the
            // middle of the face, has more room, so the fit is found by halving.
            auto fitting = smallestHeight, tooLarge = 1.0f;

            // Twelve halvings of the 0.25 span leave it about 0.00006 wide.
            for (int step = 0; step < 12; ++step)
            {
                const auto middle = 0.5f * (fitting + tooLarge);
                (layoutAt (middle, 1.0f).fits ? fitting : tooLarge) = middle;
            }

            heightScale = fitting;
        }
        else
        {
            heightScale = smallestHeight;
            const auto free = layoutAt (heightScale, 1.0f).area.getWidth();
            // The width scale is the free width over the advance at that height, clamped to [0.8,
            // 1]. For example, free 60 against 100 × 0.75 gives 0.8.
            widthScale = juce::jlimit (narrowestWidth, 1.0f, free / (advance * heightScale));
        }
    }

    const auto layout = layoutAt (heightScale, widthScale);
    font = nominalFont.withHeight (nominalFont.getHeight() * heightScale);
    font.setHorizontalScale (nominalFont.getHorizontalScale() * widthScale);
    area = layout.area;
    // whole is false only when even the final layout overflows; draw then lets JUCE shorten the
    // text with an ellipsis.
    whole = layout.fits;
}

FittedLine::Layout FittedLine::layoutAt (float heightScale, float widthScale) const
{
    // As JUCE justifies a line: its font's ascent and descent are the line's height.
    const auto height = nominalFont.getHeight() * heightScale;
    const auto ascent = nominalFont.getAscent() * heightScale;
    float baseline;

    if (justification.testFlags (juce::Justification::top))
        baseline = textArea.getY() + ascent;
    else if (justification.testFlags (juce::Justification::bottom))
        baseline = textArea.getBottom() - (height - ascent);
    else
        baseline = textArea.getY() + 0.5f * (textArea.getHeight() - height) + ascent;

    const auto top = baseline + inkTop * heightScale, bottom = baseline + inkBottom * heightScale;
    // The larger of the two insets is taken, so the line clears the rounded ends at both its ink's
    // top and its bottom.
    const auto inset = juce::jmax (insetOfRoundedEnd (room, corner, top), insetOfRoundedEnd (room, corner, bottom));
    const auto left = juce::jmax (textArea.getX(), room.getX() + inset);
    const auto right = juce::jmin (textArea.getRight(), room.getRight() - inset);

    Layout layout;
    layout.area = { left, textArea.getY(), juce::jmax (right - left, 0.0f), textArea.getHeight() };
    // slack lets a text exactly as wide as the area count as fitting despite float error.
    layout.fits = top >= room.getY() - slack && bottom <= room.getBottom() + slack
                  && advance * heightScale * widthScale <= layout.area.getWidth() + slack;
    return layout;
}

FittedLine FittedLine::captionBetween (const juce::String& captionText, const juce::Font& captionFont, juce::Rectangle<float> gap,
                                      juce::Justification captionJustification)
{
    // The clearance is capped at half the gap's width, so a narrow gap shrinks to zero width
    // rather than inverting.
    const auto place = gap.reduced (juce::jmin (captionClearance, gap.getWidth() * 0.5f), 0.0f);
    return { captionText, captionFont, place, captionJustification, place, 0.0f };
}

void FittedLine::draw (juce::Graphics& g, juce::Colour colour) const
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, area, justification, ! whole);
}

} // namespace Velmaren
