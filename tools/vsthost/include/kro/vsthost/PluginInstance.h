#pragma once

#include "kro/vsthost/HostEnvironment.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <memory>
#include <string>
#include <vector>

namespace kro::vsthost
{

class AudioBlock;
class PluginLibrary;

// Which state effGetChunk/effSetChunk move: the chunk index is 0 for the whole bank
// and non-zero for the current program only.
enum class ChunkScope : VstInt32
{
    bank = 0,
    program = 1
};

// One open AEffect, driven the way a DAW drives it. Construction calls the entry point,
// effOpen, effSetSampleRate and effSetBlockSize; destruction suspends if needed and closes.
// The plug-in keeps a pointer back to the instance, so it neither copies nor moves.
class PluginInstance
{
public:
    // Throws PluginLoadError if the library yields no valid effect.
    explicit PluginInstance (std::shared_ptr<const PluginLibrary> library,
                             double sampleRate = 44100.0, int blockSize = 512);
    ~PluginInstance();

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    // Identity
    std::string effectName() const;
    std::string vendorName() const;
    std::string productName() const;
    VstInt32 vendorVersion() const;
    VstInt32 uniqueId() const noexcept  { return effect->uniqueID; }
    VstInt32 version() const noexcept   { return effect->version; }
    VstInt32 plugCategory() const;

    // I/O and capabilities, read live since plug-ins may change them (audioMasterIOChanged)
    int numParameters() const noexcept  { return effect->numParams; }
    int numPrograms() const noexcept    { return effect->numPrograms; }
    int numInputs() const noexcept      { return effect->numInputs; }
    int numOutputs() const noexcept     { return effect->numOutputs; }
    int initialDelay() const noexcept   { return effect->initialDelay; }
    VstInt32 flags() const noexcept     { return effect->flags; }
    bool hasEditor() const noexcept         { return (flags() & effFlagsHasEditor) != 0; }
    bool hasProgramChunks() const noexcept  { return (flags() & effFlagsProgramChunks) != 0; }
    bool canProcessReplacing() const noexcept  { return (flags() & effFlagsCanReplacing) != 0; }

    // Parameters; values are normalised 0..1
    std::string parameterName (int index) const;
    std::string parameterLabel (int index) const;
    std::string parameterDisplay (int index) const;
    bool canBeAutomated (int index) const;
    bool setParameterFromText (int index, const std::string& text);
    void setParameter (int index, float value);
    float getParameter (int index) const;

    // Processing. Rate and block size may only change while suspended.
    void setSampleRate (double sampleRate);
    void setBlockSize (int blockSize);
    void resume();
    void suspend();
    bool isResumed() const noexcept  { return resumed; }
    void processReplacing (float** inputs, float** outputs, int numFrames);
    void process (AudioBlock& inputs, AudioBlock& outputs);

    // As a careless host calls: whatever the plug-in's state, the size or the pointers.
    void processReplacingUnchecked (float** inputs, float** outputs, int numFrames);
    bool setBypass (bool shouldBypass);  // false if the plug-in has no soft bypass

    // State; an empty chunk means the plug-in gave none.
    std::vector<unsigned char> getChunk (ChunkScope scope);
    void setChunk (ChunkScope scope, const std::vector<unsigned char>& chunk);

    // Raw access for opcodes not wrapped above.
    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                        void* ptr = nullptr, float opt = 0.0f) const;

    const HostEnvironment& host() const noexcept  { return environment; }
    HostEnvironment& host() noexcept              { return environment; }

private:
    std::string queryString (VstInt32 opcode, VstInt32 index = 0) const;
    void requireSuspended (const char* action) const;

    std::shared_ptr<const PluginLibrary> library;  // first in, last out: code outlives effect
    HostEnvironment environment;
    AEffect* effect;
    int maxBlockSize;
    bool resumed = false;
};

} // namespace kro::vsthost
