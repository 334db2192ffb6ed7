#include "KROLVEditor.h"

#include "KROLVProcessor.h"
#include "UserPresetEditor.h"

#include <framework/parameters/ButtonAttachment.h>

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
      stripProcessor (processorToShow),
      routeView (processorToShow.parameters, *this, *this),
      presetView (processorToShow)
{
    for (auto* view : std::initializer_list<juce::Component*> { &gateView, &deesserView, &compressorView, &equalizerView, &filtersView,
                                                                &chorusView, &delayView, &reverbView, &masterView })
        addAndMakeVisible (view);

    renderViews.add (&deesserView.renderView);

    // Until the mode switch is bound, the gate shows the mode its switch is in.
    gateView.onExpandClicked();

    for (int j = 0; j < RouteView::numTiles; ++j)
        attachments.add (new Velmaren::ButtonAttachment (*this, KROLVProcessor::ParameterIDs::routingListen (j + 1),
                                                         routeView.listenButtons[(size_t) j]));

    addAndMakeVisible (routeView);

    for (int slot = 0; slot < PresetView::numUserSlots; ++slot)
        presetView.storeButtons[(size_t) slot].onClick = [this, slot] { openUserPresetEditor (slot); };

    addAndMakeVisible (presetView);

    startTimerHz (meterRefreshHz);
    setSize (width, height);
}

KROLVEditor::~KROLVEditor()
{
    userPresetEditor.reset();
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
    presetView.setBounds (8, 0, 160, 772);
    routeView.setBounds (176, 672, 796, 100);

    if (userPresetEditor != nullptr)
        userPresetEditor->setBounds (getLocalBounds());
}

void KROLVEditor::buttonClicked (juce::Button* button)
{
    if (userPresetEditor != nullptr && userPresetEditor->isAccept (button))
    {
        presetView.storeUserPreset (userPresetEditor->getSlot(), userPresetEditor->getName());
        closeUserPresetEditor();
    }
    else if (userPresetEditor != nullptr && userPresetEditor->isCancel (button))
    {
        closeUserPresetEditor();
    }

    // Everything else (the routing view's commits, listen and clear clicks) feeds the
    // window's audibility rules, which come with the window itself.
}

void KROLVEditor::openUserPresetEditor (int slot)
{
    userPresetEditor = std::make_unique<UserPresetEditor> (slot, presetView.getUserPresetName (slot), this);
    addAndMakeVisible (*userPresetEditor);
    userPresetEditor->toFront (true);
    resized();
}

void KROLVEditor::closeUserPresetEditor()
{
    removeChildComponent (userPresetEditor.get());
    userPresetEditor.reset();
    resized();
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
