/*
 * Builds and drives the analyser controls an editor owns. The constructor sets each widget's
 * range, text, items and default from the processor's stored settings. bind hands every control to
 * EditorSettings together with its apply method. The apply methods then push the control state
 * into the spectrum display, the level ruler, the trim and the analyser feed. showLength and
 * showTrim both read the selected type through displayModeOfType, so the type box gets its items
 * in the constructor, before any apply method can run.
 */
#include "AnalyserControls.h"

namespace Velmaren
{

AnalyserControls::AnalyserControls (juce::Component& ownerToFollow, DFTMeterDisplay& spectrumShown, Ruler& levelRuler,
                                    SpectrumTrim& spectrumTrim, Controls ownersControls, Setup ownersSetup)
    : owner (ownerToFollow), spectrum (spectrumShown), ruler (levelRuler), trim (spectrumTrim), controls (ownersControls),
      setup (std::move (ownersSetup))
{
    // The default feed asks the getter for the analyser at each call, so it works before the
    // analyser exists; a null result switches nothing.
    if (setup.feedAnalyser == nullptr)
        setup.feedAnalyser = [this] (bool feed)
        {
            if (auto* analyser = setup.analyser())
                analyser->setDisabled (! feed);
        };

    controls.in.setTooltip ("RTA In");
    controls.in.setClickingTogglesState (true);

    if (controls.post != nullptr)
        controls.post->setClickingTogglesState (true);

    auto& decay = controls.decay;
    decay.setTooltip ("RTA Decay");
    setUpSlider (decay, AnalyserSettings::decayRange, "dB/s", 1, setup.settings.decay.setting);
    // Both lambdas capture the owner's slider by reference, so they stay valid only as long as the
    // owner's controls do.
    decay.textFromValueFunction = [&decay] (double value) { return decayToText (decay, value); };
    decay.valueFromTextFunction = [&decay] (const juce::String& text) { return decayFromText (decay, text); };

    controls.length.setTooltip ("RTA Scroll Length");
    setUpSlider (controls.length, AnalyserSettings::lengthRange, "ms", 0, setup.settings.length.setting);
    controls.length.setChangeNotificationOnlyOnRelease (true);

    setUpTypes();

    if (controls.channel != nullptr)
        setUpChannels();
}

void AnalyserControls::setUpSlider (Slider& slider, juce::Range<double> range, const char* suffix, int decimals,
                                    const StoredSetting& setting)
{
    const double defaultValue = setting.defaultValue;
    // An interval of 0 leaves the slider continuous; applyLength truncates the value to whole
    // milliseconds.
    slider.setRange (range, 0.0);
    slider.setTextValueSuffix (suffix);
    slider.setNumDecimalPlacesToDisplay (decimals);
    slider.setSliderStyle (setup.sliderStyle);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setDoubleClickReturnValue (true, defaultValue);
    // No notification here, so nothing is applied until bind and the owner's applyAll run.
    slider.setValue (defaultValue, juce::dontSendNotification);
    showValuePopup (slider, true);
}

void AnalyserControls::setUpTypes()
{
    auto& box = controls.type;
    box.setTooltip ("RTA Type");

    for (size_t i = 0; i < setup.types.size(); ++i)
        box.addItem (setup.types[i].name, (int) i + 1);

    box.setResetId (1);
    box.setSelectedId (1, juce::dontSendNotification);
}

void AnalyserControls::setUpChannels()
{
    auto& box = *controls.channel;
    box.setTooltip ("RTA Channel Mode");
    box.addItem ("Sum", 1);

    for (int c = 0; c < setup.inputChannels.size(); ++c)
        box.addItem (juce::AudioChannelSet::getAbbreviatedChannelTypeName (setup.inputChannels.getTypeOfChannel (c)).toUpperCase(), c + 2);

    box.setResetId (1);
    box.setSelectedId (1, juce::dontSendNotification);
}

void AnalyserControls::bind (EditorSettings& settings)
{
    const auto& stored = setup.settings;
    settings.bind (controls.in, stored.in.setting, [this] { applyIn(); });

    if (controls.post != nullptr)
        settings.bind (*controls.post, stored.post.setting, [this] { applyPost(); });

    settings.bind (controls.decay, stored.decay.setting, [this] { applyDecay(); });
    settings.bind (controls.length, stored.length.setting, [this] { applyLength(); });
    settings.bind (controls.type, stored.type.setting, [this] { applyType(); });

    if (controls.channel != nullptr)
        settings.bind (*controls.channel, stored.channel.setting, [this] { applyChannel(); });
}

//==============================================================================
int AnalyserControls::displayModeOfType() const
{
    // With nothing selected, getSelectedId gives 0, so the subtraction is -1 and the cast to
    // size_t wraps to the largest value; the bounds check then fails and the mode is none.
    const auto index = (size_t) (controls.type.getSelectedId() - 1);
    return index < setup.types.size() ? setup.types[index].displayMode : DFTMeterDisplay::none;
}

bool AnalyserControls::isScrolling() const
{
    return displayModeOfType() == DFTMeterDisplay::spectrogram;
}

void AnalyserControls::showLength (bool show)
{
    controls.length.setEnabled (show);
    showValuePopup (controls.length, show);
}

void AnalyserControls::showTrim()
{
    // The level strip and the spectrogram draw the levels in the scale's colours.
    const auto mode = displayModeOfType();
    trim.setShowsScale (controls.in.getToggleState() && (mode == DFTMeterDisplay::levelStrip || mode == DFTMeterDisplay::spectrogram));
    trim.setTakesInput (setup.trimInEveryType || mode == DFTMeterDisplay::spectrogram);
}

void AnalyserControls::applyIn()
{
    const auto on = controls.in.getToggleState();
    // Turning In off hands the display a null source.
    spectrum.setSource (on ? setup.analyser() : nullptr);

    // A disabled owner shows no spectrum, so it must not keep the analyser running.
    const auto running = on && owner.isEnabled();
    setup.feedAnalyser (running);

    // Post may be null; decay and type are references and always present.
    for (auto* control : std::initializer_list<juce::Component*> { controls.post, &controls.decay, &controls.type })
        if (control != nullptr)
            control->setEnabled (running);

    if (controls.channel != nullptr)
        controls.channel->setEnabled (running && setup.inputChannels.size() != 1);

    showValuePopup (controls.decay, running);
    showLength (running && isScrolling());
    ruler.setTakesClicks (running);
    showTrim();

    if (auto* group = controls.in.getParentComponent())
        group->repaint();

    if (setup.onChange != nullptr)
        setup.onChange();
}

void AnalyserControls::applyPost()
{
    if (setup.analysesInput != nullptr && controls.post != nullptr)
        *setup.analysesInput = ! controls.post->getToggleState();
}

void AnalyserControls::applyDecay()
{
    // The display gets the mirrored value: for a range of 3 to 60, a slider value of 10 gives a
    // fall rate of 53.
    spectrum.setFallRate ((float) mirroredDecay (controls.decay, controls.decay.getValue()));
}

void AnalyserControls::applyLength()
{
    // The cast drops any fraction of a millisecond.
    spectrum.setHistoryLength ((unsigned int) controls.length.getValue());
}

void AnalyserControls::applyType()
{
    // A selection outside the type list yields none, which leaves the display, ruler and Length as
    // they were; onChange and the repaints below still run.
    if (const auto mode = displayModeOfType(); mode != DFTMeterDisplay::none)
    {
        spectrum.setDisplayMode (mode);
        const auto scrolling = mode == DFTMeterDisplay::spectrogram;

        if (setup.rulerZoomsOutsideScroll)
        {
            // The resets come first, while the ruler still allows them: leaving the
            // scrolling type keeps the ruler's zoom and pan where they were.
            ruler.setStart (false, 0.0f);
            ruler.setEnd (false, 0.0f);
            trim.reset();
            ruler.zoomEnabled = ! scrolling;
            ruler.panEnabled = ! scrolling;
        }

        // This is the same condition applyIn uses, so changing type while In is off or the owner
        // is disabled keeps Length disabled.
        showLength (scrolling && controls.in.getToggleState() && owner.isEnabled());
        showTrim();
    }

    if (setup.onChange != nullptr)
        setup.onChange();

    ruler.repaint();
    controls.length.repaint();
}

void AnalyserControls::applyChannel()
{
    if (setup.channelMode != nullptr && controls.channel != nullptr)
        *setup.channelMode = controls.channel->getSelectedId();
}

//==============================================================================
double AnalyserControls::mirroredDecay (const juce::Slider& decay, double value)
{
    const auto range = decay.getRange();
    // Mapping start to end and end to start makes the function its own inverse, and jlimit clamps
    // a typed value outside the range to the nearer end.
    return juce::jlimit (range.getStart(), range.getEnd(), range.getStart() + range.getEnd() - value);
}

juce::String AnalyserControls::decayToText (const juce::Slider& decay, double value)
{
    return juce::String (mirroredDecay (decay, value), decay.getNumDecimalPlacesToDisplay());
}

double AnalyserControls::decayFromText (const juce::Slider& decay, const juce::String& text)
{
    const auto suffix = decay.getTextValueSuffix();
    // Because returnWholeIfNotFound is true, both "12" and "12 dB/s" read as 12 before mirroring.
    const auto number = suffix.isEmpty() ? text : text.upToFirstOccurrenceOf (suffix, false, true);
    return mirroredDecay (decay, number.trim().getDoubleValue());
}

} // namespace Velmaren
