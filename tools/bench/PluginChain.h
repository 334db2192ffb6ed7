#pragma once

#include <kro/vsthost/AudioBlock.h>
#include <kro/vsthost/PluginInstance.h>

#include <memory>
#include <string>
#include <vector>

namespace kro::bench
{

/** A parameter, by the name the plug-in gives it, and the value to set as the plug-in
    would show it ("-30", "On", "Bell"). */
struct ParameterSetting
{
    std::string parameter;
    std::string value;
};

struct StageSpec
{
    std::string path;
    std::vector<ParameterSetting> settings;
};

/** Sets a parameter to the value its display shows: through the host's text opcode
    where the plug-in takes it, else by searching the normalised range for the display
    that matches. Throws when neither gets there. */
void applySetting (vsthost::PluginInstance& instance, const ParameterSetting& setting);

/** Plug-ins in a row on a stereo signal, as a mixer channel would run them. A plug-in
    with one output runs as two instances, one per channel; extra inputs (side chains)
    get silence and extra outputs are dropped. */
class PluginChain
{
public:
    PluginChain (const std::vector<StageSpec>& stages, double sampleRate, int blockSize);

    void process (const float* const* input, float** output, int numFrames);

    /** One line per setting: the plug-in, the parameter and what it shows now. */
    const std::vector<std::string>& settingsShown() const noexcept  { return shown; }

private:
    struct Stage
    {
        std::vector<std::unique_ptr<vsthost::PluginInstance>> instances;
    };

    std::vector<Stage> stages;
    vsthost::AudioBlock silence, discarded, first, second;
    std::vector<float*> inputPointers, outputPointers;
    std::vector<std::string> shown;
};

} // namespace kro::bench
