// JUCE's plug-in client utilities, which need the plug-in's JucePlugin_* settings and
// cannot share a translation unit with the VST client itself.
#include <juce_audio_plugin_client/juce_audio_plugin_client_utils.cpp>
