#include "ComponentLayer.h"

#include "../client/EditIdleBudget.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <mutex>

namespace Velmaren
{

namespace
{
    // Adds the part of area that is not waiting yet behind everything that is, leaving the
    // waiting areas as they are. RectangleList::add would take a waiting area into a new,
    // larger one at the end, and the painting would start again from that one's top.
    void queueBehind (juce::RectangleList<int>& waiting, juce::Rectangle<int> area)
    {
        juce::RectangleList<int> fresh (area);

        if (fresh.subtract (waiting))
            for (const auto& r : fresh)
                waiting.addWithoutMerging (r);
    }
}

ComponentLayer::ComponentLayer (juce::Component& ownerToPaint)
    : owner (ownerToPaint)
{
}

bool ComponentLayer::invalidate (const juce::Rectangle<int>& area)
{
    repainted.add (area.getIntersection (owner.getLocalBounds()));

    // Handled here: the repaint goes no further up.
    return false;
}

bool ComponentLayer::invalidateAll()
{
    return invalidate (owner.getLocalBounds());
}

bool ComponentLayer::paintChanges (double scale)
{
    const auto width = (int) std::lround ((double) owner.getWidth() * scale);
    const auto height = (int) std::lround ((double) owner.getHeight() * scale);

    if (width <= 0 || height <= 0)
        return false;

    if (! picture.isValid() || picture.getWidth() != width || picture.getHeight() != height
        || scale != pictureScale || wholePictureWanted.exchange (false, std::memory_order_relaxed))
    {
        picture = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        pictureScale = scale;
        repainted.clear();
        unpainted = picture.getBounds();
        painted.clear();
        resizePending = true;
        extendedWhileHeld = false;
    }

    // The repainted areas in the picture's pixels, whole pixels around each.
    extendedWhileHeld = extendedWhileHeld || (! painted.isEmpty() && ! repainted.isEmpty());

    for (const auto& r : repainted)
        queueBehind (unpainted, (r.toDouble() * scale).getSmallestIntegerContainer().getIntersection (picture.getBounds()));

    repainted.clear();

    if (unpainted.isEmpty() && painted.isEmpty())
        return false;

    const auto start = juce::Time::getMillisecondCounterHiRes();

    if (painted.isEmpty())
        heldSince = start;

    // Band after band, oldest area first, until the budget (or the host's idle call's) is
    // spent: the rest waits for the next call.
    while (! unpainted.isEmpty())
    {
        auto band = unpainted.getRectangle (0);
        band.setHeight (juce::jmin (band.getHeight(), bandRows));
        unpainted.subtract (band);
        paintArea (band);
        painted.add (band);

        if (juce::Time::getMillisecondCounterHiRes() - start >= paintBudgetMs || EditIdleBudget::isSpentOnThisThread())
            break;
    }

    // All of a change is handed over at once, so that no frame shows half of it; but one
    // that repaints keep extending is handed over as far as it got before long.
    if (! unpainted.isEmpty()
        && (! extendedWhileHeld || juce::Time::getMillisecondCounterHiRes() - heldSince < longestHoldMs))
        return false;

    extendedWhileHeld = false;

    handOverPainted();
    return true;
}

void ComponentLayer::paintArea (juce::Rectangle<int> area)
{
    picture.clear (area);
    juce::Graphics g (picture);
    g.reduceClipRegion (area);
    g.addTransform (juce::AffineTransform::scale ((float) pictureScale));
    owner.paintEntireComponent (g, true);
}

void ComponentLayer::handOverPainted()
{
    // Joining pieces costs the square of their number or more, so a painted area torn
    // into many (small repaints all over the picture) goes over as the rectangle around
    // them: outside what was painted, the picture holds what the render thread has.
    if (painted.getNumRectangles() > mostPiecesJoined)
        painted = painted.getBounds();
    else
        painted.consolidate();

    std::vector<Piece> pieces;
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);

    for (const auto& r : painted)
    {
        Piece piece { r, std::vector<juce::uint32> ((size_t) r.getWidth() * (size_t) r.getHeight()) };

        for (int y = 0; y < r.getHeight(); ++y)
            std::memcpy (piece.pixels.data() + (size_t) y * (size_t) r.getWidth(),
                         pixels.getPixelPointer (r.getX(), r.getY() + y), (size_t) r.getWidth() * sizeof (juce::uint32));

        pieces.push_back (std::move (piece));
    }

    painted.clear();
    const std::lock_guard<ByteSpinLock> lock (changesLock);

    // A new size makes every piece before it stale; the whole picture comes with it.
    if (std::exchange (resizePending, false))
        changes = { picture.getWidth(), picture.getHeight(), true, {} };

    for (auto& piece : pieces)
        changes.pieces.push_back (std::move (piece));
}

ComponentLayer::Changes ComponentLayer::takeChanges()
{
    Changes taken;

    {
        const std::lock_guard<ByteSpinLock> lock (changesLock);
        std::swap (taken, changes);
        changes.width = taken.width;
        changes.height = taken.height;
    }

    return taken;
}

} // namespace Velmaren
