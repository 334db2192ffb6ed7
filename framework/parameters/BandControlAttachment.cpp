#include "BandControlAttachment.h"

#include "../widgets/ReservedPress.h"

namespace Velmaren
{

BandControlAttachment::BandControlAttachment (AudioProcessorEditor& owner, const ParameterIDs& parameterIDs,
                                              BandControl& band)
    : ParameterAttachment (owner, juce::StringArray { parameterIDs.enable, parameterIDs.type, parameterIDs.frequency,
                                                      parameterIDs.gain, parameterIDs.q },
                           band),
      GesturePeriodListener (owner, band, band),
      ids (parameterIDs)
{
    if (auto* enable = findParameter (ids.enable))
        band.setEnabled (enable->getValue() > 0.5f);

    // The type is left as the owner set it: it follows the parameter's changes only.
    const std::pair<const juce::String&, float&> values[] { { ids.frequency, band.frequency }, { ids.gain, band.gain },
                                                            { ids.q, band.q } };
    bool moved = false;

    for (const auto& [id, value] : values)
    {
        if (auto* parameter = findParameter (id))
        {
            const auto plain = parameter->convertFrom0to1 (parameter->getValue());

            if (plain != value)
            {
                value = plain;
                moved = true;
            }
        }
    }

    // The band's listeners hear of its first value like of any later one (a display that
    // keeps a copy of the band for its drawing would else draw the unbound band), all
    // at once and before this attachment listens, so nothing goes back to the host.
    if (moved)
        band.updatePosition (juce::sendNotificationSync);

    band.addListener (this);
}

BandControlAttachment::~BandControlAttachment()
{
    if (auto* band = getBand())
        band->removeListener (this);
}

BandControl* BandControlAttachment::getBand() const
{
    return dynamic_cast<BandControl*> (getComponent());
}

void BandControlAttachment::setComponentValue (const juce::String& parameterID, float plainValue)
{
    auto* band = getBand();

    if (band == nullptr)
        return;

    if (parameterID == ids.enable)
    {
        if (auto* enable = findParameter (ids.enable))
            band->setEnabled (enable->convertTo0to1 (plainValue) > 0.5f);

        band->repaint();
    }
    else if (parameterID == ids.type)
    {
        if (typeFromValue)
            band->setType (typeFromValue (plainValue), juce::sendNotification);
    }
    else if (parameterID == ids.frequency)
    {
        band->setFrequency (juce::sendNotification, plainValue);
    }
    else if (parameterID == ids.gain)
    {
        band->setGain (juce::sendNotification, plainValue);
    }
    else if (parameterID == ids.q && plainValue != band->q)
    {
        band->q = plainValue;
        band->updatePosition (juce::sendNotification);
    }
}

void BandControlAttachment::sendSnapped (const juce::String& parameterID, float& value, BandControl& band)
{
    auto* parameter = findParameter (parameterID);

    if (parameter == nullptr)
        return;

    // The handle shows what the parameter can hold.
    const auto snapped = parameter->getNormalisableRange().snapToLegalValue (value);

    if (snapped != value)
    {
        value = snapped;
        band.updatePosition (juce::dontSendNotification);
    }

    setParameterValue (parameterID, false, snapped);
}

void BandControlAttachment::bandChanged (BandControl* band)
{
    if (findParameter (ids.enable) != nullptr)
        setParameterValue (ids.enable, true, band->isEnabled() ? 1.0f : 0.0f);

    if (valueFromType && findParameter (ids.type) != nullptr)
        setParameterValue (ids.type, false, valueFromType (band->type));

    sendSnapped (ids.frequency, band->frequency, *band);
    sendSnapped (ids.gain, band->gain, *band);
    sendSnapped (ids.q, band->q, *band);
}

void BandControlAttachment::mouseDown (const juce::MouseEvent& e)
{
    GesturePeriodListener::mouseDown (e);

    if (isReservedClick (e.mods) || ! e.mods.isAltDown())
        return;

    // Alt-click: the whole band back to its defaults, inside the gesture just opened.
    for (const auto* id : { &ids.enable, &ids.type, &ids.frequency, &ids.gain, &ids.q })
        if (auto* parameter = findParameter (*id))
            setParameterValue (*id, true, parameter->getDefaultValue());
}

void BandControlAttachment::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isReservedClick (e.mods))
        return;

    if (auto* gain = findParameter (ids.gain))
        setParameterValue (ids.gain, true, gain->getDefaultValue());
}

} // namespace Velmaren
