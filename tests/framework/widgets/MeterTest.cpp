#include "WidgetTestSupport.h"

#include <framework/widgets/Meter.h>
#include <framework/widgets/MeterThumb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Velmaren;

namespace
{

constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

struct LevelCase
{
    const char* what;
    int direction;
    bool decibels;   // the value is in dB, else linear
    float value;
    float expected;  // stored bar fraction, default range -60 to 0 dB
};

} // namespace

TEST (Meter, LevelsMapToTheScale)
{
    const LevelCase cases[]
    {
        { "full scale",                 Meter::fromStart, false, 1.0f,   1.0f },
        { "half: -6.02 dB",             Meter::fromStart, false, 0.5f,   0.899657f },
        { "-60 dB, the range start",    Meter::fromStart, false, 0.001f, 0.0f },
        { "silence floors at -100 dB",  Meter::fromStart, false, 0.0f,   0.0f },
        { "negative",                   Meter::fromStart, false, -1.0f,  0.0f },
        { "NaN reads as silence",       Meter::fromStart, false, notANumber, 0.0f },
        { "above the range",            Meter::fromStart, true,  12.0f,  1.0f },
        { "NaN dB reads as silence",    Meter::fromStart, true,  notANumber, 0.0f },
        // Anchored at the far end: a gain-reduction bar grows from the top.
        { "-12 dB from the top",        Meter::fromEnd,   true,  -12.0f, 0.2f },
        { "0 dB from the top: no bar",  Meter::fromEnd,   true,  0.0f,   0.0f },
    };

    for (const auto& c : cases)
    {
        Themed<Meter> meter (12, 100);
        OnScreen shown (meter.widget);
        meter.widget.setDirection (c.direction);
        meter.widget.setLevel (0, 0.1f); // something to move away from

        if (c.decibels)
            meter.widget.setLevelDb (0, c.value);
        else
            meter.widget.setLevel (0, c.value);

        EXPECT_NEAR (meter.widget.getBarFraction (0), c.expected, 1e-5f) << c.what;
    }
}

TEST (Meter, ChannelsAndSmallChanges)
{
    Themed<Meter> meter (12, 100);
    OnScreen shown (meter.widget);

    meter.widget.setLevelDb (0, -30.0f);
    meter.widget.setLevelDb (0, -30.0f + 0.0009f); // 1.5e-5 of the axis: ignored
    EXPECT_FLOAT_EQ (meter.widget.getBarFraction (0), 0.5f);

    meter.widget.setLevelDb (3, -30.0f); // past the count: appended as channel 1
    meter.widget.setLevelDb (-1, 0.0f);
    EXPECT_EQ (meter.widget.getNumChannels(), 2);
    EXPECT_FLOAT_EQ (meter.widget.getBarFraction (1), 0.5f);

    meter.widget.setRange ({ -20.0f, 20.0f });
    EXPECT_EQ (meter.widget.getBarFraction (0), 0.0f);
    EXPECT_EQ (meter.widget.getBarFraction (1), 0.0f);

    // An empty range has no scale: no bar, from either end, and nothing NaN to draw.
    meter.widget.setRange ({ -6.0f, -6.0f });
    meter.widget.setDirection (Meter::fromEnd);
    meter.widget.setLevelDb (0, -12.0f);
    EXPECT_EQ (meter.widget.getBarFraction (0), 0.0f);
    meter.widget.buildScaleMarkers (false);
    EXPECT_EQ (meter.widget.getMarkerPosition (0, true), 100); // at the bottom, the range start
    meter.widget.createComponentSnapshot (meter.widget.getLocalBounds());
}

TEST (Meter, HiddenMeterKeepsItsBar)
{
    Themed<Meter> meter (12, 100);
    meter.widget.setLevel (0, 1.0f);
    EXPECT_EQ (meter.widget.getBarFraction (0), 0.0f);

    {
        juce::Component window;
        window.setSize (50, 120);
        window.addChildComponent (meter.widget);
        OnScreen shown (window);

        // A hidden parent hides the meter, as the editor's content is hidden while its
        // window is unseen.
        window.setVisible (false);
        meter.widget.setLevel (0, 1.0f);
        EXPECT_EQ (meter.widget.getBarFraction (0), 0.0f);

        window.setVisible (true);
        meter.widget.setLevel (0, 1.0f);
        EXPECT_EQ (meter.widget.getBarFraction (0), 1.0f);

        window.removeChildComponent (&meter.widget);
    }

    meter.widget.setLevel (0, 0.0f);
    EXPECT_EQ (meter.widget.getBarFraction (0), 1.0f);
}

TEST (Meter, ScaleMarkers)
{
    Themed<Meter> meter (12, 100);
    meter.widget.setTopLeftPosition (30, 40);
    auto& markers = *meter.widget.getMarkers (true);

    meter.widget.buildScaleMarkers (false);
    meter.widget.buildScaleMarkers (true);
    ASSERT_EQ (markers.getNumMarkers(), 5);

    const char* names[] { "-3dB", "-6dB", "-12dB", "-24dB", "-48dB" };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (markers.getMarker (i)->name, names[i]);

    // -24 dB is 0.6 of the -60..0 range: 40 px below the top of a 100 px meter.
    EXPECT_EQ (meter.widget.getMarkerPosition (3, true), 40);
    EXPECT_EQ (meter.widget.getMarkerPosition (3, false), 80);
    EXPECT_EQ (meter.widget.getMarkerPosition (9, true), 0);

    meter.widget.setRange ({ -60.0f, 6.0f });
    meter.widget.buildScaleMarkers (false);
    ASSERT_EQ (markers.getNumMarkers(), 6);
    EXPECT_EQ (markers.getMarker (0)->name, "0");
    EXPECT_EQ (markers.getMarker (0)->position.resolve (nullptr), 0.0);

    meter.widget.setOrientation (Meter::horizontal);
    meter.widget.setSize (100, 12);
    EXPECT_EQ (meter.widget.getMarkerPosition (1, false), 30 + (int) (57.0 / 66.0 * 100.0));
}

TEST (Meter, BarsAreDrawnFromTheirEdgeInTheThemeColourAfterAChannelReset)
{
    struct Case { int direction; float decibels; int inside, outside; };
    const Case cases[]
    {
        { Meter::fromStart, -15.0f, 40, 20 },   // 0.75 from the bottom: y 27 to 98
        { Meter::fromEnd,   -45.0f, 40, 85 },   // 0.75 from the top: y 2 to 73
    };

    for (const auto& c : cases)
    {
        Themed<Meter> meter (20, 100);
        OnScreen shown (meter.widget);
        meter.widget.setChannelColour (0, juce::Colours::red);
        meter.widget.setChannelColour (1, juce::Colours::blue);
        meter.widget.setNumChannels (2);
        meter.widget.setDirection (c.direction);
        meter.widget.setLevelDb (1, c.decibels);

        // Rows chosen where the final shading is clear, so the bar shows as it is.
        const auto image = meter.widget.createComponentSnapshot (meter.widget.getLocalBounds());
        const auto bar = meter.lookAndFeel.findColour (Meter::barColourId);
        EXPECT_EQ (image.getPixelAt (10, c.inside), bar) << c.direction;
        EXPECT_NE (image.getPixelAt (10, c.outside), bar) << c.direction;
    }
}

// A level change repaints only around the bar's moving end: every pixel that differs
// between the pictures before and after lies inside the area repainted.
TEST (Meter, ALevelChangeAltersNothingOutsideTheAreaRepainted)
{
    struct Case { int orientation, direction; bool labels; float fromDb, toDb; };
    const Case cases[]
    {
        { Meter::vertical,   Meter::fromStart, false, -30.0f, -27.0f },
        { Meter::vertical,   Meter::fromStart, true,  -27.0f, -45.0f },
        { Meter::vertical,   Meter::fromEnd,   false, -60.0f, -12.0f },   // a bar appears
        { Meter::vertical,   Meter::fromEnd,   true,  -20.0f, -60.0f },   // and goes
        { Meter::horizontal, Meter::fromStart, true,  -59.0f, -1.0f },
        { Meter::horizontal, Meter::fromEnd,   false, -6.0f,  -6.5f },
    };

    for (const auto& c : cases)
    {
        const auto vertical = c.orientation == Meter::vertical;
        Themed<Meter> meter (vertical ? 14 : 120, vertical ? 120 : 14);
        OnScreen shown (meter.widget);
        meter.widget.setOrientation (c.orientation);
        meter.widget.setDirection (c.direction);
        meter.widget.setScaleLabels (c.labels);
        meter.widget.buildScaleMarkers (false);
        meter.widget.setNumChannels (2);
        meter.widget.setLevelDb (1, c.direction == Meter::fromStart ? -54.0f : -6.0f);   // a short bar that stays as it is
        meter.widget.setLevelDb (0, c.fromDb);

        const auto before = meter.widget.createComponentSnapshot (meter.widget.getLocalBounds());
        const auto oldFraction = meter.widget.getBarFraction (0);
        meter.widget.setLevelDb (0, c.toDb);
        const auto after = meter.widget.createComponentSnapshot (meter.widget.getLocalBounds());
        const auto repainted = meter.widget.areaChangedBetween (oldFraction, meter.widget.getBarFraction (0));

        int changedOutside = 0, changedInside = 0;

        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                    ++(repainted.contains (x, y) ? changedInside : changedOutside);

        EXPECT_EQ (changedOutside, 0) << c.fromDb << " to " << c.toDb << " dB, orientation " << c.orientation << ", direction " << c.direction;
        EXPECT_GT (changedInside, 0) << c.fromDb << " to " << c.toDb << " dB";

        if (std::abs (c.toDb - c.fromDb) < 5.0f)
        {
            EXPECT_LT (repainted.getWidth() * repainted.getHeight(), 120 * 14 / 4) << "a small move repaints a small strip";
        }
    }
}

//==============================================================================
namespace
{

struct Panel
{
    Panel()
    {
        parent.setSize (300, 300);
        parent.setVisible (true);
        parent.addAndMakeVisible (meter);
        parent.addAndMakeVisible (thumb);
        meter.setLookAndFeel (&lookAndFeel);
        thumb.setLookAndFeel (&lookAndFeel);
        thumb.setRange (0.0, 1.0);
        thumb.setMeter (&meter);
    }

    ~Panel()
    {
        thumb.setLookAndFeel (nullptr);
        meter.setLookAndFeel (nullptr);
    }

    ToviLookAndFeel lookAndFeel;
    juce::Component parent;
    Meter meter;
    MeterThumb thumb;
};

struct PlacementCase
{
    int orientation, flags, size;
    juce::Rectangle<int> meterBounds, expected;
};

} // namespace

TEST (MeterThumb, PlacesItselfBesideItsMeter)
{
    const PlacementCase cases[]
    {
        // A 12 x 100 meter: automatic size int (12 / 1.5) = 8, half 4.
        { Meter::vertical, 2, 0, { 50, 20, 12, 100 }, { 50, 18, 20, 104 } },
        { Meter::vertical, 1, 0, { 50, 20, 12, 100 }, { 42, 20, 20, 100 } },
        { Meter::vertical, 3, 0, { 50, 20, 12, 100 }, { 42, 20, 20, 100 } },
        { Meter::vertical, 2, 10, { 50, 20, 12, 100 }, { 50, 17, 22, 106 } },
        { Meter::horizontal, 4, 0, { 50, 100, 100, 12 }, { 48, 92, 104, 20 } },
        { Meter::horizontal, 8, 0, { 50, 100, 100, 12 }, { 48, 100, 104, 20 } },
        // No flag for the meter's axis: nowhere.
        { Meter::vertical, 4, 0, { 50, 20, 12, 100 }, { 0, 0, 0, 0 } },
        { Meter::horizontal, 1, 0, { 50, 100, 100, 12 }, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        Panel panel;
        panel.meter.setOrientation (c.orientation);
        panel.thumb.setPlacementFlags (c.flags);
        panel.thumb.setThumbSize (c.size);
        panel.meter.setBounds (c.meterBounds);

        EXPECT_EQ (panel.thumb.getBounds(), c.expected) << "flags " << c.flags << " size " << c.size;
        EXPECT_EQ (panel.thumb.isVertical(), c.orientation == Meter::vertical);

        if (c.expected.isEmpty())
        {
            EXPECT_TRUE (panel.thumb.getThumbShape().isEmpty());
        }
    }
}

TEST (MeterThumb, ShapeRidesTheValueWithItsTipAtTheMeter)
{
    Panel panel;
    panel.meter.setBounds (50, 20, 12, 100); // thumb 20 x 100 left of it, s = 8
    const auto s = 8.0f;

    panel.thumb.setValue (1.0);
    auto box = panel.thumb.getThumbShape().getBounds();
    EXPECT_NEAR (box.getY(), 1.0f, 0.01f);           // top of the track, 1 px margin
    EXPECT_NEAR (box.getX(), 1.0f, 0.01f);
    EXPECT_NEAR (box.getRight(), 1.0f + 1.5f * s, 0.01f);

    panel.thumb.setValue (0.0);
    box = panel.thumb.getThumbShape().getBounds();
    EXPECT_NEAR (box.getBottom(), 99.0f, 0.01f);

    // Mirrored on the right side, tip pointing left.
    panel.thumb.setPlacementFlags (MeterThumb::rightOfMeter);
    panel.meter.setBounds (51, 20, 12, 100);
    box = panel.thumb.getThumbShape().getBounds();
    EXPECT_NEAR (box.getRight(), (float) panel.thumb.getWidth() - 1.0f, 0.01f);

    // Clicks on the meter's bars reach the thumb; the meter takes none itself.
    const auto onBars = panel.thumb.getLocalPoint (&panel.meter, juce::Point<int> (6, 50));
    EXPECT_TRUE (panel.thumb.hitTest (onBars.x, onBars.y));
    EXPECT_EQ (panel.parent.getComponentAt (56, 70), &panel.thumb);
}

TEST (MeterThumb, FollowsItsMeterAndSurvivesIt)
{
    Panel panel;
    panel.meter.setBounds (50, 20, 12, 100);

    panel.meter.setVisible (false);
    EXPECT_FALSE (panel.thumb.isVisible());
    panel.meter.setVisible (true);
    EXPECT_TRUE (panel.thumb.isVisible());

    panel.meter.setTopLeftPosition (70, 30);
    EXPECT_EQ (panel.thumb.getPosition(), juce::Point<int> (62, 30));

    // Without its meter it neither paints, places itself nor takes clicks.
    MeterThumb lonely;
    lonely.setSize (20, 100);
    EXPECT_FALSE (lonely.hitTest (10, 50));
    EXPECT_TRUE (lonely.getThumbShape().isEmpty());
    lonely.setThumbSize (6);
    lonely.createComponentSnapshot (lonely.getLocalBounds());

    auto meter = std::make_unique<Meter>();
    lonely.setMeter (meter.get());
    meter.reset();
    EXPECT_EQ (lonely.getMeter(), nullptr);
    EXPECT_FALSE (lonely.hitTest (10, 50));
}

TEST (MeterThumb, DragMovesItsValueAlongTheMeter)
{
    Panel panel;
    panel.meter.setBounds (50, 20, 12, 100);
    panel.thumb.setValue (0.0);

    MouseDriver mouse (panel.thumb);
    mouse.down ({ 10.0f, 90.0f });
    mouse.drag ({ 10.0f, 40.0f });
    mouse.up();

    // The drag covers the range over the thumb's travel, about the meter's length.
    EXPECT_GT (panel.thumb.getValue(), 0.4);
    EXPECT_LT (panel.thumb.getValue(), 0.6);
}

// A value popup sits by what it describes and inside the window: beside the thumb wherever
// on the meter it is, and as a component of the window, never a window of its own (which
// a display without a compositor paints as an opaque box over the neighbours).
TEST (MeterThumb, ValuePopupSitsByTheThumbInsideTheWindow)
{
    Panel panel;
    panel.meter.setBounds (50, 20, 12, 260);

    const auto gapBetween = [] (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        return std::max ({ 0, b.getY() - a.getBottom(), a.getY() - b.getBottom(), b.getX() - a.getRight(), a.getX() - b.getRight() });
    };

    for (const auto value : { 0.05, 0.5, 0.95 })
    {
        panel.thumb.setValue (value);
        const auto shape = panel.thumb.getThumbShape().getBounds();
        const auto thumb = panel.parent.getLocalArea (&panel.thumb, shape.toNearestInt());

        MouseDriver mouse (panel.thumb);
        mouse.down (shape.getCentre());
        auto* popup = panel.thumb.getCurrentPopupDisplay();
        ASSERT_NE (popup, nullptr) << value;
        EXPECT_EQ (popup->getParentComponent(), &panel.parent) << value;
        EXPECT_FALSE (popup->isOnDesktop());
        EXPECT_TRUE (panel.parent.getLocalBounds().contains (popup->getBounds())) << value << ": popup " << popup->getBounds().toString();
        EXPECT_LE (gapBetween (popup->getBounds(), thumb), 30) << value << ": popup " << popup->getBounds().toString()
                                                               << ", thumb " << thumb.toString();
        mouse.up();
    }

    // A plain slider's popup too lives in the window.
    Slider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setBounds (150, 150, 40, 40);
    panel.parent.addAndMakeVisible (knob);
    showValuePopup (knob, true);
    MouseDriver mouse (knob);
    mouse.down ({ 20.0f, 20.0f });
    ASSERT_NE (knob.getCurrentPopupDisplay(), nullptr);
    EXPECT_EQ (knob.getCurrentPopupDisplay()->getParentComponent(), &panel.parent);
    EXPECT_LE (gapBetween (knob.getCurrentPopupDisplay()->getBounds(), knob.getBounds()), 30);
    mouse.up();
}
