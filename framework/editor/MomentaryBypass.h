#pragma once

#include "AudioProcessorEditor.h"
#include "TemporaryHold.h"
#include "../client/MessageThreadHandover.h"
#include "../widgets/Button.h"

namespace Velmaren
{

/** The header's momentary bypass. Its button holds the bypass on while it is pressed: a
    temporary hold, over however the press ends (released, the editor hidden or closed) and
    never in a saved state. Every press ends with the bypass off, also when it was on
    before the press (a host that restores its own copy of the parameter can leave it on).

    The button and the content show the bypass as it is, whoever set it (the hold, the
    host): the button lit and the content greyed, taking no input, while it is on. */
class MomentaryBypass : private Button::PressListener,
                        private juce::AudioProcessorParameter::Listener
{
public:
    /** The button and the content must outlive this. */
    MomentaryBypass (Button& button, Velmaren::AudioProcessorEditor& content);
    ~MomentaryBypass() override;

private:
    void pressBegan (Button&) override              { hold.press(); }
    void pressEnded (Button&, bool) override        { hold.release(); }
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void showBypass();

    Button& button;
    Velmaren::AudioProcessorEditor& content;
    juce::RangedAudioParameter& parameter;
    TemporaryHold hold;
    MessageThreadHandover changes { [this] { showBypass(); } };

    JUCE_DECLARE_NON_COPYABLE (MomentaryBypass)
};

} // namespace Velmaren
