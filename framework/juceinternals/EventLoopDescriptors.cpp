/*
 * Forwards straight to JUCE's internal Linux event loop: one call lists its registered
 * descriptors, the other runs one descriptor's callback.
 */
#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "JuceInternals.h"
#include "EventLoopDescriptors.h"

namespace Velmaren::JuceInternals
{

std::vector<int> eventLoopDescriptors()
{
    return juce::LinuxEventLoopInternal::getRegisteredFds();
}

void serveEventLoopDescriptor (int descriptor)
{
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (descriptor);
}

} // namespace Velmaren::JuceInternals
