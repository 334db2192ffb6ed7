/*
 * Checks that EditorSettings keeps three bound controls and the processor's saved state in step.
 * Restoring a state, from the host's thread or the message thread, moves the controls and runs
 * each bound action only when its setting changes. A user's change runs its action once and
 * reaches the saved state. Restored text that a control cannot take reads as the setting's
 * default. The helpers build a state chunk with chosen setting children, restore it from another
 * thread, and read back the XML the processor saves.
 */
#include "EditorTestSupport.h"

#include <framework/editor/EditorSettings.h>

#include <thread>

using namespace editortest;

namespace
{

/** Three controls bound as an editor binds its analyser settings, counting their actions. */
struct BoundControls
{
    // The ranges, items and starting values are set before binding, without notifications, so
    // setup alone runs no action and leaves every counter at zero.
    explicit BoundControls (TestProcessor& processor) : settings (processor)
    {
        in.setClickingTogglesState (true);
        decay.setRange (0.0, 60.0);
        decay.setValue (30.0, juce::dontSendNotification);
        type.addItem ("Bar", 1);
        type.addItem ("Scroll", 2);
        type.setSelectedId (1, juce::dontSendNotification);

        // Each binding pairs a control with a stored setting and an action that counts its runs:
        // the toggle defaults to off, the decay lies in 0..60 with a default of 30, and the type
        // defaults to item 1 of items 1..2.
        settings.bind (in, Velmaren::StoredSetting::toggle ("RTA_IN", false), [this] { ++inRuns; });
        settings.bind (decay, Velmaren::StoredSetting::number ("RTA_DECAY", { 0.0, 60.0 }, 30.0), [this] { ++decayRuns; });
        settings.bind (type, Velmaren::StoredSetting::item ("RTA_TYPE", 1, 2, 1), [this] { ++typeRuns; });
    }

    Velmaren::Button in;
    Velmaren::Slider decay;
    Velmaren::ComboBox type;
    int inRuns = 0, decayRuns = 0, typeRuns = 0;
    // Declared last, so it is built after the controls it binds and destroyed before them.
    Velmaren::EditorSettings settings;
};

// Starts from the processor's current state and replaces the three setting children. An empty text
// leaves that child out, and any other text is stored verbatim, so a test can feed values that are
// not valid numbers.
juce::MemoryBlock stateWithSettings (TestProcessor& processor, const juce::String& in, const juce::String& decay, const juce::String& type)
{
    auto state = processor.parameters.copyState();

    for (const auto& [key, value] : { std::pair<const char*, juce::String> { "RTA_IN", in }, { "RTA_DECAY", decay }, { "RTA_TYPE", type } })
    {
        // Any existing child is removed first, so each key appears at most once in the chunk.
        state.removeChild (state.getChildWithName (key), nullptr);

        if (value.isNotEmpty())
            state.appendChild (juce::ValueTree (key, { { "value", value } }), nullptr);
    }

    juce::MemoryBlock chunk;
    processor.copyXmlToBinary (*state.createXml(), chunk);
    return chunk;
}

void restoreFromHostThread (TestProcessor& processor, const juce::MemoryBlock& chunk)
{
    // The lambda captures by reference, so the join must come before returning to keep the
    // processor and chunk alive for the restore.
    std::thread host ([&] { processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    host.join();
}

std::unique_ptr<juce::XmlElement> savedXml (TestProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

} // namespace

TEST (EditorSettings, ARestoreWhileBoundRunsTheActions)
{
    TestProcessor processor;
    BoundControls controls (processor);
    // applyAll runs every bound action once, whatever the stored values.
    controls.settings.applyAll();
    EXPECT_EQ (controls.inRuns, 1);
    EXPECT_EQ (controls.decayRuns, 1);
    EXPECT_EQ (controls.typeRuns, 1);

    // From the host's thread, as a host restores a project with the editor open.
    restoreFromHostThread (processor, stateWithSettings (processor, "1", "12.5", "2"));
    // A restore from another thread reaches the controls only once the message loop has run.
    pumpMessages();
    EXPECT_TRUE (controls.in.getToggleState());
    EXPECT_DOUBLE_EQ (controls.decay.getValue(), 12.5);
    EXPECT_EQ (controls.type.getSelectedId(), 2);
    EXPECT_EQ (controls.inRuns, 2);
    EXPECT_EQ (controls.decayRuns, 2);
    EXPECT_EQ (controls.typeRuns, 2);

    // On the message thread the actions run before the restore returns.
    const auto off = stateWithSettings (processor, "0", "12.5", "2");
    processor.setStateInformation (off.getData(), (int) off.getSize());
    EXPECT_FALSE (controls.in.getToggleState());
    EXPECT_EQ (controls.inRuns, 3);
    // The decay stays at 12.5, so its count stays at 2 while the toggle's moves to 3.
    EXPECT_EQ (controls.decayRuns, 2) << "an unchanged setting runs nothing";

    // The user's changes run them once each.
    controls.in.setToggleState (true, juce::sendNotificationSync);
    controls.decay.setValue (40.0, juce::sendNotificationSync);
    controls.type.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (controls.inRuns, 4);
    EXPECT_EQ (controls.decayRuns, 3);
    EXPECT_EQ (controls.typeRuns, 3);
    // The slider's new value is stored under its key, as the saved state shows.
    EXPECT_EQ (savedXml (processor)->getChildByName ("RTA_DECAY")->getDoubleAttribute ("value"), 40.0);
}

TEST (EditorSettings, RestoredValuesTheControlCannotTakeReadAsItsDefault)
{
    struct Case
    {
        const char *in, *decay, *type;
    };

    // Not numbers, not finite, out of range, not a whole ID, an ID without an item; and
    // texts that a looser reading would take one way for the state and another for the
    // control (a toggle of 1e-50 or 0.99999999999, "true").
    for (const auto& c : { Case { "nan", "nan", "nan" }, Case { "2", "1e999", "3" }, Case { "yes", "-0.5", "1.5" },
                           Case { "-1", "60.01", "0" }, Case { " ", "abc", "two" }, Case { "1e-50", "inf", "2.0000001" },
                           Case { "0.99999999999", "60.0000001", "1e-9" }, Case { "true", "30x", "2 1" },
                           Case { "0.5", "-1e-300", "1e9" }, Case { "7", "NaN", "-2" } })
    {
        SCOPED_TRACE (juce::String (c.in) + " " + c.decay + " " + c.type);

        // Stored before the editor binds, and restored while it is bound.
        TestProcessor processor;
        // Restored before the controls are bound, so binding itself must reject the value and fall
        // back to the default.
        const auto bad = stateWithSettings (processor, c.in, c.decay, c.type);
        processor.setStateInformation (bad.getData(), (int) bad.getSize());
        BoundControls controls (processor);
        EXPECT_FALSE (controls.in.getToggleState());
        EXPECT_DOUBLE_EQ (controls.decay.getValue(), 30.0);
        EXPECT_EQ (controls.type.getSelectedId(), 1);

        // A valid non-default state goes in first. The bad restore that follows is then a real
        // change, and the defaults seen afterwards prove a fallback rather than an unchanged
        // value.
        const auto good = stateWithSettings (processor, "1", "10", "2");
        processor.setStateInformation (good.getData(), (int) good.getSize());
        ASSERT_DOUBLE_EQ (controls.decay.getValue(), 10.0);
        restoreFromHostThread (processor, bad);
        pumpMessages();
        EXPECT_FALSE (controls.in.getToggleState());
        EXPECT_DOUBLE_EQ (controls.decay.getValue(), 30.0);
        EXPECT_EQ (controls.type.getSelectedId(), 1);

        // The state saved afterwards holds the defaults.
        const auto xml = savedXml (processor);
        // The toggle is saved as the text "0", not as a word such as "false".
        EXPECT_EQ (xml->getChildByName ("RTA_IN")->getStringAttribute ("value"), "0");
        EXPECT_EQ (xml->getChildByName ("RTA_DECAY")->getDoubleAttribute ("value"), 30.0);
        EXPECT_EQ (xml->getChildByName ("RTA_TYPE")->getIntAttribute ("value"), 1);
    }
}

// The top of the decay range, 60, and the last item, ID 2, are inclusive and survive a restore.
TEST (EditorSettings, ValuesAtTheRangeEndsAreKept)
{
    TestProcessor processor;
    const auto edges = stateWithSettings (processor, "1", "60", "2");
    processor.setStateInformation (edges.getData(), (int) edges.getSize());
    BoundControls controls (processor);
    EXPECT_TRUE (controls.in.getToggleState());
    EXPECT_DOUBLE_EQ (controls.decay.getValue(), 60.0);
    EXPECT_EQ (controls.type.getSelectedId(), 2);
}
