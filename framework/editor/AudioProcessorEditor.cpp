#include "AudioProcessorEditor.h"

#include "../widgets/BandControl.h"

#include <memory>
#include <optional>

namespace Velmaren
{

namespace
{
    // One tooltip window for every shown editor of every instance in the process. Held
    // only while some editor shows: it and JUCE's desktop ask the X server where the
    // pointer is several times a second.
    juce::SpinLock sharedTooltipLock;
    int editorCount = 0;
    juce::TooltipWindow* sharedTooltipWindow = nullptr;

    constexpr int tooltipDelayMs = 700;

    /* The shared tooltip keeps inside the window whose control it describes. JUCE keeps a
       tip only inside the screen and puts it left of the pointer on the screen's right
       half, so a tip for a control near a window's left edge hung outside the window,
       where a host cut it off. */
    class WindowBoundTooltip final : public juce::TooltipWindow
    {
    public:
        WindowBoundTooltip() : juce::TooltipWindow (nullptr, tooltipDelayMs)
        {
            setLookAndFeel (&look);
        }

        ~WindowBoundTooltip() override
        {
            setLookAndFeel (nullptr);
        }

    private:
        struct Look final : juce::LookAndFeel_V4
        {
            explicit Look (const juce::Component& tipToPlace) : tip (tipToPlace) {}

            juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                                   juce::Rectangle<int> parentArea) override
            {
                const auto window = windowAt (screenPos).getIntersection (parentArea);
                return juce::LookAndFeel_V4::getTooltipBounds (text, screenPos, window.isEmpty() ? parentArea : window);
            }

            // The topmost window under the point, the tip itself left out.
            juce::Rectangle<int> windowAt (juce::Point<int> screenPos) const
            {
                auto& desktop = juce::Desktop::getInstance();

                for (auto i = desktop.getNumComponents(); --i >= 0;)
                    if (auto* window = desktop.getComponent (i); window != &tip && window->isVisible())
                        if (const auto bounds = window->getScreenBounds(); bounds.contains (screenPos))
                            return bounds;

                return {};
            }

            const juce::Component& tip;
        };

        Look look { *this };
    };

    // Tab moves between the controls, but none is the default: JUCE would hand the first
    // of them the keyboard whenever something that takes no focus is clicked.
    struct FocusTraverserWithoutDefault : public juce::KeyboardFocusTraverser
    {
        juce::Component* getDefaultComponent (juce::Component*) override  { return nullptr; }
    };

    // A window that closes or hides under a held button never hears its release, and
    // JUCE's record of the buttons (process-wide) would keep it down: every later editor
    // would take its wheel for a drag and open no gesture for it. Asking for the real
    // state marks the record stale, so the next pointer event reads the buttons afresh.
    void forgetPressOfLeavingWindow()
    {
        if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            juce::ModifierKeys::getCurrentModifiersRealtime();
    }

    // Far outside any window: a button released there clicks nothing.
    const juce::Point<float> awayFromEveryControl { -1.0e5f, -1.0e5f };

    // Ends a press on the content or one of its controls: the control pressed hears its
    // release now, away from every control, and JUCE then reads the buttons afresh at the
    // next pointer event (a button still held then is a new press). The server ends a
    // press whose window it unmaps and tells the window nothing, so JUCE, still taking
    // the button for held, would take the next move over the window shown again for more
    // of the drag.
    void releasePressIn (juce::Component& content)
    {
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        auto* pressed = mouse.getComponentUnderMouse();
        auto* peer = content.getPeer();

        if (! mouse.isDragging() || peer == nullptr || pressed == nullptr || ! (pressed == &content || content.isParentOf (pressed)))
            return;

        const auto released = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        juce::ModifierKeys::currentModifiers = released;
        peer->handleMouseEvent (mouse.getType(), peer->globalToLocal (awayFromEveryControl), released,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        juce::ModifierKeys::getCurrentModifiersRealtime();
    }

    juce::Colour outlineColourFor (juce::Colour suggested)
    {
        if (suggested == juce::Colour (0xffff0000)) return suggested.withAlpha (0.35f);
        if (suggested == juce::Colour (0xff008000)) return suggested.withAlpha (0.65f);
        if (suggested == juce::Colour (0xffffff00)) return suggested.withAlpha (0.35f);
        if (suggested == juce::Colour (0xff0000ff)) return juce::Colour (0xff00bfff).withAlpha (0.5f);

        // Hosts rarely suggest anything else; such a colour is shown as it is, half strong.
        return suggested.withMultipliedAlpha (0.5f);
    }
}

AudioProcessorEditor::AudioProcessorEditor (AudioProcessor& processorToShow)
    : juce::AudioProcessorEditor (processorToShow),
      processor (processorToShow)
{
    holdTooltipWindow (true);
    setResizable (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setOpaque (true);

    openGestures.ensureStorageAllocated (processorToShow.getParameters().size());
}

AudioProcessorEditor::~AudioProcessorEditor()
{
    for (auto* parameter : openGestures)
        parameter->endChangeGesture();

    openGestures.clear();
    gestureTimer.stopTimer();
    holdTooltipWindow (false);
    forgetPressOfLeavingWindow();

    attachments.clear (true);
    renderViews.clear();
}

void AudioProcessorEditor::holdTooltipWindow (bool hold)
{
    const juce::SpinLock::ScopedLockType lock (sharedTooltipLock);

    if (hold == (tooltipWindow != nullptr))
        return;

    if (hold)
    {
        if (editorCount++ == 0)
        {
            delete sharedTooltipWindow;
            sharedTooltipWindow = new WindowBoundTooltip();
        }

        tooltipWindow = sharedTooltipWindow;
        return;
    }

    if (--editorCount == 0)
    {
        delete sharedTooltipWindow;
        sharedTooltipWindow = nullptr;
    }

    tooltipWindow = nullptr;
}

void AudioProcessorEditor::visibilityChanged()
{
    holdTooltipWindow (isVisible());

    if (isVisible())
        return;

    // What the user was doing here ends with what can be seen of it.
    releasePressIn (*this);
    endAllGestures();
    forgetPressOfLeavingWindow();
}

std::unique_ptr<juce::ComponentTraverser> AudioProcessorEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverserWithoutDefault>();
}

void AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void AudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // Asking a widget for a colour costs a look-up in JUCE's string pool: with no
    // highlight on, the meters' many small repaints skip the walk over every control.
    if (highlightedWidgets == 0)
        return;

    for (auto* attachment : attachments)
    {
        auto* widget = attachment->getComponent();

        if (widget == nullptr || ! widget->isColourSpecified (highlightColourId))
            continue;

        g.setColour (outlineColourFor (widget->findColour (highlightColourId)));
        g.drawRect (getLocalArea (widget, widget->getLocalBounds()), 1);
    }
}

void AudioProcessorEditor::setControlHighlight (ParameterControlHighlightInfo info)
{
    juce::String parameterID;

    for (auto* parameter : processor.getParameters())
        if (parameter->getParameterIndex() == info.parameterIndex)
            if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                parameterID = withID->paramID;

    if (parameterID.isEmpty())
        return;

    juce::Array<juce::Component*> widgets;

    // A band handle is a point on a display, not a control with edges: never outlined.
    for (auto* attachment : attachments)
        if (auto* widget = attachment->getComponent(); widget != nullptr && attachment->isBoundTo (parameterID)
                                                       && dynamic_cast<BandControl*> (widget) == nullptr)
            widgets.addIfNotAlreadyThere (widget);

    for (auto* widget : widgets)
    {
        const auto wasHighlighted = widget->isColourSpecified (highlightColourId);

        if (info.isHighlighted)
            widget->setColour (highlightColourId, info.suggestedColour);
        else
            widget->removeColour (highlightColourId);

        highlightedWidgets += (info.isHighlighted ? 1 : 0) - (wasHighlighted ? 1 : 0);
    }

    repaint();
}

int AudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    const auto parameterID = component.getComponentID();

    if (parameterID.isEmpty())
        return -1;

    if (auto* parameter = processor.parameters.getParameter (parameterID))
        return parameter->getParameterIndex();

    return -1;
}

void AudioProcessorEditor::stopGestureTimer()
{
    gestureTimer.stopTimer();
    gestureOpen = true;
}

void AudioProcessorEditor::startGestureTimer()
{
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() || gestureOpen)
        return;

    gestureTimer.startTimer (gestureTimeoutMs);
    gestureOpen = true;
}

void AudioProcessorEditor::endAllGestures()
{
    gestureTimer.stopTimer();

    for (auto* parameter : openGestures)
        parameter->endChangeGesture();

    openGestures.clearQuick();
    gestureOpen = false;
}

bool AudioProcessorEditor::hasOpenGesture (const juce::AudioProcessorParameter& parameter) const
{
    return openGestures.contains (const_cast<juce::AudioProcessorParameter*> (&parameter));
}

void AudioProcessorEditor::beginGestureIfWanted (juce::AudioProcessorParameter& parameter)
{
    if (! gestureOpen || openGestures.contains (&parameter))
        return;

    parameter.beginChangeGesture();
    openGestures.add (&parameter);
}

AudioProcessorEditor::OneOffGesture::OneOffGesture (AudioProcessorEditor& owner)
    : editor (owner), endsGestures (! owner.gestureOpen)
{
    if (endsGestures)
    {
        editor.gestureTimer.stopTimer();
        editor.gestureOpen = true;
    }
}

AudioProcessorEditor::OneOffGesture::~OneOffGesture()
{
    if (endsGestures)
        editor.endAllGestures();
}

void AudioProcessorEditor::resetToDefaults (juce::Component& control, const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    auto* editor = dynamic_cast<AudioProcessorEditor*> (&control);

    if (editor == nullptr)
        editor = control.findParentComponentOfClass<AudioProcessorEditor>();

    std::optional<OneOffGesture> gesture;

    if (editor != nullptr)
        gesture.emplace (*editor);

    for (auto* parameter : parameters)
    {
        const auto defaultValue = parameter->getDefaultValue();

        if (parameter->getValue() == defaultValue)
            continue;

        if (editor != nullptr)
        {
            editor->beginGestureIfWanted (*parameter);
            parameter->setValueNotifyingHost (defaultValue);
        }
        else
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (defaultValue);
            parameter->endChangeGesture();
        }
    }
}

void AudioProcessorEditor::GestureTimer::timerCallback()
{
    editor.endAllGestures();
}

} // namespace Velmaren
