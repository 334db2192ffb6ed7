/*
 * Drives FixtureProcessor through the framework's processor base. The tests cover its fresh state
 * and host-facing details, the parameter order with its two bypass switches, silence detection
 * timed by the prepared rate and a timer, and binding juce::Value objects to children of the saved
 * state tree. hostParameter finds a parameter by ID among all host parameters, so bypass switches
 * outside the parameter tree can still be set. The timer tests wait on the message thread through
 * dispatchUntil until a condition holds.
 */
#include "FixtureProcessor.h"

#include <gtest/gtest.h>

#include "DispatchUntil.h"

namespace
{
    // Searches every host parameter in order and throws runtime_error for an unknown ID, so a test
    // fails at once instead of holding a dangling reference.
    juce::AudioProcessorParameter& hostParameter (juce::AudioProcessor& processor, const juce::String& id)
    {
        // Only parameters that carry an ID are compared; the dynamic_cast yields null for all
        // others, and they are skipped.
        for (auto* parameter : processor.getParameters())
            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); withID != nullptr && withID->paramID == id)
                return *parameter;

        throw std::runtime_error ("no parameter " + id.toStdString());
    }
} // namespace

TEST (AudioProcessor, NewInstance)
{
    FixtureProcessor processor;

    EXPECT_TRUE (processor.isInputSilent());
    EXPECT_FALSE (processor.isBypassed());
    // The tree type, plugin_size of 1 and theme Modern are the values a new instance holds in its
    // state, and the look-and-feel reports the same theme.
    EXPECT_EQ (processor.parameters.state.getType().toString(), "KROFixture");
    EXPECT_EQ ((double) processor.parameters.state["plugin_size"], 1.0);
    EXPECT_EQ (processor.parameters.state["plugin_theme"].toString(), "Modern");
    EXPECT_EQ (processor.lookAndFeel->getTheme(), "Modern");

    EXPECT_EQ (processor.getName(), "KRO Fixture");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi() || processor.producesMidi() || processor.isMidiEffect());
}

TEST (AudioProcessor, BypassParametersFollowTheLayout)
{
    FixtureProcessor processor;
    const auto& parameters = processor.getParameters();
    // There are seven host parameters: five others first, then the two bypass switches last, at
    // indices 5 and 6.
    ASSERT_EQ (parameters.size(), 7);

    const juce::StringArray expectedNames { "Invert", "Gain", "Shape", "Frequency", "Output Meter", "Bypass", "Momentary Bypass" };

    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i]->getName (0), expectedNames[i]) << i;

    EXPECT_TRUE (parameters[5]->isAutomatable());
    EXPECT_FALSE (parameters[6]->isAutomatable());
    // Only Bypass is automatable, and it is the one reported to the host as the bypass parameter;
    // bypass is not found in the parameter tree.
    EXPECT_EQ (processor.getBypassParameter(), parameters[5]);
    EXPECT_EQ (processor.parameters.getParameter ("bypass"), nullptr) << "not in the saved tree";
}

TEST (AudioProcessor, EitherBypassSwitchBypasses)
{
    FixtureProcessor processor;
    auto& bypass = hostParameter (processor, "bypass");
    auto& momentary = hostParameter (processor, "momentary_bypass");

    const std::tuple<float, float, bool> cases[] = {
        // A switch snaps to its nearer step; 0.5 is on, as its text says.
        { 0.6f, 0.0f, true }, { 0.0f, 0.6f, true }, { 0.49f, 0.49f, false }, { 0.5f, 0.0f, true }, { 0.0f, 0.0f, false },
    };

    // Either switch being on bypasses the processor. Each switch snaps 0.5 up to on and 0.49 down
    // to off.
    for (auto [b, m, bypassed] : cases)
    {
        bypass.setValue (b);
        momentary.setValue (m);
        EXPECT_EQ (processor.isBypassed(), bypassed) << b << " " << m;
    }
}

TEST (AudioProcessor, SilenceUsesThePreparedRate)
{
    FixtureProcessor processor;
    // The rate and block size are set as a host would set them before prepareToPlay.
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);

    // One tiny non-zero sample keeps the buffer from being flagged clear, yet the test expects it
    // to count as silence.
    juce::AudioBuffer<float> silent (2, 512);
    silent.clear();
    silent.setSample (0, 0, 1.0e-7f); // not flagged clear

    // 344 blocks of 512 samples at 44100 Hz are 3.99 s of audio; 345 blocks are 4.01 s.
    for (int block = 1; block <= 344; ++block)
        ASSERT_FALSE (processor.detectSilence (silent)) << block;

    EXPECT_TRUE (processor.detectSilence (silent)) << "the 345th block is the first silent answer";
    EXPECT_TRUE (processor.isInputSilent());
}

TEST (AudioProcessor, SilenceBeforePrepareDoesNotDivideByZero)
{
    FixtureProcessor processor;
    juce::AudioBuffer<float> block (2, 16);
    block.clear();

    // With no rate prepared, a cleared block is answered silent at the first call.
    EXPECT_TRUE (processor.detectSilence (block));
}

TEST (AudioProcessor, CountdownFollowsTheTimer)
{
    FixtureProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    // Just after prepareToPlay, the input is not yet reported silent.
    EXPECT_FALSE (processor.isInputSilent());

    // Four 25 ms ticks without a block: processing has stopped.
    EXPECT_TRUE (dispatchUntil ([&] { return processor.isInputSilent(); }));

    juce::AudioBuffer<float> loud (2, 64);
    loud.clear();
    loud.setSample (1, 3, 0.5f);
    // A single non-zero sample of 0.5 ends silence at once.
    processor.detectSilence (loud);
    EXPECT_FALSE (processor.isInputSilent());

    // The timer rested while no blocks came; asking set it going again.
    EXPECT_TRUE (dispatchUntil ([&] { return processor.isInputSilent(); }));
}

TEST (AudioProcessor, BindStateValue)
{
    FixtureProcessor processor;
    auto& state = processor.parameters.state;

    // The fixture stores initial as the value property of the child named by settingKey.
    EXPECT_EQ (state.getChildWithName (FixtureProcessor::settingKey)["value"].toString(), "initial");

    juce::Value first ("ignored"), second ("ignored too");
    processor.bindStateValue (first, FixtureProcessor::settingKey);
    processor.bindStateValue (second, FixtureProcessor::settingKey);
    // Binding adopts the stored value instead of writing the Value's own content, and binding a
    // second Value to the same key shares one child.
    EXPECT_EQ (first.toString(), "initial") << "the stored value wins";

    struct CountingListener : juce::Value::Listener
    {
        void valueChanged (juce::Value&) override { ++calls; }
        int calls = 0;
    } listener;
    second.addListener (&listener);

    first = "changed";
    EXPECT_EQ (second.toString(), "changed") << "both refer to one child";
    EXPECT_EQ (listener.calls, 1) << "told at once on the message thread";
    second.removeListener (&listener);
    EXPECT_EQ (processor.setting.toString(), "changed");

    juce::Value fresh (42);
    // A key with no child yet gets a new child holding the Value's current content, 42.
    processor.bindStateValue (fresh, "NEW_SETTING");
    EXPECT_EQ ((int) state.getChildWithName ("NEW_SETTING")["value"], 42);

    const auto childrenBefore = state.getNumChildren();
    juce::Value parameterLike (1);
    // Binding to the key PARAM adds no child to the state, unlike NEW_SETTING above.
    processor.bindStateValue (parameterLike, "PARAM");
    EXPECT_EQ (state.getNumChildren(), childrenBefore);
}
