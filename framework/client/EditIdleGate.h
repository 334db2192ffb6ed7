#pragma once

#include <chrono>

namespace Velmaren
{

/** Whether a host's idle call serves the plug-in's message loop. While an open editor of
    this library can be seen, every call does. While all of them are hidden, they draw
    nothing and the loop has little to do, yet serving it each time wakes JUCE's timer
    thread and polls every descriptor the loop has, tens of times a second. Then a call
    serves it only when a hidden editor's window has news from the X server (it may be
    shown again) or when a tenth of a second has passed, so that timers and queued
    messages still run. */
class EditIdleGate
{
public:
    static constexpr std::chrono::milliseconds hiddenServiceInterval { 100 };

    /** Asked on each idle call: true when this one is to serve the loop. */
    static bool shouldServe() noexcept;

    /** One open editor, seen until it says otherwise. */
    class Editor
    {
    public:
        Editor();
        ~Editor();

        /** windowEvents is a descriptor that turns readable when the X server has news of
            the hidden window; -1 when there is none. */
        void setSeen (bool isSeen, int windowEvents = -1);

    private:
        friend class EditIdleGate;

        bool seen = true;
        int windowEventDescriptor = -1;

        Editor (const Editor&) = delete;
        Editor& operator= (const Editor&) = delete;
    };
};

} // namespace Velmaren
