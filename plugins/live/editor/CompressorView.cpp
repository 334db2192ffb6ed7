/*
 * Builds the compressor panel: a horizontal input meter carrying the threshold thumb, a reduction
 * meter that fills from its end, and four rotary knobs in a group. The editor pushes levels into
 * the meters through showLevels, which reads the compressor block's atomics, and empties them
 * through restMeters. resized leaves a label strip between the two meters, and paint draws the
 * scale's labels into that strip using the meters' bounds. For that reason the layout must already
 * be set before the labels can land in the right place.
 */
#include "CompressorView.h"

#include "KROLVProcessor.h"

CompressorView::CompressorView (KROLVProcessor& processorToShow)
    : processor (processorToShow)
{
    inputMeter.setOrientation (Velmaren::Meter::horizontal);
    inputMeter.buildScaleMarkers (false);
    Velmaren::addMeterWithThumb (*this, inputMeter, thresholdThumb, Velmaren::MeterThumb::belowMeter, 14);

    reductionMeter.setOrientation (Velmaren::Meter::horizontal);
    reductionMeter.setDirection (Velmaren::Meter::fromEnd);
    reductionMeter.buildScaleMarkers (false);
    addAndMakeVisible (reductionMeter);

    for (auto* knob : { &ratioKnob, &attackKnob, &releaseKnob, &makeupKnob })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knobGroup.addAndMakeVisible (knob);
    }

    addAndMakeVisible (knobGroup);

    setWantsKeyboardFocus (true);
    setSize (320, 200);
}

void CompressorView::showLevels()
{
    // Each level is its own relaxed atomic read, so the two readings may come from different audio
    // blocks.
    inputMeter.setLevel (0, processor.compressorBlock.inputLevel.load (std::memory_order_relaxed));
    reductionMeter.setLevel (0, processor.compressorBlock.reductionGain.load (std::memory_order_relaxed));
}

void CompressorView::restMeters()
{
    inputMeter.reset();
    reductionMeter.reset();
}

void CompressorView::resized()
{
    // Leaves 8 pixels at the left and right, 4 at the top and 8 at the bottom. jmax stops a tiny
    // component from producing a negative size.
    auto area = juce::Rectangle<int> (8, 4, juce::jmax (getWidth() - 16, 0), juce::jmax (getHeight() - 12, 0));
    inputMeter.setBounds (area.removeFromTop (18));

    // The scale's labels need their strip; the reduction meter its 12 pixels.
    if (area.getHeight() > 15)
        area.removeFromTop (16);

    // With fewer than 12 pixels left, the reduction meter gets zero height instead of reaching
    // past the area.
    reductionMeter.setBounds (area.getHeight() > 11 ? area.removeFromTop (12) : area.withHeight (0));
    // The knob row takes up to 86 pixels from the bottom, or whatever height is left when that is
    // less.
    knobGroup.setBounds (area.removeFromBottom (juce::jmin (86, area.getHeight())));

    const auto column = knobGroup.getWidth() / 4;
    const auto knobArea = knobGroup.getLocalBounds().withTrimmedBottom (4);
    // This centres the four columns: a group 302 wide gives columns of 75 with a 1-pixel left
    // offset.
    auto x = (knobGroup.getWidth() % 4) / 2;

    for (auto* knob : { &ratioKnob, &attackKnob, &releaseKnob, &makeupKnob })
    {
        knob->setBounds (PanelLayout::knobInColumn (x, column, knobArea));
        x += column;
    }
}

void CompressorView::paint (juce::Graphics& g)
{
    PanelStyle::looksOf (processor).drawBackground (g, getLocalBounds(), false);

    // Each label as wide as its text, centred on its mark, in the strip between the meters.
    const auto top = inputMeter.getBottom(), height = reductionMeter.getY() - top;
    const auto font = Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 10.0f);
    PanelStyle::drawScaleLabels (g, inputMeter, PanelStyle::textColour (processor),
                                 [&] (int position, const juce::String& label)
                                 {
                                     const auto width = font.getStringWidth (label);
                                     return juce::Rectangle<int> (position - width / 2, top, width, height);
                                 });
}

PanelStyle::Captions CompressorView::getCaptions() const
{
    return PanelStyle::captionsAbove (*this, { { &ratioKnob, "Ratio" }, { &attackKnob, "Attack" }, { &releaseKnob, "Release" },
                                               { &makeupKnob, "Makeup" } });
}

void CompressorView::paintOverChildren (juce::Graphics& g)
{
    PanelStyle::drawCaptions (g, getCaptions(), PanelStyle::textColour (processor));
}

void CompressorView::lookAndFeelChanged()
{
    const auto modern = PanelStyle::isModern (processor);
    const auto level = modern ? Velmaren::Palette::green : Velmaren::Palette::softGreen;
    const auto reduction = modern ? Velmaren::Palette::red : Velmaren::Palette::softRed;
    // Meter colours are dimmed by 0.4 while the panel is disabled; the knob fills get the same
    // colours either way.
    const auto meterColour = [this] (juce::Colour c) { return isEnabled() ? c : PanelStyle::dimmed (c, 0.4f); };

    inputMeter.setChannelColour (0, meterColour (level));
    reductionMeter.setChannelColour (0, meterColour (reduction));

    for (auto* knob : { &ratioKnob, &makeupKnob })
        knob->setColour (juce::Slider::rotarySliderFillColourId, level);

    for (auto* knob : { &attackKnob, &releaseKnob })
        knob->setColour (juce::Slider::rotarySliderFillColourId, PanelStyle::accentArc (processor));
}

void CompressorView::enablementChanged()
{
    // lookAndFeelChanged reads isEnabled, so running it here is what dims or restores the meters
    // when enablement changes.
    lookAndFeelChanged();
}
