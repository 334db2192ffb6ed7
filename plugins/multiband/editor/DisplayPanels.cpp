/*
 * Lays out the two display panels around OpenGL render views. The compressor display has gain,
 * analyser and frequency rulers, band handles and painted band numbers. The side-EQ display has
 * one handle and a scale it paints itself. Both displays use FrequencyAxis::range, a logarithmic
 * map between ruler proportion and Hz. Curves and handles are tied to the rulers with setRulers,
 * and resized repositions the handles once the view has its new bounds.
 */
#include "DisplayPanels.h"

#include "MultibandColours.h"

#include <framework/lookandfeel/Fonts.h>

#include <algorithm>

namespace
{
void addMarkers (Velmaren::Ruler& ruler, std::initializer_list<std::pair<const char*, double>> markers)
{
    for (const auto& [label, value] : markers)
        ruler.getMarkers (true)->setMarker (label, juce::RelativeCoordinate (value));
}

void fixView (Velmaren::Ruler& ruler)
{
    // The axes stay fixed: the user can neither zoom nor pan these rulers.
    ruler.zoomEnabled = false;
    ruler.panEnabled = false;
}

constexpr int sideRulerWidth = 30, frequencyRulerHeight = 20, sideEqGainRulerWidth = 15;
constexpr int handleSize = 14, sideEqHandleSize = 12;
} // namespace

juce::NormalisableRange<float> FrequencyAxis::range()
{
    // Proportion p maps to lowest × e^(p × logSpan) and back through the log, so equal steps in p
    // multiply the frequency by equal factors, and p = 0 gives lowest. Both conversions ignore the
    // end argument, and snapping only clamps to the range.
    return { lowest, highest,
             [] (float start, float, float p) { return start * std::exp (p * logSpan); },
             [] (float start, float, float v) { return std::log (v / start) / logSpan; },
             [] (float start, float end, float v) { return juce::jlimit (start, end, v); } };
}

//==============================================================================
CompressorDisplayPanel::CompressorDisplayPanel()
{
    // The grid and curve share the frequency and gain rulers, while the spectrum uses the analyser
    // ruler as its vertical axis, so its level scale is separate from the curve's.
    grid.setRulers (&frequencyRuler, &gainRuler);
    curve.setRulers (&frequencyRuler, &gainRuler);
    curve.setLineWidth (4);
    spectrum.setRulers (&frequencyRuler, &analyserRuler);

    for (auto* renderer : std::initializer_list<juce::OpenGLRenderer*> { &grid, &spectrum, &curve })
        renderView.addRenderer (renderer);

    renderView.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    addAndMakeVisible (renderView);

    gainRuler.setName ("Compressor Range");
    fixView (gainRuler);
    gainRuler.setOrientation (Velmaren::Ruler::vertical, true);
    gainRuler.setConnectedEdges (Velmaren::Ruler::connectedRight);
    gainRuler.setRange ({ -14.0f, 1.0f });
    addMarkers (gainRuler, { { "0", 0.0 }, { "-2", -2.0 }, { "-4", -4.0 }, { "-6", -6.0 }, { "-8", -8.0 }, { "-10", -10.0 }, { "-12", -12.0 } });
    addAndMakeVisible (gainRuler);

    analyserRuler.setName ("Spectrum Range");
    analyserRuler.setTooltip ("RTA Range\nDrag up or down to adjust TRIM\nDouble-click or Alt-click to RESET");
    // Unlike the other rulers, this one is not fixed, so it keeps zoom and pan.
    analyserRuler.setOrientation (Velmaren::Ruler::vertical, true);
    analyserRuler.setConnectedEdges (Velmaren::Ruler::connectedLeft);
    analyserRuler.setLimits ({ 1.0f, 5.0f });
    analyserRuler.setRange ({ -100.0f, 10.0f });
    addMarkers (analyserRuler, { { "0", 0.0 }, { "-10", -10.0 }, { "-20", -20.0 }, { "-30", -30.0 }, { "-40", -40.0 },
                                 { "-50", -50.0 }, { "-60", -60.0 }, { "-70", -70.0 }, { "-80", -80.0 }, { "-90", -90.0 } });
    addAndMakeVisible (analyserRuler);

    frequencyRuler.setName ("Compressor Bandwidth");
    fixView (frequencyRuler);
    frequencyRuler.setOrientation (Velmaren::Ruler::horizontal, false);
    frequencyRuler.setColour (Velmaren::Ruler::backgroundColourId, juce::Colours::transparentBlack);
    frequencyRuler.onPaint = [this] (juce::Graphics& g) { paintFrequencyBackground (g); };
    frequencyRuler.setNormalisableRange (FrequencyAxis::range());
    // "20k" stands a little in from the right end, where its label fits.
    addMarkers (frequencyRuler, { { "20", 22.0 }, { "50", 50.0 }, { "100", 100.0 }, { "200", 200.0 }, { "500", 500.0 },
                                  { "1k", 1000.0 }, { "2k", 2000.0 }, { "5k", 5000.0 }, { "10k", 10000.0 }, { "20k", 17500.0 } });
    // A child of the render view rather than of the panel, so resized places it in the view's
    // coordinates along the view's bottom edge.
    renderView.addAndMakeVisible (frequencyRuler);

    // Handles are named from 1 upward, keep a fixed Q, show no value bubble, and use the same
    // rulers as the curve.
    for (int k = 0; k < numHandles; ++k)
    {
        auto& handle = handles[(size_t) k];
        handle.setName (juce::String (k + 1));
        handle.setSize (handleSize, handleSize);
        handle.qFixed = true;
        handle.showValueBubble = false;
        handle.setRulers (&frequencyRuler, &gainRuler);
        renderView.addAndMakeVisible (handle);
    }

    // Handle 0 is pinned to the lowest frequency, so band 1's zone starts at the axis's left end
    // and only the later handles act as crossovers.
    handles[0].setFrequency (juce::sendNotification, FrequencyAxis::lowest);
    handles[0].frequencyFixed = true;
}

void CompressorDisplayPanel::resized()
{
    // Example: a 600 px wide panel gives the gain ruler 0–30, the view 30–570 and the analyser
    // ruler 570–600. jmax keeps the view's width at 0 when the panel is narrower than both rulers
    // together.
    const auto w = getWidth(), h = getHeight(), viewWidth = juce::jmax (0, w - 2 * sideRulerWidth);
    gainRuler.setBounds (0, 0, sideRulerWidth, h);
    renderView.setBounds (sideRulerWidth, 0, viewWidth, h);
    analyserRuler.setBounds (w - sideRulerWidth, 0, sideRulerWidth, h);
    frequencyRuler.setBounds (0, h - frequencyRulerHeight, viewWidth, frequencyRulerHeight);

    // Repositioned after the view's bounds change, without notifying listeners.
    for (auto& handle : handles)
        handle.updatePosition (juce::dontSendNotification);
}

int CompressorDisplayPanel::bandAt (int x) const
{
    // x is in the render view's coordinates, because the handles are the view's children. The
    // result is the highest handle whose centre is at or left of x. For example, with handle
    // centres at 0, 100 and 200, x = 150 gives band 1 and anything left of 100 gives band 0.
    int band = 0;

    for (int k = 1; k < numHandles; ++k)
        if (x >= handles[(size_t) k].getX() + handles[(size_t) k].getWidth() / 2)
            band = k;

    return band;
}

juce::Range<int> CompressorDisplayPanel::zoneOf (int band) const
{
    // In panel coordinates: the view's offset is added to each handle centre, and the last band
    // runs to the analyser ruler's left edge.
    const auto centre = [this] (int k) { return renderView.getX() + handles[(size_t) k].getX() + handles[(size_t) k].getWidth() / 2; };
    return { centre (band), band + 1 < numHandles ? centre (band + 1) : analyserRuler.getX() };
}

juce::Point<int> CompressorDisplayPanel::centreOf (const Velmaren::BandControl& handle) const
{
    return getLocalPoint (&handle, juce::Point<int> (handle.getWidth() / 2, handle.getHeight() / 2));
}

void CompressorDisplayPanel::paintOverChildren (juce::Graphics& g)
{
    const auto white = juce::Colours::white;
    g.setColour (isEnabled() ? white : MultibandColours::dimmed (white));

    // Starts at 1 because pinned handle 0 draws no crossover line. Each line runs from the top
    // down to its handle's centre.
    for (size_t k = 1; k < (size_t) numHandles; ++k)
    {
        const auto centre = centreOf (handles[k]);
        g.drawLine ((float) centre.x, 0.0f, (float) centre.x, (float) centre.y, 2.0f);
    }

    paintBandNumbers (g, bandMarks != nullptr ? bandMarks() : BandMarks {});
}

void CompressorDisplayPanel::paintBandNumbers (juce::Graphics& g, const BandMarks& marks)
{
    const auto enabled = isEnabled();
    const auto white = enabled ? juce::Colours::white : MultibandColours::dimmed (juce::Colours::white);
    const auto amber = enabled ? marks.soloColour : MultibandColours::dimmed (marks.soloColour);
    const auto soloing = std::find (marks.solo.begin(), marks.solo.end(), true) != marks.solo.end();
    const auto dragging = renderView.isMouseButtonDown();
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 20.0f));

    for (int band = 0; band < numHandles; ++band)
    {
        const auto b = (size_t) band;

        if (! marks.in[b])
            continue;

        // A band whose handle has reached or passed the next handle's frequency has no zone to
        // label, so it is skipped.
        if (band + 1 < numHandles && ! (handles[b].getFrequency() < handles[b + 1].getFrequency()))
            continue;

        const auto zone = zoneOf (band);

        // The hover highlight is suppressed while a mouse button is held down on the view.
        if (! dragging && marks.hoveredBand == band)
        {
            g.setColour (juce::Colour (0x26ffffff));
            g.fillRect (zone.getStart(), 0, zone.getLength(), getHeight());
        }

        // With no solo every number is white. With any solo, soloed bands use the solo colour and
        // the rest are dimmed white.
        g.setColour (! soloing ? white : marks.solo[b] ? amber : MultibandColours::dimmed (white));
        const auto bottom = centreOf (handles[b]).y;
        // The number is centred in the band's zone, between the panel's top and its handle's
        // centre.
        g.drawText (juce::String (band + 1), juce::Rectangle<int>::leftTopRightBottom (zone.getStart(), 0, zone.getEnd(), bottom),
                    juce::Justification::centred, true);
    }
}

void CompressorDisplayPanel::paintFrequencyBackground (juce::Graphics& g)
{
    const auto area = frequencyRuler.getLocalBounds().toFloat();
    // Vertical gradient from transparent at the ruler's top to black at its bottom; it stands in
    // for the background that the constructor made transparent.
    g.setGradientFill ({ juce::Colours::transparentBlack, area.getCentreX(), area.getY(), juce::Colours::black, area.getCentreX(), area.getBottom(), false });
    g.fillRect (area);
}

//==============================================================================
SideEqDisplayPanel::SideEqDisplayPanel()
{
    grid.setRulers (&frequencyRuler, &gainRuler);
    curve.setRulers (&frequencyRuler, &gainRuler);
    curve.addBandControl (&handle);
    renderView.addRenderer (&grid);
    renderView.addRenderer (&curve);
    addAndMakeVisible (renderView);

    gainRuler.setName ("EQ Gain Range");
    gainRuler.setTooltip ("EQ Gain Range");
    fixView (gainRuler);
    gainRuler.setOrientation (Velmaren::Ruler::vertical, true);
    gainRuler.setConnectedEdges (Velmaren::Ruler::connectedRight);
    gainRuler.setRange ({ -16.0f, 16.0f });
    addAndMakeVisible (gainRuler);

    frequencyRuler.setName ("EQ Frequency Range");
    fixView (frequencyRuler);
    frequencyRuler.setOrientation (Velmaren::Ruler::horizontal, false);
    frequencyRuler.setNormalisableRange (FrequencyAxis::range());
    // Added but not made visible: it gives the curve and handle their frequency mapping, while
    // paintOverChildren draws the "20" and "20k" labels itself.
    addChildComponent (frequencyRuler);

    handle.setName ("EQ Band");
    handle.setSize (sideEqHandleSize, sideEqHandleSize);
    handle.setRulers (&frequencyRuler, &gainRuler);
    renderView.addAndMakeVisible (handle);
}

void SideEqDisplayPanel::resized()
{
    gainRuler.setBounds (0, 0, sideEqGainRulerWidth, getHeight());
    renderView.setBounds (sideEqGainRulerWidth, 0, juce::jmax (0, getWidth() - sideEqGainRulerWidth), getHeight());
    handle.updatePosition (juce::dontSendNotification);
}

void SideEqDisplayPanel::paintOverChildren (juce::Graphics& g)
{
    const auto rulerWidth = gainRuler.getWidth(), w = getWidth(), h = getHeight();
    const auto on = isEnabled();
    const auto line = on ? scaleLineColour : MultibandColours::dimmed (scaleLineColour);
    const auto text = on ? juce::Colours::white.withAlpha (0.5f) : MultibandColours::dimmed (juce::Colours::white.withAlpha (0.5f));
    const auto labelWidth = juce::jmin (w, rulerWidth);

    g.setColour (line);
    // The ruler's edge line covers the middle 80% of the height, from h/10 to h − h/10.
    g.drawVerticalLine (rulerWidth, (float) (h / 10), (float) (h - h / 10));

    // Five equal rows, each with a label at the left and a line through its centre to the right of
    // the label column. With h = 150, rows are 30 px tall, the font is 15 px and the lines sit at
    // y = 15, 45, 75, 105 and 135.
    const auto rowHeight = h / 5;
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, (float) rowHeight * 0.5f));
    juce::Rectangle<int> row;

    for (int i = 0; i < 5; ++i)
    {
        row = { 0, i * rowHeight, w, rowHeight };
        g.setColour (text);
        g.drawText (juce::StringArray { "+12", "+6", "0", "-6", "-12" }[i], row.getX() + 1, row.getY(), labelWidth - 1, rowHeight,
                    juce::Justification::centredLeft, false);
        g.setColour (line);
        g.drawHorizontalLine (row.getCentreY(), (float) labelWidth, (float) w);
    }

    // After the loop, row holds the bottom row, so the axis's end labels go in its corners to the
    // right of the label column.
    const auto last = row.withTrimmedLeft (labelWidth);
    g.setColour (text);
    g.drawText ("20", last, juce::Justification::bottomLeft, false);
    g.drawText ("20k", last.withTrimmedRight (1), juce::Justification::bottomRight, false);
}
