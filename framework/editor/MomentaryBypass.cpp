#include "MomentaryBypass.h"

namespace Velmaren
{

MomentaryBypass::MomentaryBypass (Button& bypassButton, Velmaren::AudioProcessorEditor& contentToGrey)
    : button (bypassButton),
      content (contentToGrey),
      parameter (content.processor.getMomentaryBypassParameter()),
      hold (parameter, content.processor.temporaryValues, content, 1.0f, 0.0f)
{
    button.addPressListener (this);
    parameter.addListener (this);
    showBypass();
}

MomentaryBypass::~MomentaryBypass()
{
    parameter.removeListener (this);
    changes.cancel();
    button.removePressListener (this);
}

void MomentaryBypass::parameterValueChanged (int, float)
{
    // From any thread: the host sets it where it likes.
    if (MessageThreadHandover::isMessageThread())
    {
        changes.cancel();
        showBypass();
    }
    else
    {
        changes.handOver();
    }
}

void MomentaryBypass::showBypass()
{
    const auto on = parameter.getValue() > 0.5f;
    button.setToggleState (on, juce::dontSendNotification);

    // Painted whole: not every part of the content repaints as it is enabled or disabled.
    if (content.isEnabled() == on)
    {
        content.setEnabled (! on);
        content.repaint();
    }
}

} // namespace Velmaren
