#pragma once

#include "ChorusView.h"
#include "CompressorView.h"
#include "DeesserView.h"
#include "EqualizerView.h"
#include "FiltersView.h"
#include "GateView.h"
#include "MasterView.h"
#include "SendViews.h"

#include <framework/editor/AudioProcessorEditor.h>

class KROLVProcessor;

/** The channel strip's own editor, shown under the framework's header. Until the window
    itself is built it shows the block panels where the window puts them, with their
    meters running. */
class KROLVEditor : public Velmaren::AudioProcessorEditor,
                    private juce::Timer
{
public:
    static constexpr int width = 980;
    static constexpr int height = 780;

    explicit KROLVEditor (KROLVProcessor& processor);

    void paint (juce::Graphics& g) override;
    void resized() override;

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

    KROLVProcessor& stripProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KROLVEditor)
};
