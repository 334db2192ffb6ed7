#pragma once

#include "EditorSettings.h"
#include "SpectrumTrim.h"

#include "../processor/AnalyserSettings.h"
#include "../processor/DFTAnalyser.h"
#include "../widgets/Button.h"
#include "../widgets/ComboBox.h"
#include "../widgets/Slider.h"

#include <atomic>
#include <functional>
#include <vector>

namespace Velmaren
{

/** The controls of an editor's spectrum analyser, saved as editor settings, and what
    they do: "RTA In" runs the analyser and shows its spectrum, "Post" feeds the analyser
    after the processing instead of before it, "Decay" sets how fast the spectrum falls,
    "Length" how long the scrolling spectrum reaches back, "Type" the kind of display and
    "Channel" which channel the analyser hears.

    The rules every editor shares:
    - The analyser runs only while RTA In is on and the owner is enabled; then Post,
      Decay, Type and (with more than one input channel) Channel are enabled, and Length
      while the type scrolls. Otherwise they are all disabled and the level ruler takes
      no clicks. An owner whose enablement can change runs applyIn when it does.
    - Decay holds the fall rate mirrored in its range, so that turning it up holds the
      spectrum longer; its texts show and take the fall rate, with or without the unit.
    - Length is read as whole milliseconds, once a drag ends.
    - The spectrum's colour scale shows on the level ruler where the display draws the
      levels in those colours (the level strip and the spectrogram) while RTA In is on.
    - Where the level ruler zooms and pans itself, it does so in every type but the
      scrolling one, which uses the ruler for the trim; a change of type returns the ruler
      and the trim to their defaults.

    The owner keeps its controls, lays them out, names and colours them; it says here
    which types it has and hands over its processor's settings, whose ranges and defaults
    the controls take. Actions run through the owner's EditorSettings
    (bind), so a host's restore acts as a click does. Message thread only; declare it
    after the controls and the trim and before the settings. */
class AnalyserControls
{
public:
    /** The owner's controls; an editor without Post or Channel leaves them null. */
    struct Controls
    {
        Button& in;
        Button* post;
        Slider& decay;
        Slider& length;
        ComboBox& type;
        ComboBox* channel;
    };

    /** A type item, numbered from 1 in the order given, and the display mode it shows. */
    struct Type
    {
        const char* name;
        int displayMode;
    };

    /** What every owner gives, then what only some do. */
    struct Setup
    {
        /** The analyser getter returns the analyser shown: none while it does not exist yet. */
        Setup (const AnalyserSettings& processorsSettings, std::vector<Type> typeItems, juce::Slider::SliderStyle style,
               std::function<DFTAnalyser*()> analyserShown)
            : settings (processorsSettings), types (std::move (typeItems)), sliderStyle (style), analyser (std::move (analyserShown))
        {
        }

        /** The settings the controls show; those of absent controls are not bound. */
        const AnalyserSettings& settings;
        std::vector<Type> types;
        juce::Slider::SliderStyle sliderStyle;
        std::function<DFTAnalyser*()> analyser;
        /** Starts or stops feeding the analyser; by default its own switch. */
        std::function<void (bool)> feedAnalyser;
        /** With Post: set true while the analyser is fed before the processing. */
        std::atomic<bool>* analysesInput = nullptr;
        /** With Channel: the channel items come from the main input's layout, and the
            chosen item's ID (1 the sum, c + 2 channel c) is written here. */
        std::atomic<int>* channelMode = nullptr;
        juce::AudioChannelSet inputChannels;

        /** The level ruler zooms and pans itself outside the scrolling type. */
        bool rulerZoomsOutsideScroll = false;
        /** The trim takes the mouse in every type, not only where the ruler is its own. */
        bool trimInEveryType = true;

        /** The owner's own part of In and Type, run after them: colours, mostly. */
        std::function<void()> onChange;
    };

    AnalyserControls (juce::Component& owner, DFTMeterDisplay& spectrum, Ruler& levelRuler, SpectrumTrim& trim,
                      Controls controls, Setup setup);
    /** Binds every control to its key, in the order In, Post, Decay, Length, Type,
        Channel; the owner runs EditorSettings::applyAll once all its settings are bound. */
    void bind (EditorSettings& settings);

    void applyIn();
    void applyPost();
    void applyDecay();
    void applyLength();
    void applyType();
    void applyChannel();

    bool isScrolling() const;

    /** The fall rate of a decay value, mirrored in the decay control's range: also its
        inverse. */
    static double mirroredDecay (const juce::Slider& decay, double value);
    static juce::String decayToText (const juce::Slider& decay, double value);
    static double decayFromText (const juce::Slider& decay, const juce::String& text);

private:
    void setUpSlider (Slider& slider, juce::Range<double> range, const char* suffix, int decimals, const StoredSetting& setting);
    void setUpTypes();
    void setUpChannels();
    void showLength (bool show);
    int displayModeOfType() const;
    void showTrim();

    juce::Component& owner;
    DFTMeterDisplay& spectrum;
    Ruler& ruler;
    SpectrumTrim& trim;
    Controls controls;
    Setup setup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserControls)
};

} // namespace Velmaren
