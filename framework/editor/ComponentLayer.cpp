#include "ComponentLayer.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace Velmaren
{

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

    const auto resized = ! picture.isValid() || picture.getWidth() != width || picture.getHeight() != height
                         || scale != pictureScale || wholePictureWanted.exchange (false, std::memory_order_relaxed);

    if (resized)
    {
        picture = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        pictureScale = scale;
        repainted = owner.getLocalBounds();
    }

    if (repainted.isEmpty())
        return false;

    // The repainted areas in the picture's pixels, whole pixels around each.
    juce::RectangleList<int> area;

    for (const auto& r : repainted)
        area.add ((r.toDouble() * scale).getSmallestIntegerContainer().getIntersection (picture.getBounds()));

    repainted.clear();
    area.consolidate();

    if (area.isEmpty())
        return false;

    for (const auto& r : area)
        picture.clear (r);

    {
        juce::Graphics g (picture);
        g.reduceClipRegion (area);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        owner.paintEntireComponent (g, true);
    }

    std::vector<Piece> pieces;
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);

    for (const auto& r : area)
    {
        Piece piece { r, std::vector<juce::uint32> ((size_t) r.getWidth() * (size_t) r.getHeight()) };

        for (int y = 0; y < r.getHeight(); ++y)
            std::memcpy (piece.pixels.data() + (size_t) y * (size_t) r.getWidth(),
                         pixels.getPixelPointer (r.getX(), r.getY() + y), (size_t) r.getWidth() * sizeof (juce::uint32));

        pieces.push_back (std::move (piece));
    }

    const std::lock_guard<ByteSpinLock> lock (changesLock);

    // A new size makes every piece before it stale; the whole picture comes with it.
    if (resized)
        changes = { width, height, true, {} };

    for (auto& piece : pieces)
        changes.pieces.push_back (std::move (piece));

    return true;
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
