/*
 * Wraps one running instance of a plug-in loaded from a shared library. The constructor opens it
 * and sends the sample rate and block size, and the destructor suspends it if needed and closes
 * it. In between, resume must come before process or processReplacing, and suspend must come
 * before setSampleRate or setBlockSize; the resumed flag enforces that order by throwing. Strings
 * and chunks travel through dispatcher opcodes into local buffers that are copied out before
 * returning. Checked processing runs inside an AudioThreadScope and then advances the
 * environment's transport by the frames processed.
 */
#include "kro/vsthost/PluginInstance.h"

#include "kro/vsthost/AudioBlock.h"
#include "kro/vsthost/PluginLibrary.h"

#include <array>
#include <stdexcept>

namespace kro::vsthost
{

// Members initialise in declaration order, so building effect from environment and *library relies
// on both being declared before it; holding the shared_ptr keeps the library loaded for as long as
// this instance lives.
PluginInstance::PluginInstance (std::shared_ptr<const PluginLibrary> libraryToUse, double sampleRate, int blockSize)
    : library (std::move (libraryToUse)),
      environment (sampleRate, blockSize),
      effect (environment.createEffect (*library)),
      maxBlockSize (blockSize)
{
    // effOpen is sent before any configuration opcode.
    dispatch (effOpen);
    dispatch (effSetSampleRate, 0, 0, nullptr, static_cast<float> (sampleRate));
    dispatch (effSetBlockSize, 0, blockSize);
}

PluginInstance::~PluginInstance()
{
    // Suspending before effClose keeps the switch-off order intact even when the owner never
    // called suspend.
    if (resumed)
        suspend();

    dispatch (effClose);
}

VstIntPtr PluginInstance::dispatch (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    // Every opcode goes through the plug-in's own dispatcher, with the effect pointer as its first
    // argument.
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

std::string PluginInstance::queryString (VstInt32 opcode, VstInt32 index) const
{
    // The official limits are tiny (8 chars for parameter text) and widely ignored,
    // so give plug-ins far more room than they are meant to need.
    std::array<char, 512> text {};
    // The buffer is zero-filled, so a plug-in that writes nothing yields an empty string; forcing
    // the last byte to NUL bounds the result even if all 512 bytes were written without a
    // terminator.
    dispatch (opcode, index, 0, text.data());
    text.back() = '\0';
    return text.data();
}

std::string PluginInstance::effectName() const   { return queryString (effGetEffectName); }
std::string PluginInstance::vendorName() const   { return queryString (effGetVendorString); }
std::string PluginInstance::productName() const  { return queryString (effGetProductString); }

// The dispatcher's pointer-sized result is narrowed to 32 bits.
VstInt32 PluginInstance::vendorVersion() const  { return static_cast<VstInt32> (dispatch (effGetVendorVersion)); }
VstInt32 PluginInstance::plugCategory() const   { return static_cast<VstInt32> (dispatch (effGetPlugCategory)); }

std::string PluginInstance::parameterName (int index) const     { return queryString (effGetParamName, index); }
std::string PluginInstance::parameterLabel (int index) const    { return queryString (effGetParamLabel, index); }
std::string PluginInstance::parameterDisplay (int index) const  { return queryString (effGetParamDisplay, index); }

bool PluginInstance::canBeAutomated (int index) const
{
    return dispatch (effCanBeAutomated, index) != 0;
}

bool PluginInstance::setParameterFromText (int index, const std::string& text)
{
    // The opcode takes a mutable char*; never hand it our string's storage.
    std::vector<char> writable (text.begin(), text.end());
    writable.push_back ('\0');
    // A nonzero result from the plug-in means it accepted the text.
    return dispatch (effString2Parameter, index, 0, writable.data()) != 0;
}

void PluginInstance::setParameter (int index, float value)
{
    effect->setParameter (effect, index, value);
}

float PluginInstance::getParameter (int index) const
{
    return effect->getParameter (effect, index);
}

void PluginInstance::requireSuspended (const char* action) const
{
    // A running plug-in is never reconfigured; the caller must suspend it first or get
    // std::logic_error.
    if (resumed)
        throw std::logic_error (std::string (action) + " needs the plug-in suspended");
}

void PluginInstance::setSampleRate (double sampleRate)
{
    requireSuspended ("changing the sample rate");
    environment.setSampleRate (sampleRate);
    // Both the host environment and the plug-in receive the new rate, so they stay in step.
    dispatch (effSetSampleRate, 0, 0, nullptr, static_cast<float> (sampleRate));
}

void PluginInstance::setBlockSize (int blockSize)
{
    requireSuspended ("changing the block size");
    environment.setBlockSize (blockSize);
    // maxBlockSize is the bound that each processReplacing call is checked against.
    maxBlockSize = blockSize;
    dispatch (effSetBlockSize, 0, blockSize);
}

void PluginInstance::resume()
{
    // Value 1 switches the plug-in on and value 0 switches it off; resumed records which of the
    // two was sent last.
    dispatch (effMainsChanged, 0, 1);
    resumed = true;
}

void PluginInstance::suspend()
{
    dispatch (effMainsChanged, 0, 0);
    resumed = false;
}

void PluginInstance::processReplacing (float** inputs, float** outputs, int numFrames)
{
    if (! resumed)
        throw std::logic_error ("processing needs the plug-in resumed");

    // Zero frames is allowed; with a block size of 512, a call with 513 frames throws.
    if (numFrames < 0 || numFrames > maxBlockSize)
        throw std::invalid_argument ("block of " + std::to_string (numFrames) + " frames exceeds the block size "
                                     + std::to_string (maxBlockSize));

    if (effect->processReplacing == nullptr)
        throw std::logic_error ("the plug-in has no processReplacing");

    {
        // The scope object lives only for the plug-in call, so its marker covers exactly the
        // plug-in's own processing.
        const HostEnvironment::AudioThreadScope audioThread;
        effect->processReplacing (effect, inputs, outputs, numFrames);
    }

    // Because the transport moves only after the call, the position held during processing is the
    // one at the start of the block.
    environment.transport().advance (numFrames);
}

// Skips the resumed, block-size and null-callback checks and leaves the transport where it is, so
// the caller must guarantee those conditions.
void PluginInstance::processReplacingUnchecked (float** inputs, float** outputs, int numFrames)
{
    const HostEnvironment::AudioThreadScope audioThread;
    effect->processReplacing (effect, inputs, outputs, numFrames);
}

void PluginInstance::process (AudioBlock& inputs, AudioBlock& outputs)
{
    // Blocks may carry more channels than the plug-in uses, but not fewer.
    if (inputs.numChannels() < numInputs() || outputs.numChannels() < numOutputs())
        throw std::invalid_argument ("audio blocks have fewer channels than the plug-in");

    if (inputs.numFrames() != outputs.numFrames())
        throw std::invalid_argument ("input and output blocks differ in length");

    // The frame count comes from outputs, which the check above has made equal to inputs.
    processReplacing (inputs.channelPointers(), outputs.channelPointers(), outputs.numFrames());
}

bool PluginInstance::setBypass (bool shouldBypass)
{
    return dispatch (effSetBypass, 0, shouldBypass ? 1 : 0) != 0;
}

std::vector<unsigned char> PluginInstance::getChunk (ChunkScope scope)
{
    void* data = nullptr;
    // The ChunkScope value goes in the index argument, and the plug-in returns the size while
    // writing its own buffer address into data.
    const VstIntPtr size = dispatch (effGetChunk, static_cast<VstInt32> (scope), 0, &data);

    if (size <= 0 || data == nullptr)
        return {};

    // The plug-in owns the memory and may free it on its next call, so copy now.
    const auto* bytes = static_cast<const unsigned char*> (data);
    return { bytes, bytes + size };
}

void PluginInstance::setChunk (ChunkScope scope, const std::vector<unsigned char>& chunk)
{
    // The opcode takes a non-const pointer, so it gets a copy and the caller's vector stays
    // untouched.
    std::vector<unsigned char> writable (chunk);
    dispatch (effSetChunk, static_cast<VstInt32> (scope), static_cast<VstIntPtr> (writable.size()), writable.data());
}

} // namespace kro::vsthost
