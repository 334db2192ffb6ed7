/*
 * Builds the gate/expander panel: an input meter carrying the threshold thumb, a reduction meter
 * drawn from its end, a mode frame with the EXPAND switch and two mode knobs, and a dynamics frame
 * with Depth, Attack and Release. The mode frame holds either Hold and Hysteresis or Ratio and
 * Knee. onExpandClicked swaps the pair in the frame, and resized places whichever pair the switch
 * selects; both read the same toggle state, so they stay in step. The meters read their levels
 * from the processor's meter parameters, and their colours depend on the theme and on whether the
 * panel is enabled.
 */
#include "GateView.h"

#include "KROLVProcessor.h"

using PanelLayout::knobInColumn;

GateView::GateView (KROLVProcessor& processorToShow)
    : processor (processorToShow)
{
    inputMeter.buildScaleMarkers (false);
    // The threshold thumb is added on the right side of the input meter.
    Velmaren::addMeterWithThumb (*this, inputMeter, thresholdThumb, Velmaren::MeterThumb::rightOfMeter, 14);

    reductionMeter.buildScaleMarkers (false);
    reductionMeter.setDirection (Velmaren::Meter::fromEnd);
    addAndMakeVisible (reductionMeter);

    modeButton.setButtonText ("EXPAND");
    // onStateChange fires for hover and press changes as well as toggles. Each call rebuilds the
    // pair from the toggle state alone, so repeated calls give the same layout.
    modeButton.onStateChange = [this] { onExpandClicked(); };
    modeGroup.addAndMakeVisible (modeButton);

    // All seven knobs get the rotary style here, but none of the four mode knobs is added until
    // onExpandClicked first runs; the editor calls it after binding the switch.
    for (auto* knob : { &holdKnob, &hysteresisKnob, &ratioKnob, &kneeKnob, &depthKnob, &attackKnob, &releaseKnob })
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    addAndMakeVisible (modeGroup);

    for (auto* knob : { &depthKnob, &attackKnob, &releaseKnob })
        dynamicsGroup.addAndMakeVisible (knob);

    addAndMakeVisible (dynamicsGroup);

    setWantsKeyboardFocus (true);
    setSize (320, 222);
}

void GateView::onExpandClicked()
{
    const auto expander = modeButton.getToggleState();

    // All four mode knobs are removed first, so the frame never holds both pairs. Removing a knob
    // that is not a child does nothing.
    for (auto* knob : { &holdKnob, &hysteresisKnob, &ratioKnob, &kneeKnob })
        modeGroup.removeChildComponent (knob);

    modeGroup.addAndMakeVisible (expander ? ratioKnob : holdKnob);
    modeGroup.addAndMakeVisible (expander ? kneeKnob : hysteresisKnob);

    // The pair just added needs bounds, and resized gives them; it also moves the switch to where
    // the knobs end.
    resized();
    repaint();
}

void GateView::showLevels()
{
    inputMeter.setLevel (0, processor.parameters.getParameter (Gate::ParameterIDs::inputMeter)->getValue());
    reductionMeter.setLevel (0, processor.parameters.getParameter (Gate::ParameterIDs::reductionMeter)->getValue());
}

void GateView::restMeters()
{
    inputMeter.reset();
    reductionMeter.reset();
}

void GateView::resized()
{
    // Both meters leave 8 pixels above and below, so a 222-high panel gives meters 206 high.
    const auto meterHeight = juce::jmax (getHeight() - 16, 0);
    inputMeter.setBounds (8, 8, 18, meterHeight);
    reductionMeter.setBounds (48, 8, 12, meterHeight);

    // The frames share the area to the right of the meters: the mode frame takes about half the
    // height, an 8-pixel gap follows, and the dynamics frame gets the rest. At 320 by 222 this
    // area is 244 by 210, giving two frames 101 high.
    juce::Rectangle<int> groups (68, 4, juce::jmax (getWidth() - 76, 0), juce::jmax (getHeight() - 12, 0));
    modeGroup.setBounds (groups.removeFromTop (juce::jmax ((getHeight() - 20) / 2, 0)));
    groups.removeFromTop (8);
    dynamicsGroup.setBounds (groups);

    // Knobs in columns of a third of the group, from the left; returns where they end.
    const auto placeKnobs = [] (juce::GroupComponent& group, std::initializer_list<juce::Component*> knobs)
    {
        // Each column is a third of the frame's width, so the two mode knobs leave the last third
        // for the switch. A 244-wide frame gives 81-pixel columns, so the mode knobs end at 162.
        const auto column = group.getWidth() / 3;
        const auto inner = group.getLocalBounds().reduced (0, 4);
        int x = 0;

        for (auto* knob : knobs)
        {
            knob->setBounds (knobInColumn (x, column, inner));
            x += column;
        }

        return x;
    };

    const auto expander = modeButton.getToggleState();
    const auto knobsEnd = placeKnobs (modeGroup, { expander ? &ratioKnob : &holdKnob, expander ? &kneeKnob : &hysteresisKnob });
    // The switch fills the rest of the mode frame from where the knobs end, inset 8 on both sides,
    // and is 24 high, centred vertically.
    const auto buttonArea = modeGroup.getLocalBounds().reduced (0, 4).withLeft (knobsEnd).reduced (8, 0);
    modeButton.setBounds (buttonArea.withSizeKeepingCentre (buttonArea.getWidth(), 24));

    placeKnobs (dynamicsGroup, { &depthKnob, &attackKnob, &releaseKnob });
}

void GateView::paint (juce::Graphics& g)
{
    PanelStyle::looksOf (processor).drawBackground (g, getLocalBounds(), false);

    // The labels sit in the gap between the two meters.
    const auto left = inputMeter.getRight(), width = reductionMeter.getX() - left;
    // Each scale label gets a 10-high box centred on the position the callback is given, spanning
    // the gap between the right of the input meter and the left of the reduction meter.
    PanelStyle::drawScaleLabels (g, inputMeter, PanelStyle::textColour (processor),
                                 [&] (int position, const juce::String&) { return juce::Rectangle<int> (left, position - 5, width, 10); });
}

PanelStyle::Captions GateView::getCaptions() const
{
    return PanelStyle::captionsAbove (*this, { { &holdKnob, "Hold" }, { &hysteresisKnob, "Hysteresis" }, { &ratioKnob, "Ratio" },
                                               { &kneeKnob, "Knee" }, { &depthKnob, "Depth" }, { &attackKnob, "Attack" },
                                               { &releaseKnob, "Release" } });
}

void GateView::paintOverChildren (juce::Graphics& g)
{
    PanelStyle::drawCaptions (g, getCaptions(), PanelStyle::textColour (processor));
}

void GateView::lookAndFeelChanged()
{
    // The level and reduction colours come from the theme; while the panel is disabled, both also
    // pass through PanelStyle::dimmed with 0.25.
    const auto modern = PanelStyle::isModern (processor);
    auto level = modern ? Velmaren::Palette::green : Velmaren::Palette::softGreen;
    auto reduction = modern ? Velmaren::Palette::red : Velmaren::Palette::softRed;

    if (! isEnabled())
    {
        level = PanelStyle::dimmed (level, 0.25f);
        reduction = PanelStyle::dimmed (reduction, 0.25f);
    }

    inputMeter.setChannelColour (0, level);
    reductionMeter.setChannelColour (0, reduction);

    // Only Attack and Release take the accent arc colour.
    for (auto* knob : { &attackKnob, &releaseKnob })
        knob->setColour (juce::Slider::rotarySliderFillColourId, PanelStyle::accentArc (processor));
}

void GateView::enablementChanged()
{
    // Enablement changes the meter colours, so they are recomputed exactly as for a theme change.
    lookAndFeelChanged();
}
