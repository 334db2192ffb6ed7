#pragma once

// What the tests of the channel strip's editor components share.

#include "KROLVEditor.h"
#include "KROLVProcessor.h"

#include <editor/EditorTestSupport.h>
#include <widgets/MouseDriver.h>

#include <TemporaryHome.h>

namespace livetest
{

using editortest::HostLog;
using editortest::pumpMessages;

inline juce::RangedAudioParameter& parameterOf (KROLVProcessor& processor, const juce::String& id)
{
    return *processor.parameters.getParameter (id);
}

inline void setPlain (KROLVProcessor& processor, const juce::String& id, float value)
{
    auto& parameter = parameterOf (processor, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

inline float plain (KROLVProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

/** The first component of the type below the given one, depth first. */
template <typename Wanted>
Wanted* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* wanted = dynamic_cast<Wanted*> (child))
            return wanted;

        if (auto* deeper = findChild<Wanted> (*child))
            return deeper;
    }

    return nullptr;
}

inline juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* deeper = findButton (*child, text))
            return deeper;
    }

    return nullptr;
}

/** A click as JUCE delivers it for a push button, through the message loop. */
inline void clickButton (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

/** The placeholder window with the processor's look-and-feel, as the top-level editor gives it. */
struct EditorUnderTest
{
    explicit EditorUnderTest (KROLVProcessor& processor) : editor (processor)
    {
        editor.setLookAndFeel (processor.lookAndFeel.get());
    }

    ~EditorUnderTest() { editor.setLookAndFeel (nullptr); }

    RouteView& route()   { return *findChild<RouteView> (editor); }
    PresetView& presets() { return *findChild<PresetView> (editor); }

    KROLVEditor editor;
};

} // namespace livetest
