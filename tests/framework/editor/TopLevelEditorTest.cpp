/*
 * Checks the top-level editor that puts a 40-pixel header above 400 x 200 test content. The tests
 * cover the size it opens at from the stored scale, its scaling steps, the header layout, the
 * settings menu, theme choice and the momentary bypass button. OpenEditor opens the editor on a
 * fresh TestProcessor, PeerMouse drives it with mouse events, and HostLog records the gestures the
 * host sees. The scale is kept in the state's plugin_size property, and the theme in plugin_theme.
 * Two tests run the host's save and restore on another thread alongside the message thread's work
 * on the editor.
 */
#include "EditorTestSupport.h"

#include <framework/editor/BuildInfo.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace editortest
{
namespace
{

using Velmaren::TopLevelEditor;

// The test content is 400 x 200: the window is 400 x 240 at scale 1.
constexpr int baseWidth = 400, baseHeight = 240;

juce::Rectangle<int> screenArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

// The largest window at the fixed aspect within the screen, less the header's 40.
juce::Rectangle<int> fitToScreenSize()
{
    const auto area = screenArea();
    // The height is the smaller of the screen's usable height less the header and the height that
    // the full width allows at 400:240. Worked: a 1920 x 1040 area gives min (1000, 1152) = 1000,
    // and the width is round (1000 × 400 / 240) = 1667.
    const auto height = std::min ((double) area.getHeight() - 40.0, area.getWidth() * (double) baseHeight / baseWidth);
    return { (int) std::lround (height * baseWidth / baseHeight), (int) std::lround (height) };
}

// Searches direct children only, returning the first whose name matches, or nullptr if none does.
juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;

    return nullptr;
}

// The scale as the editor stored it in the processor's state.
double storedSize (TestProcessor& processor)
{
    return processor.parameters.state.getProperty ("plugin_size");
}

struct MenuEntry
{
    juce::String text;
    bool enabled, ticked, isSubMenu, isSeparator;
};

// MenuItemIterator is built without searching recursively, so this lists top-level items only.
// Submenus appear as single entries with isSubMenu set.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
    {
        const auto& item = i.getItem();
        entries.push_back ({ item.text, item.isEnabled, item.isTicked, item.subMenu != nullptr, item.isSeparator });
    }

    return entries;
}

// Returns the items of the first item with this text that has a submenu. The result is empty when
// none is found.
std::vector<MenuEntry> subMenuEntries (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
        if (i.getItem().text == name && i.getItem().subMenu != nullptr)
            return entriesOf (*i.getItem().subMenu);

    return {};
}

// Each test gets a processor of its own, so stored scale and theme start fresh.
class TopLevel : public testing::Test
{
protected:
    TestProcessor processor;
};

TEST_F (TopLevel, NewInstanceOpensAtTheContentSizeWithTheHeader)
{
    OpenEditor open (processor);

    EXPECT_EQ (open.editor.getWidth(), baseWidth);
    EXPECT_EQ (open.editor.getHeight(), baseHeight);
    EXPECT_EQ (open.content->getBoundsInParent(), juce::Rectangle<int> (0, 40, 400, 200));
    EXPECT_FALSE (open.editor.isScaledFromBase());
    EXPECT_EQ (storedSize (processor), 1.0);

    // The Size submenu has five items. Its last, Reset, is disabled at scale 1.
    const auto size = subMenuEntries (open.editor.createSettingsMenu(), "Size");
    ASSERT_EQ (size.size(), 5u);
    EXPECT_EQ (size[4].text, "Reset");
    EXPECT_FALSE (size[4].enabled);
}

TEST_F (TopLevel, OpensAtTheStoredScaleWhereAWindowCanTakeIt)
{
    const auto fit = fitToScreenSize();
    // Each case gives the stored value, the window it must open at, and the scale stored once it
    // has opened.
    const struct { juce::var stored; int width, height; double restored; } cases[] = {
        { 0.0, 400, 240, 1.0 },
        { 1.5, 600, 360, 1.5 },
        { 0.5, 200, 120, 0.5 },
        { 0.1, 200, 120, 0.5 },  // below half: the constrainer raises it
        { 209.0 / 400.0, 209, 125, 209.0 / 400.0 },  // a window's own scale, which comes back a hair under 209
        { 30.0, fit.getWidth(), fit.getHeight(), fit.getWidth() / 400.0 },
        { 33.0, 400, 240, 1.0 },
        { std::nan (""), 400, 240, 1.0 },
        { HUGE_VAL, 400, 240, 1.0 },
        { -2.0, 400, 240, 1.0 },
        { 1.0e30, 400, 240, 1.0 },
        { "rubbish", 400, 240, 1.0 },
    };

    for (const auto& c : cases)
    {
        // The stored value is set before each editor opens, since it is read at opening.
        processor.parameters.state.setProperty ("plugin_size", c.stored, nullptr);
        OpenEditor open (processor);

        EXPECT_EQ (open.editor.getWidth(), c.width) << c.stored.toString();
        EXPECT_EQ (open.editor.getHeight(), c.height) << c.stored.toString();
        EXPECT_DOUBLE_EQ (storedSize (processor), c.restored) << c.stored.toString();
    }
}

TEST_F (TopLevel, HeaderScalesWithTheWindow)
{
    // Worked at scale 1: the bar is 40, so the icon is 0.6 × 40 = 24, less 2 a side gives 20.
    // Settings sits at 400 − 12 − 24 + 2 = 366 and y (40 − 24) / 2 + 2 = 10. Bypass sits at 376 −
    // 8 − 24 − 12 + 2 = 334. At 1.5 every unit grows by half.
    const struct { double scale; juce::Rectangle<int> settings, bypass; int contentTop; } cases[] = {
        // Icon size 0.6 of the bar, margin 12 and gap 8 units; buttons inset by 2 pixels.
        { 1.0, { 366, 10, 20, 20 }, { 334, 10, 20, 20 }, 40 },
        { 1.5, { 548, 14, 32, 32 }, { 500, 14, 32, 32 }, 60 },
        { 0.5, { 184, 6, 8, 8 }, { 168, 6, 8, 8 }, 20 },
    };

    for (const auto& c : cases)
    {
        processor.parameters.state.setProperty ("plugin_size", c.scale, nullptr);
        OpenEditor open (processor);

        EXPECT_EQ (childNamed (open.editor, "Settings")->getBounds(), c.settings) << c.scale;
        EXPECT_EQ (childNamed (open.editor, "Momentary Bypass")->getBounds(), c.bypass) << c.scale;
        EXPECT_EQ (open.content->getBoundsInParent().getY(), c.contentTop) << c.scale;
        // The content always fills from under the header to the window's bottom.
        EXPECT_EQ (open.content->getBoundsInParent().getBottom(), open.editor.getHeight()) << c.scale;
    }
}

TEST_F (TopLevel, SizeStepsKeepTheAspectAndStoreTheScaleAskedFor)
{
    OpenEditor open (processor);
    auto& editor = open.editor;
    const auto fit = fitToScreenSize();

    const struct
    {
        float factor;
        int width, height;
        double stored;
        bool canGrow, canShrink, isScaled;
    } steps[] = {
        { 1.25f, 500, 300, 1.25, true, true, true },
        { 1.25f, 600, 360, 1.5, true, true, true },
        { 0.0f, 400, 240, 1.0, true, true, false },
        { 0.75f, 300, 180, 0.75, true, true, true },
        { 0.75f, 200, 120, 0.5, true, false, true },   // half size: no smaller
        { 0.75f, 200, 120, 0.25, true, false, true },  // asked for less, kept at half
        { -1.0f, fit.getWidth(), fit.getHeight(), fit.getWidth() / 400.0, false, true, true },
        { 1.25f, fit.getWidth(), fit.getHeight(), fit.getWidth() / 400.0 + 0.25, false, true, true },
        { 0.0f, 400, 240, 1.0, true, true, false },
    };

    // The expected numbers show that 1.25 adds 0.25 to the stored scale and 0.75 takes 0.25 off,
    // rather than multiplying: 1.25 then 1.5, not 1.5625. Also 0 resets to 1 and −1 fits the
    // screen. The stored scale keeps what was asked even when the window is held at half size or
    // at the screen's fit.
    for (const auto& step : steps)
    {
        editor.scaleBy (step.factor);

        EXPECT_EQ (editor.getWidth(), step.width) << step.factor << " to " << step.stored;
        EXPECT_EQ (editor.getHeight(), step.height) << step.factor << " to " << step.stored;
        EXPECT_NEAR (storedSize (processor), step.stored, 1.0e-6) << step.factor;
        EXPECT_EQ (editor.canGrowLarger(), step.canGrow) << step.factor << " to " << step.stored;
        EXPECT_EQ (editor.canShrinkSmaller(), step.canShrink) << step.factor << " to " << step.stored;
        EXPECT_EQ (editor.isScaledFromBase(), step.isScaled) << step.factor << " to " << step.stored;
    }
}

TEST_F (TopLevel, SettingsMenuOffersWhatTheEditorCanDo)
{
    // Fixed build info, whose version and build time show up reformatted in the menu and the
    // copied text.
    Velmaren::BuildInfo::set ("1.0.0", "Dec  3 2026", "09:05:00");
    OpenEditor open (processor);
    // At half size, Smaller must be disabled.
    open.editor.scaleBy (0.5f);

    const auto menu = open.editor.createSettingsMenu();
    const auto main = entriesOf (menu);

    ASSERT_EQ (main.size(), 8u);
    EXPECT_TRUE (main[0].isSubMenu && main[0].text == "Theme");
    EXPECT_TRUE (main[1].isSubMenu && main[1].text == "Size");
    EXPECT_TRUE (main[2].isSeparator);
    EXPECT_EQ (main[3].text, "Documentation");
    EXPECT_TRUE (main[4].isSeparator);
    EXPECT_EQ (main[5].text, "Version v1.0.0");
    EXPECT_FALSE (main[5].enabled);
    // The build line drops the seconds and the leading zeros of the day and hour.
    EXPECT_EQ (main[6].text, "Built 3 Dec 2026 9:05");
    EXPECT_FALSE (main[6].enabled);
    EXPECT_EQ (main[7].text, "Copy To Clipboard");

    const auto themes = subMenuEntries (menu, "Theme");
    ASSERT_EQ (themes.size(), 2u);
    EXPECT_TRUE (themes[0].text == "Modern" && themes[0].ticked);
    EXPECT_TRUE (themes[1].text == "Vintage" && ! themes[1].ticked);

    const auto size = subMenuEntries (menu, "Size");
    EXPECT_FALSE (size[0].enabled) << "Smaller at half size";
    EXPECT_TRUE (size[1].enabled && size[3].enabled && size[4].enabled);

    // Copy puts the version and build lines together, joined by " - ".
    open.editor.handleSettingsResult (TopLevelEditor::copyId);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "Version v1.0.0 - 3 Dec 2026 9:05");
}

TEST_F (TopLevel, ChosenThemeIsAppliedAndStoredEvenWhenCurrent)
{
    OpenEditor open (processor);
    const auto vintage = TopLevelEditor::firstThemeId + 1;

    // Picking the current theme again still applies and stores it. The id beyond the two themes is
    // also expected to leave Vintage.
    for (int result : { vintage, vintage, TopLevelEditor::firstThemeId + 7 })
    {
        // A stale value before each pick shows that the pick itself wrote the theme.
        processor.parameters.state.setProperty ("plugin_theme", "stale", nullptr);
        open.editor.handleSettingsResult (result);

        EXPECT_EQ (processor.lookAndFeel->getTheme(), "Vintage") << result;
        EXPECT_EQ (processor.parameters.state.getProperty ("plugin_theme").toString(), "Vintage") << result;
    }
}

TEST_F (TopLevel, SettingsButtonOpensAndClosesTheMenu)
{
    OpenEditor open (processor);
    const auto children = open.editor.getNumChildComponents();

    // The first menu of a process can take longer to come than later ones.
    open.editor.displaySettings();
    // The menu is opened inside the editor, so it shows up as one more child.
    dispatchUntil ([&] { return open.editor.getNumChildComponents() != children; }, 2000);
    EXPECT_EQ (open.editor.getNumChildComponents(), children + 1) << "the menu lives inside the window";

    // A second press of settings closes the open menu.
    open.editor.displaySettings();
    dispatchUntil ([&] { return open.editor.getNumChildComponents() == children; }, 2000);
    EXPECT_EQ (open.editor.getNumChildComponents(), children);
}

TEST_F (TopLevel, MenuResultAfterTheEditorClosedTouchesNothing)
{
    {
        // The editor is destroyed while its menu is still open.
        OpenEditor open (processor);
        open.editor.displaySettings();
        pumpMessages (100);
    }

    pumpMessages (100);  // the dismissed menu's result arrives now
    // The result arriving late must leave the stored scale unchanged.
    EXPECT_EQ (storedSize (processor), 1.0);
}

TEST_F (TopLevel, MomentaryBypassIsOnWhilePressedAndGreysTheContent)
{
    OpenEditor open (processor);
    PeerMouse mouse (open.editor);
    auto* button = childNamed (open.editor, "Momentary Bypass");
    const auto at = button->getBounds().getCentre().toFloat();
    // The bypass is the processor's last parameter.
    auto& bypass = *processor.getParameters().getLast();

    mouse.press (at);
    EXPECT_EQ (bypass.getValue(), 1.0f);
    EXPECT_FALSE (open.content->isEnabled());

    mouse.release (at);
    EXPECT_EQ (bypass.getValue(), 0.0f);
    EXPECT_TRUE (open.content->isEnabled());

    const auto index = bypass.getParameterIndex();
    const std::vector<HostLog::Event> expected {
        { HostLog::begin, index, 0.0f }, { HostLog::change, index, 1.0f }, { HostLog::end, index, 0.0f },
        { HostLog::begin, index, 0.0f }, { HostLog::change, index, 0.0f }, { HostLog::end, index, 0.0f },
    };
    // The press and the release each make one full gesture: on, then off.
    EXPECT_EQ (open.log.events(), expected);
}

// The bypass shows as it is, whoever set it: a host that sets it on (restoring its own copy
// of the parameter) lights the button and greys the content. Every press of the button
// ends with it off: after the host set it on, after the host echoed the held value, and
// after the host set it off meanwhile, which stands at once.
TEST_F (TopLevel, MomentaryBypassShowsAsItIsAndEveryPressEndsOff)
{
    OpenEditor open (processor);
    PeerMouse mouse (open.editor);
    auto* button = dynamic_cast<Velmaren::IconButton*> (childNamed (open.editor, "Momentary Bypass"));
    const auto at = button->getBounds().getCentre().toFloat();
    auto& bypass = *processor.getParameters().getLast();
    // The bypass shows as on only when the button is lit and the content is disabled together.
    const auto showsOn = [&] { return button->getToggleState() && ! open.content->isEnabled(); };

    // The host sets the bypass from another thread. dispatchUntil lets the message thread pick
    // that up.
    std::thread ([&] { hostAutomates (processor, bypass, 1.0f); }).join();
    EXPECT_TRUE (dispatchUntil (showsOn));
    // The icon takes its lit colour when the host switches the bypass on.
    EXPECT_EQ (button->getIconColour(), juce::Colour (0xffadff2f));

    mouse.press (at);
    mouse.release (at);
    EXPECT_EQ (bypass.getValue(), 0.0f) << "set by the host before the press";
    EXPECT_FALSE (button->getToggleState());
    EXPECT_TRUE (open.content->isEnabled());

    // 1 is the host echoing the held value, which must not stand; 0 is the host switching it off
    // mid-press, which stands at once.
    for (const auto hostValue : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (hostValue);
        mouse.press (at);
        ASSERT_TRUE (showsOn());
        hostAutomates (processor, bypass, hostValue);
        EXPECT_EQ (bypass.getValue(), hostValue) << "set by the host during the press";
        EXPECT_EQ (showsOn(), hostValue > 0.5f);
        mouse.release (at);
        EXPECT_EQ (bypass.getValue(), 0.0f) << "after the press";
        EXPECT_FALSE (showsOn());
    }
}

// A press of the bypass cut short by hiding leaves no pressed look behind: shown again with
// the pointer still over it, the button looks as in a window opened afresh, and the release
// that comes at last does nothing.
TEST_F (TopLevel, MomentaryBypassHiddenMidPressLooksAsAfreshWhenShownAgain)
{
    OpenEditor open (processor);
    PeerMouse mouse (open.editor);
    auto* button = dynamic_cast<Velmaren::IconButton*> (childNamed (open.editor, "Momentary Bypass"));
    const auto at = button->getBounds().getCentre().toFloat();
    // The icon colour of a button never pressed, to compare against after hiding.
    const auto fresh = button->getIconColour();
    auto& bypass = *processor.getParameters().getLast();
    open.log.clear();

    mouse.press (at);
    ASSERT_TRUE (button->isDown());
    open.editor.setVisible (false);
    open.editor.setVisible (true);
    // A small move with the pointer still over the button gives it a chance to redraw its look.
    mouse.moveTo (at + juce::Point<float> (1.0f, 0.0f));
    pumpMessages();

    EXPECT_EQ (bypass.getValue(), 0.0f);
    EXPECT_FALSE (button->isDown());
    EXPECT_EQ (button->getIconColour(), fresh);

    mouse.release (at);
    EXPECT_EQ (bypass.getValue(), 0.0f);
    // Only two changes reach the host: on at the press and off when hidden. The late release adds
    // none.
    EXPECT_EQ (open.log.count (HostLog::change), 2) << "on, and off once";
}

// The host saves and restores on a thread of its own, as fast as it can, while the message
// thread opens the editor, scales it, picks themes and closes it: each of them reads or
// writes the state that a restore replaces whole.
TEST_F (TopLevel, OpensScalesAndTakesThemesWhileAnotherThreadRestoresAndSaves)
{
    // Two states to alternate between: the defaults, and scale 0.75 with the Vintage theme.
    std::vector<juce::MemoryBlock> states (2);
    processor.getStateInformation (states[0]);
    processor.setStateProperty ("plugin_size", 0.75);
    processor.setStateProperty ("plugin_theme", "Vintage");
    processor.getStateInformation (states[1]);

    std::atomic<bool> stop { false };
    std::atomic<int> restores { 0 };
    // Restores the two states in turn and saves after each, until told to stop.
    std::thread host ([&]
                      {
                          for (int i = 0; ! stop; ++i, ++restores)
                          {
                              const auto& state = states[(size_t) (i % 2)];
                              processor.setStateInformation (state.getData(), (int) state.getSize());
                              juce::MemoryBlock saved;
                              processor.getStateInformation (saved);
                          }
                      });

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    int cycles = 0;

    for (; std::chrono::steady_clock::now() < end; ++cycles)
    {
        // Each cycle builds an editor directly and destroys it at the end of the loop body.
        TopLevelEditor editor (new TestContent (processor), false);

        for (const auto factor : { 1.25f, 0.75f, 0.0f })
            editor.scaleBy (factor);

        // The theme pick alternates between the first and second themes.
        editor.handleSettingsResult (TopLevelEditor::firstThemeId + cycles % 2);
        pumpMessages (1);   // the theme a restore brought, taken on this thread
    }

    stop = true;
    host.join();

    // Both threads must have got some work done for the test to mean anything.
    EXPECT_GT (cycles, 1);
    EXPECT_GT (restores.load(), 1);
}

// A press the button never sees the end of (the editor hidden or closed under it) still
// ends the bypass, and the hidden editor shows it off.
TEST_F (TopLevel, MomentaryBypassEndsWhenTheEditorHidesOrCloses)
{
    auto& bypass = *processor.getParameters().getLast();

    for (const bool close : { false, true })
    {
        SCOPED_TRACE (close ? "closed" : "hidden");
        auto open = std::make_unique<OpenEditor> (processor);
        auto* button = dynamic_cast<juce::Button*> (childNamed (open->editor, "Momentary Bypass"));
        const auto at = button->getBounds().getCentre().toFloat();
        PeerMouse mouse (open->editor);
        mouse.press (at);
        ASSERT_EQ (bypass.getValue(), 1.0f);

        if (close)
        {
            // Destroying the editor mid-press must end the bypass.
            open.reset();
            EXPECT_EQ (bypass.getValue(), 0.0f);
            continue;
        }

        open->editor.setVisible (false);
        EXPECT_EQ (bypass.getValue(), 0.0f);
        EXPECT_FALSE (button->getToggleState());
        EXPECT_TRUE (open->content->isEnabled());
        // The mouse is let go after hiding, so each pass starts without a press still held.
        mouse.release (at);
    }
}

} // namespace
} // namespace editortest
