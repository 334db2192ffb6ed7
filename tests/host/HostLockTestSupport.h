#pragma once

// A host whose automation callback takes a lock of its own, which its GUI thread holds while
// it calls into the plug-in (to save the project, to open the editor). A plug-in that calls
// back while holding a lock that such a call needs leaves the two threads waiting on each
// other for ever. Here the callback waits a bounded time instead, and counts a stall.
// Also the two states such a test restores in turn, each of which changes every parameter.

#include <kro/vsthost/PluginInstance.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace hostlock
{

/** A state with every parameter moved and the bypass on, and the same state with no value
    in any PARAM child, which takes every parameter back to its default. */
inline std::vector<std::vector<unsigned char>> statesChangingEveryParameter (kro::vsthost::PluginInstance& instance)
{
    std::mt19937 random (20261214);
    std::uniform_real_distribution<float> anyValue (0.0f, 1.0f);

    // The bypass comes second to last, the momentary bypass last.
    for (int i = 0; i < instance.numParameters() - 2; ++i)
        instance.setParameter (i, anyValue (random));

    instance.setParameter (instance.numParameters() - 2, 1.0f);
    const auto moved = instance.getChunk (kro::vsthost::ChunkScope::bank);

    // JUCE's binary XML: a magic word, the text's length with its zero, the text.
    const std::string text (reinterpret_cast<const char*> (moved.data() + 8));
    const auto valueless = std::regex_replace (text, std::regex ("(<PARAM id=\"[^\"]*\") value=\"[^\"]*\""), "$1");
    std::vector<unsigned char> defaults (moved.begin(), moved.begin() + 8);
    defaults.insert (defaults.end(), valueless.begin(), valueless.end());
    defaults.push_back (0);
    const auto length = (std::uint32_t) (valueless.size() + 1);

    for (int b = 0; b < 4; ++b)
        defaults[(size_t) (4 + b)] = (unsigned char) (length >> (8 * b));

    return { defaults, moved };
}

class GuiThreadHoldingHostLock
{
public:
    /** guiCall is what the GUI thread does while it holds the host's lock; it is made for
        at most callsPerTurn automations in each turn of the work. */
    GuiThreadHoldingHostLock (kro::vsthost::PluginInstance& pluginInstance, std::function<void()> guiCall, int callsPerTurn)
        : instance (pluginInstance), gui (std::move (guiCall)), perTurn (callsPerTurn)
    {
        instance.host().setAutomateHook ([this] (int, float) { onAutomate(); });
    }

    ~GuiThreadHoldingHostLock()  { instance.host().setAutomateHook ({}); }

    /** Runs turns of work (each restoring a state, say) on a thread of their own, the host's
        engine thread, while the calling thread is the host's GUI thread that serves its
        automations. */
    void run (int turns, const std::function<void (int turn)>& work)
    {
        std::thread engine ([&]
                            {
                                isEngine = true;

                                for (int turn = 0; turn < turns; ++turn)
                                {
                                    callsLeft = perTurn;
                                    work (turn);
                                }

                                const std::lock_guard<std::mutex> lock (mutex);
                                engineDone = true;
                                changed.notify_all();
                            });

        serveUntilDone();
        engine.join();
    }

    int stalls() const noexcept  { return stallCount.load(); }

private:
    // Far longer than any call takes, even an editor opening on a machine busy with other
    // tests: a call still waiting then waits on the callback.
    static constexpr auto patience = std::chrono::seconds (30);
    static inline thread_local bool isEngine = false;

    // Engine thread, inside the plug-in's call: waits until the GUI thread holds the host's
    // lock and calls the plug-in, then takes the lock as a host's callback would.
    void onAutomate()
    {
        if (! isEngine || callsLeft <= 0 || stallCount > 0)
            return;

        --callsLeft;
        std::unique_lock<std::mutex> lock (mutex);
        const auto ticket = ++requested;
        changed.notify_all();

        if (! changed.wait_for (lock, patience, [&] { return holding == ticket; }))
            return;

        lock.unlock();

        if (hostLock.try_lock_for (patience))
            hostLock.unlock();
        else
            ++stallCount;
    }

    void serveUntilDone()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            changed.wait (lock, [&] { return requested > served || engineDone; });

            if (requested == served)
                return;

            hostLock.lock();
            holding = ++served;
            changed.notify_all();
            lock.unlock();

            gui();
            hostLock.unlock();
            lock.lock();
        }
    }

    kro::vsthost::PluginInstance& instance;
    const std::function<void()> gui;
    const int perTurn;

    std::timed_mutex hostLock;
    std::mutex mutex;
    std::condition_variable changed;
    int requested = 0, served = 0, holding = 0;
    bool engineDone = false;
    std::atomic<int> callsLeft { 0 }, stallCount { 0 };
};

} // namespace hostlock
