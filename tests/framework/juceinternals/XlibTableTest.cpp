// Before Xlib's headers, whose macros (None, Bool) would meet its names.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <framework/juceinternals/XlibTable.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    using Reparent = juce::X11Symbols::XReparentWindow;

    void xlibs (::Display*, ::Window, ::Window, int, int) {}
    void ours (::Display*, ::Window, ::Window, int, int) {}
}

// Hosts open editors on several threads: however many ask at once, a table gets ours once
// and keeps Xlib's function as the one ours calls on, never ours (which would then call
// itself); a new table, as JUCE makes after it starts again, gets ours too.
TEST (XlibTable, OursGoesInOncePerTableAndNeverStandsForXlibs)
{
    std::atomic<Reparent> kept { nullptr };

    for (int table = 0; table < 50; ++table)
    {
        Reparent entry = &xlibs;
        std::atomic<bool> go { false };
        std::vector<std::thread> opens;

        for (int i = 0; i < 4; ++i)
            opens.emplace_back ([&]
                                {
                                    while (! go)
                                        std::this_thread::yield();

                                    Velmaren::JuceInternals::replaceInXlibTable (entry, Reparent (&ours), kept);
                                });

        go = true;

        for (auto& open : opens)
            open.join();

        ASSERT_EQ (entry, &ours) << "table " << table;
        ASSERT_EQ (kept.load(), &xlibs) << "table " << table;
    }
}
