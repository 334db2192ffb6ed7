#include "KROLVEditor.h"

#include "KROLVProcessor.h"

KROLVEditor::KROLVEditor (KROLVProcessor& processorToShow)
    : Velmaren::AudioProcessorEditor (processorToShow),
      stripProcessor (processorToShow)
{
    setSize (width, height);
}

void KROLVEditor::paint (juce::Graphics& g)
{
    stripProcessor.lookAndFeel->drawBackground (g, getLocalBounds(), false);
}
