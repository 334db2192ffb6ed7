// kro-vst-info: loads one VST2 plug-in and prints what a host's scanner would learn about it.

#include "kro/vsthost/AudioBlock.h"
#include "kro/vsthost/PluginInstance.h"
#include "kro/vsthost/PluginLibrary.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace
{

using kro::vsthost::AudioBlock;
using kro::vsthost::PluginInstance;

// main returns these codes, so a calling script can tell a usage error, a load failure and
// non-finite --process output apart.
enum ExitCode
{
    exitOk = 0,
    exitLoadFailed = 1,
    exitUsage = 2,
    exitNonFiniteOutput = 3
};

// Renders the id as four characters, most significant byte first, and replaces any byte outside
// printable ASCII (0x20 to 0x7e) with '.'; bytes 0x41 0x62 0x00 0x7f print as "Ab..".
std::string fourCharCode (VstInt32 id)
{
    std::string code;

    for (int shift = 24; shift >= 0; shift -= 8)
    {
        // Casting to unsigned before the shift keeps a negative id from sign-extending into the
        // top byte.
        const char c = static_cast<char> ((static_cast<unsigned> (id) >> shift) & 0xffu);
        code += (c >= 0x20 && c < 0x7f) ? c : '.';
    }

    return code;
}

std::string hex (VstInt32 value)
{
    // "0x", eight hex digits and the terminator make 11 characters, so 16 holds any 32-bit value.
    char text[16];
    std::snprintf (text, sizeof (text), "0x%08x", static_cast<unsigned> (value));
    return text;
}

std::string describeFlags (VstInt32 flags)
{
    struct NamedFlag
    {
        VstInt32 bit;
        const char* name;
    };

    // Only these six bits get names; any other set bits still show in the hex suffix.
    constexpr NamedFlag namedFlags[] = {
        { effFlagsHasEditor, "editor" },
        { effFlagsCanReplacing, "replacing" },
        { effFlagsCanDoubleReplacing, "double-replacing" },
        { effFlagsProgramChunks, "program-chunks" },
        { effFlagsIsSynth, "synth" },
        { effFlagsNoSoundInStop, "no-sound-in-stop" },
    };

    std::string names;

    for (const auto& flag : namedFlags)
        if ((flags & flag.bit) != 0)
            names += (names.empty() ? "" : ", ") + std::string (flag.name);

    // With only the editor and synth bits set, the result is "editor, synth" followed by the hex
    // value in brackets; with no named bit set it starts with "none".
    return (names.empty() ? "none" : names) + " (" + hex (flags) + ")";
}

std::string categoryName (VstInt32 category)
{
    // The lookup is bounded by kPlugCategMaxCount, so this array needs at least that many entries,
    // in the order of the category values.
    constexpr const char* names[] = { "unknown", "effect", "synth", "analysis", "mastering", "spatializer",
                                      "room fx", "surround fx", "restoration", "offline", "shell", "generator" };

    // Negative or out-of-range values print "invalid" and never index past the array.
    return category >= 0 && category < kPlugCategMaxCount ? names[category] : "invalid";
}

void printFacts (const PluginInstance& plugin)
{
    std::cout << "name:          " << plugin.effectName() << '\n'
              << "vendor:        " << plugin.vendorName() << '\n'
              << "product:       " << plugin.productName() << '\n'
              << "version:       " << hex (plugin.version()) << " (vendor version " << plugin.vendorVersion() << ")\n"
              << "unique id:     '" << fourCharCode (plugin.uniqueId()) << "' " << hex (plugin.uniqueId()) << '\n'
              << "category:      " << categoryName (plugin.plugCategory()) << '\n'
              << "inputs:        " << plugin.numInputs() << '\n'
              << "outputs:       " << plugin.numOutputs() << '\n'
              << "flags:         " << describeFlags (plugin.flags()) << '\n'
              << "latency:       " << plugin.initialDelay() << " samples\n"
              << "parameters:    " << plugin.numParameters() << '\n';

    // Each parameter line shows the name, the current display text and the unit label, and marks
    // any parameter for which canBeAutomated returns false.
    for (int index = 0; index < plugin.numParameters(); ++index)
        std::cout << "  [" << index << "] " << plugin.parameterName (index)
                  << " = " << plugin.parameterDisplay (index) << ' ' << plugin.parameterLabel (index)
                  << (plugin.canBeAutomated (index) ? "" : " (not automatable)") << '\n';
}

// Runs 8 blocks of 512 frames (4096 frames in all) of seeded noise through the plug-in and reports
// whether every output sample stayed finite. resume comes before processing and suspend after it,
// which is the order PluginInstance requires.
bool processNoise (PluginInstance& plugin)
{
    constexpr int blockSize = 512;
    constexpr int numBlocks = 8;

    // Seed 1 feeds the same noise on every run, so a failure can be reproduced.
    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

    // The blocks are sized from the plug-in's own channel counts, so the channel check in process
    // passes; with zero inputs the fill loop does nothing.
    AudioBlock inputs (plugin.numInputs(), blockSize);
    AudioBlock outputs (plugin.numOutputs(), blockSize);
    bool finite = true;

    plugin.resume();

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int channel = 0; channel < inputs.numChannels(); ++channel)
            for (int frame = 0; frame < blockSize; ++frame)
                inputs.channel (channel)[frame] = noise (random);

        plugin.process (inputs, outputs);
        // Once any block fails, finite stays false, but the remaining blocks still run.
        finite = finite && outputs.isFinite();
    }

    plugin.suspend();

    std::cout << "process:       " << numBlocks << " blocks of " << blockSize << " frames of noise, output "
              << (finite ? "finite" : "NOT finite") << '\n';
    return finite;
}

} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> paths;
    bool shouldProcess = false;

    // Any argument other than --process is taken as a path, and the flag may come before or after
    // it.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--process") == 0)
            shouldProcess = true;
        else
            paths.emplace_back (argv[i]);
    }

    // Both zero paths and more than one path are usage errors.
    if (paths.size() != 1)
    {
        std::cerr << "usage: kro-vst-info <plugin.so> [--process]\n";
        return exitUsage;
    }

    const std::string& path = paths.front();

    try
    {
        // Only the library is passed, so the declared defaults for sample rate and block size
        // apply. The 512-frame blocks in processNoise must fit within that block size, or process
        // throws std::invalid_argument. The path is printed only after loading succeeds.
        PluginInstance plugin (std::make_shared<const kro::vsthost::PluginLibrary> (path));
        std::cout << "path:          " << path << '\n';
        printFacts (plugin);

        if (shouldProcess && ! processNoise (plugin))
            return exitNonFiniteOutput;
    }
    catch (const kro::vsthost::PluginLoadError& error)
    {
        // Load failures are reported on stderr and mapped to exitLoadFailed.
        std::cerr << "kro-vst-info: " << error.what() << '\n';
        return exitLoadFailed;
    }

    return exitOk;
}
