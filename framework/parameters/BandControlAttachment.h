#pragma once

#include "GesturePeriodListener.h"
#include "ParameterAttachment.h"
#include "../widgets/BandControl.h"

#include <functional>

namespace Velmaren
{

/** Binds a band handle to up to five parameters of its band: on/off, type, frequency,
    gain and Q. A drag, from mouse-down to mouse-up, is one host gesture; alt-click sets
    every bound parameter back to its default, double-click the gain.

    The band takes the parameters' values as it is bound, and its listeners hear of them
    then as of every later change: whoever keeps a copy of the band (a display's snapshot
    for its render thread, a curve's band list) may take it before the band is bound and
    still draws the bound band. */
class BandControlAttachment : public ParameterAttachment,
                              private BandControl::Listener,
                              private GesturePeriodListener
{
public:
    /** An empty ID leaves that aspect of the band unbound. */
    struct ParameterIDs
    {
        juce::String enable, type, frequency, gain, q;
    };

    BandControlAttachment (AudioProcessorEditor& editor, const ParameterIDs& parameterIDs, BandControl& band);
    ~BandControlAttachment() override;

    /** The type parameter's plain value as a band type, and back; while one is empty the
        type is not carried in that direction. */
    std::function<int (float)> typeFromValue;
    std::function<float (int)> valueFromType;

private:
    void setComponentValue (const juce::String& parameterID, float plainValue) override;
    void bandChanged (BandControl* band) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    BandControl* getBand() const;
    void sendSnapped (const juce::String& parameterID, float& value, BandControl& band);

    const ParameterIDs ids;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandControlAttachment)
};

} // namespace Velmaren
