#pragma once

#include <pluginterfaces/vst2.x/aeffect.h>

#include <stdexcept>
#include <string>

namespace kro::vsthost
{

class PluginLoadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One dlopen'ed VST2 shared object. Share it (std::shared_ptr) with every instance made
// from it, so the code stays mapped until the last instance is closed.
class PluginLibrary
{
public:
    // Throws PluginLoadError if the file can't be loaded or exports no VST2 entry point.
    explicit PluginLibrary (std::string path);
    ~PluginLibrary();

    PluginLibrary (const PluginLibrary&) = delete;
    PluginLibrary& operator= (const PluginLibrary&) = delete;

    const std::string& path() const noexcept { return filePath; }

    // Calls VSTPluginMain (or the pre-2.4 "main"); the plug-in may call `host` before returning.
    AEffect* callEntry (audioMasterCallback host) const;

private:
    using EntryPoint = AEffect* (*) (audioMasterCallback);

    std::string filePath;
    void* handle = nullptr;
    EntryPoint entry = nullptr;
};

} // namespace kro::vsthost
