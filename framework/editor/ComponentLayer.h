#pragma once

#include "../gl/SpinLock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

namespace Velmaren
{

/** The picture of a component and its children, painted by JUCE's software renderer on
    the message thread and handed to the render thread in pieces. It stands in for the
    component's own cached image, so it hears of every repaint below the component;
    painting waits for paintChanges, which paints only what was repainted since, and
    the render thread takes what changed with takeChanges. Painting never needs the
    render thread, and the render thread never needs the message thread.

    A call paints bands of at most bandRows rows for paintBudgetMs, or until the host's
    idle call that runs it has spent its own budget (EditIdleBudget), and the rest waits.
    The areas wait in the order they were repainted, and a call starts with the oldest:
    a repaint of an area already waiting leaves it where it is, and a new one goes
    behind everything waiting. So no stream of repaints, however fast or large, keeps an
    area unpainted: each call paints at least one band, and an area is painted once those
    waiting before it are, which are never more than the whole picture. A change is
    handed over whole once painted; one that repaints keep extending is handed over as far
    as it got after longestHoldMs. A handover joins at most mostPiecesJoined pieces; more
    go over as the one rectangle around them, so that it costs little however many small
    areas were repainted. */
class ComponentLayer : public juce::CachedComponentImage
{
public:
    /** A painted area of the picture, in its pixels (y down), premultiplied ARGB as JUCE
        keeps it in memory (B, G, R, A on this platform), row after row. */
    struct Piece
    {
        juce::Rectangle<int> area;
        std::vector<juce::uint32> pixels;
    };

    /** What the render thread takes: a picture size and the pieces painted since the
        last take. A new size comes with a piece that covers the whole picture. */
    struct Changes
    {
        int width = 0, height = 0;
        bool resized = false;
        std::vector<Piece> pieces;
    };

    static constexpr double paintBudgetMs = 4.0;
    static constexpr double longestHoldMs = 100.0;
    static constexpr int bandRows = 32;
    static constexpr int mostPiecesJoined = 32;

    /** Installed with JuceInternals::routeRepaintsTo, which hands the layer to the owner. */
    explicit ComponentLayer (juce::Component& owner);

    /** Message thread: paints what was repainted since the last call (everything after a
        change of scale or size) at scale pixels per unit, or as much of it as the budget
        allows. Returns whether it handed something over. */
    bool paintChanges (double scale);

    /** Render thread: the changes painted since the last call. */
    Changes takeChanges();

    /** Any thread: the next paintChanges paints and hands over the whole picture, as
        for a new size (the render thread lost its copy with its context). */
    void requestWholePicture() noexcept  { wholePictureWanted.store (true, std::memory_order_relaxed); }

    bool invalidate (const juce::Rectangle<int>& area) override;
    bool invalidateAll() override;

    // The window shows this picture through OpenGL; nothing is painted through the peer.
    void paint (juce::Graphics&) override  {}
    void releaseResources() override  {}

private:
    void paintArea (juce::Rectangle<int> area);
    void handOverPainted();

    juce::Component& owner;

    // Message thread only.
    juce::RectangleList<int> repainted;            // owner's coordinates, since the last call
    juce::RectangleList<int> unpainted, painted;   // picture pixels; painted: not yet handed over
    bool resizePending = false, extendedWhileHeld = false;
    double heldSince = 0.0;
    juce::Image picture;
    double pictureScale = 0.0;

    std::atomic<bool> wholePictureWanted { false };

    ByteSpinLock changesLock;
    Changes changes;

    JUCE_DECLARE_NON_COPYABLE (ComponentLayer)
};

} // namespace Velmaren
