#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Velmaren
{

class AudioProcessorEditor;

/** The mouse side of host gestures for a widget: a press opens the editor's gesture
    period, the release ends every open gesture, and a wheel series is closed by the
    editor's gesture timer. The reserved ctrl + alt + left press is left alone. */
class GesturePeriodListener : public juce::MouseListener
{
public:
    explicit GesturePeriodListener (AudioProcessorEditor& editor) : gestureEditor (editor) {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    AudioProcessorEditor& gestureEditor;
};

} // namespace Velmaren
