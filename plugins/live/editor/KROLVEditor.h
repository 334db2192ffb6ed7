#pragma once

#include <framework/editor/AudioProcessorEditor.h>

class KROLVProcessor;

/** The channel strip's own editor, shown under the framework's header. For now it only
    holds the window's place at its final size; the panels come with the editor itself. */
class KROLVEditor : public Velmaren::AudioProcessorEditor
{
public:
    static constexpr int width = 980;
    static constexpr int height = 780;

    explicit KROLVEditor (KROLVProcessor& processor);

    void paint (juce::Graphics& g) override;

private:
    KROLVProcessor& stripProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KROLVEditor)
};
