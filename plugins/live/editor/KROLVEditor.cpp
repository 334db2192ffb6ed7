#include "KROLVEditor.h"

#include "KROLVProcessor.h"

namespace
{

constexpr int meterRefreshHz = 40;
constexpr int titleBarHeight = 30;

} // namespace

KROLVEditor::KROLVEditor (KROLVProcessor& processorToShow)
    : Velmaren::AudioProcessorEditor (processorToShow),
      gateView (processorToShow),
      deesserView (processorToShow),
      compressorView (processorToShow),
      equalizerView (processorToShow),
      filtersView (processorToShow),
      chorusView (processorToShow),
      delayView (processorToShow),
      reverbView (processorToShow),
      masterView (processorToShow),
      stripProcessor (processorToShow)
{
    for (auto* view : std::initializer_list<juce::Component*> { &gateView, &deesserView, &compressorView, &equalizerView, &filtersView,
                                                                &chorusView, &delayView, &reverbView, &masterView })
        addAndMakeVisible (view);

    renderViews.add (&deesserView.renderView);

    // Until the mode switch is bound, the gate shows the mode its switch is in.
    gateView.onExpandClicked();

    startTimerHz (meterRefreshHz);
    setSize (width, height);
}

void KROLVEditor::paint (juce::Graphics& g)
{
    stripProcessor.lookAndFeel->drawBackground (g, getLocalBounds(), false);
}

void KROLVEditor::resized()
{
    // Each block's panel: its view under the panel's title bar.
    const auto place = [] (juce::Component& view, juce::Rectangle<int> panel) { view.setBounds (panel.withTrimmedTop (titleBarHeight)); };

    place (gateView, { 176, 0, 320, 222 });
    place (deesserView, { 176, 230, 320, 242 });
    place (compressorView, { 176, 480, 320, 184 });
    place (equalizerView, { 504, 0, 220, 500 });
    place (filtersView, { 504, 508, 220, 156 });
    place (chorusView, { 732, 258, 240, 130 });
    place (delayView, { 732, 396, 240, 130 });
    place (reverbView, { 732, 534, 240, 130 });
    masterView.setBounds (732, 0, 240, 250);
}

void KROLVEditor::timerCallback()
{
    if (! isShowing())
        return;

    gateView.refreshMeters();
    deesserView.refreshMeters();
    compressorView.refreshMeters();
    masterView.refreshMeters();
}
