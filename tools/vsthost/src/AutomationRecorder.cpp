/*
 * Collects automation events under one mutex, so callbacks on any thread can record while a reader
 * takes a copy of everything so far or clears it.
 */
#include "kro/vsthost/AutomationRecorder.h"

namespace kro::vsthost
{

void AutomationRecorder::record (const AutomationEvent& event)
{
    const std::lock_guard lock (mutex);
    recorded.push_back (event);
}

std::vector<AutomationEvent> AutomationRecorder::events() const
{
    const std::lock_guard lock (mutex);
    return recorded;
}

void AutomationRecorder::clear()
{
    const std::lock_guard lock (mutex);
    recorded.clear();
}

} // namespace kro::vsthost
