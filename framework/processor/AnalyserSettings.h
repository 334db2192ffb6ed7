#pragma once

#include "AudioProcessor.h"
#include "StoredSetting.h"

#include <atomic>

namespace Velmaren
{

/** The settings of a plug-in's spectrum analyser that its editor's AnalyserControls
    show, kept in the saved state: "In", "Post", "Decay", "Length", "Type" and
    "Channel". Their keys, ranges, defaults and readings are written here once for every
    plug-in; a plug-in says only which of them it has, how many types its editor offers,
    its decay default and the prefix of its keys.

    The processor binds them when it is built, so its state reads the same whether or not
    an editor was ever open, and a restored value that no control could take is replaced
    by the control's default at once. The editor's controls bind the same settings. */
class AnalyserSettings
{
public:
    static constexpr double defaultLength = 10000.0;
    static constexpr juce::Range<double> decayRange { 0.0, 60.0 }, lengthRange { 100.0, 20000.0 };

    struct Layout
    {
        /** Put before every key ("DS_" gives "DS_RTA_IN"). */
        const char* keyPrefix;
        double defaultDecay;
        int numTypes;
        bool hasPost;
        /** With the channel box: the main input's channel count, kept up to date by the
            processor; the box offers the sum and each of them. */
        const std::atomic<int>* inputChannels;
    };

    /** A setting and the value bound to it in the processor's state. */
    struct Bound
    {
        StoredSetting setting;
        juce::Value value;
    };

    /** Binds every setting the layout has into the processor's state. */
    AnalyserSettings (AudioProcessor& processor, const Layout& layout);

    const bool hasPost, hasChannel;
    Bound in, post, decay, length, type, channel;
};

} // namespace Velmaren
