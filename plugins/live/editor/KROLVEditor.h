#pragma once

#include "ChorusView.h"
#include "CompressorView.h"
#include "DeesserView.h"
#include "EqualizerView.h"
#include "FiltersView.h"
#include "GateView.h"
#include "MasterView.h"
#include "PresetView.h"
#include "RouteView.h"
#include "SendViews.h"

#include <framework/editor/AudioProcessorEditor.h>

#include <memory>

class KROLVProcessor;

/** The channel strip's own editor, shown under the framework's header. Until the window
    itself is built it shows the block panels, the preset column and the routing strip
    where the window puts them, with the meters running and the name prompt of a user
    preset store. */
class KROLVEditor : public Velmaren::AudioProcessorEditor,
                    public juce::Button::Listener,
                    private juce::Timer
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

    GateView gateView;
    DeesserView deesserView;
    CompressorView compressorView;
    EqualizerView equalizerView;
    FiltersView filtersView;
    ChorusView chorusView;
    DelayView delayView;
    ReverbView reverbView;
    MasterView masterView;

private:
    void timerCallback() override;
    void closeUserPresetEditor();

    KROLVProcessor& stripProcessor;
    std::unique_ptr<UserPresetEditor> userPresetEditor;
    RouteView routeView;
    PresetView presetView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KROLVEditor)
};
