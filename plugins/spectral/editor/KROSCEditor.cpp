/*
 * Lays out and draws the spectral compressor's editor: an input meter with a threshold thumb, six
 * range buttons, knee and trim knobs, the band display and six depth columns. The selector, thumb,
 * knobs and depth controls are bound to their parameters through attachments kept in attachments.
 * The range selector is where the range is chosen: a range button sets the selector, whose
 * onChange runs onRangeChanged, which lights the matching button, swaps the depth captions and
 * relabels the display's axis. Colours come from the theme and the enabled state in
 * lookAndFeelChanged, which enablementChanged also runs.
 */
#include "KROSCEditor.h"

#include "KROSCProcessor.h"

#include <framework/lookandfeel/Drawing.h>
#include <framework/lookandfeel/Fonts.h>
#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/parameters/ComboBoxAttachment.h>
#include <framework/parameters/LabelAttachment.h>
#include <framework/parameters/SliderAttachment.h>

namespace
{
    using IDs = SpectralCompressor::ParameterIDs;
    using Rect = juce::Rectangle<int>;

    constexpr int rangeButtonSize = 16, firstRangeButtonY = 32, rangeButtonStep = 24, rangeButtonX = 7;
    constexpr int depthColumnWidth = 70, firstDepthLabelX = 27, depthSliderInset = 14;

    juce::Colour disabledForm (juce::Colour colour)
    {
        return Velmaren::LookAndFeel::disabledColour (colour, 0.4f);
    }

    juce::Colour fadedLine (bool modern)
    {
        return (modern ? juce::Colours::white : juce::Colour (0xff008000)).withAlpha (0.25f);
    }
} // namespace

KROSCEditor::KROSCEditor (KROSCProcessor& processorToShow)
    : Velmaren::AudioProcessorEditor (processorToShow),
      processor (processorToShow),
      displayPanel (processorToShow.bandLevels, processorToShow.bandGainReductions)
{
    inputMeter.buildScaleMarkers (false);
    Velmaren::addMeterWithThumb (*this, inputMeter, thresholdThumb, Velmaren::MeterThumb::rightOfMeter, 18);
    attachSlider (IDs::threshold, thresholdThumb);

    // Item IDs run 1 to 6 in range order, while the selector's indices run 0 to 5. fullRange, 6,
    // is the last item's ID and serves as the reset ID.
    for (int range = 1; range <= FrequencyRanges::count; ++range)
        rangeSelector.addItem (FrequencyRanges::selectorNames[(size_t) range - 1], range);

    rangeSelector.setResetId (FrequencyRanges::fullRange);
    rangeSelector.onChange = [this] { onRangeChanged(); };
    attachments.add (new Velmaren::ComboBoxAttachment (*this, IDs::range, rangeSelector));

    for (int i = 0; i < FrequencyRanges::count; ++i)
    {
        auto& button = rangeButtons[(size_t) i];
        button.setStyle (Velmaren::Button::framed);
        button.setName (FrequencyRanges::buttonNames[(size_t) i]);
        button.setTooltip (FrequencyRanges::buttonNames[(size_t) i]);
        button.onClick = [this, i] { onRangeButtonClicked (i); };
        rangeGroup.addAndMakeVisible (button);
    }

    addAndMakeVisible (rangeGroup);

    for (auto [knob, id] : { std::pair { &kneeKnob, IDs::knee }, std::pair { &trimKnob, IDs::trim } })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        addAndMakeVisible (*knob);
        attachSlider (id, *knob);
    }

    renderViews.add (&displayPanel.renderView);
    addAndMakeVisible (displayPanel);

    for (int group = 0; group < numGroups; ++group)
    {
        auto& box = depthLabels[(size_t) group];
        box.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisMedium, 12.0f));
        box.setJustificationType (juce::Justification::centred);
        // The label and the slider of one column both attach to bandDepth (group).
        attachments.add (new Velmaren::LabelAttachment (*this, IDs::bandDepth (group), box));
        depthGroup.addAndMakeVisible (box);

        auto& slider = depthSliders[(size_t) group];
        slider.setSliderStyle (juce::Slider::LinearBarVertical);
        slider.setNumDecimalPlacesToDisplay (1);
        slider.setFillMode (Velmaren::Slider::fromEnd);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        attachSlider (IDs::bandDepth (group), slider);
        depthGroup.addAndMakeVisible (slider);
    }

    addAndMakeVisible (depthGroup);

    // Runs the range path once, so the buttons, captions and axis match the selector's initial
    // selection before the first paint.
    onRangeChanged();
    setSize (width, height);
}

void KROSCEditor::attachSlider (const juce::String& parameterID, Velmaren::Slider& slider)
{
    attachments.add (new Velmaren::SliderAttachment (*this, parameterID, slider));
}

//==============================================================================
int KROSCEditor::getRangeIndex() const
{
    // A selector with nothing selected returns -1, which clamps to 0, Low. The clamp also keeps
    // the index inside the six-entry tables it indexes.
    return juce::jlimit (0, FrequencyRanges::count - 1, rangeSelector.getSelectedItemIndex());
}

void KROSCEditor::onRangeChanged()
{
    const auto range = getRangeIndex();

    for (int i = 0; i < FrequencyRanges::count; ++i)
    {
        rangeButtons[(size_t) i].setToggleState (i == range, juce::dontSendNotification);
        groupTexts[(size_t) i] = FrequencyRanges::groupCaptions[(size_t) range][(size_t) i];
    }

    depthGroup.repaint();
    repaint();
    displayPanel.showRange (range);
}

void KROSCEditor::onRangeButtonClicked (int index)
{
    // Clicking the range already chosen changes nothing; its button is set back on, so it stays
    // lit whatever the click did to its toggle state. Otherwise the synchronous notification runs
    // onRangeChanged before this returns.
    if (rangeSelector.getSelectedItemIndex() == index)
    {
        rangeButtons[(size_t) index].setToggleState (true, juce::dontSendNotification);
        return;
    }

    // The selector's attachment sends the change inside a gesture of its own.
    rangeSelector.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void KROSCEditor::showInputLevel()
{
    // Channel 0 of the meter shows the inputMeter parameter's normalised value; an unknown ID
    // leaves the meter as it was.
    if (auto* meter = processor.parameters.getParameter (IDs::inputMeter))
        inputMeter.setLevel (0, meter->getValue());
}

//==============================================================================
void KROSCEditor::resized()
{
    inputMeter.setBounds (8, 8, 24, 384);
    // The range buttons sit 24 pixels apart from y 32: index 5, Full Range, at 32 and index 0,
    // Low, at 152, all inside the group's 176-pixel height.
    rangeGroup.setBounds (62, 8, 100, 176);

    // Full Range at the top, Low at the bottom.
    for (int i = 0; i < FrequencyRanges::count; ++i)
        rangeButtons[(size_t) i].setBounds (rangeButtonX, firstRangeButtonY + (FrequencyRanges::count - 1 - i) * rangeButtonStep,
                                            rangeButtonSize, rangeButtonSize);

    kneeKnob.setBounds (72, 208, 80, 80);
    trimKnob.setBounds (72, 312, 80, 80);
    displayPanel.setBounds (172, 10, DisplayPanel::width, DisplayPanel::height);
    depthGroup.setBounds (170, 246, 462, 146);

    for (int group = 0; group < numGroups; ++group)
    {
        // Column x is 27 + 70 × group, so group 5 starts at 377. Each slider sits 14 pixels in and
        // 4 below its 24-pixel label, and is 146 - 24 - 32 = 90 pixels tall.
        const Rect box (firstDepthLabelX + depthColumnWidth * group, 8, 58, 24);
        depthLabels[(size_t) group].setBounds (box);
        depthSliders[(size_t) group].setBounds (box.getX() + depthSliderInset, box.getBottom() + 4, 30, depthGroup.getHeight() - 24 - 32);
    }
}

bool KROSCEditor::isModernTheme() const
{
    // Only the theme named exactly Modern counts as modern; any other name takes the soft palette.
    return processor.lookAndFeel->getTheme() == "Modern";
}

void KROSCEditor::paint (juce::Graphics& g)
{
    auto& looks = *processor.lookAndFeel;
    looks.drawBackground (g, getLocalBounds(), false);

    if (isModernTheme())
    {
        juce::Path frame;
        // In the modern theme, a rounded frame 2 pixels wider than the display on each side is
        // drawn behind it, in the render view's background colour.
        frame.addRoundedRectangle (displayPanel.getBounds().expanded (2).toFloat(), 8.0f);
        Velmaren::drawGradientPanelVariant (g, frame, displayPanel.renderView.findColour (Velmaren::RenderView::backgroundColourId), 2.0f);
    }

    g.setFont (Velmaren::Fonts::getFont (isModernTheme() ? Velmaren::Fonts::metropolisThin : Velmaren::Fonts::metropolisRegular, 10.0f));
    g.setColour (looks.getUIColour (4));
    const auto& markers = *inputMeter.getMarkers (true);

    // Each meter marker's name is drawn in a 16 by 10 box, 4 pixels right of the meter and centred
    // on the marker's height.
    for (int i = 0; i < markers.getNumMarkers(); ++i)
        g.drawText (markers.getMarker (i)->name, Rect (inputMeter.getRight() + 4, inputMeter.getMarkerPosition (i, false) - 5, 16, 10),
                    juce::Justification::centred, true);
}

juce::Rectangle<int> KROSCEditor::groupCaptionArea (int group) const
{
    // The slider's bounds are in depthGroup's coordinates, so they are mapped into the editor's
    // before painting here.
    const auto slider = getLocalArea (&depthGroup, depthSliders[(size_t) group].getBounds());
    // Widening the 30-pixel slider by 20 on each side makes the caption box 70 wide, one column,
    // so neighbouring captions meet without overlapping. The box runs from the slider's top to 4
    // pixels above the group's foot, where centredBottom places the text.
    return Rect::leftTopRightBottom (slider.getX() - 20, slider.getY(), slider.getRight() + 20, depthGroup.getBottom() - 4);
}

void KROSCEditor::paintOverChildren (juce::Graphics& g)
{
    const auto panel = displayPanel.getBounds().toFloat();
    // A faint line across the display between its two 30-pixel scales, 9.5 pixels below its
    // centre.
    const auto middle = panel.getY() + panel.getHeight() * 0.5f + 9.5f;
    g.setColour (fadedLine (isModernTheme()));
    g.drawLine (panel.getX() + 30.0f, middle, panel.getRight() - 30.0f, middle, 1.0f);

    g.setColour (processor.lookAndFeel->getUIColour (4));
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisMedium, 14.0f));
    g.drawText ("Freq. Range", rangeGroup.getBounds().withTrimmedTop (10), juce::Justification::centredTop, true);

    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisMedium, 12.0f));

    for (auto& button : rangeButtons)
    {
        const auto bounds = getLocalArea (&rangeGroup, button.getBounds());
        // Each range button's name is drawn 20 pixels right of the button, level with it.
        g.drawText (button.getName(), Rect (bounds.getX() + 20, bounds.getY() + 1, rangeGroup.getRight() - bounds.getX(), bounds.getHeight()),
                    juce::Justification::centredLeft, true);
    }

    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisMedium, 14.0f));

    for (auto [knob, text] : { std::pair { &kneeKnob, "Knee" }, std::pair { &trimKnob, "Trim" } })
        g.drawText (text, knob->getBounds().translated (0, -14), juce::Justification::centredTop, true);

    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisMedium, 11.0f));

    for (int group = 0; group < numGroups; ++group)
        g.drawText (groupTexts[(size_t) group], groupCaptionArea (group), juce::Justification::centredBottom, true);

    Velmaren::AudioProcessorEditor::paintOverChildren (g);
}

//==============================================================================
void KROSCEditor::lookAndFeelChanged()
{
    // When the editor is disabled, the meter and the display's curves take the disabled form of
    // their colours, while the range buttons keep plain green either way.
    const auto modern = isModernTheme();
    const auto green = modern ? Velmaren::Palette::green : Velmaren::Palette::softGreen;
    const auto amber = modern ? Velmaren::Palette::yellow : Velmaren::Palette::softYellow;
    const auto red = modern ? Velmaren::Palette::red : Velmaren::Palette::softRed;
    const auto shown = [enabled = isEnabled()] (juce::Colour c) { return enabled ? c : disabledForm (c); };

    inputMeter.setChannelColour (0, shown (green));

    for (auto& button : rangeButtons)
        button.setColour (Velmaren::Button::backgroundOnColourId, green);

    // The renderers ask for a frame as their colours change (Velmaren::FrameSource's rule),
    // so the display follows at once.
    const auto gridColour = (modern ? juce::Colours::white : shown (green)).withAlpha (0.25f);
    displayPanel.levelGrid.setColour (gridColour);
    displayPanel.reductionGrid.setColour (gridColour);
    displayPanel.reducedLevelCurve.setLineColour (shown (red));
    displayPanel.levelCurve.setFillColour (shown (amber).withAlpha (0.06f));
    displayPanel.levelCurve.setLineColour (shown (amber));
    displayPanel.reductionCurve.setFillColour (shown (red).withAlpha (0.3f));
    repaint();
}

void KROSCEditor::enablementChanged()
{
    // Enabling or disabling changes the colours shown, so the whole colour set is recomputed.
    lookAndFeelChanged();
}
