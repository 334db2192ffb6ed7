/*
 * Editor for a de-esser processor. It builds a two-channel level meter with a threshold thumb, a
 * display that stacks a grid, a spectrum and a response curve under two draggable band handles,
 * the analyser controls, and knobs, buttons and dials tied to parameters through attachments held
 * in `attachments`. The curve callbacks read a snapshot in curveState, which publishCurveState
 * refreshes when the bands or enablement change; followCurveInputs requests frames when the
 * reduction, solo or Hi In values move. Mouse events from the handles, knobs, dials and view reach
 * the editor as a listener, which maps the source to a band and presses or releases that band's
 * solo hold while Auto Solo is on.
 */
#include "KRODSEditor.h"

#include "KRODS.h"

#include <framework/gl/DeesserCurve.h>
#include <framework/lookandfeel/Drawing.h>
#include <framework/lookandfeel/Fonts.h>
#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/parameters/BandControlAttachment.h>
#include <framework/parameters/ButtonAttachment.h>
#include <framework/parameters/SliderAttachment.h>

namespace
{

using IDs = KRODS::ParameterIDs;

// Ends of the frequency axis; frequencyRuler's normalisable range spans exactly these, and logSpan
// assumes this pair.
constexpr float lowestFrequency = 100.0f, highestFrequency = 20000.0f;

// ln (20000 / 100): the axis' log span, held as a constant rather than taken from the range.
constexpr float logSpan = 5.2983174f;

using Settings = KRODS::EditorSettings;

// One theme's accent colours, picked once per lookAndFeelChanged call.
struct ThemeColours
{
    juce::Colour green, yellow, red, blue;
};

ThemeColours themeColours (bool modern)
{
    // The Modern theme gets the full palette; any other theme gets the soft variants.
    if (modern)
        return { Velmaren::Palette::green, Velmaren::Palette::yellow, Velmaren::Palette::red, Velmaren::Palette::blue };

    return { Velmaren::Palette::softGreen, Velmaren::Palette::softYellow, Velmaren::Palette::softRed, Velmaren::Palette::softBlue };
}

// Used only for the disabled look, with brightness 0.4 for the meter and fill and 0.25 for the
// curve line.
juce::Colour greyed (juce::Colour colour, float brightness)
{
    return Velmaren::LookAndFeel::disabledColour (colour, brightness);
}

void addMarkers (Velmaren::Ruler& ruler, std::initializer_list<std::pair<const char*, double>> markers)
{
    // Each pair puts its label at its value on the ruler's axis.
    for (const auto& [label, value] : markers)
        ruler.getMarkers (true)->setMarker (label, juce::RelativeCoordinate (value));
}

/** Centred in the area; a text wider than the area overhangs both sides rather than being cut. */
void drawUncut (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    // Rounded up so a fractional text width never ends one pixel short and gets clipped.
    const auto textWidth = (int) std::ceil (g.getCurrentFont().getStringWidthFloat (text));
    // Example: a 16 px area and 22 px of text give a 22 px box with the same centre, so 3 px
    // overhang each side; false turns off ellipsis shortening.
    g.drawText (text, area.withSizeKeepingCentre (juce::jmax (area.getWidth(), textWidth), area.getHeight()), justification, false);
}

// Only the control or a direct child matches; deeper descendants do not, even though listeners
// added with the recursive flag hear them.
bool isOrIsChildOf (const juce::Component* component, const juce::Component& control)
{
    return component != nullptr && (component == &control || component->getParentComponent() == &control);
}

} // namespace

//==============================================================================
float KRODSEditor::frequencyTo0To1 (float start, float, float hertz)
{
    // Log position from start: 100 Hz gives 0, 20000 Hz gives 1, 1000 Hz gives ln 10 / 5.298,
    // about 0.435. The end argument is ignored, so this only fits a range starting at 100 Hz.
    return std::log (hertz / start) / logSpan;
}

float KRODSEditor::frequencyFrom0To1 (float start, float, float proportion)
{
    // Inverse of frequencyTo0To1: a proportion of 0.5 gives 100 × e^2.649, about 1414 Hz, the
    // geometric middle of the axis.
    return start * std::exp (proportion * logSpan);
}

float KRODSEditor::frequencySnapToLegalValue (float start, float end, float hertz)
{
    // Clamps into the range, so 25000 Hz snaps to 20000 Hz and 50 Hz to 100 Hz.
    return juce::jlimit (start, end, hertz);
}

//==============================================================================
KRODSEditor::KRODSEditor (KRODS& processorToEdit)
    : Velmaren::AudioProcessorEditor (processorToEdit),
      deesser (processorToEdit),
      hiInParameter (*processorToEdit.parameters.getParameter (IDs::hiIn)),
      essSoloParameter (*processorToEdit.parameters.getParameter (IDs::essSolo)),
      hiSoloParameter (*processorToEdit.parameters.getParameter (IDs::hiSolo)),
      reductionMeter (*processorToEdit.parameters.getParameter (IDs::reductionMeter)),
      settings (processorToEdit),
      essSoloHold (*processorToEdit.parameters.getParameter (IDs::essSolo), processorToEdit.temporaryValues, *this),
      hiSoloHold (*processorToEdit.parameters.getParameter (IDs::hiSolo), processorToEdit.temporaryValues, *this)
{
    // The meter is added inside setUpMeter together with its thumb; the other groups are added
    // here after their children are set up.
    setUpMeter();
    setUpDisplay();
    addAndMakeVisible (display);

    setUpAnalyserControls();
    addAndMakeVisible (rtaGroup);

    setUpButton (autoSoloButton, "Auto Solo", "Auto Solo");
    // Auto Solo has no parameter attachment; its state is kept through settings.bind below.
    autoSoloButton.setClickingTogglesState (true);
    addAndMakeVisible (autoSoloButton);

    setUpKnob (attackKnob, attackGroup, {}, {}, IDs::attack);
    addAndMakeVisible (attackGroup);

    setUpButton (essSoloButton, "Ess Solo", "Ess Solo");
    essGroup.addAndMakeVisible (essSoloButton);
    attachments.add (new Velmaren::ButtonAttachment (*this, IDs::essSolo, essSoloButton));
    setUpKnob (essFrequencyKnob, essGroup, "Ess Freq", "Ess Frequency", IDs::essFrequency);
    // The editor hears presses on the knob and its children, which bandOf maps to the ess band for
    // Auto Solo.
    essFrequencyKnob.addMouseListener (this, true);
    // The fill mode is set before setUpKnob attaches the parameter.
    essDepthKnob.setFillMode (Velmaren::Slider::fromEnd);
    setUpKnob (essDepthKnob, essGroup, "Ess Depth", "Ess Depth", IDs::essDepth);
    addAndMakeVisible (essGroup);

    setUpDial (centerDial, "Center", "Ess Center");
    // Dial turns change the bands, whose onBandsChanged republishes the curve state.
    centerDial.onTurn = [this] (Velmaren::Dial&, float delta) { bands.turnCenter (delta); };
    setUpDial (widthDial, "Width", "Ess Width");
    widthDial.onTurn = [this] (Velmaren::Dial&, float delta) { bands.turnWidth (delta); };

    setUpButton (hiInButton, "Hi In", {});
    // The click handler runs before the attachment is made, so it only sees later clicks; the call
    // further down covers the starting state.
    hiInButton.onClick = [this] { onHiInClicked(); };
    addAndMakeVisible (hiInButton);
    attachments.add (new Velmaren::ButtonAttachment (*this, IDs::hiIn, hiInButton));
    setUpButton (hiSoloButton, "Hi Solo", "Hi Solo");
    hiGroup.addAndMakeVisible (hiSoloButton);
    attachments.add (new Velmaren::ButtonAttachment (*this, IDs::hiSolo, hiSoloButton));
    setUpKnob (hiFrequencyKnob, hiGroup, "Hi Freq", "Hi Frequency", IDs::hiFrequency);
    hiFrequencyKnob.addMouseListener (this, true);
    hiDepthKnob.setFillMode (Velmaren::Slider::fromEnd);
    setUpKnob (hiDepthKnob, hiGroup, "Hi Depth", "Hi Depth", IDs::hiDepth);
    addAndMakeVisible (hiGroup);

    // Matches the Hi Depth knob and hi handle to the restored Hi In state before any click.
    onHiInClicked();
    // Hi In also changes by automation or a restore, without a click.
    hiInButton.getToggleStateValue().addListener (this);

    // The saved settings, each with what it does; the editor starts as they were saved.
    analyserControls.bind (settings);
    settings.bind (autoSoloButton, Settings::autoSolo, [this] { onAutoSoloClicked(); });
    // Restores every saved setting, which can run the Auto Solo callback before the first paint.
    settings.applyAll();
    // Taken after the attachments have set the handles, so the first frame shows the current
    // bands.
    publishCurveState();

    // Colours are applied once here; the framework calls it again on theme changes.
    lookAndFeelChanged();
    setSize (width, height);
}

KRODSEditor::~KRODSEditor()
{
    // Pairs the addListener in the constructor so the Value cannot call into a destroyed editor.
    hiInButton.getToggleStateValue().removeListener (this);
}

void KRODSEditor::setUpMeter()
{
    meter.buildScaleMarkers (false);
    // Channel 0 shows the input meter and channel 1 the ess meter, as filled in by showLevels.
    meter.setNumChannels (2);

    thresholdThumb.setTooltip ("Threshold");
    Velmaren::addMeterWithThumb (*this, meter, thresholdThumb, Velmaren::MeterThumb::rightOfMeter, 20);
    // The thumb sets the threshold parameter; the attachment lives as long as the editor's
    // attachments list.
    attachments.add (new Velmaren::SliderAttachment (*this, IDs::threshold, thresholdThumb));
}

void KRODSEditor::setUpKnob (Velmaren::Slider& knob, juce::Component& group, const juce::String& name, const juce::String& tooltip,
                             const char* parameterID)
{
    // The name doubles as the label paintOverChildren draws under the knob.
    knob.setName (name);
    knob.setTooltip (tooltip);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    group.addAndMakeVisible (knob);
    // Every knob set up here is bound to a parameter; the attachment is owned by attachments.
    attachments.add (new Velmaren::SliderAttachment (*this, parameterID, knob));
}

void KRODSEditor::setUpButton (Velmaren::Button& button, const juce::String& name, const juce::String& text)
{
    button.setName (name);
    // The tooltip is always the name, while the shown text may differ or be empty, as for Hi In.
    button.setTooltip (name);
    button.setButtonText (text);
}

// Dials carry no parameter; their turns go to onTurn handlers, and listening to them lets presses
// reach mouseDown and mouseUp.
void KRODSEditor::setUpDial (Velmaren::Dial& dial, const juce::String& name, const juce::String& tooltip)
{
    dial.setName (name);
    dial.setTooltip (tooltip);
    dial.addMouseListener (this, true);
    addAndMakeVisible (dial);
}

//==============================================================================
void KRODSEditor::setUpDisplay()
{
    // The display's children share one frequency ruler; grid and curve use the depth ruler, the
    // spectrum its own level ruler.
    auto& d = display;

    // Drawn in this order: grid, spectrum, then the curve over both.
    d.grid.setRulers (&d.frequencyRuler, &d.depthRuler);
    d.renderView.addRenderer (&d.grid);

    d.spectrum.setRulers (&d.frequencyRuler, &d.spectrumRuler);
    // The spectrum reads the processor's analyser directly.
    d.spectrum.setSource (&deesser.analyser);
    d.renderView.addRenderer (&d.spectrum);

    d.responseCurve.setRulers (&d.frequencyRuler, &d.depthRuler);
    d.responseCurve.setLineWidth (4);
    // The filled shape follows the live reduction, while the line shows the curve at full depth.
    d.responseCurve.fillCurveShape = [this] (Velmaren::CurveShapeData data) { liveCurveShape (data); };
    d.responseCurve.lineCurveShape = [this] (Velmaren::CurveShapeData data) { fullDepthCurveShape (data); };
    d.renderView.addRenderer (&d.responseCurve);

    d.renderView.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    // Non-recursive: only events on the view itself arrive here, which the wheel handler relies
    // on.
    d.renderView.addMouseListener (this, false);
    d.addAndMakeVisible (d.renderView);
    renderViews.add (&d.renderView);

    setUpRulers();
    // Any band change publishes a new curve snapshot and requests a frame.
    bands.onBandsChanged = [this] { publishCurveState(); };
    bindHandle (d.essHandle, IDs::essFrequency, IDs::essDepth);
    bindHandle (d.hiHandle, IDs::hiFrequency, IDs::hiDepth);
}

void KRODSEditor::setUpRulers()
{
    auto& d = display;

    // Zoom and pan stay off, so the axes stay fixed and logSpan stays valid for the frequency
    // ruler.
    for (auto* ruler : { &d.depthRuler, &d.spectrumRuler, &d.frequencyRuler })
    {
        ruler->zoomEnabled = false;
        ruler->panEnabled = false;
    }

    d.depthRuler.setName ("De-Esser Range");
    d.depthRuler.setOrientation (Velmaren::Ruler::vertical, true);
    d.depthRuler.setConnectedEdges (Velmaren::Ruler::connectedRight);
    // Depth axis from -14 to +2 dB, marked every 2 dB from 0 down to -12.
    d.depthRuler.setRange ({ -14.0f, 2.0f });
    addMarkers (d.depthRuler, { { "0", 0.0 }, { "-2", -2.0 }, { "-4", -4.0 }, { "-6", -6.0 }, { "-8", -8.0 }, { "-10", -10.0 }, { "-12", -12.0 } });
    d.addAndMakeVisible (d.depthRuler);

    d.spectrumRuler.setName ("Spectrum Range");
    d.spectrumRuler.setOrientation (Velmaren::Ruler::vertical, true);
    d.spectrumRuler.setConnectedEdges (Velmaren::Ruler::connectedLeft);
    // Spectrum levels from -100 to +10 dB, marked every 10 dB from 0 down to -90.
    d.spectrumRuler.setRange ({ -100.0f, 10.0f });
    d.spectrumRuler.setTooltip ("RTA Range\nDrag up or down to adjust TRIM\nDouble-click or Alt-click to RESET");
    addMarkers (d.spectrumRuler, { { "0", 0.0 }, { "-10", -10.0 }, { "-20", -20.0 }, { "-30", -30.0 }, { "-40", -40.0 },
                                   { "-50", -50.0 }, { "-60", -60.0 }, { "-70", -70.0 }, { "-80", -80.0 }, { "-90", -90.0 } });
    d.addAndMakeVisible (d.spectrumRuler);

    d.frequencyRuler.setName ("De-Esser Bandwidth");
    d.frequencyRuler.setOrientation (Velmaren::Ruler::horizontal, false);
    // Transparent so the gradient painted by onPaint shows through.
    d.frequencyRuler.setColour (Velmaren::Ruler::backgroundColourId, juce::Colours::transparentBlack);
    d.frequencyRuler.onPaint = [this] (juce::Graphics& g) { paintGradientBackground (g); };
    // Positions along this ruler go through the three log functions above.
    d.frequencyRuler.setNormalisableRange ({ lowestFrequency, highestFrequency, frequencyFrom0To1, frequencyTo0To1, frequencySnapToLegalValue });
    // The outer labels sit a little inside the axis' ends, where they fit.
    addMarkers (d.frequencyRuler, { { "100", 120.0 }, { "400", 400.0 }, { "1.5k", 1500.0 }, { "6k", 6000.0 }, { "20k", 17500.0 } });
    // This ruler is a child of the render view, not of the display, and lies over the view's
    // bottom 20 px.
    d.renderView.addAndMakeVisible (d.frequencyRuler);
}

void KRODSEditor::bindHandle (Velmaren::BandControl& handle, const char* frequencyID, const char* depthID)
{
    // Presses on the handle reach the editor so bandOf can pick the handle's band for Auto Solo.
    handle.addMouseListener (this, true);
    // Only the frequency and depth IDs are given; the other slots stay empty.
    attachments.add (new Velmaren::BandControlAttachment (*this, { {}, {}, frequencyID, depthID, {} }, handle));
    display.renderView.addAndMakeVisible (handle);
}

//==============================================================================
void KRODSEditor::setUpAnalyserControls()
{
    // The length slider gets no name here.
    rtaInButton.setName ("RTA In");
    rtaDecaySlider.setName ("RTA Decay");
    rtaTypeBox.setName ("RTA Type");

    for (auto* control : std::initializer_list<juce::Component*> { &rtaInButton, &rtaDecaySlider, &rtaLengthSlider, &rtaTypeBox })
        rtaGroup.addAndMakeVisible (control);
}

Velmaren::AnalyserControls::Setup KRODSEditor::analyserSetup()
{
    // Carries the analyser settings, the two display types, the bar slider style and a getter for
    // the analyser.
    Velmaren::AnalyserControls::Setup setup {
        deesser.analyserSettings,
        { { "Bar", Velmaren::DFTMeterDisplay::levelStrip }, { "Scroll", Velmaren::DFTMeterDisplay::spectrogram } },
        juce::Slider::LinearBar, [this] { return &deesser.analyser; }
    };
    // The ruler's labels stand dark on the colour scale.
    setup.onChange = [this]
    {
        // Counts as running only when RTA In is on and the editor is enabled; otherwise the labels
        // fall back to dark grey.
        const auto running = rtaInButton.getToggleState() && isEnabled();
        display.spectrumRuler.setColour (Velmaren::Ruler::textColourId, running ? juce::Colours::black : Velmaren::Palette::darkGrey);
    };
    return setup;
}

void KRODSEditor::valueChanged (juce::Value&)
{
    // The only Value this editor listens to is Hi In's toggle state, so any change re-runs the Hi
    // In handling.
    onHiInClicked();
}

void KRODSEditor::onHiInClicked()
{
    const auto on = hiInButton.getToggleState();
    // Hi Depth can only be changed while Hi In is on.
    hiDepthKnob.setEnabled (on);
    // The handle's height is the hi depth: it stays put while the depth is not in use.
    display.hiHandle.gainFixed = ! on;
    // Repainted so the knob's enabled look updates at once.
    hiDepthKnob.repaint();
}

//==============================================================================
void KRODSEditor::publishCurveState()
{
    const auto& ess = display.essHandle;
    const auto& hi = display.hiHandle;
    // One snapshot of both handles' frequency and gain plus enablement, read by the curve
    // callbacks through curveState.get.
    curveState.set ({ ess.getFrequency(), ess.getGain(), hi.getFrequency(), hi.getGain(), isEnabled() });
    display.responseCurve.requestFrame();
}

//==============================================================================
void KRODSEditor::computeShelfCurve (double amount, Velmaren::CurveShapeData data) const
{
    // Amount scales the drawn depth: 1 for the full-depth line, the reduction meter value for the
    // live fill.
    const auto state = curveState.get();
    // With Hi In off the hi shelves only take the ess depth back to 0 dB.
    const auto hiDepth = hiInParameter.getValue() > 0.5f ? state.hiDepth : 0.0f;
    Velmaren::DeesserCurve::addShape (amount, { state.essFrequency, state.essDepth, state.hiFrequency, hiDepth }, data);
}

void KRODSEditor::fullDepthCurveShape (Velmaren::CurveShapeData data) const
{
    computeShelfCurve (1.0, data);
}

void KRODSEditor::liveCurveShape (Velmaren::CurveShapeData data) const
{
    // Solo parameters above 0.5 count as on.
    const auto essSolo = essSoloParameter.getValue() > 0.5f, hiSolo = hiSoloParameter.getValue() > 0.5f;
    const auto state = curveState.get();
    const auto essFrequency = state.essFrequency, hiFrequency = state.hiFrequency;

    // Both solos: only the high pass at the ess frequency is drawn.
    if (essSolo && hiSolo)
    {
        Velmaren::curveShapeHighPass4 (essFrequency, data);
    }
    else if (essSolo)
    {
        // Ess solo alone: the band between the ess and hi frequencies, from a low pass at hi and a
        // high pass at ess.
        Velmaren::curveShapeLowPass4 (hiFrequency, data);
        Velmaren::curveShapeHighPass4 (essFrequency, data);
    }
    else if (hiSolo)
    {
        // Hi solo alone: a high pass at the hi frequency.
        Velmaren::curveShapeHighPass4 (hiFrequency, data);
    }
    else if (state.enabled)
    {
        // No solo: the shelf curve at the present reduction, and only while enabled; a disabled
        // editor adds nothing here.
        computeShelfCurve (reductionMeter.getValue(), data);
    }
}

//==============================================================================
KRODSEditor::Band KRODSEditor::bandOf (const juce::Component* component) const
{
    // The view itself counts as ess, as do the center and width dials that move the ess band.
    if (component == &display.renderView || component == &display.essHandle || isOrIsChildOf (component, essFrequencyKnob)
        || isOrIsChildOf (component, centerDial) || isOrIsChildOf (component, widthDial))
        return Band::ess;

    // Anything else, including the depth knobs and buttons, maps to no band and so gets no auto
    // solo.
    if (component == &display.hiHandle || isOrIsChildOf (component, hiFrequencyKnob))
        return Band::hi;

    return Band::none;
}

Velmaren::TemporaryHold* KRODSEditor::holdOf (Band band)
{
    // Each band has one hold; none gives null, which applyAutoSolo skips.
    switch (band)
    {
        case Band::ess:  return &essSoloHold;
        case Band::hi:   return &hiSoloHold;
        case Band::none: break;
    }

    return nullptr;
}

void KRODSEditor::applyAutoSolo (const juce::MouseEvent& e, bool pressed)
{
    // Nothing happens while Auto Solo is off or Alt is held, so Alt edits without soloing.
    if (! autoSoloButton.getToggleState() || e.mods.isAltDown())
        return;

    // The hold follows the press: pressed on mouse down, released on mouse up over the same band.
    if (auto* hold = holdOf (bandOf (e.eventComponent)))
    {
        if (pressed)
            hold->press();
        else
            hold->release();
    }
}

void KRODSEditor::onAutoSoloClicked()
{
    // Switched on while a wheel's solo is pending: it ends now.
    if (autoSoloButton.getToggleState())
        for (auto* hold : { &essSoloHold, &hiSoloHold })
            if (hold->isReleasePending())
                hold->release();
}

void KRODSEditor::followCurveInputs()
{
    // The live curve follows the reduction and the solos: its frames come when they move.
    const auto curveInputs = std::make_tuple (reductionMeter.getValue(), essSoloParameter.getValue(), hiSoloParameter.getValue(),
                                              hiInParameter.getValue());

    // Example: a reduction change alone makes the tuple differ, storing it and requesting one
    // frame; an unchanged tuple requests none.
    if (curveInputs != lastCurveInputs)
    {
        lastCurveInputs = curveInputs;
        display.responseCurve.requestFrame();
    }
}

void KRODSEditor::showLevels()
{
    // Channel 0 is the input level and channel 1 the ess level, read from the meter parameters.
    meter.setLevel (0, deesser.parameters.getParameter (IDs::inputMeter)->getValue());
    meter.setLevel (1, deesser.parameters.getParameter (IDs::essMeter)->getValue());
}

//==============================================================================
void KRODSEditor::mouseDown (const juce::MouseEvent& e)
{
    // Only the view and the two dials stop the gesture timer on press; mouseUp ends gestures for
    // the same sources.
    if (e.eventComponent == &display.renderView || isOrIsChildOf (e.eventComponent, centerDial)
        || isOrIsChildOf (e.eventComponent, widthDial))
        stopGestureTimer();

    // Runs for every listened component; applyAutoSolo filters by band and modifiers.
    applyAutoSolo (e, true);
}

void KRODSEditor::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == &display.renderView || isOrIsChildOf (e.eventComponent, centerDial)
        || isOrIsChildOf (e.eventComponent, widthDial))
        endAllGestures();

    applyAutoSolo (e, false);
}

void KRODSEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event a child leaves unused also bubbles up to the editor: only the
    // listener's call counts, so that one notch moves one step.
    if (e.eventComponent != e.originalComponent || e.eventComponent != &display.renderView || e.mods.isAnyMouseButtonDown())
        return;

    // The ess band is heard alone until 750 ms after the last step.
    if (autoSoloButton.getToggleState() && ! e.mods.isAltDown())
        essSoloHold.wheelStep (false);

    // Moves the bands after the solo step.
    bands.wheelMove (wheel);
}

//==============================================================================
void KRODSEditor::resized()
{
    // Fixed pixel layout; the display's children below use the display's own coordinates.
    meter.setBounds (8, 8, 20, 459);
    display.setBounds (56, 8, 536, 250);
    display.depthRuler.setBounds (0, 0, 30, 250);
    // 30 + 476 + 30 = 536, the display width: depth ruler, view, spectrum ruler side by side.
    display.renderView.setBounds (30, 0, 476, 250);
    display.spectrumRuler.setBounds (506, 0, 30, 250);
    // In render view coordinates: the bottom 20 px of its 250 px height.
    display.frequencyRuler.setBounds (0, 230, 476, 20);

    // The handles sit where their values put them on the rulers just laid out.
    for (auto* handle : { &display.essHandle, &display.hiHandle })
        handle->updatePosition (juce::dontSendNotification);

    // The group's children below are laid out in the group's coordinates.
    rtaGroup.setBounds (61, 316, 76, 151);
    rtaInButton.setBounds (8, 7, 15, 15);
    rtaDecaySlider.setBounds (8, 29, 60, 15);
    rtaLengthSlider.setBounds (8, 66, 60, 15);
    rtaTypeBox.setBounds (8, 105, 60, 25);

    autoSoloButton.setBounds (168, 331, 76, 26);
    attackGroup.setBounds (168, 377, 76, 90);
    attackKnob.setBounds (8, 8, 60, 58);

    essGroup.setBounds (279, 266, 76, 201);
    hiGroup.setBounds (485, 266, 76, 201);

    for (auto [group, frequency, solo, depth] : { std::tuple { &essGroup, &essFrequencyKnob, &essSoloButton, &essDepthKnob },
                                                  std::tuple { &hiGroup, &hiFrequencyKnob, &hiSoloButton, &hiDepthKnob } })
    {
        // The group is unused because each knob's bounds are relative to its own group.
        juce::ignoreUnused (group);
        frequency->setBounds (8, 8, 60, 60);
        solo->setBounds (8, 90, 60, 25);
        depth->setBounds (8, 117, 60, 60);
    }

    centerDial.setBounds (390, 274, 60, 60);
    widthDial.setBounds (390, 383, 60, 60);

    // Beside the Hi group, level with the middle of Hi Depth.
    const auto hiDepthTop = hiGroup.getY() + hiDepthKnob.getY();
    // With the Hi group at 485,266 and 76 wide and Hi Depth at y 117: x = 566, y = 383 + 22 = 405,
    // centring the 15 px button on the 60 px knob.
    hiInButton.setBounds (hiGroup.getRight() + 5, hiDepthTop + (60 - 15) / 2, 15, 15);
}

//==============================================================================
void KRODSEditor::lookAndFeelChanged()
{
    // Any theme name other than Modern gets the soft colours and classic styling.
    const auto modern = deesser.lookAndFeel->getTheme() == "Modern";
    const auto colours = themeColours (modern);
    const auto enabled = isEnabled();
    // A disabled editor greys the meter colour at brightness 0.4.
    const auto meterColour = enabled ? colours.green : greyed (colours.green, 0.4f);

    // The input channel is a darker shade of the ess channel's colour.
    meter.setChannelColour (0, meterColour.darker (0.6f));
    meter.setChannelColour (1, meterColour);

    autoSoloButton.setColour (Velmaren::Button::backgroundOffColourId, modern ? Velmaren::Palette::darkGrey : juce::Colours::black);
    autoSoloButton.setColour (Velmaren::Button::textOffColourId, modern ? Velmaren::Palette::midGrey : colours.yellow);
    autoSoloButton.setColour (Velmaren::Button::backgroundOnColourId, colours.yellow);
    // Text on the lit button takes the fully contrasting colour of yellow.
    autoSoloButton.setColour (Velmaren::Button::textOnColourId, colours.yellow.contrasting (1.0f));

    for (auto* handle : { &display.essHandle, &display.hiHandle })
        handle->setColour (Velmaren::BandControl::outlineColourId, modern ? juce::Colours::white : colours.green);

    for (auto* knob : { &attackKnob, &essFrequencyKnob, &hiFrequencyKnob })
        knob->setColour (juce::Slider::rotarySliderFillColourId, colours.blue);

    for (auto* dial : { &centerDial, &widthDial })
        dial->setColour (juce::Slider::rotarySliderFillColourId, colours.blue);

    for (auto* knob : { &essDepthKnob, &hiDepthKnob })
        knob->setColour (juce::Slider::rotarySliderFillColourId, colours.green);

    for (auto* bar : { &rtaLengthSlider, &rtaDecaySlider })
        bar->setColour (juce::Slider::trackColourId, colours.blue);

    essSoloButton.setColour (Velmaren::Button::backgroundOnColourId, colours.yellow);
    hiSoloButton.setColour (Velmaren::Button::backgroundOnColourId, colours.yellow);
    hiInButton.setColour (Velmaren::Button::backgroundOnColourId, colours.green);

    // Grid lines at a quarter opacity.
    display.grid.setColour ((modern ? juce::Colours::white : colours.green).withAlpha (0.25f));
    display.responseCurve.setFillColour (enabled ? colours.red : greyed (colours.red, 0.4f));
    display.responseCurve.setLineColour (enabled ? juce::Colours::white : greyed (juce::Colours::white, 0.25f));

    // Quiet bins fade out in a hue turned away from the base colour; the loudest go white.
    const auto hueRotation = modern ? -0.3f : -0.9f;
    // Runs from point (0,1) fully transparent in the rotated hue to point (0,0) in white.
    juce::ColourGradient levels (colours.green.withRotatedHue (hueRotation).withAlpha (0.0f), 0.0f, 1.0f, juce::Colours::white, 0.0f, 0.0f, false);
    // At 0.7 the hue is turned one third as far.
    levels.addColour (0.7, colours.green.withRotatedHue (hueRotation / 3.0f));

    if (! enabled)
        levels.multiplyOpacity (0.5f);

    display.spectrum.setColourGradient (levels);
    // The ruler repaints for its text colour, the editor for the rest.
    display.spectrumRuler.repaint();
    repaint();
}

void KRODSEditor::enablementChanged()
{
    // Order: analyser controls, then the curve's enabled flag, then colours that depend on
    // isEnabled.
    analyserControls.applyIn();
    publishCurveState();
    lookAndFeelChanged();
}

void KRODSEditor::paint (juce::Graphics& g)
{
    auto& looks = *deesser.lookAndFeel;
    const auto modern = looks.getTheme() == "Modern";
    // Background first; the panels and meter labels are drawn on top.
    looks.drawBackground (g, getLocalBounds(), false);

    if (modern)
    {
        juce::Path frame;
        // The Modern frame sits 2 px outside the display with 8 px corners.
        frame.addRoundedRectangle (display.getBounds().expanded (2).toFloat(), 8.0f);
        Velmaren::drawGradientPanelVariant (g, frame, display.renderView.findColour (Velmaren::RenderView::backgroundColourId), 2.0f);
    }

    // Around the 15 px Hi In button: 15 px left, 9 px right, 9 px above and 7 px below, giving a
    // 39 × 31 box.
    const auto hiInBox = juce::Rectangle<int> (hiInButton.getX() - 15, hiInButton.getY() - 9, hiInButton.getWidth() + 24,
                                               hiInButton.getHeight() + 16).toFloat();
    const auto widgetBackground = looks.getUIColour (1);

    if (modern)
    {
        juce::Path box;
        box.addRoundedRectangle (hiInBox, 8.0f);
        Velmaren::drawGradientPanelVariant (g, box, widgetBackground, 2.0f);
    }
    else
    {
        g.setColour (widgetBackground);
        g.fillRoundedRectangle (hiInBox, 8.0f);
    }

    g.setFont (Velmaren::Fonts::getFont (modern ? Velmaren::Fonts::metropolisThin : Velmaren::Fonts::metropolisRegular));
    g.setColour (looks.getUIColour (4));
    auto& markers = *meter.getMarkers (true);

    // Each meter marker's name sits in a 16 × 10 box right of the meter, centred on the marker's
    // height.
    for (int i = 0; i < markers.getNumMarkers(); ++i)
        drawUncut (g, markers.getMarker (i)->name, { meter.getRight() + 4, meter.getMarkerPosition (i, false) - 5, 16, 10 },
                   juce::Justification::centred);
}

void KRODSEditor::paintOverChildren (juce::Graphics& g)
{
    auto& looks = *deesser.lookAndFeel;

    if (looks.getTheme() == "Modern")
    {
        g.setColour (looks.getUIColour (1));
        // A 4 px strip across the Hi group's right edge joins the group to the Hi In box in the
        // Modern theme.
        g.fillRect (hiGroup.getRight() - 2, hiInButton.getY() - 7, 4, hiInButton.getHeight() + 14);
    }

    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisMedium));
    g.setColour (looks.getUIColour (4));

    // Each control's name is drawn in 16 px added below its bounds, bottom-centred, so it sits
    // under the control.
    for (const juce::Component* control : { (juce::Component*) &attackKnob, (juce::Component*) &essFrequencyKnob, (juce::Component*) &essDepthKnob,
                                            (juce::Component*) &centerDial, (juce::Component*) &widthDial, (juce::Component*) &hiFrequencyKnob,
                                            (juce::Component*) &hiDepthKnob })
        drawUncut (g, control->getName(), getLocalArea (control, control->getLocalBounds()).withTrimmedBottom (-16),
                   juce::Justification::centredBottom);

    const auto groupX = rtaGroup.getX(), groupRight = rtaGroup.getRight();
    const auto areaOf = [this] (const juce::Component& c) { return getLocalArea (&c, c.getLocalBounds()); };
    const auto rtaIn = areaOf (rtaInButton);
    // The RTA title runs from 4 px right of the button to the group's right edge; jmax and jmin
    // keep the width and x from passing the edge.
    g.drawText ("RTA", juce::jmin (groupRight, rtaIn.getX() + 4), rtaIn.getY() - 3, juce::jmax (groupRight - (rtaIn.getX() + 4), 0),
                juce::jmax (rtaIn.getHeight() + 8, 0), juce::Justification::centred, true);

    // Each label's y offset is added to the top of its control.
    for (const auto& [control, text, offset] : { std::tuple<const juce::Component*, const char*, int> { &rtaDecaySlider, "Decay", 22 },
                                                 std::tuple<const juce::Component*, const char*, int> { &rtaLengthSlider, "Length", 24 },
                                                 std::tuple<const juce::Component*, const char*, int> { &rtaTypeBox, "Type", 22 } })
    {
        const auto r = areaOf (*control);
        g.drawText (text, groupX + 4, r.getY() + offset, juce::jmax (rtaGroup.getWidth() - 8, 0), juce::jmax (r.getHeight() - 8, 0),
                    juce::Justification::centredBottom, true);
    }

    // The base class draws last, over these labels.
    Velmaren::AudioProcessorEditor::paintOverChildren (g);
}

//==============================================================================
void KRODSEditor::paintGradientBackground (juce::Graphics& g)
{
    const auto area = display.frequencyRuler.getLocalBounds().toFloat();
    // A vertical fade from transparent at the ruler's top to black at its bottom.
    g.setGradientFill ({ juce::Colours::transparentBlack, area.getCentreX(), area.getY(), juce::Colours::black, area.getCentreX(), area.getBottom(), false });
    g.fillRect (area);
}
