#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Velmaren
{

/** What every attachment does to its widget (any JUCE widget with a settable tooltip):
    the component ID becomes the parameter ID, so the host can map the widget to its
    parameter, and a widget without a name or a tooltip takes the parameter's name. */
template <typename Widget>
void nameAfterParameter (Widget& widget, const juce::RangedAudioParameter& parameter)
{
    widget.setComponentID (parameter.paramID);

    const auto name = parameter.getName (1024);

    if (widget.getName().isEmpty())
        widget.setName (name);

    if (widget.getTooltip().isEmpty())
        widget.setTooltip (name);
}

} // namespace Velmaren
