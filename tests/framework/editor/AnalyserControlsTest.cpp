// The analyser's controls alone: which controls RTA In, the type and the owner's
// enablement leave usable, the decay's mirrored texts, what a change of type does to a
// ruler that zooms itself, and that a host's restore acts as the user's clicks do.

#include "EditorTestSupport.h"

#include <framework/editor/AnalyserControls.h>

#include <thread>

using namespace editortest;

namespace
{

// The combo box ids the tests expect for the setup's three types, in the order listed.
enum Type { graph = 1, scroll = 2, lightning = 3 };

/** A component that runs applyIn when its enablement changes, as an editor does. */
struct Owner : juce::Component
{
    // JUCE calls this when the enablement changes. The default no-op covers changes made before
    // the controls exist.
    void enablementChanged() override { onEnablementChanged(); }

    std::function<void()> onEnablementChanged = [] {};
};

/** An owner with every control, its level ruler (zoom 1 to 5) and spectrum, in the way
    an editor sets them up; the ruler zooms itself outside "Scroll" when asked to. */
struct AnalyserRow
{
    explicit AnalyserRow (bool rulerZooms = false, bool trimInEveryType = true, juce::AudioChannelSet channels = juce::AudioChannelSet::stereo())
    {
        owner.setSize (300, 100);

        // The controls are children of owner, so disabling the owner disables them all.
        for (auto* control : std::initializer_list<juce::Component*> { &in, &post, &decay, &length, &type, &channel, &ruler })
            owner.addAndMakeVisible (control);

        ruler.setSize (30, 200);
        // Zoom runs from 1 to 5; the type tests set 2 and expect either 2 kept or 1 restored.
        ruler.setLimits ({ 1.0f, 5.0f });

        Velmaren::AnalyserControls::Setup setup {
            stored,
            { { "Graph", Velmaren::DFTMeterDisplay::filledSpectrum }, { "Scroll", Velmaren::DFTMeterDisplay::spectrogram },
              { "Lightning", Velmaren::DFTMeterDisplay::averagedLine } },
            juce::Slider::RotaryHorizontalVerticalDrag, [this] { return &analyser; }
        };
        setup.analysesInput = &analysesInput;
        setup.channelMode = &channelMode;
        setup.inputChannels = channels;
        setup.rulerZoomsOutsideScroll = rulerZooms;
        setup.trimInEveryType = trimInEveryType;
        // Counts onChange calls; a type change must make exactly one.
        setup.onChange = [this] { ++ownerUpdates; };

        controls = std::make_unique<Velmaren::AnalyserControls> (owner, spectrum, ruler, trim,
                                                                 Velmaren::AnalyserControls::Controls { in, &post, decay, length, type, &channel },
                                                                 std::move (setup));
        controls->bind (settings);
        // Applying after binding gives the controls the stored defaults that the first test
        // checks.
        settings.applyAll();
        // Set only now because applyIn needs controls to exist.
        owner.onEnablementChanged = [this] { controls->applyIn(); };
    }

    /** A state with the given settings, as a host restores it. */
    juce::MemoryBlock stateWith (std::initializer_list<std::pair<const char*, juce::var>> settingValues)
    {
        auto state = processor.parameters.copyState();

        for (const auto& [key, value] : settingValues)
        {
            // An existing child is removed first, so each key has a single child holding the new
            // value.
            state.removeChild (state.getChildWithName (key), nullptr);
            state.appendChild (juce::ValueTree (key, { { "value", value } }), nullptr);
        }

        juce::MemoryBlock chunk;
        // The same binary form that setStateInformation reads back.
        processor.copyXmlToBinary (*state.createXml(), chunk);
        return chunk;
    }

    TestProcessor processor;
    std::atomic<int> inputChannels { 2 };
    Velmaren::AnalyserSettings stored { processor, { "", 30.0, 3, true, &inputChannels } };
    Velmaren::DFTAnalyser analyser { 6, 100.0, 20000.0 };
    // The controls write these; a restore with RTA_POST on leaves analysesInput false, and
    // RTA_CHANNEL 3 leaves channelMode 3.
    std::atomic<bool> analysesInput { true };
    std::atomic<int> channelMode { 1 };
    int ownerUpdates = 0;

    Owner owner;
    Velmaren::Button in, post;
    Velmaren::Slider decay, length;
    Velmaren::ComboBox type, channel;
    Velmaren::Ruler ruler;
    Velmaren::DFTMeterDisplay spectrum;
    Velmaren::SpectrumTrim trim { spectrum, ruler, { 0.0f, 100.0f } };
    std::unique_ptr<Velmaren::AnalyserControls> controls;
    Velmaren::EditorSettings settings { processor };
};

} // namespace

TEST (AnalyserControls, StartOffWithTheirDefaults)
{
    AnalyserRow row;
    EXPECT_FALSE (row.in.getToggleState());
    EXPECT_TRUE (row.analyser.isDisabled());
    EXPECT_DOUBLE_EQ (row.decay.getValue(), 30.0);
    EXPECT_DOUBLE_EQ (row.length.getValue(), 10000.0);
    EXPECT_EQ (row.type.getSelectedId(), graph);
    // Index 0 holds a third entry before L and R.
    EXPECT_EQ (row.channel.getNumItems(), 3);
    EXPECT_EQ (row.channel.getItemText (1), "L");
    EXPECT_EQ (row.channel.getItemText (2), "R");
    EXPECT_EQ (row.spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::filledSpectrum);
    EXPECT_EQ (row.in.getTooltip(), "RTA In");
}

TEST (AnalyserControls, WhatInTypeAndTheOwnersEnablementLeaveUsable)
{
    struct Case
    {
        bool in;
        int type;
        bool ownerEnabled;
        bool mono;
        // expected
        bool analysing, postDecayType, length, channel, scale;
    };

    // Length is usable only in Scroll. A mono input leaves no channel to choose. A disabled owner
    // keeps the analyser off, though the scale still shows in Scroll.
    const Case cases[] {
        { false, scroll, true, false, false, false, false, false, false },
        { true, graph, true, false, true, true, false, true, false },
        { true, scroll, true, false, true, true, true, true, true },
        { true, lightning, true, false, true, true, false, true, false },
        { true, scroll, true, true, true, true, true, false, true },    // one input channel: nothing to choose
        { true, scroll, false, false, false, false, false, false, true },  // a disabled owner keeps the analyser off
    };

    for (const auto& c : cases)
    {
        AnalyserRow row (false, true, c.mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        const auto label = juce::String (c.in ? "in" : "off") + " type " + juce::String (c.type) + (c.ownerEnabled ? "" : " disabled")
                         + (c.mono ? " mono" : "");
        // The owner's enablement is set before type and In, so the later changes see it.
        row.owner.setEnabled (c.ownerEnabled);
        row.type.setSelectedId (c.type, juce::sendNotificationSync);
        row.in.setToggleState (c.in, juce::sendNotificationSync);

        EXPECT_EQ (! row.analyser.isDisabled(), c.analysing) << label;
        bool rulerTakesClicks = false, childrenToo = false;
        // The ruler takes clicks exactly while the analyser runs.
        row.ruler.getInterceptsMouseClicks (rulerTakesClicks, childrenToo);
        EXPECT_EQ (rulerTakesClicks, c.analysing) << label;

        // The owner disabled for a while and enabled again, as a momentary bypass does.
        if (c.ownerEnabled)
        {
            // Each enablement change runs applyIn, and the ruler must take clicks again
            // afterwards.
            row.owner.setEnabled (false);
            row.owner.setEnabled (true);
            row.ruler.getInterceptsMouseClicks (rulerTakesClicks, childrenToo);
            EXPECT_EQ (rulerTakesClicks, c.analysing) << label << ", the owner enabled again";
        }

        for (auto* control : std::initializer_list<juce::Component*> { &row.post, &row.decay, &row.type })
            EXPECT_EQ (control->isEnabled(), c.postDecayType) << label;

        EXPECT_EQ (row.length.isEnabled(), c.length) << label;
        EXPECT_EQ (row.channel.isEnabled(), c.channel) << label;
        EXPECT_EQ (row.trim.showsScale(), c.scale) << label;
    }
}

TEST (AnalyserControls, DecayTextsShowAndTakeTheFallRate)
{
    AnalyserRow row;

    // Value v shows as 60 - v, clamped to 0..60: 45 gives 15.0, and -5 would give 65 and shows
    // 60.0.
    for (const auto& [value, text] : { std::pair { 30.0, "30.0" }, { 0.0, "60.0" }, { 60.0, "0.0" }, { 45.0, "15.0" }, { -5.0, "60.0" } })
        EXPECT_EQ (row.decay.textFromValueFunction (value), text) << value;

    // Parsing ignores case, spaces and the unit. A rate of 70 clamps to value 0 and -3 clamps to
    // 60; 12.5 gives 47.5.
    for (const auto& [text, value] : { std::pair { "20", 40.0 }, { "20dB/s", 40.0 }, { "20 DB/S", 40.0 }, { " 12.5 dB/s ", 47.5 },
                                       { "70", 0.0 }, { "-3", 60.0 } })
        EXPECT_EQ (row.decay.valueFromTextFunction (text), value) << text;

    // What the user sees: the fall rate with its unit.
    EXPECT_EQ (row.decay.getTextFromValue (45.0), "15.0dB/s");
}

TEST (AnalyserControls, TypeChangesResetARulerThatZoomsItself)
{
    struct Case
    {
        const char* name;
        bool rulerZooms, trimInEveryType;
        int from, to;
        // expected
        float zoom, trim;
        bool rulerZoomEnabled, trimTakesInput;
    };

    // Moving into Scroll, or between the ruler's own types, restores zoom 1 and trim 0. Only the
    // never-zooming ruler keeps trim 30.
    const Case cases[] {
        { "zooming, into Scroll", true, false, graph, scroll, 1.0f, 0.0f, false, true },
        // Scroll froze the ruler, so its zoom stays; it may zoom again.
        { "zooming, out of Scroll", true, false, scroll, lightning, 2.0f, 0.0f, true, false },
        { "zooming, between its own types", true, false, graph, lightning, 1.0f, 0.0f, true, false },
        { "zooming, trimmed in every type", true, true, scroll, graph, 2.0f, 0.0f, true, true },
        { "never zooming", false, true, graph, scroll, 2.0f, 30.0f, false, true },
    };

    for (const auto& c : cases)
    {
        AnalyserRow row (c.rulerZooms, c.trimInEveryType);

        if (! c.rulerZooms)
        {
            // Turned off before the type change, as a ruler that never zooms has them.
            row.ruler.zoomEnabled = false;
            row.ruler.panEnabled = false;
        }

        row.in.setToggleState (true, juce::sendNotificationSync);
        row.type.setSelectedId (c.from, juce::sendNotificationSync);
        // Sets the ruler's value to 2 and the trim to 30, so a reset shows as 1 and 0.
        row.ruler.setStart (true, 2.0f);
        row.trim.set (30.0f);
        // Snapshot taken after the setup, so only the type change's onChange is counted.
        const auto updates = row.ownerUpdates;

        row.type.setSelectedId (c.to, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (row.ruler.getValue(), c.zoom) << c.name;
        EXPECT_FLOAT_EQ (row.trim.get(), c.trim) << c.name;
        EXPECT_EQ ((bool) row.ruler.zoomEnabled.getValue(), c.rulerZoomEnabled) << c.name;
        // Pan is expected to follow zoom's enablement.
        EXPECT_EQ ((bool) row.ruler.panEnabled.getValue(), c.rulerZoomEnabled) << c.name;
        EXPECT_EQ (row.trim.takesInput(), c.trimTakesInput) << c.name;
        EXPECT_EQ (row.ownerUpdates, updates + 1) << c.name;
    }
}

// From the host's thread, as a host restores a project while the editor is open: every
// setting acts as if the user had set it.
TEST (AnalyserControls, ARestoreActsAsTheUsersClicks)
{
    AnalyserRow row;
    const auto on = row.stateWith ({ { "RTA_IN", 1 }, { "RTA_POST", 1 }, { "RTA_DECAY", 10.0 }, { "RTA_LENGTH", 500.0 },
                                     { "RTA_TYPE", (int) scroll }, { "RTA_CHANNEL", 3 } });
    // Restored on another thread; pumpMessages then lets the message thread apply it before the
    // checks.
    std::thread host ([&] { row.processor.setStateInformation (on.getData(), (int) on.getSize()); });
    host.join();
    pumpMessages();

    EXPECT_TRUE (row.in.getToggleState());
    EXPECT_FALSE (row.analyser.isDisabled());
    EXPECT_FALSE (row.analysesInput.load());
    EXPECT_EQ (row.channelMode.load(), 3);
    EXPECT_EQ (row.spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::spectrogram);
    EXPECT_TRUE (row.length.isEnabled());
    EXPECT_TRUE (row.trim.showsScale());

    // And back off.
    const auto off = row.stateWith ({ { "RTA_IN", 0 }, { "RTA_POST", 0 }, { "RTA_TYPE", (int) graph } });
    // Restored on the test's own thread, where the checks pass without pumping messages.
    row.processor.setStateInformation (off.getData(), (int) off.getSize());
    EXPECT_TRUE (row.analyser.isDisabled());
    EXPECT_TRUE (row.analysesInput.load());
    EXPECT_EQ (row.spectrum.getDisplayMode(), Velmaren::DFTMeterDisplay::filledSpectrum);
    // Decay follows In, which this state turns off.
    EXPECT_FALSE (row.decay.isEnabled());
    EXPECT_FALSE (row.trim.showsScale());
}
