#pragma once

#include <juce_core/juce_core.h>

namespace Velmaren
{

/** The plug-in's version and the time it was built: the framework is compiled once for
    every plug-in, so each plug-in's client unit tells it these at load time. */
struct BuildInfo
{
    juce::String version;   // "1.0.0"
    juce::Time buildTime;

    static const BuildInfo& get();

    /** compilerDate and compilerTime as the compiler's __DATE__ and __TIME__ give them. */
    static void set (const juce::String& version, const char* compilerDate, const char* compilerTime);

    /** "v1.0.0" */
    juce::String getVersionText() const;

    /** Day, short month, year, then hours and minutes on a 24-hour clock. */
    juce::String getBuildTimeText() const;
};

} // namespace Velmaren
