// Compiled into each plug-in with its own JucePlugin_* settings: tells the framework,
// which is compiled once for all of them, which version this is and when it was built.
#include <framework/editor/BuildInfo.h>

namespace
{
    struct BuildInfoRegistration
    {
        BuildInfoRegistration()  { Velmaren::BuildInfo::set (JucePlugin_VersionString, __DATE__, __TIME__); }
    };

    const BuildInfoRegistration registration;
}
