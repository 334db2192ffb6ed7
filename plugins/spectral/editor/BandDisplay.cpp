/*
 * Assembles the band display: a render view holding two grids and three curves, the level and
 * reduction scales on either side, and the band axis over the view's bottom edge. The curves fill
 * their points from the BandCurves member inside their shape callbacks, and they read the
 * published bands there. refresh, on the message thread, only asks for frames, and showRange only
 * relabels the axis.
 */
#include "BandDisplay.h"

#include "FrequencyRanges.h"

namespace
{
    constexpr int scaleWidth = 30, bandAxisHeight = 20;

    // Depth group g (1 to 6) spans the band axis from g to g + 1.
    constexpr float firstGroup = 1.0f, pastLastGroup = 7.0f;
}

BandDisplay::BandDisplay (const BandCurves::Published& bandLevels, const BandCurves::Published& bandGainReductions)
    : levels (bandLevels), reductions (bandGainReductions)
{
    levelGrid.setRulers (&bandRuler, &levelRuler);
    renderView.addRenderer (&levelGrid);
    reductionGrid.setRulers (&bandRuler, &reductionRuler);
    renderView.addRenderer (&reductionGrid);

    setUpCurve (reducedLevelCurve, levelRuler);
    reducedLevelCurve.setLineWidth (3);
    reducedLevelCurve.lineCurveShape = [this] (Velmaren::CurveShapeData data) { copyInto (data, curves.reducedLevels (levels, reductions)); };

    setUpCurve (levelCurve, levelRuler);
    levelCurve.setLineWidth (2);
    levelCurve.fillCurveShape = [this] (Velmaren::CurveShapeData data) { copyInto (data, curves.levels (levels)); };
    // The line shares the fill's callback, so both follow the same level points.
    levelCurve.lineCurveShape = levelCurve.fillCurveShape;

    setUpCurve (reductionCurve, reductionRuler);
    reductionCurve.fillCurveShape = [this] (Velmaren::CurveShapeData data) { copyInto (data, curves.reductions (reductions)); };

    addAndMakeVisible (renderView);

    // Each scale spans twice its curve's values: levels of 0 to 1 take the lower half of 0 to 2,
    // and reductions of 0 to -1 take the upper half of -2 to 0. The -24 mark sits at -1, a full
    // reduction.
    setUpScale (levelRuler, "Input Level", Velmaren::Ruler::connectedRight, { 0.0f, 2.0f },
                { { "0", 1.0f }, { "-8", 0.76f }, { "-16", 0.58f }, { "-24", 0.4f }, { "-32", 0.22f } });
    setUpScale (reductionRuler, "Gain Reduction", Velmaren::Ruler::connectedLeft, { -2.0f, 0.0f },
                { { "-3", -0.11f }, { "-6", -0.23f }, { "-9", -0.35f }, { "-12", -0.47f }, { "-18", -0.71f }, { "-24", -1.0f } });

    bandRuler.setName ("Bandwidth");
    bandRuler.setOrientation (Velmaren::Ruler::horizontal, false);
    bandRuler.zoomEnabled = false;
    bandRuler.panEnabled = false;
    bandRuler.setColour (Velmaren::Ruler::backgroundColourId, juce::Colours::transparentBlack);
    bandRuler.onPaint = [this] (juce::Graphics& g) { paintGradientBackground (g); };
    bandRuler.setRange ({ firstGroup, pastLastGroup });
    // Over the curves' foot, so that they fade out behind the axis.
    renderView.addAndMakeVisible (bandRuler);

    setSize (width, height);
}

void BandDisplay::setUpCurve (Velmaren::TOVICurve& curve, Velmaren::Ruler& yRuler)
{
    curve.setRulers (&bandRuler, &yRuler);
    renderView.addRenderer (&curve);
}

void BandDisplay::setUpScale (Velmaren::Ruler& ruler, const char* name, int connectedEdge, juce::Range<float> range,
                              std::initializer_list<std::pair<const char*, float>> markers)
{
    ruler.setName (name);
    ruler.setTooltip (name);
    ruler.setOrientation (Velmaren::Ruler::vertical, true);
    ruler.setConnectedEdges (connectedEdge);
    ruler.zoomEnabled = false;
    ruler.panEnabled = false;
    ruler.setRange (range);

    for (const auto& [label, value] : markers)
        ruler.getMarkers (true)->setMarker (label, juce::RelativeCoordinate (value));

    addAndMakeVisible (ruler);
}

void BandDisplay::showRange (int rangeIndex)
{
    auto& markers = *bandRuler.getMarkers (true);

    // The previous range's labels are removed first; removing index 0 until none are left clears
    // any number of them.
    while (markers.getNumMarkers() > 0)
        markers.removeMarker (0);

    auto position = firstGroup;

    // Pre-increment places the five boundaries at 2, 3, 4, 5 and 6, between groups 1 to 6.
    // rangeIndex must be 0 to 5, as KROSCEditor's getRangeIndex keeps it.
    for (const auto* label : FrequencyRanges::boundaryLabels[(size_t) rangeIndex])
        markers.setMarker (label, juce::RelativeCoordinate (++position));

    bandRuler.repaint();
}

void BandDisplay::refresh()
{
    // shownBands starts at 0, so the first call asks for a frame unless every published value is
    // 0.
    auto changed = false;

    for (size_t band = 0; band < BandCurves::numBands; ++band)
    {
        // Levels sit in the first half of shownBands and reductions in the second. Each shown
        // value is stored even after a change is found, so the next call compares with the latest
        // values.
        for (auto [published, shown] : { std::pair { &levels[band], &shownBands[band] },
                                         std::pair { &reductions[band], &shownBands[BandCurves::numBands + band] } })
        {
            const auto value = published->load();
            changed = changed || value != *shown;
            *shown = value;
        }
    }

    // Only the curves read the bands: each draws anew the band it moved in.
    if (changed)
        for (auto* curve : { &reducedLevelCurve, &levelCurve, &reductionCurve })
            curve->requestFrame();
}

void BandDisplay::resized()
{
    auto area = getLocalBounds();
    levelRuler.setBounds (area.removeFromLeft (scaleWidth));
    reductionRuler.setBounds (area.removeFromRight (scaleWidth));
    renderView.setBounds (area);
    // The axis is a child of the view, so its bounds are in the view's coordinates: the view's
    // bottom 20 pixels.
    bandRuler.setBounds (renderView.getLocalBounds().removeFromBottom (bandAxisHeight));
}

void BandDisplay::paintGradientBackground (juce::Graphics& g)
{
    const auto area = bandRuler.getLocalBounds().toFloat();
    g.setGradientFill ({ juce::Colours::transparentBlack, area.getCentreX(), area.getY(), juce::Colours::black, area.getCentreX(), area.getBottom(), false });
    g.fillRect (area);
}

void BandDisplay::copyInto (Velmaren::CurveShapeData data, const BandCurves::Points& points)
{
    // Only as many points as both hold are copied; gains past that count keep what they held.
    const auto count = juce::jmin (data.gains.size(), (int) points.size());
    std::copy_n (points.begin(), count, data.gains.getRawDataPointer());
}
