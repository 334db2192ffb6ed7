/*
 * Builds a row of hosted plug-ins from stage specs and runs stereo audio through them in order.
 * The constructor loads each library and makes one instance, or two sharing the library when the
 * plug-in has one output. It applies each setting through applySetting and then resumes the
 * instance. applySetting tries the plug-in's text entry first and falls back to scanning the
 * normalised range. process feeds each stage's output to the next, alternating two scratch blocks,
 * and the last stage writes straight into the caller's buffers.
 */
#include "PluginChain.h"

#include <kro/vsthost/PluginLibrary.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace kro::bench
{

using vsthost::PluginInstance;

namespace
{
    /** The number a display starts with; "12.0 kHz" reads as 12000. */
    std::optional<double> leadingNumber (const std::string& text)
    {
        const char* start = text.c_str();
        char* end = nullptr;
        // strtod skips leading whitespace and also reads forms such as "inf" and "-inf", which
        // displayMatches handles on their own.
        const auto number = std::strtod (start, &end);

        if (end == start)
            return std::nullopt;

        while (*end == ' ')
            ++end;

        // Only a lowercase 'k', after optional spaces, scales the number: "12.0 kHz" gives 12000,
        // while "-30 dB" stays -30.
        return *end == 'k' ? 1000.0 * number : number;
    }

    std::string lowerTrimmed (std::string text)
    {
        text.erase (0, text.find_first_not_of (' '));
        text.erase (text.find_last_not_of (' ') + 1);
        std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
        return text;
    }

    // Numbers match within what a display rounds away; texts match case-blind, and
    // a display cut short by the plug-in matches the start of the wanted text.
    bool displayMatches (const std::string& display, const std::string& wanted)
    {
        const auto wantedNumber = leadingNumber (wanted);
        const auto shownNumber = leadingNumber (display);

        if (wantedNumber && shownNumber)
        {
            // An infinite value would make the tolerance below infinite, so an infinity matches
            // only an identical one. A NaN on either side fails the comparison below.
            if (std::isinf (*wantedNumber) || std::isinf (*shownNumber))
                return *wantedNumber == *shownNumber;

            // The tolerance is 2% of the wanted magnitude with a floor of 0.05. Wanted "-30"
            // accepts -29.4 to -30.6; wanted "0" accepts only ±0.05.
            return std::abs (*shownNumber - *wantedNumber) <= std::max (0.05, 0.02 * std::abs (*wantedNumber));
        }

        const auto shown = lowerTrimmed (display);
        const auto target = lowerTrimmed (wanted);
        // An empty display never matches, and a shown "bel" matches a wanted "Bell". A number on
        // one side only also ends up here and is compared as text.
        return ! shown.empty() && target.compare (0, shown.size(), shown) == 0;
    }

    int parameterIndex (const PluginInstance& instance, const std::string& name)
    {
        for (int i = 0; i < instance.numParameters(); ++i)
            if (instance.parameterName (i) == name)
                return i;

        throw std::out_of_range (instance.effectName() + " has no parameter " + name);
    }

    double distance (const std::string& display, const std::string& wanted)
    {
        const auto wantedNumber = leadingNumber (wanted);
        const auto shownNumber = leadingNumber (display);

        // Finite numbers on both sides give a graded distance, so the scan can settle on the
        // nearest step when no step matches exactly. Otherwise the distance is all or nothing.
        if (wantedNumber && shownNumber && std::isfinite (*wantedNumber) && std::isfinite (*shownNumber))
            return std::abs (*shownNumber - *wantedNumber);

        return displayMatches (display, wanted) ? 0.0 : HUGE_VAL;
    }

    void searchRange (PluginInstance& instance, int index, const std::string& wanted)
    {
        constexpr int steps = 2048;
        float best = 0.0f;
        double bestDistance = HUGE_VAL;

        // Tries 2049 evenly spaced values from 0 to 1 inclusive, 1/2048 apart. Strict < keeps the
        // lowest value among ties. If no step scores below HUGE_VAL, best stays 0.
        for (int step = 0; step <= steps; ++step)
        {
            const auto normalised = (float) step / steps;
            instance.setParameter (index, normalised);
            const auto d = distance (instance.parameterDisplay (index), wanted);

            if (d < bestDistance)
            {
                bestDistance = d;
                best = normalised;
            }
        }

        // The parameter is left at the best step, not at the scan's last value of 1.0, so the
        // caller's display check reads the chosen step.
        instance.setParameter (index, best);
    }
} // namespace

void applySetting (PluginInstance& instance, const ParameterSetting& setting)
{
    const auto index = parameterIndex (instance, setting.parameter);

    // The display is checked even when the text call reports success, so success alone never ends
    // the attempt.
    if (instance.setParameterFromText (index, setting.value)
        && displayMatches (instance.parameterDisplay (index), setting.value))
        return;

    searchRange (instance, index, setting.value);

    if (! displayMatches (instance.parameterDisplay (index), setting.value))
        throw std::runtime_error (instance.effectName() + ": " + setting.parameter + " shows "
                                  + instance.parameterDisplay (index) + ", not " + setting.value);
}

//==============================================================================
PluginChain::PluginChain (const std::vector<StageSpec>& specs, double sampleRate, int blockSize)
    : silence (16, blockSize), discarded (16, blockSize), first (2, blockSize), second (2, blockSize)
{
    for (const auto& spec : specs)
    {
        auto library = std::make_shared<const vsthost::PluginLibrary> (spec.path);
        Stage stage;
        stage.instances.push_back (std::make_unique<PluginInstance> (library, sampleRate, blockSize));

        // A plug-in with exactly one output becomes a dual-mono stage. A second instance from the
        // same loaded library carries the right channel.
        if (stage.instances.front()->numOutputs() == 1)
            stage.instances.push_back (std::make_unique<PluginInstance> (library, sampleRate, blockSize));

        for (auto& instance : stage.instances)
        {
            if (instance->numInputs() > 16 || instance->numOutputs() > 16)
                throw std::runtime_error (spec.path + " has more channels than the bench feeds");

            for (const auto& setting : spec.settings)
                applySetting (*instance, setting);

            // Only the first instance adds lines to shown, so a dual-mono stage reports each
            // setting once, quoting its display after applySetting.
            if (instance == stage.instances.front())
                for (const auto& setting : spec.settings)
                    shown.push_back (instance->effectName() + ": " + setting.parameter + " = "
                                     + instance->parameterDisplay (parameterIndex (*instance, setting.parameter)));

            instance->resume();
        }

        stages.push_back (std::move (stage));
    }
}

void PluginChain::process (const float* const* input, float** output, int numFrames)
{
    const float* const* stageInput = input;
    vsthost::AudioBlock* buffers[] = { &first, &second };
    size_t next = 0;

    for (size_t s = 0; s < stages.size(); ++s)
    {
        // With three stages, stage 0 writes first, stage 1 reads first and writes second, and
        // stage 2 writes the caller's output. A single stage goes straight from input to output.
        float** stageOutput = s + 1 == stages.size() ? output : buffers[next]->channelPointers();
        auto& instances = stages[s].instances;

        for (size_t lane = 0; lane < instances.size(); ++lane)
        {
            auto& instance = *instances[lane];
            const bool dualMono = instances.size() == 2;

            inputPointers.assign ((size_t) instance.numInputs(), nullptr);
            outputPointers.assign ((size_t) instance.numOutputs(), nullptr);

            for (size_t c = 0; c < inputPointers.size(); ++c)
            {
                const auto channel = dualMono ? lane : c;
                // In a dual-mono stage each lane feeds its instance's input 0 from one channel:
                // lane 0 takes left and lane 1 takes right. A stereo instance takes channels 0 and
                // 1. Further inputs read from silence. The cast is there because the pointer
                // vector holds float*.
                inputPointers[c] = c < (dualMono ? 1u : 2u) ? const_cast<float*> (stageInput[channel]) : silence.channel ((int) c);
            }

            for (size_t c = 0; c < outputPointers.size(); ++c)
            {
                const auto channel = dualMono ? lane : c;
                outputPointers[c] = c < (dualMono ? 1u : 2u) ? stageOutput[channel] : discarded.channel ((int) c);
            }

            instance.processReplacing (inputPointers.data(), outputPointers.data(), numFrames);
        }

        stageInput = stageOutput;
        next ^= 1u;
    }
}

} // namespace kro::bench
