#pragma once

#include "ControlFocus.h"
#include "../gl/RenderView.h"
#include "../parameters/ParameterAttachment.h"
#include "../processor/AudioProcessor.h"

#include <juce_opengl/juce_opengl.h>

namespace Velmaren
{

/** Base of every plug-in's own editor, the content under the top-level editor's header.
    It owns the window's OpenGL context (configured and attached by the top-level editor),
    the render views the frame draws, the parameter attachments and the host gestures
    they share, and takes part in one tooltip window shared by every editor that shows.
    A tip keeps inside the window of the control it describes, like every popup.

    Every change the user makes reaches the host inside a gesture of its parameter: the
    gesture of the press or wheel series under way, or, for a change made in one go (a
    reset by double-click, alt-click or a reset button, a choice from a popup), one of its
    own (OneOffGesture). Attachments and resetToDefaults see to it. A button's click is the
    one change left out: it is wrapped only in another control's gesture.

    Every host gesture ends however the user's action ends: the release, the gesture
    timer, and the editor hiding (its window unmapped or covered) or closing. A press
    that the editor hides under ends there: the control pressed hears its release then,
    away from every control, so it neither goes on with the press when the editor shows
    again (with the button up, or held: that is a new press) nor clicks. An editor that
    closes or hides while a mouse button is held leaves no held button behind in the
    process: the next editor's wheel and clicks work as they should.

    No control takes the keyboard from a click elsewhere (on a display, a ruler, the
    background): the editor is its controls' focus container and offers none of them as
    the default focus. A control has the keyboard only when the user gave it, with Tab
    (ControlFocus), and a key that changes a value is a host gesture like a wheel series. */
class AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    enum ColourIds
    {
        /** Set on a widget while the host highlights its parameter; the host's colour. */
        highlightColourId = 0x0ffffff4
    };

    explicit AudioProcessorEditor (AudioProcessor& processor);
    ~AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void setControlHighlight (juce::AudioProcessorEditor::ParameterControlHighlightInfo info) override;
    int getControlParameterIndex (juce::Component& component) override;

    /** A press begins on a control: changes through attachments open host gestures until
        endAllGestures. */
    void stopGestureTimer();

    /** A wheel step, a key or a typed value, called before it changes a value: unless a
        button is held or a gesture period is on, starts one that the timer closes 750 ms
        later (it is not restarted by the following steps). */
    void startGestureTimer();

    /** Ends every open host gesture, in the order they were opened. */
    void endAllGestures();

    /** Opens the parameter's host gesture when a gesture period is on and it has none yet. */
    void beginGestureIfWanted (juce::AudioProcessorParameter& parameter);

    bool isGestureOpen() const noexcept  { return gestureOpen; }

    /** A change the user makes in one go rather than over a press or a wheel series. JUCE
        tells of a double-click after its release has ended the press's gestures, a widget
        resets on an alt-click before the press's listeners hear of it, and a popup's choice
        comes after the press that opened it: so for as long as this lives, what the editor
        changes (beginGestureIfWanted) opens host gestures, which end with it. Within a
        press or wheel series it adds nothing: that series' gestures take the change in and
        end as ever. */
    class OneOffGesture
    {
    public:
        explicit OneOffGesture (AudioProcessorEditor& editor);
        ~OneOffGesture();

    private:
        AudioProcessorEditor& editor;
        const bool endsGestures;

        JUCE_DECLARE_NON_COPYABLE (OneOffGesture)
    };

    /** The user puts the parameters back at their defaults in one go, from a control of an
        editor: each one that is not there moves inside a host gesture, and the gestures end
        together. A control in no editor (a panel shown alone) gives each its own gesture. */
    static void resetToDefaults (juce::Component& control, const juce::Array<juce::AudioProcessorParameter*>& parameters);

    /** The user is changing the parameter now: its host gesture is open. */
    bool hasOpenGesture (const juce::AudioProcessorParameter& parameter) const;

    /** The tooltip window shared by the editors that show; none while this one is hidden. */
    const juce::TooltipWindow* getTooltipWindow() const noexcept  { return tooltipWindow; }

    AudioProcessor& processor;

    /** Configured, attached and detached by the top-level editor. */
    juce::OpenGLContext openGLContext;

    /** Filled while the plug-in editor is built, before the context is attached, and
        never changed afterwards: the render thread reads it without a lock. */
    juce::Array<RenderView*> renderViews;

    /** Every attachment the plug-in editor made; deleted with the editor, last first. */
    juce::OwnedArray<ParameterAttachment> attachments;

    static constexpr int gestureTimeoutMs = 750;

private:
    void visibilityChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void holdTooltipWindow (bool hold);

    class GestureTimer : public juce::Timer
    {
    public:
        explicit GestureTimer (AudioProcessorEditor& owner) : editor (owner) {}
        void timerCallback() override;

    private:
        AudioProcessorEditor& editor;
    };

    AudioProcessor::OpenEditor open { processor };
    juce::TooltipWindow* tooltipWindow = nullptr;
    int highlightedWidgets = 0;   // controls outlined for the host
    bool gestureOpen = false;
    GestureTimer gestureTimer { *this };
    juce::Array<juce::AudioProcessorParameter*> openGestures;
    ControlFocus controlFocus { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorEditor)
};

} // namespace Velmaren
