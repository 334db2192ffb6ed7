/*
 * Opens a shared object with dlopen, resolves its entry point and closes the handle when
 * destroyed. callEntry hands that entry a host callback and returns the AEffect it produces. A
 * failure to load or to find an entry throws PluginLoadError carrying the dlerror text or the
 * path.
 */
#include "kro/vsthost/PluginLibrary.h"

#include <dlfcn.h>

namespace kro::vsthost
{

namespace
{
    std::string lastDlError()
    {
        const char* message = dlerror();
        // dlerror returns null when no error is recorded, so a fixed message stands in.
        return message != nullptr ? message : "unknown error";
    }
}

PluginLibrary::PluginLibrary (std::string path)
    : filePath (std::move (path))
{
    // RTLD_LOCAL: plug-ins built from the same framework export clashing symbols.
    handle = dlopen (filePath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        throw PluginLoadError ("cannot load " + filePath + ": " + lastDlError());

    // VSTPluginMain is tried before main, and the first symbol found wins.
    for (const char* symbol : { "VSTPluginMain", "main" })
    {
        if (void* address = dlsym (handle, symbol))
        {
            entry = reinterpret_cast<EntryPoint> (address);
            return;
        }
    }

    // A constructor that throws never runs the destructor, so the handle is closed here by hand.
    dlclose (handle);
    throw PluginLoadError (filePath + " exports neither VSTPluginMain nor main");
}

PluginLibrary::~PluginLibrary()
{
    dlclose (handle);
}

AEffect* PluginLibrary::callEntry (audioMasterCallback host) const
{
    return entry (host);
}

} // namespace kro::vsthost
