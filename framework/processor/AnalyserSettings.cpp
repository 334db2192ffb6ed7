/*
 * Builds a plug-in's analyser settings from its layout, each key being the layout's prefix plus a
 * fixed suffix, and binds each setting into the processor's saved state as soon as it is made.
 * "Post" and "Channel" are bound only when the layout has them.
 */
#include "AnalyserSettings.h"

namespace Velmaren
{

AnalyserSettings::AnalyserSettings (AudioProcessor& processor, const Layout& layout)
    : hasPost (layout.hasPost), hasChannel (layout.inputChannels != nullptr),
      in { StoredSetting::toggle (juce::String (layout.keyPrefix) + "RTA_IN", false), {} },
      post { StoredSetting::toggle (juce::String (layout.keyPrefix) + "RTA_POST", false), {} },
      decay { StoredSetting::number (juce::String (layout.keyPrefix) + "RTA_DECAY", decayRange, layout.defaultDecay), {} },
      length { StoredSetting::number (juce::String (layout.keyPrefix) + "RTA_LENGTH", lengthRange, defaultLength), {} },
      type { StoredSetting::item (juce::String (layout.keyPrefix) + "RTA_TYPE", 1, layout.numTypes, 1), {} },
      channel { StoredSetting::item (juce::String (layout.keyPrefix) + "RTA_CHANNEL", 1, 1, 1), {} }
{
    if (const auto* channels = layout.inputChannels)
        channel.setting.read = [channels] (const juce::var& stored)
        {
            // The channel count is loaded at each read, so the allowed range follows the input.
            // With 2 channels, 1 to 3 are accepted. The captured pointer must outlive this
            // setting.
            return StoredSetting::readItem (stored, 1, 1 + channels->load());
        };

    // Settings the layout lacks become null entries and are skipped, so they never appear in the
    // saved state.
    for (auto* bound : { &in, hasPost ? &post : nullptr, &decay, &length, &type, hasChannel ? &channel : nullptr })
        if (bound != nullptr)
            processor.bindStateValue (bound->value, bound->setting);
}

} // namespace Velmaren
