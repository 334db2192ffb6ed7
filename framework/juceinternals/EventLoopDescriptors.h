#pragma once

#include <vector>

namespace Velmaren::JuceInternals
{

/* Relies on: JUCE 7.0.5's LinuxEventLoopInternal (juce_events/native/
   juce_linux_EventLoopInternal.h, marked @internal, meant for its VST3 client):
   getRegisteredFds lists the descriptors of LinuxEventLoop::registerFdCallback, JUCE's
   message queue and its display connection among them; invokeEventLoopCallbackForFd runs a
   descriptor's callback as the loop would. A JUCE without them fails to build here; one
   whose loop keeps descriptors elsewhere leaves the plug-in's message thread waiting a
   second for what it should serve at once. */

/** Every descriptor JUCE's message loop waits on; empty before the loop exists. */
std::vector<int> eventLoopDescriptors();

/** Message thread: runs what the loop runs when descriptor turns readable. */
void serveEventLoopDescriptor (int descriptor);

} // namespace Velmaren::JuceInternals
