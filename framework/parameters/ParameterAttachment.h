#pragma once

#include "../client/IdleDeferredUpdates.h"
#include "../client/MessageThreadHandover.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace Velmaren
{

class AudioProcessorEditor;

/** Binds one widget to parameters of the processor's tree by ID. A user's change goes to
    the host inside a host gesture of its parameter (a button's click aside, see
    setParameterValue); a change from anywhere else (automation, a restored state, another
    widget) reaches the widget on the message thread. The editor owns its attachments.

    A value the parameter already holds is no change: it opens no gesture and sends the
    host nothing. Values are compared as the parameter would hold them (its normalised
    form after its steps), never as plain floats, whose round trip through the
    parameter's mapping rarely comes back to the same bits.

    A key on the widget, or a value typed into it, changes the parameter inside a host
    gesture, which the editor's gesture timer closes as it closes a wheel series. A typed
    text the parameter refuses (one that reads as no number, AudioParameter::valueForText)
    changes nothing at all: the widget shows its value's text again, and the host gets
    neither a value nor a gesture.

    A change from anywhere else, on whatever thread, only stores the value and hands it
    over (MessageThreadHandover). In a VST host, outside the host's idle call (on its audio
    thread, or on its own thread between idle calls), that neither locks nor allocates,
    and the widget shows the change at the next idle call.

    A change that reaches the message thread after the host's idle call has spent its
    budget waits for the next idle call (IdleDeferredUpdates): a host that automates every
    parameter faster than a widget can show it must still get its thread back in time. */
class ParameterAttachment : private juce::ComponentListener,
                            private juce::KeyListener,
                            private IdleDeferredUpdates::Update
{
public:
    ~ParameterAttachment() override;

    /** The widget, or null once it has been deleted. */
    juce::Component* getComponent() const noexcept  { return component.get(); }

    bool isBoundTo (const juce::String& parameterID) const;

protected:
    /** IDs naming no parameter get a listener but no entry, so they never reach the widget. */
    ParameterAttachment (AudioProcessorEditor& editor, const juce::StringArray& parameterIDs, juce::Component& component);

    /** Shows a parameter's plain value on the widget. Message thread; a change this makes
        cannot come back to the host. */
    virtual void setComponentValue (const juce::String& parameterID, float plainValue) = 0;

    /** What a change made while no press or wheel series holds the editor's gesture period
        gets: a host gesture of its own (AudioProcessorEditor::OneOffGesture), as a
        double-click, an alt-click's reset or a popup's choice comes then; or none, for a
        button's click, which only another control's gesture wraps. */
    enum class WhenNoGestureIsOn { ownGesture, noGesture };

    /** The one way attachments set parameters: inside the press's or wheel series' host
        gesture, or else as the last argument says. Nothing is sent while the attachment is
        itself pushing a value, or when the parameter would hold the value it holds now. */
    void setParameterValue (const juce::String& parameterID, bool isNormalised, float value,
                            WhenNoGestureIsOn whenNoGestureIsOn = WhenNoGestureIsOn::ownGesture);

    juce::RangedAudioParameter* findParameter (const juce::String& parameterID) const;

    /** The normalised value a text typed into the widget stands for; nothing when the
        parameter refuses it. */
    static std::optional<float> valueForTypedText (const juce::RangedAudioParameter& parameter, const juce::String& text);

    /** The user types or presses a key: what it changes is a host gesture. Nothing while
        the attachment itself pushes a value to the widget. */
    void beginKeyGesture();

    AudioProcessorEditor& editor;

private:
    struct Entry
    {
        Entry (const juce::String& id, juce::RangedAudioParameter& p) : parameterID (id), parameter (p) {}

        const juce::String parameterID;
        juce::RangedAudioParameter& parameter;

        // Written by whichever thread changed the parameter, read on the message thread.
        std::atomic<float> latestValue { 0.0f };
        std::atomic<bool> changed { false };
    };

    /** What the tree calls, from any thread, as soon as it is registered: a member that
        is complete before that, so that no call can reach the attachment while a derived
        constructor is still building it. */
    struct ChangeListener : public juce::AudioProcessorValueTreeState::Listener
    {
        explicit ChangeListener (ParameterAttachment& a) : attachment (a) {}
        void parameterChanged (const juce::String& parameterID, float newValue) override;

        ParameterAttachment& attachment;
    };

    static bool changesHeldValue (const juce::RangedAudioParameter& parameter, float normalisedValue);
    void storeChange (const juce::String& parameterID, float newValue);
    void showChanges();
    void serveDeferred() override  { showChanges(); }
    void componentBeingDeleted (juce::Component& deleted) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void detachFromParameters();

    const juce::StringArray listenedIDs;
    std::vector<std::unique_ptr<Entry>> entries;
    juce::WeakReference<juce::Component> component;
    bool updating = false;
    MessageThreadHandover changes { [this] { showChanges(); } };
    ChangeListener changeListener { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterAttachment)
};

} // namespace Velmaren
