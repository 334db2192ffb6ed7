/*
 * Decides for each idle call whether the loop is served, from one registry of open editors kept
 * under a mutex. Editors add and remove themselves and report whether they are seen through
 * setSeen. shouldServe serves when no editor is open, one is seen, a hidden one's window
 * descriptor is readable, or the interval has passed, and it stamps each serve's time.
 */
#include "EditIdleGate.h"

#include <poll.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace Velmaren
{

namespace
{
    struct OpenEditors
    {
        std::mutex lock;
        std::vector<const EditIdleGate::Editor*> editors;
        std::vector<pollfd> descriptors;
        std::chrono::steady_clock::time_point lastServed;
    };

    OpenEditors& openEditors()
    {
        static OpenEditors instance;
        return instance;
    }
}

bool EditIdleGate::shouldServe() noexcept
{
    auto& open = openEditors();
    const std::lock_guard<std::mutex> guard (open.lock);
    const auto now = std::chrono::steady_clock::now();

    const auto serve = [&]
    {
        open.lastServed = now;
        return true;
    };

    // With every editor hidden and the last serve 30 ms ago, the call goes on to the checks below;
    // from 100 ms on, it serves at once.
    if (open.editors.empty() || now - open.lastServed >= hiddenServiceInterval)
        return serve();

    open.descriptors.clear();

    for (const auto* editor : open.editors)
    {
        if (editor->seen)
            return serve();

        if (editor->windowEventDescriptor >= 0)
            open.descriptors.push_back ({ editor->windowEventDescriptor, POLLIN, 0 });
    }

    // A zero timeout only tests readiness, so the host's idle call never blocks here.
    if (! open.descriptors.empty() && ::poll (open.descriptors.data(), open.descriptors.size(), 0) > 0)
        return serve();

    return false;
}

EditIdleGate::Editor::Editor()
{
    auto& open = openEditors();
    const std::lock_guard<std::mutex> guard (open.lock);
    open.editors.push_back (this);
    // One reserved slot per editor lets shouldServe fill descriptors without allocating.
    open.descriptors.reserve (open.editors.size());
}

EditIdleGate::Editor::~Editor()
{
    auto& open = openEditors();
    const std::lock_guard<std::mutex> guard (open.lock);
    open.editors.erase (std::find (open.editors.begin(), open.editors.end(), this));
}

void EditIdleGate::Editor::setSeen (bool isSeen, int windowEvents)
{
    auto& open = openEditors();
    const std::lock_guard<std::mutex> guard (open.lock);
    seen = isSeen;
    windowEventDescriptor = isSeen ? -1 : windowEvents;
}

} // namespace Velmaren
