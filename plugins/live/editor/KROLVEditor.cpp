#include "KROLVEditor.h"

#include "KROLVProcessor.h"
#include "UserPresetEditor.h"

#include <framework/parameters/ButtonAttachment.h>

namespace
{
    constexpr int margin = 8;
}

KROLVEditor::KROLVEditor (KROLVProcessor& processorToShow)
    : Velmaren::AudioProcessorEditor (processorToShow),
      stripProcessor (processorToShow),
      routeView (processorToShow.parameters, *this, *this),
      presetView (processorToShow)
{
    for (int j = 0; j < RouteView::numTiles; ++j)
        attachments.add (new Velmaren::ButtonAttachment (*this, KROLVProcessor::ParameterIDs::routingListen (j + 1),
                                                         routeView.listenButtons[(size_t) j]));

    addAndMakeVisible (routeView);

    for (int slot = 0; slot < PresetView::numUserSlots; ++slot)
        presetView.storeButtons[(size_t) slot].onClick = [this, slot] { openUserPresetEditor (slot); };

    addAndMakeVisible (presetView);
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
    auto area = getLocalBounds().withTrimmedLeft (margin).withTrimmedRight (margin).withTrimmedBottom (margin);
    presetView.setBounds (area.removeFromLeft (presetView.getWidth()));
    area.removeFromLeft (margin);
    routeView.setBounds (area.removeFromBottom (routeView.getHeight()));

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
    // window's audibility rules, which come with the block panels.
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
