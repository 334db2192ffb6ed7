/*
 * Builds the analyser row and four band columns at fixed pixel positions, and paints the knob
 * captions itself. The constructor sets up every control once. resized places the controls from
 * constants and bandPitch, and uses the caption font's string widths so the knobs leave room for
 * the text that paintOverChildren draws in the gaps between them. setColours only recolours, so it
 * can be called at any time after construction.
 */
#include "BandStripGroup.h"

#include <framework/lookandfeel/Fonts.h>

namespace
{
// Shared by resized and paintOverChildren, so the gaps that are laid out match the text drawn in
// them.
juce::Font captionFont()
{
    return Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f);
}
} // namespace

BandStripGroup::BandStripGroup (Velmaren::LookAndFeel& looksToFollow)
    : looks (looksToFollow)
{
    setUpAnalyserRow();

    for (int band = 0; band < numBands; ++band)
        setUpBand (band);
}

void BandStripGroup::setUpAnalyserRow()
{
    rtaInButton.setName ("RTA In");
    rtaInButton.setButtonText ("RTA");
    rtaPostButton.setName ("RTA Post");
    rtaPostButton.setButtonText ("POST");
    rtaPostButton.setTooltip ("RTA Post Compressor");
    rtaDecayKnob.setName ("RTA Decay");
    rtaTypeBox.setName ("RTA Type");
    rtaTypeBox.setAlwaysShowItemImage (false);
    rtaChannelBox.setAlwaysShowItemImage (false);
    rtaChannelBox.setJustificationType (juce::Justification::centred);

    for (auto* control : std::initializer_list<juce::Component*> { &rtaInButton, &rtaPostButton, &rtaDecayKnob, &rtaLengthKnob,
                                                                   &rtaTypeBox, &rtaChannelBox })
        addAndMakeVisible (control);
}

void BandStripGroup::setUpBand (int band)
{
    const auto b = (size_t) band;
    auto& meter = bandMeters[b];
    meter.setRange ({ -20.0f, 20.0f });
    meter.setScaleLabels (true);

    for (const auto mark : { -15, -10, -5, 0, 5, 10, 15 })
        meter.getMarkers (true)->setMarker (juce::String (mark), juce::RelativeCoordinate ((double) mark));

    Velmaren::addMeterWithThumb (*this, meter, bandThresholdThumbs[b], Velmaren::MeterThumb::leftOfMeter | Velmaren::MeterThumb::aboveMeter, 0);

    for (auto [button, label] : { std::pair { &inButtons[b], "In" }, std::pair { &soloButtons[b], "S" } })
    {
        button->setButtonText (label);
        button->setClickingTogglesState (true);
        addAndMakeVisible (button);
    }

    // Only bands after the first get a crossover box, which is why that array holds numBands - 1
    // boxes.
    if (band > 0)
    {
        auto& box = crossoverBoxes[b - 1];
        box.setJustificationType (juce::Justification::centredRight);
        addAndMakeVisible (box);
    }

    depthBoxes[b].setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (depthBoxes[b]);
}

void BandStripGroup::setColours (const MultibandColours::Palette& palette, bool enabled)
{
    for (size_t b = 0; b < (size_t) numBands; ++b)
    {
        // Only the meters show the enabled state; the switches keep their palette colours either
        // way.
        bandMeters[b].setChannelColour (0, enabled ? palette.green : MultibandColours::dimmed (palette.green, 0.4f));
        MultibandColours::colourSwitch (soloButtons[b], palette, palette.amber, palette.soloTextOff);
        MultibandColours::colourSwitch (inButtons[b], palette, palette.green, MultibandColours::greyText);
    }
}

void BandStripGroup::resized()
{
    // The knobs leave room for their captions beside them.
    const auto caption = captionFont();
    rtaInButton.setBounds (78, 8, 44, 30);
    rtaPostButton.setBounds (130, 8, 44, 30);
    rtaDecayKnob.setBounds (182, 8, 30, 30);
    // Each knob after the decay knob starts past the previous knob's caption plus a margin. With a
    // caption 40 px wide, for example, the length knob's left edge is 212 + 40 + 12 = 264.
    rtaLengthKnob.setBounds (rtaDecayKnob.getRight() + caption.getStringWidth ("DECAY") + 12, 8, 30, 30);
    rtaTypeBox.setBounds (rtaLengthKnob.getRight() + caption.getStringWidth ("LENGTH") + 16, 8, 92, 30);
    rtaChannelBox.setBounds (rtaTypeBox.getRight() + 8, 8, 92, 30);

    for (int band = 0; band < numBands; ++band)
    {
        const auto b = (size_t) band;
        // Columns repeat every bandPitch pixels; for example, band 2's meter sits at x = 33 + 320
        // = 353.
        const auto x = bandPitch * band;
        bandMeters[b].setBounds (33 + x, 60, 20, 110);
        inButtons[b].setBounds (55 + x, 60, 31, 30);
        soloButtons[b].setBounds (88 + x, 60, 31, 30);
        depthBoxes[b].setBounds (55 + x, 94, 64, 20);

        if (band > 0)
            crossoverBoxes[b - 1].setBounds (55 + x, 118, 64, 20);
    }
}

void BandStripGroup::paintOverChildren (juce::Graphics& g)
{
    g.setColour (looks.getUIColour (4));
    g.setFont (captionFont());

    const auto between = [&g] (const char* caption, juce::Component& left, juce::Component& right)
    {
        // The caption area spans the gap between the two controls' facing edges, from the left
        // control's top to the right control's bottom.
        auto area = juce::Rectangle<int>::leftTopRightBottom (left.getRight(), left.getY(), right.getX(), right.getBottom());

        // The caption is inset 4 px from the left control unless the gap is 3 px or narrower.
        if (area.getWidth() > 3)
            area.removeFromLeft (4);

        g.drawText (caption, area, juce::Justification::centredLeft, true);
    };

    between ("DECAY", rtaDecayKnob, rtaLengthKnob);
    between ("LENGTH", rtaLengthKnob, rtaTypeBox);
}
