/*
 * Builds the four-band equaliser panel. Each band gets a framed row with a frequency knob and a
 * gain knob whose arc fills from its centre, and the top and bottom rows also hold a BELL switch.
 * resized stacks the rows and places the knobs and switches inside each frame. paintOverChildren
 * then draws the captions and, between each row's knobs, an icon that getIconName picks from the
 * BELL switches' current states. The switches' click handlers only repaint, so the icons always
 * show the toggle state the switches hold at paint time.
 */
#include "EqualizerView.h"

#include "KROLVProcessor.h"

#include <VelmarenResources.h>

namespace
{

constexpr int iconSize = 24;
// One caption per row, indexed like bandGroups with row 0 the highest band, so the two middle rows
// share the same caption.
const char* const bandCaptions[] { "HI", "MID", "MID", "LOW" };

// Parses embedded SVG data into an outline path; if the data cannot be turned into a drawable, the
// icon is an empty path and paints nothing.
juce::Path iconOutline (const char* data, int size)
{
    if (auto drawable = juce::Drawable::createFromImageData (data, (size_t) size))
        return drawable->getOutlineAsPath();

    return {};
}

} // namespace

// The three outlines are parsed once here at their native size; paintOverChildren scales a copy of
// one of them on each paint, so these stored paths are never altered.
EqualizerView::EqualizerView (KROLVProcessor& processorToShow)
    : processor (processorToShow),
      bellIcon (iconOutline (VelmarenResources::eq_bell_svg, VelmarenResources::eq_bell_svgSize)),
      highShelfIcon (iconOutline (VelmarenResources::eq_high_shelf_svg, VelmarenResources::eq_high_shelf_svgSize)),
      lowShelfIcon (iconOutline (VelmarenResources::eq_low_shelf_svg, VelmarenResources::eq_low_shelf_svgSize))
{
    // Knobs are children of their band's frame rather than of the panel, so resized places them in
    // frame coordinates.
    for (int band = 0; band < numBands; ++band)
    {
        frequencyKnobs[(size_t) band].setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        bandGroups[(size_t) band].addAndMakeVisible (frequencyKnobs[(size_t) band]);

        gainKnobs[(size_t) band].setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // Only the gain knobs fill their arc from the centre; the frequency knobs keep the default
        // fill.
        gainKnobs[(size_t) band].setFillMode (Velmaren::Slider::fromCentre);
        bandGroups[(size_t) band].addAndMakeVisible (gainKnobs[(size_t) band]);

        addAndMakeVisible (bandGroups[(size_t) band]);
    }

    hiBellButton.setButtonText ("BELL");
    hiBellButton.onClick = [this] { onHiBellClicked(); };
    // HI BELL goes in the top frame (front) and LOW BELL in the bottom one (back); resized finds
    // each switch's frame again through its parent.
    bandGroups.front().addAndMakeVisible (hiBellButton);

    lowBellButton.setButtonText ("BELL");
    lowBellButton.onClick = [this] { onLowBellClicked(); };
    bandGroups.back().addAndMakeVisible (lowBellButton);

    setWantsKeyboardFocus (true);
    setSize (220, 500);
}

// The icons follow the buttons, also when the host switches them.
void EqualizerView::onHiBellClicked()
{
    repaint();
}

void EqualizerView::onLowBellClicked()
{
    repaint();
}

void EqualizerView::resized()
{
    // Rows share the inner height equally; integer division can leave up to numBands - 1 pixels
    // over, and rowTop starts half of that lower to centre the stack. E.g. a 490-high panel gives
    // an inner height of 482, rows of 120 with 2 pixels left, so the first row starts at 4 + 1 =
    // 5.
    const auto area = getLocalBounds().reduced (8, 4);
    const auto rowHeight = area.getHeight() / numBands;
    auto rowTop = area.getY() + (area.getHeight() - numBands * rowHeight) / 2;

    for (auto& group : bandGroups)
    {
        // Each frame loses 4 pixels at its top and bottom, leaving an 8-pixel gap between
        // neighbouring rows.
        group.setBounds (juce::Rectangle<int> (area.getX(), rowTop, area.getWidth(), rowHeight).reduced (0, 4));
        rowTop += rowHeight;
    }

    for (int band = 0; band < numBands; ++band)
    {
        const auto& group = bandGroups[(size_t) band];
        // Inside the frame, the frequency knob sits 20 pixels in from the left and the gain knob
        // 20 in from the right, both centred on the frame's height.
        auto inner = group.getLocalBounds().reduced (20, 0);
        const auto top = (group.getHeight() - PanelLayout::knobSize) / 2;
        frequencyKnobs[(size_t) band].setBounds (PanelLayout::knobAcross (inner.removeFromLeft (PanelLayout::knobSize), top));
        gainKnobs[(size_t) band].setBounds (PanelLayout::knobAcross (inner.removeFromRight (PanelLayout::knobSize), top));
    }

    for (auto* button : { &hiBellButton, &lowBellButton })
    {
        const auto* group = button->getParentComponent();
        // Each switch spans its frame from 80 pixels in on the left to 80 from the right and is at
        // most 24 high; jmax and jlimit keep both sizes from going below zero in a small frame. A
        // 204-wide frame gives a 44-pixel switch.
        button->setBounds (80, 8, juce::jmax (group->getWidth() - 160, 0), juce::jlimit (0, 24, group->getHeight() - 16));
    }
}

// Only the outer bands can be shelves: band 0 is a high shelf and the last band a low shelf while
// their BELL is off. Every other case, the middle bands included, is a bell.
juce::String EqualizerView::getIconName (int band) const
{
    if (band == 0 && ! hiBellButton.getToggleState())
        return "HighShelf";

    if (band == numBands - 1 && ! lowBellButton.getToggleState())
        return "LowShelf";

    return "Bell";
}

juce::Rectangle<int> EqualizerView::getIconArea (int band) const
{
    // Both knobs' bounds are brought into panel coordinates. The icon is centred horizontally in
    // the gap between the frequency knob's right edge and the gain knob's left edge, and
    // vertically over the span both knobs cover. E.g. with a right edge at 80 and a left edge at
    // 140, the icon starts at 80 + (140 - 80 - 24) / 2 = 98.
    const auto f = getLocalArea (&frequencyKnobs[(size_t) band], frequencyKnobs[(size_t) band].getLocalBounds());
    const auto g = getLocalArea (&gainKnobs[(size_t) band], gainKnobs[(size_t) band].getLocalBounds());
    return { f.getRight() + (g.getX() - f.getRight() - iconSize) / 2, f.getY() + (g.getBottom() - f.getY() - iconSize) / 2,
             iconSize, iconSize };
}

PanelStyle::Captions EqualizerView::getCaptions() const
{
    PanelStyle::Captions captions;

    for (int band = 0; band < numBands; ++band)
    {
        // The band's title is drawn at the top left of its frame, inset by 8, in the semibold
        // font; each knob's caption follows, bottom-centred in the area captionArea gives for it.
        captions.push_back ({ bandCaptions[band], bandGroups[(size_t) band].getBounds().reduced (8), juce::Justification::topLeft,
                              Velmaren::Fonts::metropolisSemiBold });

        for (const auto& [knob, text] : { std::pair<const juce::Component*, const char*> { &frequencyKnobs[(size_t) band], "Freq" },
                                          std::pair<const juce::Component*, const char*> { &gainKnobs[(size_t) band], "Gain" } })
            captions.push_back ({ text, PanelStyle::captionArea (*this, *knob, 16), juce::Justification::centredBottom });
    }

    return captions;
}

void EqualizerView::paint (juce::Graphics& g)
{
    PanelStyle::looksOf (processor).drawBackground (g, getLocalBounds(), false);
}

void EqualizerView::paintOverChildren (juce::Graphics& g)
{
    // The captions and the icons share the panel's text colour.
    const auto colour = PanelStyle::textColour (processor);
    PanelStyle::drawCaptions (g, getCaptions(), colour);

    g.setColour (colour);

    for (int band = 0; band < numBands; ++band)
    {
        const auto name = getIconName (band);
        // Because auto deduces a value type, icon is a copy of the chosen outline, so the in-place
        // transform below leaves the stored path at its native size.
        auto icon = name == "Bell" ? bellIcon : name == "HighShelf" ? highShelfIcon : lowShelfIcon;
        // The true flag keeps the outline's proportions while scaling it to fit the 24-pixel icon
        // square.
        icon.applyTransform (icon.getTransformToScaleToFit (getIconArea (band).toFloat(), true));
        g.fillPath (icon);
    }
}

void EqualizerView::lookAndFeelChanged()
{
    // Only the gain knobs take the accent colour for their arc, and they are recoloured on every
    // look-and-feel change.
    for (auto& knob : gainKnobs)
        knob.setColour (juce::Slider::rotarySliderFillColourId, PanelStyle::accentArc (processor));
}
