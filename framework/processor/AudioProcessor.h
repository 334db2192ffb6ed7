#pragma once

#include "SilenceDetector.h"
#include "StateBinding.h"
#include "TemporaryValues.h"
#include "../client/HostCallGuard.h"
#include "../lookandfeel/LookAndFeel.h"
#include "../parameters/AudioParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

namespace Velmaren
{

/** Base of every plug-in processor: the parameter tree and its saved state, the
    editor's look-and-feel, the two bypass switches, silence detection and the fixed
    answers every plug-in gives its host. */
class AudioProcessor : public juce::AudioProcessor,
                       private juce::Timer,
                       private juce::AsyncUpdater
{
public:
    /** The product name and state version are the plug-in's own constants; the state
        type is the product name without blanks. */
    AudioProcessor (const juce::String& productName,
                    juce::int64 stateVersion,
                    const BusesProperties& buses,
                    LookAndFeel* lookAndFeelToOwn,
                    juce::AudioProcessorValueTreeState::ParameterLayout layout);
    ~AudioProcessor() override;

    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Asked for a state of this plug-in whose version is missing, not a plain number
        or older than ours: true hands it to convertState instead of taking it as it is. */
    virtual bool needsStateConversion (const juce::ValueTree& state);

    /** Gets every state that is not taken directly: it must bring the parameters into
        the wanted state itself. */
    virtual void convertState (const juce::ValueTree& state);

    /** Every plug-in implements this: forget everything the signal has left in the
        processing (filter and detector memories, delay lines, reverb tails, envelopes,
        meters, the analyser), as a freshly prepared instance has it, so that the next
        block starts clean.

        The framework calls it on the audio thread, between two blocks and under the
        callback lock, when a block comes out not finite or absurdly loud: a fault inside
        the processing, which must not ring on. It must not allocate, lock or wait.
        Parameter values, and glides towards them, may stay as they are.

        The processing never sees such input in the first place: in front of JUCE's
        client the framework silences every input sample that is not finite or lies
        beyond Velmaren::absurdLevel (+60 dBFS) before processBlock runs. */
    virtual void resetProcessingState() = 0;

    /** The switch that the editor's header holds on while its button is pressed. */
    AudioParameterBool& getMomentaryBypassParameter() const noexcept  { return *momentaryBypassParameter; }

    /** Audio thread: either bypass switch on. */
    bool isBypassed() const;

    /** Audio thread, once per processed block. */
    bool detectSilence (const juce::AudioBuffer<float>& block);

    /** Message thread. */
    bool isInputSilent();

    /** Any thread, without a lock: an editor of this instance exists, from the start of its
        construction to the end of its destruction (what it draws, such as the analyser, is
        wanted meanwhile). The audio thread asks this and never getActiveEditor: that takes
        JUCE's editor lock, which JUCE holds through the whole of an editor's construction,
        tens of milliseconds, an audible dropout each time the user opens the editor. */
    bool isEditorOpen() const noexcept  { return openEditors.load (std::memory_order_acquire) > 0; }

    /** Held by the editor base for as long as the editor lives; message thread. */
    class OpenEditor
    {
    public:
        explicit OpenEditor (AudioProcessor& processor);
        ~OpenEditor();

    private:
        AudioProcessor& processor;

        JUCE_DECLARE_NON_COPYABLE (OpenEditor)
    };

    void resetSilence();

    /** Keeps a non-parameter setting in the saved state: a child of the state tree
        named by id, whose stored value, whatever it is, wins over the value's initial
        content. */
    void bindStateValue (juce::Value& value, const juce::Identifier& id);

    /** Keeps a setting in the saved state, read as the setting says: a stored value it
        cannot take reads as its default and is replaced by it. */
    void bindStateValue (juce::Value& value, const StoredSetting& setting);

    /** Message thread: parameter values chosen by the plug-in itself (a preset) replace
        the tree's state, each exactly where its range allows. Settings bound with
        bindStateValue stay bound and keep the values the given state holds for them. */
    void applyParameterState (const juce::ValueTree& state);

    /** Any thread: a copy of the whole state tree, parameter values included, as a save
        would write it: a parameter held for a gesture has its lasting value there. */
    juce::ValueTree copyState();

    /** Any thread: a property of the state tree's root (the window's scale, the theme). */
    juce::var getStateProperty (const juce::Identifier& key);
    void setStateProperty (const juce::Identifier& key, const juce::var& value);

    const std::unique_ptr<LookAndFeel> lookAndFeel;

    /** The parameters, by ID, and their raw values for the audio code: any thread may read
        them. Their state tree is another matter: the host saves and restores it on any of
        its threads, two at once too, and a restore puts a new tree in its place and frees
        the old one. So the tree (its state member, copyState, replaceState,
        getParameterAsValue) is reached in StateBinding.cpp alone, under the state's one lock
        (StateBindings); everything else, this class too, goes through copyState, the root
        properties above, bindStateValue and applyParameterState, and the tree's type is the
        one known from construction (stateType). A CTest check (state_tree_access) keeps
        every other file to that. */
    juce::AudioProcessorValueTreeState parameters;

    /** The VST client's guard in front of JUCE's, with the instance's announcements to
        the host; kept here so that it lives exactly as long as the instance. Nothing else
        touches it but the timer, which delivers announcements, and OpenEditor, which tells
        it while an editor is open (only then can the timer deliver). */
    HostCallGuard hostCallGuard;

    /** Where editors' temporary holds announce themselves, so that no saved state holds
        a temporary value. */
    TemporaryValues temporaryValues;

protected:
    AudioParameterBool* addBypassParameter (const juce::String& parameterID, const juce::String& name, bool automatable);

private:
    static constexpr int silenceTickMs = 25;

    /** Any thread but the audio side: the timer ticks the silence countdown while blocks
        come and, while an editor is open, delivers inside its idle calls (never on JUCE's
        own message thread) what waits to be announced to the host (HostAnnouncements). */
    void keepTicking();
    void timerCallback() override;
    void handleAsyncUpdate() override;
    int silentBlockLimit() const;
    void replaceState (juce::ValueTree& state);

    const juce::String productName;
    const juce::Identifier stateType;   // the state tree's type, never read from the tree
    const juce::int64 stateVersion;
    SilenceDetector silence;
    // The host's soft bypass sets it past its listeners (framework/client/VstClient.cpp):
    // nothing of ours may listen to it.
    AudioParameterBool* bypassParameter = nullptr;
    AudioParameterBool* momentaryBypassParameter = nullptr;
    StateBindings bindings;
    std::atomic<int> openEditors { 0 };
    std::atomic<bool> ticking { false };
};

} // namespace Velmaren
