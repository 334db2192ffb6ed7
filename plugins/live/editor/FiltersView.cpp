/*
 * Builds the filters panel as one frame holding a high-pass knob, a low-pass knob whose arc fills
 * from its end, and a BUMP switch at the top between them. resized places all three in frame
 * coordinates. paintOverChildren draws the two knob captions, then strokes three paths built on
 * demand from the current layout: a slope icon above each knob and a connector line from BUMP to
 * the high-pass knob. The high-pass icon is chosen from BUMP's toggle state at paint time, so the
 * switch's handler only needs to repaint.
 */
#include "FiltersView.h"

#include "KROLVProcessor.h"

namespace
{

constexpr int iconWidth = 18, iconHeight = 12;

// Offsets each point by origin and joins the points into one open polyline: the first point starts
// the subpath and each later point extends it. The corners are then rounded with a radius of 4. An
// empty list gives an empty path.
juce::Path slope (juce::Point<float> origin, std::initializer_list<juce::Point<float>> points)
{
    juce::Path line;
    auto first = true;

    for (auto point : points)
    {
        point += origin;

        if (first)
            line.startNewSubPath (point);
        else
            line.lineTo (point);

        first = false;
    }

    return line.createPathWithRoundedCorners (4.0f);
}

} // namespace

FiltersView::FiltersView (KROLVProcessor& processorToShow)
    : processor (processorToShow)
{
    highPassKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    group.addAndMakeVisible (highPassKnob);

    bumpButton.setButtonText ("BUMP");
    bumpButton.onClick = [this] { onBumpClicked(); };
    group.addAndMakeVisible (bumpButton);

    lowPassKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    lowPassKnob.setFillMode (Velmaren::Slider::fromEnd);
    group.addAndMakeVisible (lowPassKnob);

    addAndMakeVisible (group);
    setWantsKeyboardFocus (true);
    setSize (200, 200);
}

// The high-pass icon follows the button, also when the host switches it.
void FiltersView::onBumpClicked()
{
    repaint();
}

void FiltersView::resized()
{
    group.setBounds (getLocalBounds().reduced (8));

    // The knobs sit 20 pixels in from each side of the frame and are centred on its height. BUMP
    // spans from 80 pixels in on each side and is at most 24 high; jmax and jlimit keep both sizes
    // from going below zero.
    auto inner = group.getLocalBounds().reduced (20, 0);
    const auto top = (group.getHeight() - PanelLayout::knobSize) / 2;
    highPassKnob.setBounds (PanelLayout::knobAcross (inner.removeFromLeft (PanelLayout::knobSize), top));
    lowPassKnob.setBounds (PanelLayout::knobAcross (inner.removeFromRight (PanelLayout::knobSize), top));
    bumpButton.setBounds (80, 8, juce::jmax (group.getWidth() - 160, 0), juce::jlimit (0, 24, group.getHeight() - 16));
}

juce::Point<float> FiltersView::iconOrigin (const juce::Component& knob) const
{
    // Centred between the frame's top and the knob.
    const auto k = getLocalArea (&knob, knob.getLocalBounds());
    // t is 2 pixels below the frame's top edge, in panel coordinates. The icon is centred over the
    // knob's width and in the gap between t and the knob's top, and the gap counts as 0 if the
    // knob reaches above t. E.g. a knob at x 28, 60 wide, with its top at 40 and t at 10 gives x =
    // 28 + 21 = 49 and y = 10 + (30 - 12) / 2 = 19.
    const auto t = group.getY() + 2;
    return { (float) (k.getX() + (k.getWidth() - iconWidth) / 2),
             (float) (juce::jmin (k.getY(), t) + (juce::jmax (k.getY() - t, 0) - iconHeight) / 2) };
}

juce::Path FiltersView::getHighPassIcon() const
{
    const auto origin = iconOrigin (highPassKnob);

    // The coordinates lie in the 18 by 12 icon box, with y growing downwards. With BUMP on, the
    // line rises to the top of the box, drops back to 4 and runs flat; with it off, the line rises
    // straight to 4 and runs flat.
    if (bumpButton.getToggleState())
        return slope (origin, { { 0, 12 }, { 9, 0 }, { 13, 4 }, { 18, 4 } });

    return slope (origin, { { 0, 12 }, { 5, 4 }, { 18, 4 } });
}

juce::Path FiltersView::getLowPassIcon() const
{
    // The low-pass slope mirrors the other one: flat at 4, then falling to the bottom right corner
    // of the box.
    return slope (iconOrigin (lowPassKnob), { { 0, 4 }, { 13, 4 }, { 18, 12 } });
}

juce::Path FiltersView::getConnector() const
{
    // The line starts 2 pixels below the centre of BUMP's bottom edge, drops to the height of the
    // high-pass knob's centre, then runs across to 2 pixels beyond the knob's right edge.
    const auto bump = getLocalArea (&bumpButton, bumpButton.getLocalBounds()).toFloat();
    const auto knob = getLocalArea (&highPassKnob, highPassKnob.getLocalBounds()).toFloat();

    juce::Path line;
    line.startNewSubPath (bump.getCentreX(), bump.getBottom() + 2.0f);
    line.lineTo (bump.getCentreX(), knob.getCentreY());
    line.lineTo (knob.getRight() + 2.0f, knob.getCentreY());
    return line;
}

PanelStyle::Captions FiltersView::getCaptions() const
{
    return { { "HP Freq", PanelStyle::captionArea (*this, highPassKnob, 16), juce::Justification::centredBottom },
             { "LP Freq", PanelStyle::captionArea (*this, lowPassKnob, 16), juce::Justification::centredBottom } };
}

void FiltersView::paint (juce::Graphics& g)
{
    PanelStyle::looksOf (processor).drawBackground (g, getLocalBounds(), false);
}

void FiltersView::paintOverChildren (juce::Graphics& g)
{
    const auto colour = PanelStyle::textColour (processor);
    PanelStyle::drawCaptions (g, getCaptions(), colour);

    g.setColour (colour);
    // The slope icons are stroked 2 pixels wide and the connector 1 pixel wide, all in the caption
    // colour.
    g.strokePath (getHighPassIcon(), juce::PathStrokeType (2.0f));
    g.strokePath (getLowPassIcon(), juce::PathStrokeType (2.0f));
    g.strokePath (getConnector(), juce::PathStrokeType (1.0f));
}
