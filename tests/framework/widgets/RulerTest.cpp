#include "WidgetTestSupport.h"

#include <TextInk.h>

#include <framework/widgets/Ruler.h>

#include <gtest/gtest.h>

#include <limits>

using Velmaren::Ruler;

namespace
{

const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
const juce::ModifierKeys altLeft { juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

struct Counter : Ruler::Listener
{
    void rulerStartChanged (Ruler*) override { ++starts; }
    void rulerEndChanged (Ruler*) override { ++ends; }
    void rulerRangeChanged (Ruler*) override { ++ranges; }
    int starts = 0, ends = 0, ranges = 0;
};

/** 20 Hz to 20 kHz, even in octaves. */
juce::NormalisableRange<float> frequencyRange()
{
    return { 20.0f, 20000.0f,
             [] (float start, float end, float p) { return start * std::pow (end / start, p); },
             [] (float start, float end, float v) { return std::log (v / start) / std::log (end / start); } };
}

} // namespace

TEST (Ruler, ValuesMapThroughZoomOffsetAnchorAndReversal)
{
    struct Case { float zoom, offset; bool reversed, anchored; float value, proportion; };
    const Case cases[]
    {
        { 1.0f, 0.0f,  false, false, 0.25f, 0.25f },
        { 2.0f, 0.0f,  false, false, 0.25f, 0.5f },
        { 2.0f, -0.5f, false, false, 0.25f, 0.0f },
        { 1.0f, 0.0f,  true,  false, 0.25f, 0.75f },
        { 2.0f, 0.0f,  true,  false, 0.25f, 0.5f },
        { 2.0f, -0.5f, true,  false, 0.25f, 1.0f },
        // Zooming about a mark at 0.5 keeps 0.5 in place.
        { 2.0f, 0.0f,  false, true,  0.5f,  0.5f },
        { 2.0f, 0.0f,  false, true,  0.25f, 0.0f },
        // Outside the view: beyond 0..1, not clamped; outside the range: clamped to it.
        { 2.0f, 0.0f,  false, false, 0.75f, 1.5f },
        { 1.0f, 0.0f,  false, false, 3.0f,  1.0f },
    };

    for (const auto& c : cases)
    {
        Ruler ruler;
        ruler.setOrientation (Ruler::horizontal, c.reversed);
        ruler.getMarkers (true)->setMarker ("mid", juce::RelativeCoordinate (0.5));

        if (c.anchored)
            ruler.setSource (ruler.getMarkers (true)->getMarker ("mid"));

        ruler.setStart (true, c.zoom);
        ruler.setEnd (true, c.offset);
        EXPECT_FLOAT_EQ (ruler.valueToProportion (c.value), c.proportion) << c.zoom << " " << c.offset << " " << c.reversed;

        // Every value inside the range and the view converts back.
        if (c.proportion >= 0.0f && c.proportion <= 1.0f && c.value <= 1.0f)
        {
            EXPECT_NEAR (ruler.proportionToValue (c.proportion), c.value, 1e-6f);
        }
    }
}

TEST (Ruler, MappingFunctionsRoundTripAndTheViewTransform)
{
    Ruler ruler;
    ruler.setNormalisableRange (frequencyRange());
    ruler.setStart (true, 2.0f);
    ruler.setEnd (true, -0.5f);

    // A decade of three is 1/3 of the scale: the view shows 200 Hz to 20 kHz's lower half.
    EXPECT_NEAR (ruler.valueToProportion (2000.0f), 2.0f * 2.0f / 3.0f - 0.5f, 1e-5f);

    for (const auto hertz : { 300.0f, 632.5f, 1000.0f, 4471.0f })
        EXPECT_NEAR (ruler.proportionToValue (ruler.valueToProportion (hertz)), hertz, hertz * 1e-5f);

    // Outside the view: the range's ends.
    EXPECT_NEAR (ruler.proportionToValue (-1.0f), 20.0f, 1e-3f);
    EXPECT_NEAR (ruler.proportionToValue (2.0f), 20000.0f, 0.1f);

    const auto point = juce::Point<float> (0.25f, 0.7f).transformedBy (ruler.getViewTransform());
    EXPECT_FLOAT_EQ (point.x, 0.0f);
    EXPECT_FLOAT_EQ (point.y, 0.7f);

    ruler.setOrientation (Ruler::vertical, false);
    EXPECT_EQ (juce::Point<float> (0.7f, 0.25f).transformedBy (ruler.getViewTransform()), juce::Point<float> (0.7f, 0.0f));

    // The extras: positions on an empty range pass through; 6.110's named cases.
    Ruler gain;
    gain.setRange ({ -17.0f, 17.0f });
    EXPECT_FLOAT_EQ (gain.mapWithLimits (0.5f), 0.0f);
    EXPECT_EQ (gain.getLimits(), juce::Range<float> (-17.0f, 17.0f));
    gain.setOrientation (Ruler::vertical, true);
    EXPECT_FLOAT_EQ (gain.mapWithLimits (0.0f), 17.0f);
    EXPECT_FLOAT_EQ (gain.clampToLimits (17.0f), 0.0f);

    gain.setRange ({ 5.0f, 5.0f });
    EXPECT_FLOAT_EQ (gain.mapWithLimits (0.3f), 0.3f);
    EXPECT_FLOAT_EQ (gain.clampToLimits (0.3f), 0.3f);
}

TEST (Ruler, ZoomAndOffsetSettersRefuseAndClamp)
{
    Ruler ruler;

    for (const auto refused : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        ruler.setStart (false, refused);
        EXPECT_EQ (ruler.getValue(), 1.0f) << refused;
    }

    ruler.setStart (false, 8.0f);
    ruler.setLimits ({ 1.0f, 5.0f });
    EXPECT_EQ (ruler.getValue(), 5.0f);
    ruler.setStart (true, 3.0f);
    ruler.setLimits ({ 1.0f, 5.0f });
    EXPECT_EQ (ruler.getValue(), 3.0f);

    // Limits that admit 0 still never give a zoom of 0.
    ruler.setLimits ({ 0.0f, 5.0f });
    ruler.setStart (false, -2.0f);
    EXPECT_EQ (ruler.getValue(), 3.0f);

    ruler.setEnd (false, 0.8f);
    ruler.setVisibleRangeVariant ({ 0.0f, 0.0f });
    EXPECT_FLOAT_EQ ((float) (double) ruler.offset.getValue(), 0.8f);
    ruler.setVisibleRangeVariant ({ -0.5f, 0.5f });
    EXPECT_EQ ((double) ruler.offset.getValue(), 0.5);
    ruler.setEnd (false, std::numeric_limits<float>::infinity());
    EXPECT_EQ ((double) ruler.offset.getValue(), 0.5);

    // The default zoom: stored, and applied when asked.
    ruler.setValueNotifying (false, 2.0f);
    EXPECT_EQ (ruler.getValue(), 3.0f);
    ruler.setValueNotifying (true, 4.0f);
    EXPECT_EQ (ruler.getValue(), 4.0f);
    EXPECT_EQ (ruler.defaultZoom, 4.0f);
}

TEST (Ruler, UserGesturesRespectTheSwitches)
{
    Themed<Ruler> ruler (200, 20);
    ruler.widget.zoomEnabled = false;
    ruler.widget.setStart (true, 3.0f);
    MouseDriver mouse (ruler.widget);

    mouse.wheel (0.5f, 0.0f, false, shift);
    mouse.down ({ 100.0f, 10.0f }, right);
    mouse.drag ({ 180.0f, 10.0f }, right);
    mouse.up (right);
    ruler.widget.mouseMagnify (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0,
                                                 &ruler.widget, &ruler.widget, juce::Time(), {}, juce::Time(), 1, false), 2.0f);
    ruler.widget.mouseDoubleClick ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0,
                                     &ruler.widget, &ruler.widget, juce::Time(), {}, juce::Time(), 2, false });
    mouse.click ({ 100.0f, 10.0f }, altLeft);
    EXPECT_EQ (ruler.widget.getValue(), 3.0f);

    ruler.widget.zoomEnabled = true;
    ruler.widget.panEnabled = false;
    mouse.down ({ 100.0f, 10.0f });
    mouse.drag ({ 150.0f, 10.0f });
    mouse.up();
    mouse.wheel (0.5f, 0.0f);
    EXPECT_EQ ((double) ruler.widget.offset.getValue(), 0.0);
}

TEST (Ruler, DragsPanAndZoomAboutTheMouse)
{
    Themed<Ruler> ruler (200, 20);
    ruler.widget.setNormalisableRange (frequencyRange());
    MouseDriver mouse (ruler.widget);

    // Left: the whole ruler's length pans by one view.
    mouse.down ({ 20.0f, 10.0f });
    mouse.drag ({ 70.0f, 10.0f });
    EXPECT_FLOAT_EQ ((float) (double) ruler.widget.offset.getValue(), 0.25f);
    mouse.up();

    // Right: zoom grows by 1 per ruler length, and what was under the mouse stays there.
    ruler.widget.setEnd (true, 0.0f);
    const auto underMouse = ruler.widget.proportionToValue (0.3f);
    mouse.down ({ 60.0f, 10.0f }, right);
    mouse.drag ({ 160.0f, 10.0f }, right);
    mouse.up (right);
    EXPECT_FLOAT_EQ (ruler.widget.getValue(), 1.5f);
    EXPECT_NEAR (ruler.widget.valueToProportion (underMouse), 0.3f, 1e-5f);

    // Alt-click resets, and the drag that follows with the button held does nothing.
    ruler.widget.defaultZoom = 1.0f;
    mouse.down ({ 60.0f, 10.0f }, altLeft);
    EXPECT_EQ (ruler.widget.getValue(), 1.0f);
    EXPECT_EQ ((double) ruler.widget.offset.getValue(), 0.0);
    mouse.drag ({ 160.0f, 10.0f }, MouseDriver::left);
    mouse.up();
    EXPECT_EQ ((double) ruler.widget.offset.getValue(), 0.0);

    // Wheel: pans, zooms with shift, does nothing while a button is held.
    mouse.wheel (0.1f, 0.0f);
    mouse.wheel (0.5f, 0.0f, false, shift);
    mouse.wheel (0.5f, 0.0f, false, MouseDriver::left);
    EXPECT_FLOAT_EQ ((float) (double) ruler.widget.offset.getValue(), 0.1f);
    EXPECT_FLOAT_EQ (ruler.widget.getValue(), 1.5f);

    // Velocity (ctrl): a crawl moves nothing, a fast move 0.2 per event.
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
    ruler.widget.setEnd (true, 0.0f);
    mouse.down ({ 10.0f, 10.0f }, ctrlLeft);
    mouse.drag ({ 16.0f, 10.0f }, ctrlLeft);
    mouse.drag ({ 17.0f, 10.0f }, ctrlLeft);
    const auto afterCrawl = (float) (double) ruler.widget.offset.getValue();
    EXPECT_NEAR (afterCrawl, 0.0f, 0.001f);
    mouse.drag ({ 417.0f, 10.0f }, ctrlLeft);
    mouse.up (ctrlLeft);
    EXPECT_FLOAT_EQ ((float) (double) ruler.widget.offset.getValue() - afterCrawl, 0.2f);
}

TEST (Ruler, ListenersHearChangesAsynchronously)
{
    Ruler ruler;
    Counter first, second;
    int zoomCallbacks = 0;
    ruler.onZoomChanged = [&] { ++zoomCallbacks; };
    ruler.addListener (&first);
    ruler.addListener (&second);
    ruler.addListener (&second);

    ruler.setRange ({ -10.0f, 10.0f });
    ruler.setNormalisableRange (frequencyRange());
    EXPECT_EQ (first.ranges, 2);
    EXPECT_EQ (second.ranges, 2);

    ruler.setStart (true, 2.0f);
    ruler.setEnd (true, 0.5f);
    EXPECT_EQ (first.starts, 0);
    ASSERT_TRUE (dispatchUntil ([&] { return first.starts == 1 && first.ends == 1; }));
    EXPECT_EQ (zoomCallbacks, 1);
    EXPECT_EQ (first.starts, 1);
    EXPECT_EQ (first.ends, 1);
    EXPECT_EQ (second.starts, 1);

    ruler.removeListener (&first);
    ruler.setStart (true, 3.0f);
    EXPECT_TRUE (dispatchUntil ([&] { return second.starts == 2; }));
    EXPECT_EQ (first.starts, 1);
}

TEST (Ruler, AnchorNeverDangles)
{
    Ruler ruler;
    auto& marks = *ruler.getMarkers (true);
    marks.setMarker ("a", juce::RelativeCoordinate (0.5));
    marks.setMarker ("b", juce::RelativeCoordinate (0.25));

    ruler.setSource (marks.getMarker ("a"));
    EXPECT_EQ (ruler.getSource(), marks.getMarker ("a"));

    juce::MarkerList foreign;
    foreign.setMarker ("a", juce::RelativeCoordinate (0.5));
    ruler.setSource (foreign.getMarker ("a"));
    EXPECT_EQ (ruler.getSource(), marks.getMarker ("a"));

    marks.removeMarker ("a");
    EXPECT_EQ (ruler.getSource(), nullptr);
    ruler.setStart (true, 2.0f);
    EXPECT_FLOAT_EQ (ruler.valueToProportion (0.25f), 0.5f);
}

TEST (Ruler, ConnectedEdgesAreSquare)
{
    Themed<Ruler> ruler (100, 30);
    ruler.widget.setConnectedEdges (Ruler::connectedRight);

    const auto image = ruler.widget.createComponentSnapshot (ruler.widget.getLocalBounds());
    const auto background = ruler.lookAndFeel.findColour (Ruler::backgroundColourId);

    // One pixel in from each corner: cut by a corner of radius 8, or not.
    EXPECT_TRUE (image.getPixelAt (1, 1).isTransparent());
    EXPECT_TRUE (image.getPixelAt (1, 28).isTransparent());
    EXPECT_EQ (image.getPixelAt (98, 1), background);
    EXPECT_EQ (image.getPixelAt (98, 28), background);
}

// A label whose mark lies at an end of the ruler, or so near it that the label centred on
// it would cross the end, is drawn whole at every scale: it inks as much as drawn alone,
// as wide and as high, and the labels whose marks the view does not hold stay as they were.
TEST (Ruler, EndLabelsAreWholeAtEveryScale)
{
    struct Case { int orientation; bool reversed; const char* label; float value; };
    const Case cases[]
    {
        { Ruler::horizontal, false, "20",  20.0f },      // the start
        { Ruler::horizontal, false, "20k", 20000.0f },   // the end
        { Ruler::horizontal, false, "1k",  22.0f },      // centred on it, it would cross the start
        { Ruler::vertical,   true,  "+12", 20000.0f },   // the top of a ruler whose values grow upwards
        { Ruler::vertical,   true,  "-12", 20.0f },      // its bottom
    };

    const auto font = Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f);

    for (const auto& c : cases)
    {
        Themed<Ruler> ruler (c.orientation == Ruler::horizontal ? 200 : 30, c.orientation == Ruler::horizontal ? 30 : 200);
        ruler.widget.setOrientation (c.orientation, c.reversed);
        ruler.widget.setNormalisableRange (frequencyRange());
        ruler.widget.getMarkers (true)->setMarker (c.label, juce::RelativeCoordinate (c.value));

        for (const auto scale : textink::menuScales)
        {
            const auto ink = textink::labelInk (ruler.widget, c.label, scale);
            const auto alone = textink::alone (c.label, font, scale);
            const auto where = juce::String (c.label) + " at " + juce::String (scale);

            EXPECT_TRUE (textink::isWhole (ink, alone)) << where << ": part of the label is cut, it inks " << ink.bounds.toString()
                                                        << " where alone it inks " << alone.bounds.toString();
        }
    }
}
