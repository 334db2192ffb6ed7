/*
 * Builds the de-esser panel: a two-channel level meter with the threshold thumb; a render view
 * layering grid, spectrum and response curve over frequency, depth and range rulers; two band
 * handles; an Auto Solo switch; an Attack knob; and analyser controls. Band edits call
 * publishCurveState, which stores the handles' frequencies and gains, plus enablement, in
 * curveState. The curve's shape callbacks read that snapshot on each frame. Mouse, wheel and
 * modifier events press or release the ess and hi solo holds, and the live curve shows either the
 * soloed band or the current reduction.
 */
#include "DeesserView.h"

#include "KROLVProcessor.h"

#include <framework/editor/AudioProcessorEditor.h>

namespace
{

using IDs = Deesser::ParameterIDs;

// This is the frequency ruler's span in Hz. The mapping helpers below take start from this range
// but ignore end, because logSpan already fixes the span.
constexpr float lowestFrequency = 1000.0f, highestFrequency = 20000.0f;

// ln (20000 / 1000): the frequency ruler is logarithmic over this span.
const float logSpan = std::log (highestFrequency / lowestFrequency);

// Maps a 0..1 proportion to Hz on a log scale: 0 gives start, 0.5 gives start times the square
// root of 20 (about 4472 Hz from 1000), and 1 gives 20000.
float frequencyFrom0To1 (float start, float, float p)
{
    return start * std::exp (p * logSpan);
}

float frequencyTo0To1 (float start, float, float f)
{
    // This is the inverse of the mapping above: 4000 Hz gives ln 4 / ln 20, about 0.46, which is
    // where the "4k" marker lands.
    return std::log (f / start) / logSpan;
}

float frequencySnapToLegalValue (float start, float end, float f)
{
    // Only clamps into the range; there is no step to snap to.
    return juce::jlimit (start, end, f);
}

void addMarkers (Velmaren::Ruler& ruler, std::initializer_list<std::pair<const char*, double>> markers)
{
    for (const auto& [label, value] : markers)
        ruler.getMarkers (true)->setMarker (label, juce::RelativeCoordinate (value));
}

} // namespace

// The two solo holds are bound to the Ess and Hi solo parameters, and reductionMeter wraps the
// reduction parameter, whose value scales the live curve.
DeesserView::DeesserView (KROLVProcessor& processorToShow)
    : processor (processorToShow),
      reductionMeter (*processor.parameters.getParameter (IDs::reductionMeter)),
      analyserSettings (processor),
      essSolo (*processor.parameters.getParameter (IDs::essSolo), processor.temporaryValues, *this),
      hiSolo (*processor.parameters.getParameter (IDs::hiSolo), processor.temporaryValues, *this)
{
    meter.buildScaleMarkers (false);
    meter.setNumChannels (2);
    // Channel 0 shows the input level and channel 1 the ess band, as filled in by showLevels and
    // coloured in lookAndFeelChanged.
    Velmaren::addMeterWithThumb (*this, meter, thresholdThumb, Velmaren::MeterThumb::rightOfMeter, 14);

    setUpDisplay();
    // This panel listens to the render view without its nested children, so mouseDown sees the
    // render view as the origin only for presses straight on the display. The handles are listened
    // to separately.
    renderView.setInterceptsMouseClicks (true, true);
    renderView.addMouseListener (this, false);
    displayPanel.addAndMakeVisible (renderView);
    setUpRulers();
    // Every band edit republishes the snapshot the curve callbacks read and asks for a frame.
    bands.onBandsChanged = [this] { publishCurveState(); };
    placeHandle (essHandle);
    placeHandle (hiHandle);
    addAndMakeVisible (displayPanel);

    autoSoloButton.setButtonText ("AUTO SOLO");
    autoSoloButton.setTooltip ("De-Esser Auto Solo");
    autoSoloButton.setClickingTogglesState (true);
    autoSoloButton.onClick = [this] { onAutoSoloClicked(); };
    addAndMakeVisible (autoSoloButton);

    attackKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knobGroup.addAndMakeVisible (attackKnob);
    addAndMakeVisible (knobGroup);

    setUpAnalyserControls();
    addAndMakeVisible (analyserGroup);
    analyserControls.bind (analyserSettings);
    analyserSettings.applyAll();

    // The live curve shows what the holds let through; a wheel's solo ends on its timer,
    // with no event of the panel's to ask for the frame.
    for (auto* hold : { &essSolo, &hiSolo })
        hold->onHoldingChanged = [this] { responseCurve.requestFrame(); };

    setWantsKeyboardFocus (true);
    setSize (320, 242);
    // Publishing once here means the first frame already has the handles' bands and the
    // enablement.
    publishCurveState();
}

DeesserView::~DeesserView()
{
    // Clears the same flag the analyser controls set through feedAnalyser, so the processor stops
    // feeding the analyser once this panel is gone.
    processor.analyserWanted = false;
}

void DeesserView::setUpDisplay()
{
    grid.setRulers (&frequencyRuler, &depthRuler);
    renderView.addRenderer (&grid);

    spectrum.setSource (processor.analyser.get());
    spectrum.setRulers (&frequencyRuler, &rangeRuler);
    spectrum.setDisplayMode (Velmaren::DFTMeterDisplay::levelStrip);
    renderView.addRenderer (&spectrum);

    // The filled curve is the live response from liveCurveShape; the white line is always the
    // full-depth shape, whatever the solos or the reduction.
    responseCurve.fillCurveShape = [this] (Velmaren::CurveShapeData data) { liveCurveShape (data); };
    responseCurve.lineCurveShape = [this] (Velmaren::CurveShapeData data) { fullDepthCurveShape (data); };
    responseCurve.setLineColour (juce::Colours::white);
    responseCurve.setRulers (&frequencyRuler, &depthRuler);
    renderView.addRenderer (&responseCurve);
}

void DeesserView::setUpRulers()
{
    for (auto* ruler : { &depthRuler, &rangeRuler, &frequencyRuler })
    {
        ruler->zoomEnabled = false;
        ruler->panEnabled = false;
    }

    depthRuler.setRange ({ -14.0f, 1.0f });
    depthRuler.setOrientation (Velmaren::Ruler::vertical, true);
    depthRuler.setConnectedEdges (Velmaren::Ruler::connectedRight);
    addMarkers (depthRuler, { { "0", 0.0 }, { "-2", -2.0 }, { "-4", -4.0 }, { "-6", -6.0 }, { "-8", -8.0 }, { "-10", -10.0 }, { "-12", -12.0 } });
    displayPanel.addAndMakeVisible (depthRuler);

    // The range ruler belongs to the spectrum, in dB from -100 to +6, while the depth ruler beside
    // it scales the curve.
    rangeRuler.setRange ({ -100.0f, 6.0f });
    rangeRuler.setOrientation (Velmaren::Ruler::vertical, true);
    rangeRuler.setConnectedEdges (Velmaren::Ruler::connectedLeft);
    rangeRuler.setTooltip ("RTA Range\nDrag up or down to adjust TRIM\nDouble-click or Alt-click to RESET");
    addMarkers (rangeRuler, { { "0", 0.0 }, { "-10", -10.0 }, { "-20", -20.0 }, { "-30", -30.0 }, { "-40", -40.0 },
                              { "-50", -50.0 }, { "-60", -60.0 }, { "-70", -70.0 }, { "-80", -80.0 }, { "-90", -90.0 } });
    displayPanel.addAndMakeVisible (rangeRuler);

    frequencyRuler.setOrientation (Velmaren::Ruler::horizontal, false);
    frequencyRuler.setColour (Velmaren::Ruler::backgroundColourId, juce::Colours::transparentBlack);
    // The ruler's own background is transparent; its paint fades toward black at the bottom so the
    // frequency labels stand out over the display.
    frequencyRuler.onPaint = [this] (juce::Graphics& g) { paintGradientBackground (g); };
    // With the log maps above, a marker sits at ln(f / 1000) / ln 20 of the width: 12000 Hz lands
    // at about 0.83.
    frequencyRuler.setNormalisableRange ({ lowestFrequency, highestFrequency, frequencyFrom0To1, frequencyTo0To1, frequencySnapToLegalValue });
    // "1k" sits a little in from the left end, where its label fits.
    addMarkers (frequencyRuler, { { "1k", 1125.0 }, { "4k", 4000.0 }, { "12k", 12000.0 } });
    // The frequency ruler is a child of the render view, laid over its bottom edge rather than
    // beside it.
    renderView.addAndMakeVisible (frequencyRuler);
}

void DeesserView::placeHandle (Velmaren::BandControl& handle)
{
    // Listening to each handle and its children lets a press on a handle reach mouseDown, which
    // starts that band's solo under Auto Solo.
    handle.addMouseListener (this, true);
    renderView.addAndMakeVisible (handle);
}

void DeesserView::setUpAnalyserControls()
{
    rtaInButton.setButtonText ("RTA IN");
    rtaTypeBox.setAlwaysShowItemImage (false);
    rtaTypeBox.setJustificationType (juce::Justification::centred);
    rtaTypeBox.labelIndent = 13;

    // An explicit Component list is needed because the four controls have different types.
    for (auto* control : std::initializer_list<juce::Component*> { &rtaInButton, &rtaTypeBox, &rtaDecaySlider, &rtaLengthSlider })
        analyserGroup.addAndMakeVisible (control);
}

Velmaren::AnalyserControls::Setup DeesserView::analyserSetup()
{
    Velmaren::AnalyserControls::Setup setup {
        processor.analyserSettings,
        { { "Bar", Velmaren::DFTMeterDisplay::levelStrip }, { "Scroll", Velmaren::DFTMeterDisplay::spectrogram } },
        juce::Slider::LinearBar, [this] { return processor.analyser.get(); }
    };
    // The analyser controls switch the processor's feeding on and off through analyserWanted.
    setup.feedAnalyser = [this] (bool feed) { processor.analyserWanted = feed; };
    // The ruler's labels stand dark on the colour scale.
    setup.onChange = [this]
    {
        // The range labels turn black while RTA is on, because they stand over the coloured scale.
        rangeRuler.setColour (Velmaren::Ruler::textColourId, rtaInButton.getToggleState() ? juce::Colours::black : Velmaren::Palette::darkGrey);
    };
    return setup;
}

void DeesserView::followReduction()
{
    // The live curve follows the reduction: its frames come when the reduction moves.
    if (const auto value = reductionMeter.getValue(); value != curveReduction)
    {
        curveReduction = value;
        responseCurve.requestFrame();
    }
}

void DeesserView::showLevels()
{
    // Ess band first, then the input level drawn over it.
    if (auto* ess = processor.parameters.getParameter (IDs::essMeter))
        meter.setLevel (1, ess->getValue());

    if (auto* input = processor.parameters.getParameter (IDs::inputMeter))
        meter.setLevel (0, input->getValue());
}

void DeesserView::restMeters()
{
    meter.reset();
}

//==============================================================================
void DeesserView::resized()
{
    const auto width = getWidth(), height = getHeight();
    // The meter takes an 18-pixel strip, 8 pixels in from the left, top and bottom; its scale
    // labels are painted in the 22 pixels to its right.
    meter.setBounds (8, 8, 18, juce::jmax (height - 16, 0));

    // The right column is 68 wide, ending 8 pixels from the edge. From the top it holds Auto Solo
    // (22), a gap of 8, the knob group (82), another gap of 8, and then the analyser group in
    // whatever remains.
    auto column = juce::Rectangle<int> (width - 76, 4, 68, juce::jmax (height - 12, 0));
    autoSoloButton.setBounds (column.removeFromTop (22));
    column.removeFromTop (8);
    knobGroup.setBounds (column.removeFromTop (82));
    column.removeFromTop (8);
    analyserGroup.setBounds (column);

    // The display starts at x 52 and gives up 138 pixels of width, so at a width of 320 it is 182
    // wide. The two 25-pixel rulers leave 132 for the render view.
    displayPanel.setBounds (52, 6, juce::jmax (width - 126 - 12, 0), juce::jmax (height - 16, 0));
    auto display = displayPanel.getLocalBounds();
    depthRuler.setBounds (display.removeFromLeft (25));
    rangeRuler.setBounds (display.removeFromRight (25));
    renderView.setBounds (display);
    // The frequency ruler covers the bottom 30 pixels of the render view, over the drawn content.
    frequencyRuler.setBounds (renderView.getLocalBounds().removeFromBottom (30));

    const auto knobArea = knobGroup.getLocalBounds().reduced (4);
    attackKnob.setBounds (PanelLayout::knobInColumn (knobArea.getX(), knobArea.getWidth(), knobArea));

    auto analyser = analyserGroup.getLocalBounds().reduced (4);
    rtaInButton.setBounds (analyser.removeFromTop (20));
    analyser.removeFromTop (4);
    rtaTypeBox.setBounds (analyser.removeFromTop (18));
    analyser.removeFromTop (2);
    // The two bars share what remains, with 2 pixels between them: 41 pixels left gives bars of 19
    // each, and jmax keeps a cramped layout at zero.
    const auto barHeight = juce::jmax ((analyser.getHeight() - 2) / 2, 0);
    rtaDecaySlider.setBounds (analyser.removeFromTop (barHeight));
    analyser.removeFromTop (2);
    rtaLengthSlider.setBounds (analyser.removeFromTop (barHeight));
}

void DeesserView::paint (juce::Graphics& g)
{
    PanelStyle::looksOf (processor).drawBackground (g, getLocalBounds(), false);

    if (PanelStyle::isModern (processor))
        Velmaren::drawGradientPanel (g, juce::Colours::black, true, true, true, true, displayPanel.getBounds().expanded (2).toFloat(), 8.0f, 2.0f);

    const auto left = meter.getRight();
    // Each label sits in a 22 by 10 box to the right of the meter, centred vertically on its mark.
    PanelStyle::drawScaleLabels (g, meter, PanelStyle::textColour (processor),
                                 [left] (int position, const juce::String&) { return juce::Rectangle<int> (left, position - 5, 22, 10); });
}

PanelStyle::Captions DeesserView::getCaptions()
{
    auto captions = PanelStyle::captionsAbove (*this, { { &attackKnob, "Attack" } });

    // The bar captions are drawn on the bars themselves and are dimmed while a bar is disabled.
    for (auto [bar, text] : { std::pair<Velmaren::Slider*, const char*> { &rtaDecaySlider, "Decay" }, { &rtaLengthSlider, "Length" } })
    {
        const auto colour = bar->isEnabled() ? Velmaren::Palette::lightGrey : PanelStyle::dimmed (Velmaren::Palette::lightGrey, 0.25f);
        captions.push_back ({ text, PanelStyle::captionArea (*this, *bar, 0).translated (1, 0), juce::Justification::centred,
                              Velmaren::Fonts::metropolisRegular, 10.0f, colour, PanelStyle::onBar (*this, *bar) });
    }

    return captions;
}

void DeesserView::paintOverChildren (juce::Graphics& g)
{
    PanelStyle::drawCaptions (g, getCaptions(), PanelStyle::textColour (processor));
}

void DeesserView::lookAndFeelChanged()
{
    const auto vintage = PanelStyle::isVintage (processor);
    const auto base = vintage ? Velmaren::Palette::softGreen : Velmaren::Palette::green;
    const auto knob = vintage ? Velmaren::Palette::softBlue : Velmaren::Palette::blue;
    const auto accent = vintage ? Velmaren::Palette::softYellow : Velmaren::Palette::yellow;
    const auto curveFill = vintage ? Velmaren::Palette::softRed : Velmaren::Palette::red;
    // The spectrum's colours turn the hue away from the base by this amount: further in the
    // vintage look than in the modern one.
    const auto hueRotation = vintage ? -0.9f : -0.3f;
    const auto enabled = isEnabled();
    const auto meterColour = [enabled] (juce::Colour c) { return enabled ? c : PanelStyle::dimmed (c, 0.4f); };

    meter.setChannelColour (0, meterColour (base.darker (0.6f)));
    meter.setChannelColour (1, meterColour (base));
    responseCurve.setFillColour (curveFill);
    responseCurve.setLineColour (enabled ? juce::Colours::white : PanelStyle::dimmed (juce::Colours::white, 0.25f));

    autoSoloButton.setColour (Velmaren::Button::backgroundOffColourId, vintage ? juce::Colours::black : Velmaren::Palette::darkGrey);
    autoSoloButton.setColour (Velmaren::Button::textOffColourId, vintage ? accent : Velmaren::Palette::midGrey);
    autoSoloButton.setColour (Velmaren::Button::backgroundOnColourId, accent);
    autoSoloButton.setColour (Velmaren::Button::textOnColourId, accent.contrasting (1.0f));

    attackKnob.setColour (juce::Slider::rotarySliderFillColourId, knob);

    for (auto* bar : { &rtaDecaySlider, &rtaLengthSlider })
        bar->setColour (juce::Slider::trackColourId, knob);

    // Quiet bins fade out in a hue turned away from the base colour; the loudest go white.
    juce::ColourGradient levels (base.withRotatedHue (hueRotation).withAlpha (0.0f), 0.0f, 1.0f, juce::Colours::white, 0.0f, 0.0f, false);
    // At 0.7 of the way up, the hue is turned only a third as far, so colour moves from the
    // turned, transparent hue toward the base before reaching white.
    levels.addColour (0.7, base.withRotatedHue (hueRotation / 3.0f));

    // A disabled panel halves the spectrum's opacity, on top of the dimmed meters and curve line.
    if (! enabled)
        levels.multiplyOpacity (0.5f);

    spectrum.setColourGradient (levels);
    rangeRuler.repaint();
}

void DeesserView::enablementChanged()
{
    // Publishing first puts the new enablement into the snapshot, so the live curve drops the
    // reduction shape while the panel is disabled.
    publishCurveState();
    // A disabled display stops intercepting clicks, so its handles cannot be dragged and no solos
    // start from it.
    renderView.setInterceptsMouseClicks (isEnabled(), isEnabled());
    // Runs after publishing and before recolouring, so the analyser controls follow the new
    // enablement before the look is redone.
    analyserControls.applyIn();
    lookAndFeelChanged();
}

//==============================================================================
void DeesserView::publishCurveState()
{
    // Only the values copied into the snapshot reach the render callbacks, which never touch the
    // handles directly.
    curveState.set ({ { essHandle.getFrequency(), essHandle.getGain(), hiHandle.getFrequency(), hiHandle.getGain() }, isEnabled() });
    responseCurve.requestFrame();
}

void DeesserView::computeBandShape (double fraction, Velmaren::CurveShapeData data) const
{
    // Reads the band values from the snapshot, not from the handles.
    Velmaren::DeesserCurve::addShape (fraction, curveState.get().bands, data);
}

void DeesserView::fullDepthCurveShape (Velmaren::CurveShapeData data) const
{
    computeBandShape (1.0, data);
}

void DeesserView::liveCurveShape (Velmaren::CurveShapeData data) const
{
    // One snapshot is read per frame, so the bands and the enablement used below agree with each
    // other.
    const auto state = curveState.get();
    const auto ess = essSolo.isHolding(), hi = hiSolo.isHolding();

    // With the hi solo held, only frequencies above the hi frequency pass, or above the ess
    // frequency when both solos hold. With the ess solo alone, the band between the two
    // frequencies passes. Without solos, the shape is scaled by the current reduction, and a
    // disabled panel draws nothing.
    if (hi)
    {
        Velmaren::curveShapeHighPass4 (ess ? state.bands.essFrequency : state.bands.hiFrequency, data);
    }
    else if (ess)
    {
        Velmaren::curveShapeLowPass4 (state.bands.hiFrequency, data);
        Velmaren::curveShapeHighPass4 (state.bands.essFrequency, data);
    }
    else if (state.enabled)
    {
        Velmaren::DeesserCurve::addShape (reductionMeter.getValue(), state.bands, data);
    }
}

void DeesserView::paintGradientBackground (juce::Graphics& g)
{
    // The fade runs from transparent at the ruler's top to black at its bottom.
    const auto area = frequencyRuler.getLocalBounds().toFloat();
    g.setGradientFill ({ juce::Colours::transparentBlack, area.getCentreX(), area.getY(), juce::Colours::black, area.getCentreX(), area.getBottom(), false });
    g.fillRect (area);
}

//==============================================================================
void DeesserView::setSolos (bool ess, bool hi)
{
    // Each hold is pressed when wanted and released otherwise, so a single call sets both solos.
    for (auto [hold, wanted] : { std::pair<Velmaren::TemporaryHold*, bool> { &essSolo, ess }, { &hiSolo, hi } })
    {
        if (wanted)
            hold->press();
        else
            hold->release();
    }
}

void DeesserView::onAutoSoloClicked()
{
    // Turning Auto Solo off ends an ess solo that is still waiting on its timed release.
    if (! autoSoloButton.getToggleState() && essSolo.isReleasePending())
        essSolo.release();
}

void DeesserView::mouseDown (const juce::MouseEvent& e)
{
    // On a press straight on the display, Alt clears both solos; otherwise the ess solo follows
    // Auto Solo, and the hi solo always ends.
    if (e.originalComponent == &renderView)
    {
        if (e.mods.isAltDown())
            setSolos (false, false);
        else
            setSolos (autoSoloButton.getToggleState(), false);

        return;
    }

    // On a handle press, with Auto Solo on, only the band whose handle is held is soloed.
    if (autoSoloButton.getToggleState())
        setSolos (essHandle.isMouseButtonDown(), hiHandle.isMouseButtonDown());
}

void DeesserView::mouseUp (const juce::MouseEvent&)
{
    // Any button release ends both solos, wherever it happens.
    setSolos (false, false);
}

void DeesserView::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only a double-click on the display itself resets the four band parameters; double-clicks on
    // a handle or ruler fall through here.
    if (e.originalComponent != &renderView)
        return;

    juce::Array<juce::AudioProcessorParameter*> bandParameters;

    for (const auto* id : { IDs::essFrequency, IDs::essDepth, IDs::hiFrequency, IDs::hiDepth })
        if (auto* parameter = processor.parameters.getParameter (id))
            bandParameters.add (parameter);

    Velmaren::AudioProcessorEditor::resetToDefaults (*this, bandParameters);
}

void DeesserView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event the render view leaves unused also bubbles up to the panel: only the
    // listener's call counts, so one notch moves one step.
    if (e.eventComponent != e.originalComponent || e.originalComponent != &renderView || e.mods.isAnyMouseButtonDown())
        return;

    if (autoSoloButton.getToggleState())
    {
        // The same 750 ms for every wheel, smooth or not.
        if (! essSolo.isReleasePending())
            hiSolo.release();

        essSolo.wheelStep (false);
    }

    // Forward widens the span between the bands, backward narrows it.
    bands.wheelMove (wheel);
}

void DeesserView::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // With Ctrl down, pressing on the display solos the ess band, and otherwise the band whose
    // handle is under the mouse or being dragged is soloed. Releasing Ctrl ends the solos, unless
    // Auto Solo is on and a button is still held, so a drag under Auto Solo keeps its solo.
    if (modifiers.isCtrlDown())
    {
        if (renderView.isMouseButtonDown())
            setSolos (true, false);
        else
            setSolos (essHandle.isMouseOverOrDragging(), hiHandle.isMouseOverOrDragging());
    }
    else if (! (autoSoloButton.getToggleState() && modifiers.isAnyMouseButtonDown()))
    {
        setSolos (false, false);
    }
}
