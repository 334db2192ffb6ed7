/*
 * Builds the mastering EQ's editor: the output trim and low-pass row on top, the display in the
 * middle, the high-pass row and analyser row below. Each filter and trim control is tied to its
 * parameter through an attachment, and the filter rows' callbacks retype or enable the display's
 * filter handles. The analyser row is driven by AnalyserControls bound to the saved
 * EditorSettings, whose onChange restyles everything through lookAndFeelChanged. The constructor
 * runs the filter callbacks once after building so the display matches restored values.
 * paintOverChildren draws the captions and the host-suggested band outlines that
 * setControlHighlight stores on the band handles, and resized lays the rows out with fixed sizes
 * clamped to the available width.
 */
#include "KROMEEditor.h"

#include "KROME.h"

#include <framework/lookandfeel/Fonts.h>
#include <framework/lookandfeel/FittedLine.h>
#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/parameters/ButtonAttachment.h>
#include <framework/parameters/ComboBoxAttachment.h>
#include <framework/parameters/SliderAttachment.h>

namespace
{
    using IDs = MasteringEqParameters::IDs;

    // Pixel sizes used by resized; the trim group is trimCaptionWidth + trimGroupExtra wide, so
    // the slider sits to the right of the measured caption.
    constexpr int margin = 8, rowHeight = 38, inset = 4, gap = 4;
    constexpr int trimSliderWidth = 200, trimGroupExtra = 216;
    constexpr int filterGroupWidth = 530, rtaGroupWidth = 365;
    constexpr int shapeBoxWidth = 62, inButtonWidth = 30;
    constexpr int rtaButtonWidth = 44, dialSize = 30, typeSlotWidth = 100, typeSlotGap = 8;

    // Passed as the brightness to LookAndFeel::disabledColour for text and lines drawn while
    // something is off.
    constexpr float dimmedBrightness = 0.25f;

    juce::Colour dimmed (juce::Colour colour)
    {
        return Velmaren::LookAndFeel::disabledColour (colour, dimmedBrightness);
    }

    /** A host's suggested highlight as the band columns show it. */
    juce::Colour bandOutlineColour (juce::Colour suggested)
    {
        // Only exact matches are changed; any other suggested colour is drawn as given.
        if (suggested == juce::Colour (0xffff0000)) return suggested.darker (1.0f);
        if (suggested == juce::Colour (0xff008000)) return suggested.darker (0.4f);
        if (suggested == juce::Colour (0xffffff00)) return suggested.withAlpha (0.35f);
        if (suggested == juce::Colour (0xff0000ff)) return juce::Colour (0xff00bfff).withAlpha (0.5f);
        return suggested;
    }

    void setUpShapeBox (Velmaren::ComboBox& box)
    {
        // Ids 1 and 2 are what onLpfShapeChanged and onHpfShapeChanged test: id 2 picks the
        // second-order type, any other id the first-order one.
        box.addItem ("6dB", 1);
        box.addItem ("12dB", 2);
        box.setResetId (1);
    }

    void setUpFrequencyBar (Velmaren::Slider& slider)
    {
        slider.setSliderStyle (juce::Slider::LinearBar);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    }
} // namespace

// Members are built in declaration order, not this list's: display first, then meProcessor, then
// analyserControls, whose setup reads meProcessor, then analyserSettings and the caption width.
KROMEEditor::KROMEEditor (KROME& processorToShow)
    : Velmaren::AudioProcessorEditor (processorToShow),
      display (processorToShow, *this),
      meProcessor (processorToShow),
      analyserSettings (processorToShow),
      trimCaptionWidth ((int) std::ceil (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f).getStringWidthFloat ("TRIM")))
{
    // The frames get empty titles; the TRIM caption is painted by paintOverChildren instead.
    for (auto* group : { &trimGroup, &lowPassGroup, &highPassGroup, &rtaGroup })
    {
        group->setText ({});
        addAndMakeVisible (group);
    }

    setUpTopRow();
    addAndMakeVisible (display);
    renderViews.add (&display.renderView);
    setUpHighPassRow();
    setUpAnalyserControls();
    // A click, a drag, a typed value or a host's restore while the editor is open: the
    // display follows each the same way.
    analyserControls.bind (analyserSettings);

    // Everything in line with the restored values.
    onHpfShapeChanged();
    // Each row's callbacks run by hand once here, so the handles' types and the rows' enabled
    // states match the values the attachments loaded before any click.
    onHpfInClicked();
    onLpfShapeChanged();
    onLpfInClicked();
    analyserSettings.applyAll();

    setWantsKeyboardFocus (true);
    // Sized last, so the resized call this may trigger finds every child already added.
    setSize (editorWidth, editorHeight);
}

void KROMEEditor::setUpTopRow()
{
    trim.setTooltip ("Output Trim");
    // The trim bar has no text box; its value is shown in a popup instead.
    Velmaren::showValuePopup (trim, true);
    trim.setSliderStyle (juce::Slider::LinearBar);
    trim.setFillMode (2);
    trim.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    trimGroup.addAndMakeVisible (trim);
    attachments.add (new Velmaren::SliderAttachment (*this, IDs::trim, trim));

    setUpShapeBox (lowPassShape);
    lowPassShape.onChange = [this] { onLpfShapeChanged(); };
    attachments.add (new Velmaren::ComboBoxAttachment (*this, IDs::lowPassShape, lowPassShape));

    setUpFrequencyBar (lowPassFrequency);
    lowPassFrequency.setFillMode (1);
    attachments.add (new Velmaren::SliderAttachment (*this, IDs::lowPassFrequency, lowPassFrequency));

    lowPassIn.setButtonText ("LPF");
    lowPassIn.onClick = [this] { onLpfInClicked(); };
    attachments.add (new Velmaren::ButtonAttachment (*this, IDs::lowPassIn, lowPassIn));

    // The controls are children of the group, so resized gives them bounds relative to the group.
    for (auto* control : std::initializer_list<juce::Component*> { &lowPassShape, &lowPassFrequency, &lowPassIn })
        lowPassGroup.addAndMakeVisible (control);
}

void KROMEEditor::setUpHighPassRow()
{
    highPassIn.setButtonText ("HPF");
    highPassIn.onClick = [this] { onHpfInClicked(); };
    attachments.add (new Velmaren::ButtonAttachment (*this, IDs::highPassIn, highPassIn));

    setUpFrequencyBar (highPassFrequency);
    highPassFrequency.setExplicitFocusOrder (6);
    attachments.add (new Velmaren::SliderAttachment (*this, IDs::highPassFrequency, highPassFrequency));

    setUpShapeBox (highPassShape);
    highPassShape.onChange = [this] { onHpfShapeChanged(); };
    attachments.add (new Velmaren::ComboBoxAttachment (*this, IDs::highPassShape, highPassShape));

    for (auto* control : std::initializer_list<juce::Component*> { &highPassIn, &highPassFrequency, &highPassShape })
        highPassGroup.addAndMakeVisible (control);
}

void KROMEEditor::setUpAnalyserControls()
{
    rtaIn.setButtonText ("RTA");
    rtaPost.setButtonText ("POST");
    rtaPost.setTooltip ("RTA Post EQ");
    rtaDecay.setName ("RTA Decay");
    rtaLength.setName ("RTA Length");

    for (auto* control : std::initializer_list<juce::Component*> { &rtaIn, &rtaPost, &rtaDecay, &rtaLength, &rtaType })
        rtaGroup.addAndMakeVisible (control);
}

// Called from analyserControls' default member initializer, before the constructor body runs; it
// reads only meProcessor, declared earlier, and its lambdas capture this for later calls.
Velmaren::AnalyserControls::Setup KROMEEditor::analyserSetup()
{
    // The type names are listed in the same order as AnalyserType's ids, which spectrumColours
    // switches on.
    Velmaren::AnalyserControls::Setup setup {
        meProcessor.analyserSettings,
        { { "Graph", Velmaren::DFTMeterDisplay::filledSpectrum }, { "Scroll", Velmaren::DFTMeterDisplay::spectrogram },
          { "Lightning", Velmaren::DFTMeterDisplay::averagedLine } },
        juce::Slider::RotaryHorizontalVerticalDrag, [this] { return &meProcessor.analyser; }
    };
    setup.analysesInput = &meProcessor.analyserBeforeEqualiser;
    setup.rulerZoomsOutsideScroll = true;
    setup.trimInEveryType = false;
    // The spectrum's colours and the ruler's labels follow RTA In and the type.
    setup.onChange = [this] { lookAndFeelChanged(); };
    return setup;
}

//==============================================================================
void KROMEEditor::enableFilterRow (bool on, Velmaren::BandControl& handle, juce::Component& shape, juce::Component& frequency,
                                   juce::Component& group)
{
    // The handle and the group frame are repainted so the new look shows at once; the In button is
    // not passed in, so it stays enabled and can switch the row back on.
    handle.setEnabled (on);
    handle.repaint();
    shape.setEnabled (on);
    frequency.setEnabled (on);
    group.repaint();
}

void KROMEEditor::onLpfInClicked()
{
    // Runs from the button's onClick and once from the constructor, reading the button's toggle
    // state.
    enableFilterRow (lowPassIn.getToggleState(), display.lowPassHandle, lowPassShape, lowPassFrequency, lowPassGroup);
}

void KROMEEditor::onHpfInClicked()
{
    enableFilterRow (highPassIn.getToggleState(), display.highPassHandle, highPassShape, highPassFrequency, highPassGroup);
}

void KROMEEditor::onLpfShapeChanged()
{
    // Id 2 ("12dB") selects the second-order low-pass; id 1, or 0 with nothing selected, gives the
    // first-order one.
    const auto type = lowPassShape.getSelectedId() == 2 ? Velmaren::CurveBandType::lowPass2 : Velmaren::CurveBandType::lowPass1;
    display.lowPassHandle.setType (type, juce::sendNotification);
}

void KROMEEditor::onHpfShapeChanged()
{
    const auto type = highPassShape.getSelectedId() == 2 ? Velmaren::CurveBandType::highPass2 : Velmaren::CurveBandType::highPass1;
    display.highPassHandle.setType (type, juce::sendNotification);
}

//==============================================================================
bool KROMEEditor::isModern() const
{
    // The theme is compared by name: any theme other than "Modern" takes the soft palette.
    return meProcessor.lookAndFeel->getTheme() == "Modern";
}

juce::ColourGradient KROMEEditor::spectrumColours() const
{
    // A gradient with the same colour at both ends, so every level gets that one colour.
    const auto oneColour = [] (juce::Colour colour) { return juce::ColourGradient (colour, 0.0f, 1.0f, colour, 0.0f, 0.0f, false); };
    juce::ColourGradient levels;

    switch (rtaType.getSelectedId())
    {
        // The gradient runs from the rotated base colour, fully transparent at level 0, to white
        // at the top, with a stop at 0.7: Modern turns the hue by -0.3 at the bottom and -0.1 at
        // 0.7, the other theme by -0.9 and -0.3.
        case scroll:
        {
            // Quiet bins fade out in a hue turned away from the base colour; the loudest go white.
            const auto base = isModern() ? Velmaren::Palette::green : Velmaren::Palette::softGreen;
            const auto rotation = isModern() ? -0.3f : -0.9f;
            levels = juce::ColourGradient (base.withRotatedHue (rotation).withAlpha (0.0f), 0.0f, 1.0f, juce::Colours::white, 0.0f, 0.0f, false);
            levels.addColour (0.7, base.withRotatedHue (rotation / 3.0f));
            break;
        }
        case lightning: levels = oneColour (juce::Colours::white.withAlpha (0.85f)); break;
        default:        levels = oneColour (juce::Colours::white.withAlpha (0.25f)); break;
    }

    // A disabled editor halves the opacity of every stop.
    if (! isEnabled())
        levels.multiplyOpacity (0.5f);

    return levels;
}

void KROMEEditor::lookAndFeelChanged()
{
    // Runs on theme changes and from the analyser setup's onChange, so RTA In and the type also
    // restyle the display here.
    const auto modern = isModern();
    const auto colourA = modern ? Velmaren::Palette::green : Velmaren::Palette::softGreen;
    const auto colourB = modern ? Velmaren::Palette::blue : Velmaren::Palette::softBlue;
    // In the non-modern theme the ruler text shares colourA's softGreen.
    const auto colourC = modern ? Velmaren::Palette::lightGrey : Velmaren::Palette::softGreen;
    const auto lineColour = juce::Colour (0xffd3d3d3);

    // The gain grid is white at 40% in Modern, otherwise the first accent colour at 40%.
    display.grid.setColour ((modern ? juce::Colours::white : colourA).withAlpha (0.4f));
    display.curve.setFillColour (colourA.withAlpha (0.4f));
    display.curve.setLineColour (isEnabled() ? lineColour : dimmed (lineColour));
    trim.setColour (juce::Slider::trackColourId, modern ? Velmaren::Palette::yellow : Velmaren::Palette::beige);

    for (auto* dial : { &rtaDecay, &rtaLength })
        dial->setColour (juce::Slider::rotarySliderFillColourId, colourB);

    const auto mode = display.spectrum.getDisplayMode();
    // Ruler text is dimmed while RTA is off, black over the level strip and spectrogram modes, and
    // colourC otherwise.
    const auto rulerText = ! rtaIn.getToggleState() ? dimmed (colourC)
                         : (mode == Velmaren::DFTMeterDisplay::levelStrip || mode == Velmaren::DFTMeterDisplay::spectrogram) ? juce::Colours::black
                                                                                                                              : colourC;
    display.rtaRuler.setColour (Velmaren::Ruler::textColourId, rulerText);
    // spectrumColours reads the type box and the enabled state, so the gradient is rebuilt on
    // every call here.
    display.spectrum.setColourGradient (spectrumColours());
    display.rtaRuler.repaint();
}

void KROMEEditor::enablementChanged()
{
    // The analyser runs only while the editor is enabled: the whole row follows.
    analyserControls.applyIn();
}

//==============================================================================
void KROMEEditor::paint (juce::Graphics& g)
{
    // Only the background is drawn here; the children and paintOverChildren's captions go on top.
    meProcessor.lookAndFeel->drawBackground (g, getLocalBounds(), false);
}

void KROMEEditor::paintOverChildren (juce::Graphics& g)
{
    // This font serves the TRIM, DECAY and LENGTH captions.
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f));
    g.setColour (meProcessor.lookAndFeel->getUIColour (4));

    // Controls live inside group components, so their bounds are mapped to editor coordinates
    // before drawing.
    const auto inEditor = [this] (const juce::Component& control) { return getLocalArea (&control, control.getLocalBounds()); };
    // The caption fills the trim group left of the slider: with a 30-pixel caption the group is
    // 246 wide and the 200-pixel slider starts 42 pixels in, leaving those 42 for "TRIM".
    const auto trimArea = trimGroup.getBounds().withRight (inEditor (trim).getX());
    g.drawText ("TRIM", trimArea, juce::Justification::centred, false);

    // The gap before the length dial is as wide as "TRIM": "DECAY" is drawn smaller there,
    // clear of both dials.
    const auto decay = inEditor (rtaDecay), length = inEditor (rtaLength), type = inEditor (rtaType);
    const auto font = g.getCurrentFont();
    const auto colour = meProcessor.lookAndFeel->getUIColour (4);
    Velmaren::FittedLine::captionBetween ("DECAY", font, juce::Rectangle<int>::leftTopRightBottom (decay.getRight(), decay.getY(), length.getX(), decay.getBottom()).toFloat(),
                                          juce::Justification::centred).draw (g, colour);
    // LENGTH takes the gap from the length dial to the type box, whatever width resized left
    // there.
    Velmaren::FittedLine::captionBetween ("LENGTH", font, juce::Rectangle<int>::leftTopRightBottom (length.getRight(), length.getY(), type.getX(), length.getBottom()).toFloat(),
                                          juce::Justification::centred).draw (g, colour);

    // Only bands given a highlight colour by setControlHighlight are outlined.
    for (int band = 0; band < MasteringEqDisplay::numBands; ++band)
    {
        const auto& handle = display.bandHandles[(size_t) band];

        if (! handle.isColourSpecified (highlightColourId))
            continue;

        // columnArea is in display coordinates, so it is shifted by the display's position.
        const auto column = display.columnArea (band).translated (display.getX(), display.getY());
        g.setColour (bandOutlineColour (handle.findColour (highlightColourId)));
        // The outline spans the whole display height and reaches 4 pixels past it on each side,
        // which is why it is drawn over the children.
        g.drawRect (juce::Rectangle<int> (column.getX(), display.getY(), column.getWidth(), display.getHeight()).expanded (4), 1);
    }

    // The base class draws last, so its own overlay lands on top of the outlines.
    Velmaren::AudioProcessorEditor::paintOverChildren (g);
}

void KROMEEditor::setControlHighlight (ParameterControlHighlightInfo info)
{
    // The band gains have no widget of their own, so the host's parameter index is matched against
    // each band's parameter and the band's handle is marked; any other parameter goes to the base
    // class.
    for (int band = 0; band < MasteringEqDisplay::numBands; ++band)
    {
        // getParameter may return null, which is skipped.
        if (auto* parameter = meProcessor.parameters.getParameter (IDs::band (band));
            parameter != nullptr && parameter->getParameterIndex() == info.parameterIndex)
        {
            auto& handle = display.bandHandles[(size_t) band];

            if (info.isHighlighted)
                handle.setColour (highlightColourId, info.suggestedColour);
            else
                handle.removeColour (highlightColourId);

            // The whole editor repaints because the outline reaches beyond the display's bounds.
            repaint();
            return;
        }
    }

    Velmaren::AudioProcessorEditor::setControlHighlight (info);
}

//==============================================================================
void KROMEEditor::resized()
{
    const auto inner = getLocalBounds().reduced (margin);
    // The top row is capped at the inner height so a tiny editor gives no negative height.
    auto top = inner.withHeight (juce::jmin (rowHeight, inner.getHeight()));
    const auto innerWidth = inner.getWidth();

    trimGroup.setBounds (top.withWidth (juce::jmin (trimCaptionWidth + trimGroupExtra, innerWidth)));
    const auto trimWidth = juce::jmax (0, juce::jmin (trimSliderWidth, trimGroup.getWidth() - 2 * inset));
    trim.setBounds (trimGroup.getLocalBounds().reduced (inset).removeFromRight (trimWidth));

    // The low-pass group takes what is left after the trim group and two margins, right-aligned:
    // at 920 wide with a 30-pixel caption, 904 - 246 - 16 = 642, capped to 530.
    const auto lowPassWidth = juce::jmax (0, juce::jmin (filterGroupWidth, innerWidth - (trimCaptionWidth + trimGroupExtra) - 2 * margin));
    lowPassGroup.setBounds (top.removeFromRight (lowPassWidth));
    {
        auto row = lowPassGroup.getLocalBounds().reduced (inset);
        lowPassShape.setBounds (row.removeFromLeft (shapeBoxWidth));
        lowPassIn.setBounds (row.removeFromRight (inButtonWidth));
        lowPassFrequency.setBounds (row.reduced (gap, 0));
    }

    // The bottom row hugs the inner area's bottom but never starts above its top.
    const auto bottomTop = juce::jmax (inner.getY(), inner.getBottom() - rowHeight);
    auto bottom = juce::Rectangle<int>::leftTopRightBottom (inner.getX(), bottomTop, inner.getRight(), inner.getBottom());
    const auto rtaWidth = juce::jmin (rtaGroupWidth, innerWidth);
    rtaGroup.setBounds (bottom.removeFromRight (rtaWidth));
    // The high-pass group is left-aligned, at most 530 and short of the RTA group by a margin: 904
    // - 365 - 8 = 531, so 530.
    highPassGroup.setBounds (bottom.withWidth (juce::jmax (0, juce::jmin (filterGroupWidth, innerWidth - rtaWidth - margin))));
    {
        auto row = highPassGroup.getLocalBounds().reduced (inset);
        highPassIn.setBounds (row.removeFromLeft (inButtonWidth));
        highPassShape.setBounds (row.removeFromRight (shapeBoxWidth));
        highPassFrequency.setBounds (row.reduced (gap, 0));
    }

    {
        auto row = rtaGroup.getLocalBounds().reduced (inset);
        // The type slot is taken from the right first, up to 100 pixels, and its first 8 are the
        // gap before the box.
        auto typeSlot = row.removeFromRight (juce::jmin (typeSlotWidth, row.getWidth()));
        rtaType.setBounds (typeSlot.withTrimmedLeft (typeSlotGap));
        rtaIn.setBounds (row.removeFromLeft (rtaButtonWidth));
        row.removeFromLeft (gap * 2);
        rtaPost.setBounds (row.removeFromLeft (rtaButtonWidth));
        row.removeFromLeft (gap * 2);
        rtaDecay.setBounds (row.removeFromLeft (dialSize));
        // The gap between the dials is the TRIM caption's width plus a margin; paintOverChildren
        // draws DECAY into it.
        row.removeFromLeft (trimCaptionWidth + margin);
        rtaLength.setBounds (row.removeFromLeft (dialSize));
    }

    // The display fills the space between the rows with a margin on each side: at 390 high it runs
    // from 54 to 336. The min and max keep its height from going negative in a small editor.
    const auto displayTop = inner.getY() + rowHeight + margin;
    display.setBounds (juce::Rectangle<int>::leftTopRightBottom (inner.getX(), juce::jmin (displayTop, inner.getBottom()), inner.getRight(),
                                                                 juce::jmax (juce::jmin (displayTop, inner.getBottom()), bottomTop - margin)));
}
