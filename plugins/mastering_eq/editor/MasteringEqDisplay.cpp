/*
 * Shows the EQ curve, the analyser spectrum and the rulers, and turns mouse strokes and wheel
 * moves over the render view into band gains. The band handles sit on the frequency ruler but
 * ignore clicks; this panel hears the render view's mouse events, finds the column under the
 * pointer with BandPainting, and sets gains through the handles, whose attachments carry them to
 * the parameters. Each band change copies the gain into shapeGains, which addBandShape reads to
 * build the curve, and may zoom the gain ruler to keep that gain in view. A sample-rate change
 * from the processor redraws every shape.
 */
#include "MasteringEqDisplay.h"

#include "KROME.h"
#include "MasteringEqCurve.h"

#include <framework/parameters/BandControlAttachment.h>
#include <framework/widgets/ReservedPress.h>
#include <framework/widgets/Showing.h>

namespace
{
    using IDs = MasteringEqParameters::IDs;

    constexpr float lowestFrequency = 20.0f, highestFrequency = 20000.0f;
    // frequencyTo0To1 maps 20 Hz to 0 and 20 kHz to 1, with about 632 Hz, their geometric mean, at
    // 0.5.
    constexpr float logSpan = 6.9077554f; // ln 1000

    constexpr float gainZoomLimit = 3.0f, rtaZoomLimit = 5.0f;
    constexpr int frequencyRulerHeight = 30;

    // What the curve shows before the host has prepared the processor: the shelves at the
    // rate most hosts run, rather than flat at a rate of 0 while the bands are set.
    constexpr double unpreparedSampleRate = 48000.0;

    // The range's own start and end arguments are ignored: the span is fixed at 20 Hz to 20 kHz.
    float frequencyFrom0To1 (float, float, float p)   { return lowestFrequency * std::exp (p * logSpan); }
    float frequencyTo0To1 (float, float, float f)     { return std::log (f / lowestFrequency) / logSpan; }
    float frequencySnapToLegalValue (float, float, float f) { return juce::jlimit (lowestFrequency, highestFrequency, f); }

    void addMarkers (Velmaren::Ruler& ruler, std::initializer_list<std::pair<const char*, double>> markers)
    {
        for (const auto& [label, value] : markers)
            ruler.getMarkers (true)->setMarker (label, juce::RelativeCoordinate (value));
    }
} // namespace

MasteringEqDisplay::MasteringEqDisplay (KROME& processorToShow, Velmaren::AudioProcessorEditor& owner)
    : processor (processorToShow), editor (owner)
{
    setUpRulers();

    grid.setRulers (nullptr, &gainRuler);
    spectrum.setRulers (&lowerFrequencyRuler, &rtaRuler);
    spectrum.setSource (&processor.analyser);
    curve.setRulers (&lowerFrequencyRuler, &gainRuler);

    renderView.addRenderer (&grid);
    renderView.addRenderer (&spectrum);
    renderView.addRenderer (&curve);
    // The panel listens to the render view itself, so every handler checks which component the
    // event came from.
    renderView.addMouseListener (this, false);

    setUpHandles();

    addAndMakeVisible (gainRuler);
    addAndMakeVisible (rtaRuler);
    addAndMakeVisible (renderView);

    processor.sampleRateChanged.addChangeListener (this);
}

MasteringEqDisplay::~MasteringEqDisplay()
{
    processor.sampleRateChanged.removeChangeListener (this);
}

void MasteringEqDisplay::setUpRulers()
{
    gainRuler.setOrientation (Velmaren::Ruler::vertical, true);
    gainRuler.setRange ({ -gainRange, gainRange });
    addMarkers (gainRuler, { { "-14", -14.0 }, { "-12", -12.0 }, { "-10", -10.0 }, { "-8", -8.0 }, { "-6", -6.0 },
                             { "-4", -4.0 }, { "-2", -2.0 }, { "0", 0.0 }, { "+2", 2.0 }, { "+4", 4.0 }, { "+6", 6.0 },
                             { "+8", 8.0 }, { "+10", 10.0 }, { "+12", 12.0 }, { "+14", 14.0 } });
    gainRuler.setConnectedEdges (Velmaren::Ruler::connectedRight);
    gainRuler.setTooltip ("EQ Range\nLeft-click + drag to PAN\nRight-click + drag to ZOOM\nDouble-click or Alt-click to RESET");
    gainRuler.setSource (gainRuler.getMarkers (true)->getMarker ("0"));
    gainRuler.setLimits ({ 1.0f, gainZoomLimit });
    gainRuler.onZoomChanged = [this] { syncRulerRange(); };
    gainRuler.setValueNotifying (true, gainZoomLimit);

    rtaRuler.setOrientation (Velmaren::Ruler::vertical, true);
    rtaRuler.setRange ({ -100.0f, 10.0f });
    addMarkers (rtaRuler, { { "0", 0.0 }, { "-10", -10.0 }, { "-20", -20.0 }, { "-30", -30.0 }, { "-40", -40.0 },
                            { "-50", -50.0 }, { "-60", -60.0 }, { "-70", -70.0 }, { "-80", -80.0 }, { "-90", -90.0 } });
    rtaRuler.setLimits ({ 1.0f, rtaZoomLimit });
    rtaRuler.setConnectedEdges (Velmaren::Ruler::connectedLeft);
    rtaRuler.setTooltip ("RTA Range\nDrag up or down to adjust TRIM\nDouble-click or Alt-click to RESET");

    // A logarithmic frequency range shared by both frequency rulers.
    const juce::NormalisableRange<float> frequencies { lowestFrequency, highestFrequency, frequencyFrom0To1, frequencyTo0To1,
                                                       frequencySnapToLegalValue };

    for (auto* ruler : { &upperFrequencyRuler, &lowerFrequencyRuler })
    {
        ruler->setOrientation (Velmaren::Ruler::horizontal, false);
        ruler->setNormalisableRange (frequencies);
        ruler->zoomEnabled = false;
        ruler->panEnabled = false;
        ruler->setColour (Velmaren::Ruler::backgroundColourId, juce::Colours::transparentBlack);
        // Nothing to zoom or pan: strokes may start over the labels too.
        ruler->setTakesClicks (false);
        renderView.addAndMakeVisible (ruler);
    }

    // Between them the two rulers label every band, the lower one from the lowest band on.
    addMarkers (upperFrequencyRuler, { { "25", 25.0 }, { "40", 40.0 }, { "63", 63.0 }, { "100", 100.0 }, { "160", 160.0 },
                                       { "250", 250.0 }, { "400", 400.0 }, { "630", 630.0 }, { "1k", 1000.0 }, { "1.6k", 1600.0 },
                                       { "2.5k", 2500.0 }, { "4k", 4000.0 }, { "6.3k", 6300.0 }, { "10k", 10000.0 }, { "16k", 16000.0 } });
    // The labels "20" and "20k" sit at 21.5 and 18000 rather than at their values; 18000 is the
    // last band's centre.
    addMarkers (lowerFrequencyRuler, { { "20", 21.5 }, { "32", 32.0 }, { "50", 50.0 }, { "80", 80.0 }, { "125", 125.0 },
                                       { "200", 200.0 }, { "315", 315.0 }, { "500", 500.0 }, { "800", 800.0 }, { "1.3k", 1250.0 },
                                       { "2k", 2000.0 }, { "3.2k", 3150.0 }, { "5k", 5000.0 }, { "8k", 8000.0 }, { "12.5k", 12500.0 },
                                       { "20k", 18000.0 } });
    // The upper ruler is shaded dark at its top edge, the lower one at its bottom edge.
    upperFrequencyRuler.onPaint = [this] (juce::Graphics& g) { paintFrequencyRulerShade (g, upperFrequencyRuler, true); };
    lowerFrequencyRuler.onPaint = [this] (juce::Graphics& g) { paintFrequencyRulerShade (g, lowerFrequencyRuler, false); };
}

void MasteringEqDisplay::setUpHandles()
{
    for (auto* filter : { &lowPassHandle, &highPassHandle })
    {
        filter->setRulers (&lowerFrequencyRuler, &gainRuler);
        renderView.addChildComponent (filter);
    }

    // These attachments fill only the frequency slot, so the filter handles carry only their
    // frequencies.
    editor.attachments.add (new Velmaren::BandControlAttachment (editor, { {}, {}, IDs::lowPassFrequency, {}, {} }, lowPassHandle));
    editor.attachments.add (new Velmaren::BandControlAttachment (editor, { {}, {}, IDs::highPassFrequency, {}, {} }, highPassHandle));

    for (size_t k = 0; k < bandHandles.size(); ++k)
    {
        auto& handle = bandHandles[k];
        handle.setName (juce::String ((int) k));
        handle.setRulers (&lowerFrequencyRuler, &gainRuler);
        // The columns take the mouse, never the handles: they only carry the bands.
        handle.ignoresClicks = true;
        // The band handles are 1-pixel, fully transparent markers: the columns are what the user
        // sees and strokes.
        handle.setSize (1, 1);

        for (auto id : { Velmaren::BandControl::fillColourId, Velmaren::BandControl::outlineColourId, Velmaren::BandControl::textColourId })
            handle.setColour (id, juce::Colours::transparentBlack);

        // The frequency is set synchronously before frequencyFixed locks it.
        handle.setFrequency (juce::sendNotificationSync, BandPainting::handleFrequencies[k]);
        handle.frequencyFixed = true;
        renderView.addAndMakeVisible (handle);

        // Handles past the last band get no listener, shape or attachment; their gain stays fixed
        // at 0, which addBandShape reads as the step above the top band.
        if ((int) k < numBands)
        {
            handle.addListener (this);
            // Each shape function captures its own index k, so the curve asks addBandShape for
            // exactly that band.
            handle.shapeFunction = [this, k] (Velmaren::BandControl&, Velmaren::CurveShapeData data) { addBandShape ((int) k, data); };
            editor.attachments.add (new Velmaren::BandControlAttachment (editor, { {}, {}, {}, IDs::band ((int) k), {} }, handle));
        }
        else
        {
            handle.setType (0, juce::dontSendNotification); // no band: only an end point
            handle.setGain (juce::dontSendNotification, 0.0f);
            handle.gainFixed = true;
        }

        // shapeGains is seeded from every handle, so the first curve is drawn before any gain
        // changes.
        shapeGains[k] = handle.getGain();
    }

    for (auto* handle : { &lowPassHandle, &highPassHandle })
        curve.addBandControl (handle);

    for (auto& handle : bandHandles)
        curve.addBandControl (&handle);
}

//==============================================================================
void MasteringEqDisplay::addBandShape (int band, Velmaren::CurveShapeData data) const
{
    // Before the processor is prepared its rate is 0 or less, and the curve uses 48 kHz instead.
    const auto prepared = processor.getPreparedSampleRate();
    // band + 1 always exists: only bands below numBands get a shape function.
    MasteringEqCurve::addBandShape (BandPainting::handleFrequencies[(size_t) band], BandPainting::handleFrequencies[(size_t) band + 1],
                                    shapeGains[(size_t) band].load(), shapeGains[(size_t) band + 1].load(),
                                    prepared > 0.0 ? prepared : unpreparedSampleRate, data);
}

void MasteringEqDisplay::bandChanged (Velmaren::BandControl* band)
{
    // The index comes from the handle's place in bandHandles; the end point is ignored.
    const auto k = (size_t) (band - bandHandles.data());

    if (k >= (size_t) numBands)
        return;

    shapeGains[k] = band->getGain();
    // The curve may have summed the bands between the gain's change and this copy.
    curve.bandChanged (band);

    // The ruler only follows a gain while the display is showing.
    if (! Velmaren::isShowingInWindow (*this))
        return;

    const auto gain = band->getGain();

    // A gain out of view gets the zoom gainRange / |gain|: half of gainRange, out of view at zoom
    // 3, gives zoom 2.
    if (const auto zoom = BandPainting::zoomToShow (gain, gainRuler.clampToLimits (gain), gainRange))
    {
        // The view is centred again first: with an offset the gain could lie on either side.
        gainRuler.setEnd (true, 0.0f);
        gainRuler.setStart (true, *zoom);
    }
}

void MasteringEqDisplay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The shelves' digital response depends on the rate: every band's shape is redrawn.
    curve.bandChanged (&bandHandles.front());
}

void MasteringEqDisplay::syncRulerRange()
{
    // At zoom 1 or below the pan offset is reset to 0 and panning turned off; at zoom 2 offsets
    // may run from -0.5 to 0.5.
    const auto limits = BandPainting::panLimitsFor (gainRuler.getValue());

    if (! limits.panning)
        gainRuler.setEnd (true, 0.0f);

    gainRuler.setVisibleRangeVariant ({ limits.lowest, limits.highest });
    gainRuler.panEnabled = limits.panning;
}

//==============================================================================
std::optional<int> MasteringEqDisplay::bandAt (float x) const
{
    // The column centres in pixels, taken from the lower ruler's logarithmic mapping of each
    // handle frequency.
    BandPainting::Gains centres {};
    const auto width = (float) renderView.getWidth();

    for (size_t k = 0; k < centres.size(); ++k)
        centres[k] = lowerFrequencyRuler.valueToProportion (BandPainting::handleFrequencies[k]) * width;

    // Columns are a fixed integer width while the centres are log-spaced, so some columns overlap
    // and some leave gaps.
    return BandPainting::bandAt (centres, BandPainting::columnWidth (renderView.getWidth()), x);
}

juce::Rectangle<int> MasteringEqDisplay::columnArea (int band) const
{
    const auto width = BandPainting::columnWidth (renderView.getWidth());
    const auto centre = lowerFrequencyRuler.valueToProportion (BandPainting::handleFrequencies[(size_t) band]) * (float) renderView.getWidth();
    // The column is rounded to whole pixels and spans the render view's full height, in this
    // panel's coordinates.
    return { renderView.getX() + juce::roundToInt (centre - (float) width * 0.5f), renderView.getY(), width, renderView.getHeight() };
}

BandPainting::Gains MasteringEqDisplay::currentGains() const
{
    BandPainting::Gains gains {};

    for (size_t k = 0; k < gains.size(); ++k)
        gains[k] = bandHandles[k].getGain();

    return gains;
}

void MasteringEqDisplay::setBandGain (int band, float decibels)
{
    // Clamped to plus or minus gainRange, and notified synchronously so bandChanged runs before
    // this returns.
    bandHandles[(size_t) band].setGain (juce::sendNotificationSync, juce::jlimit (-gainRange, gainRange, decibels));
}

void MasteringEqDisplay::setCurrentBand (std::optional<int> band, bool repaintView)
{
    // Repaints only when the band actually changes.
    const auto changed = band != currentBand;
    currentBand = band;

    if (changed && repaintView)
        repaint();
}

void MasteringEqDisplay::paintStroke (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (&renderView).position;
    const auto band = bandAt (position.x);

    // Gaps between columns and fixed handles are not painted.
    if (! band.has_value() || bandHandles[(size_t) *band].gainFixed)
        return;

    auto value = 0.0f;

    // The right button paints 0 dB along the stroke.
    if (! e.mods.isRightButtonDown())
    {
        const auto height = (float) renderView.getHeight();
        // The pointer's height maps through the gain ruler's limits; a zero-height view gives 0
        // dB.
        value = height > 0.0f ? gainRuler.mapWithLimits (position.y / height) : 0.0f;

        // With shift the pointer height is ignored: the band's smoothed value is written instead,
        // to skipped bands too.
        if (e.mods.isShiftDown())
            value = BandPainting::smoothed (currentGains(), *band);
    }

    // Every band skipped since the last event gets the same value, so fast strokes leave no gaps.
    for (auto painted : BandPainting::strokeBands (currentBand, *band))
        setBandGain (painted, value);

    // currentBand remembers where the stroke is, for the next event's strokeBands.
    setCurrentBand (band, true);
}

//==============================================================================
void MasteringEqDisplay::mouseMove (const juce::MouseEvent& e)
{
    // Events from other components, or a disabled panel, clear the hover column.
    if (e.originalComponent != &renderView || ! isEnabled())
    {
        setCurrentBand (std::nullopt, true);
        return;
    }

    // While a button is down the hover stays put; the repaint hides the shade, which
    // paintOverChildren skips during drags.
    if (e.mods.isAnyMouseButtonDown())
    {
        if (currentBand.has_value())
            repaint();

        return;
    }

    setCurrentBand (bandAt (e.getEventRelativeTo (&renderView).position.x), true);
}

void MasteringEqDisplay::mouseExit (const juce::MouseEvent&)
{
    setCurrentBand (std::nullopt, true);
}

void MasteringEqDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Reserved clicks are left to other handlers.
    if (e.originalComponent != &renderView || Velmaren::isReservedClick (e.mods))
        return;

    // A stroke, from press to release, is one host gesture of every band it sets.
    editor.stopGestureTimer();
    const auto band = bandAt (e.getEventRelativeTo (&renderView).position.x);
    // No repaint here: one follows at the end.
    setCurrentBand (band, false);

    // A right click resets the band under it to 0 dB at once, even without a drag.
    if (band.has_value() && e.mods.isRightButtonDown() && ! bandHandles[(size_t) *band].gainFixed)
        setBandGain (*band, 0.0f);

    repaint();
}

void MasteringEqDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (e.originalComponent != &renderView || Velmaren::isReservedClick (e.mods))
        return;

    const auto view = renderView.getLocalBounds();
    // A drag keeps painting up to a full view width or height outside the view; beyond that it is
    // ignored.
    const auto reach = view.expanded (view.getWidth(), view.getHeight());

    if (! reach.contains (e.getEventRelativeTo (&renderView).getPosition()))
        return;

    // The left button must have moved first, so a plain click sets no gain; the right button
    // paints on every drag event.
    if (e.mods.isRightButtonDown() || (e.mods.isLeftButtonDown() && e.mouseWasDraggedSinceMouseDown()))
        paintStroke (e);
}

void MasteringEqDisplay::mouseUp (const juce::MouseEvent& e)
{
    // Closes the host gestures the stroke opened.
    if (e.originalComponent == &renderView)
        editor.endAllGestures();
}

void MasteringEqDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event the render view leaves unused also bubbles up to this panel: only the
    // listener's call counts, so one notch moves one step.
    if (e.eventComponent != e.originalComponent || e.originalComponent != &renderView)
        return;

    const auto band = bandAt (e.getEventRelativeTo (&renderView).position.x);

    if (! band.has_value() || bandHandles[(size_t) *band].gainFixed)
        return;

    // A burst of wheel steps is one host gesture, closed by the editor's timer.
    editor.startGestureTimer();
    // The step adds to the band's current gain: deltaY 0.2 adds 1 dB, or 0.1 dB with shift.
    setBandGain (*band, bandHandles[(size_t) *band].getGain() + BandPainting::wheelStep (wheel.deltaY, wheel.isReversed, e.mods.isShiftDown()));
}

//==============================================================================
//==============================================================================
void MasteringEqDisplay::resized()
{
    auto area = getLocalBounds();
    // 40-pixel gain and RTA rulers flank the render view.
    gainRuler.setBounds (area.removeFromLeft (40));
    rtaRuler.setBounds (area.removeFromRight (40));
    renderView.setBounds (area);

    auto view = renderView.getLocalBounds();
    upperFrequencyRuler.setBounds (view.removeFromTop (frequencyRulerHeight));
    // Measured from the full bounds again, since view was already cut by the upper ruler.
    lowerFrequencyRuler.setBounds (renderView.getLocalBounds().removeFromBottom (frequencyRulerHeight));
}

void MasteringEqDisplay::paintOverChildren (juce::Graphics& g)
{
    // The hover shade is hidden while a button is down.
    if (! currentBand.has_value() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    g.reduceClipRegion (renderView.getBounds());
    // A faint translucent white shade over the hovered column, clipped to the render view.
    g.setColour (juce::Colour (0x26ffffff));
    g.fillRect (columnArea (*currentBand));
}

void MasteringEqDisplay::paintFrequencyRulerShade (juce::Graphics& g, const Velmaren::Ruler& ruler, bool darkAtTop)
{
    const auto area = ruler.getLocalBounds().toFloat();
    // The gradient runs from black at the dark edge to transparent at the other.
    const auto dark = darkAtTop ? area.getY() : area.getBottom(), clear = darkAtTop ? area.getBottom() : area.getY();
    g.setGradientFill ({ juce::Colours::black, area.getCentreX(), dark, juce::Colours::transparentBlack, area.getCentreX(), clear, false });
    g.fillRect (area);
}
