// The routing strip on its own: its layout, what each kind of drop does to the order and
// to `routing`, how it follows `routing`, the listen buttons and the drawing of a listen
// point. Drags themselves need a real pointer: see the host's editor tests.

#include "LiveEditorTestSupport.h"

#include <DispatchUntil.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace livetest;

namespace
{
using Positions = std::array<int, RouteView::numTiles>;

struct ClickLog : juce::Button::Listener
{
    void buttonClicked (juce::Button* button) override { clicks.push_back (button); }
    std::vector<juce::Button*> clicks;
};

Positions tableEntry (int index)
{
    const auto& entry = RoutingTable::get().positionsAt (index);
    return { entry[0], entry[1], entry[2], entry[3], entry[4], entry[5] };
}

float indexOf (const Positions& positions)
{
    return RoutingTable::get().indexOf (juce::Array<int> (positions.data(), (int) positions.size()));
}

class RouteViewTest : public testing::Test
{
protected:
    RouteViewTest()
    {
        view.setLookAndFeel (&lookAndFeel);
        view.setSize (796, 100);
        view.setVisible (true);
    }

    ~RouteViewTest() override { view.setLookAndFeel (nullptr); }

    Positions positions() const
    {
        Positions p {};

        for (size_t i = 0; i < p.size(); ++i)
            p[i] = view.items[i].position;

        return p;
    }

    void expectTilesOnTheirSlots()
    {
        for (auto& item : view.items)
            EXPECT_EQ (item.getBounds(), view.getContainer (item.position).getBounds()) << item.getName();
    }

    juce::DragAndDropTarget::SourceDetails dragOf (juce::Component& source)
    {
        return { juce::String(), &source, {} };
    }

    std::vector<HostLog::Event> routingEdits()
    {
        const auto index = parameterOf (processor, KROLVProcessor::ParameterIDs::routing).getParameterIndex();
        std::vector<HostLog::Event> edits;

        for (const auto& e : log.events())
            if (e.index == index)
                edits.push_back (e);

        return edits;
    }

    KROLVProcessor processor;
    Velmaren::ToviLookAndFeel lookAndFeel;
    ClickLog editor;
    juce::Component hoverListener;
    RouteView view { processor.parameters, editor, hoverListener };
    HostLog log { processor };
};
} // namespace

TEST_F (RouteViewTest, LaysOutTheStripAtTheEditorsSizeWithTheDefaultOrder)
{
    for (int gap = 0; gap < RouteView::numGaps; ++gap)
        EXPECT_EQ (view.getDivider (gap).getBounds(), juce::Rectangle<int> (64 + 108 * gap, 42, 20, 22)) << gap;

    for (int slot = 0; slot < RouteView::numTiles; ++slot)
    {
        EXPECT_EQ (view.getContainer (slot).getBounds(), juce::Rectangle<int> (84 + 108 * slot, 42, 88, 22)) << slot;
        EXPECT_EQ (view.listenButtons[(size_t) slot].getBounds(), juce::Rectangle<int> (65 + 108 * slot, 73, 18, 18)) << slot;
    }

    EXPECT_EQ (view.clearButton.getBounds(), juce::Rectangle<int> (742, 68, 50, 28));

    // Index 152, the default: FILTERS first, then GATE, DE-ESSER, COMP, EQ, CHORUS.
    EXPECT_EQ (positions(), (Positions { 1, 2, 3, 4, 0, 5 }));
    EXPECT_EQ (view.items[4].getName(), "FILTERS");
    expectTilesOnTheirSlots();
}

TEST_F (RouteViewTest, EachDropGivesTheTableIndexOfTheNewOrderInOneGesture)
{
    enum Target { tile, slot, gap };

    struct Case
    {
        const char* what;
        int start;          // routing index before the drop
        int dragged;        // block of the dragged tile
        Target target;
        int index;          // block of the target tile, slot or gap
        Positions expected;
        bool commits;       // the editor hears of it
    };

    // From index 0 the chain is G, DS, C, EQ, F, CH: block b sits in slot b.
    const Case cases[] {
        { "a tile dropped on another swaps with it", 0, 0, tile, 1, { 1, 0, 2, 3, 4, 5 }, true },
        { "a tile dropped on itself moves nothing", 152, 4, tile, 4, { 1, 2, 3, 4, 0, 5 }, true },
        { "the last tile before the second", 0, 5, gap, 1, { 0, 2, 3, 4, 5, 1 }, true },
        { "the last tile to the front", 0, 5, gap, 0, { 1, 2, 3, 4, 5, 0 }, true },
        { "the first tile to the end", 0, 0, gap, 6, { 5, 0, 1, 2, 3, 4 }, true },
        { "a tile to the gap just before it", 0, 2, gap, 2, { 0, 1, 2, 3, 4, 5 }, false },
        { "a tile to the gap just after it", 0, 2, gap, 3, { 0, 1, 2, 3, 4, 5 }, true },
        { "a tile on a slot swaps with the tile there", 0, 0, slot, 3, { 3, 1, 2, 0, 4, 5 }, true },
    };

    for (const auto& c : cases)
    {
        setPlain (processor, KROLVProcessor::ParameterIDs::routing, (float) c.start);
        ASSERT_EQ (positions(), tableEntry (c.start)) << c.what;
        log.clear();
        editor.clicks.clear();

        const auto drag = dragOf (view.items[(size_t) c.dragged]);

        switch (c.target)
        {
            case tile: view.items[(size_t) c.index].itemDropped (drag); break;
            case slot: view.getContainer (c.index).itemDropped (drag); break;
            case gap:  view.getDivider (c.index).itemDropped (drag); break;
        }

        EXPECT_EQ (positions(), c.expected) << c.what;
        const auto index = indexOf (c.expected);
        EXPECT_EQ (plain (processor, KROLVProcessor::ParameterIDs::routing), index) << c.what;

        // A new order is written once, inside one gesture; an unchanged one not at all.
        const auto routingIndex = parameterOf (processor, KROLVProcessor::ParameterIDs::routing).getParameterIndex();
        const auto normalised = parameterOf (processor, KROLVProcessor::ParameterIDs::routing).convertTo0to1 (index);
        const auto expectedEdits = index == (float) c.start
                                     ? std::vector<HostLog::Event> {}
                                     : std::vector<HostLog::Event> { { HostLog::begin, routingIndex, 0.0f },
                                                                     { HostLog::change, routingIndex, normalised },
                                                                     { HostLog::end, routingIndex, 0.0f } };
        EXPECT_EQ (routingEdits(), expectedEdits) << c.what;
        EXPECT_EQ (editor.clicks, c.commits ? std::vector<juce::Button*> { nullptr } : std::vector<juce::Button*> {}) << c.what;
        expectTilesOnTheirSlots();
    }
}

TEST_F (RouteViewTest, DropsThatCannotBeAnOrderWriteNothing)
{
    // A drag from anywhere else is no drop of ours.
    juce::Component stranger;
    view.items[2].itemDropped (dragOf (stranger));
    view.getDivider (0).itemDropped (dragOf (stranger));
    view.getContainer (0).itemDropped (dragOf (stranger));
    EXPECT_EQ (positions(), tableEntry (152));

    // Tiles that stand for no order of the table go back to where `routing` has them.
    view.items[1].position = view.items[0].position;
    view.items[3].itemDropped (dragOf (view.items[3]));

    EXPECT_EQ (positions(), tableEntry (152));
    EXPECT_EQ (plain (processor, KROLVProcessor::ParameterIDs::routing), 152.0f);
    EXPECT_TRUE (routingEdits().empty());
    EXPECT_TRUE (editor.clicks.empty());
    expectTilesOnTheirSlots();
}

TEST_F (RouteViewTest, TilesFollowRoutingFromAnyThread)
{
    // On the message thread (a preset, the view's host on its GUI thread): at once.
    setPlain (processor, KROLVProcessor::ParameterIDs::routing, 0.0f);
    EXPECT_EQ (positions(), tableEntry (0));

    // From the host's automation thread: once the message loop runs, with the latest value.
    std::thread automation ([this]
                            {
                                for (float index : { 600.0f, 240.0f, 719.0f })
                                    setPlain (processor, KROLVProcessor::ParameterIDs::routing, index);
                            });
    automation.join();

    EXPECT_EQ (positions(), tableEntry (0));
    EXPECT_TRUE (dispatchUntil ([this] { return positions() == tableEntry (719); }));
    expectTilesOnTheirSlots();

    // A drop after the change works on the new order: the tiles in slots 0 and 1 swap.
    view.items[1].itemDropped (dragOf (view.items[2]));
    EXPECT_EQ (positions(), (Positions { 5, 1, 0, 2, 3, 4 }));
}

TEST_F (RouteViewTest, TheClearButtonTurnsRedWhileAnySoloOrListenIsOn)
{
    view.setSoloActive (true);
    EXPECT_EQ (view.clearButton.findColour (Velmaren::Button::backgroundOffColourId), Velmaren::Palette::softRed);

    view.setSoloActive (false);
    EXPECT_EQ (view.clearButton.findColour (Velmaren::Button::backgroundOffColourId),
               lookAndFeel.getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground));
}

TEST_F (RouteViewTest, AListenPointTurnsTheArrowsGreenAndOutlinesTheBlocksBeforeIt)
{
    const auto arrowPixel = [this] (const juce::Image& image)
    {
        const auto gap = view.getDivider (3).getBounds();
        return image.getPixelAt (gap.getX() + 9, gap.getY() + 11);
    };

    // The left edge of a tile's outline, halfway down.
    const auto outlinePixel = [this] (const juce::Image& image, int slot)
    {
        const auto tile = view.getContainer (slot).getBounds();
        return image.getPixelAt (tile.getX() + 2, tile.getY() + 11);
    };

    auto image = view.createComponentSnapshot (view.getLocalBounds());
    EXPECT_EQ (view.getActiveListenIndex(), -1);
    EXPECT_EQ (arrowPixel (image), lookAndFeel.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText).darker (0.6f));
    EXPECT_NE (outlinePixel (image, 0), Velmaren::Palette::green);

    // Two on at once (only the host can do that): the later one counts.
    view.listenButtons[3].setToggleState (true, juce::dontSendNotification);
    view.listenButtons[5].setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (view.getActiveListenIndex(), 5);

    image = view.createComponentSnapshot (view.getLocalBounds());
    EXPECT_EQ (arrowPixel (image), Velmaren::Palette::green);

    for (int slot = 0; slot < RouteView::numTiles; ++slot)
        EXPECT_EQ (outlinePixel (image, slot) == Velmaren::Palette::green, slot < 5) << slot;
}

TEST_F (RouteViewTest, TheSendsAreDrawnWhereTheyAreTaken)
{
    // Boxes 60 x 14 over the input (x 44) and the output (x 692), rows from y 8 and 22;
    // a connector runs down the column's middle below row 2.
    enum Box { leftTop, leftMiddle, rightTop, rightMiddle };
    const juce::Point<int> boxEdge[] { { 44, 15 }, { 44, 29 }, { 692, 15 }, { 692, 29 } };
    const juce::Point<int> leftConnector { 74, 40 }, rightConnector { 722, 40 };

    struct Case
    {
        bool delayPre, reverbPre;
        std::set<Box> boxes;
        bool left, right;
    };

    const Case cases[] {
        { true, true, { leftTop, leftMiddle }, true, false },
        { false, true, { rightMiddle, leftMiddle }, true, true },
        { true, false, { leftMiddle, rightMiddle }, true, true },
        { false, false, { rightTop, rightMiddle }, false, true },
    };

    const auto text = lookAndFeel.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText);

    for (const auto& c : cases)
    {
        setPlain (processor, KROLVProcessor::ParameterIDs::delayPre, c.delayPre ? 1.0f : 0.0f);
        setPlain (processor, KROLVProcessor::ParameterIDs::reverbPre, c.reverbPre ? 1.0f : 0.0f);
        const auto image = view.createComponentSnapshot (view.getLocalBounds());
        const auto what = testing::Message() << "delay pre " << c.delayPre << ", reverb pre " << c.reverbPre;

        for (const auto box : { leftTop, leftMiddle, rightTop, rightMiddle })
            EXPECT_EQ (image.getPixelAt (boxEdge[box].x, boxEdge[box].y) == text, c.boxes.count (box) == 1) << what << ", box " << box;

        EXPECT_EQ (image.getPixelAt (leftConnector.x, leftConnector.y) == text, c.left) << what;
        EXPECT_EQ (image.getPixelAt (rightConnector.x, rightConnector.y) == text, c.right) << what;
    }
}

// The listen buttons are bound by the editor; at most one listen point is on, whether
// the user or the host switches one on.
TEST (RouteViewListen, ListenButtonsAreARadioGroup)
{
    ScopedTemporaryHome home;
    KROLVProcessor processor;
    EditorUnderTest window (processor);
    auto& listen = window.route().listenButtons;

    const auto listenParameter = [&] (int number) { return plain (processor, KROLVProcessor::ParameterIDs::routingListen (number)); };
    const auto press = [] (juce::Button& button)
    {
        MouseDriver mouse (button);
        mouse.click (button.getLocalBounds().getCentre().toFloat());
    };

    press (listen[4]);
    EXPECT_EQ (listenParameter (5), 1.0f);
    EXPECT_EQ (window.route().getActiveListenIndex(), 4);

    press (listen[2]);
    EXPECT_EQ (listenParameter (3), 1.0f);
    EXPECT_EQ (listenParameter (5), 0.0f);
    EXPECT_FALSE (listen[4].getToggleState());
    EXPECT_EQ (window.route().getActiveListenIndex(), 2);

    setPlain (processor, KROLVProcessor::ParameterIDs::routingListen (2), 1.0f);
    ASSERT_TRUE (dispatchUntil ([&] { return listen[1].getToggleState(); }));
    EXPECT_EQ (listenParameter (3), 0.0f);
    EXPECT_EQ (window.route().getActiveListenIndex(), 1);

    press (listen[1]);
    EXPECT_EQ (listenParameter (2), 0.0f);
    EXPECT_EQ (window.route().getActiveListenIndex(), -1);

    for (int number = 1; number <= RouteView::numTiles; ++number)
        EXPECT_EQ (listenParameter (number), 0.0f) << number;
}
