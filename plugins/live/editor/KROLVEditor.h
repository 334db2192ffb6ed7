#pragma once

#include "PresetView.h"
#include "RouteView.h"

#include <framework/editor/AudioProcessorEditor.h>

#include <memory>

class KROLVProcessor;

/** The channel strip's own editor, shown under the framework's header. For now it holds
    the window's place at its final size with the preset column and the routing strip;
    the block panels come with the editor itself. */
class KROLVEditor : public Velmaren::AudioProcessorEditor,
                    public juce::Button::Listener
{
public:
    static constexpr int width = 980;
    static constexpr int height = 780;

    class UserPresetEditor;

    explicit KROLVEditor (KROLVProcessor& processor);
    ~KROLVEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;

    /** A Store button's action: asks for the slot's name over the whole editor. */
    void openUserPresetEditor (int slot);

private:
    void closeUserPresetEditor();

    KROLVProcessor& stripProcessor;
    std::unique_ptr<UserPresetEditor> userPresetEditor;
    RouteView routeView;
    PresetView presetView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KROLVEditor)
};
