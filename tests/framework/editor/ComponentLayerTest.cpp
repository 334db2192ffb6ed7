// The software picture of an editor's components: only what was repainted is painted
// and handed over, and what is handed over is what the components paint.

#include <framework/editor/ComponentLayer.h>
#include <framework/juceinternals/RepaintRouting.h>

#include <gtest/gtest.h>

using Velmaren::ComponentLayer;

namespace
{
    struct Filled : juce::Component
    {
        explicit Filled (juce::Colour c) : colour (c) {}
        void paint (juce::Graphics& g) override  { g.fillAll (colour); ++paints; }

        juce::Colour colour;
        int paints = 0;
    };

    struct Owner : juce::Component
    {
        Owner()
        {
            setSize (40, 30);
            setVisible (true);
            addAndMakeVisible (child);
            child.setBounds (10, 5, 8, 6);
            layer = new ComponentLayer (*this);
            Velmaren::JuceInternals::routeRepaintsTo (*this, layer);
        }

        void paint (juce::Graphics& g) override  { g.fillAll (juce::Colours::black); }

        Filled child { juce::Colours::red };
        ComponentLayer* layer = nullptr;
    };

    // Covered by a child that takes 3 ms a band: at 4 pixels a unit the picture is four
    // bands of 32 rows, and a call, with its budget of 4 ms, paints one or two.
    struct SlowlyPainted : Owner
    {
        struct Slow : juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                g.fillAll (juce::Colours::green);
                juce::Thread::sleep (3);
            }
        };

        SlowlyPainted()
        {
            addAndMakeVisible (slow);
            slow.setBounds (getLocalBounds());
        }

        static constexpr double scale = 4.0;
        Slow slow;
    };

    juce::Rectangle<int> coveredArea (const ComponentLayer::Changes& changes)
    {
        juce::RectangleList<int> area;

        for (const auto& piece : changes.pieces)
            area.add (piece.area);

        return area.getBounds();
    }

    juce::Colour pixelOf (const ComponentLayer::Piece& piece, int x, int y)
    {
        // Opaque colours here, so premultiplied is plain ARGB.
        return juce::Colour (piece.pixels[(size_t) (y - piece.area.getY()) * (size_t) piece.area.getWidth()
                                          + (size_t) (x - piece.area.getX())]);
    }
}

TEST (ComponentLayer, PaintsAndHandsOverOnlyWhatWasRepainted)
{
    Owner owner;

    ASSERT_TRUE (owner.layer->paintChanges (1.0));
    auto first = owner.layer->takeChanges();
    EXPECT_TRUE (first.resized);
    EXPECT_EQ (coveredArea (first), juce::Rectangle<int> (40, 30));

    EXPECT_FALSE (owner.layer->paintChanges (1.0)) << "nothing repainted, nothing painted";
    EXPECT_TRUE (owner.layer->takeChanges().pieces.empty());

    const auto paintsBefore = owner.child.paints;
    owner.child.colour = juce::Colours::blue;
    owner.child.repaint();

    ASSERT_TRUE (owner.layer->paintChanges (1.0));
    const auto changes = owner.layer->takeChanges();
    EXPECT_FALSE (changes.resized);
    EXPECT_EQ (coveredArea (changes), juce::Rectangle<int> (10, 5, 8, 6));
    EXPECT_EQ (owner.child.paints, paintsBefore + 1);
    ASSERT_EQ (changes.pieces.size(), 1u);
    EXPECT_EQ (pixelOf (changes.pieces.front(), 12, 7), juce::Colours::blue);
}

TEST (ComponentLayer, NewScaleSizeOrLostCopyHandsOverTheWholePicture)
{
    Owner owner;
    owner.layer->paintChanges (1.0);
    owner.layer->takeChanges();

    owner.layer->paintChanges (2.0);
    auto scaled = owner.layer->takeChanges();
    EXPECT_TRUE (scaled.resized);
    EXPECT_EQ (scaled.width, 80);
    EXPECT_EQ (scaled.height, 60);
    EXPECT_EQ (coveredArea (scaled), juce::Rectangle<int> (80, 60));
    // The child's area at twice the size.
    ASSERT_FALSE (scaled.pieces.empty());
    EXPECT_EQ (pixelOf (scaled.pieces.front(), 21, 11), juce::Colours::red);
    EXPECT_EQ (pixelOf (scaled.pieces.front(), 19, 11), juce::Colours::black);

    owner.layer->requestWholePicture();
    EXPECT_TRUE (owner.layer->paintChanges (2.0));
    EXPECT_EQ (coveredArea (owner.layer->takeChanges()), juce::Rectangle<int> (80, 60));

    // Pieces painted before a new size and never taken are stale: only the new picture comes.
    owner.child.repaint();
    owner.layer->paintChanges (2.0);
    owner.setSize (20, 10);
    owner.layer->paintChanges (2.0);
    const auto resized = owner.layer->takeChanges();
    EXPECT_TRUE (resized.resized);
    EXPECT_EQ (coveredArea (resized), juce::Rectangle<int> (40, 20));
}

TEST (ComponentLayer, ALargeChangeIsPaintedOverSeveralCallsAndHandedOverWhole)
{
    SlowlyPainted owner;
    const auto scale = SlowlyPainted::scale;
    ASSERT_EQ ((owner.getHeight() * (int) scale + ComponentLayer::bandRows - 1) / ComponentLayer::bandRows, 4);
    EXPECT_FALSE (owner.layer->paintChanges (scale)) << "handed over half painted";
    EXPECT_TRUE (owner.layer->takeChanges().pieces.empty());

    // A slow machine may need a call a band.
    auto calls = 1;

    while (! owner.layer->paintChanges (scale) && calls < 4)
        ++calls;

    const auto whole = owner.layer->takeChanges();
    EXPECT_TRUE (whole.resized);
    EXPECT_EQ (coveredArea (whole), juce::Rectangle<int> (160, 120));

    // Repaints that keep coming faster than they are painted still reach the screen.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto handedOver = false;

    for (int call = 0; call < 100 && ! handedOver; ++call)
    {
        owner.slow.repaint();
        handedOver = owner.layer->paintChanges (scale);
    }

    EXPECT_TRUE (handedOver);
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, ComponentLayer::longestHoldMs - 1.0);
}

TEST (ComponentLayer, AnAreaLeftUnpaintedIsPaintedWhateverRepaintsKeepComing)
{
    SlowlyPainted owner;

    // The whole picture repainted before every call, faster than it is painted (as
    // automation that keeps repainting the top of a window from the moment it opens).
    const juce::Rectangle<int> whole (160, 120);
    juce::RectangleList<int> shown;
    auto calls = 0;

    for (; calls < 200 && ! shown.containsRectangle (whole); ++calls)
    {
        owner.slow.repaint();
        owner.layer->paintChanges (SlowlyPainted::scale);

        for (const auto& piece : owner.layer->takeChanges().pieces)
            shown.add (piece.area);
    }

    juce::RectangleList<int> unshown (whole);
    unshown.subtract (shown);
    EXPECT_TRUE (unshown.isEmpty()) << "after " << calls << " calls, unpainted: " << unshown.getBounds().toString();
}
