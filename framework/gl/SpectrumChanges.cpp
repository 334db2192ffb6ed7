/*
 * Compares each spectrum column's floats between two frames and turns every change into the range
 * of pixel rows it can touch, then groups those ranges into a few rectangles. findChangedRows
 * picks one case a column. An unchanged column gets an empty span. A strip, a first frame, a size
 * change or an unplaceable transform gets the whole height. A filled spectrum gets the rows from
 * the lower level to the higher level's soft edge, and a line gets the union of the old and new
 * bands. collectAreas unites each strip of columns, joins cheap neighbours and then merges pairs
 * until few are left.
 */
#include "SpectrumChanges.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Velmaren
{

namespace
{
    // Rows of slack either side of a span: the fragment stage works in single precision.
    constexpr int slackRows = 2;

    struct ProportionSpan
    {
        double start, end;   // view proportions, bottom to top
    };

    ProportionSpan filledSpan (float level, const SpectrumChanges::Placement& p)
    {
        // Maps level plus trim onto the level axis, then inverts scale × y + offset to get a view
        // proportion. For example, with bottom 0, top 1, level 0.5, scale 2 and offset 0, the span
        // is 0.25 to 0.2545.
        const auto proportion = ((double) level + p.trim - p.bottom) / ((double) p.top - p.bottom);
        return { (proportion - p.offset) / p.scale, (proportion - p.offset) / p.scale + SpectrumChanges::softEdge };
    }

    ProportionSpan lineSpan (float peak, float average, const SpectrumChanges::Placement& p)
    {
        const auto line = ((double) average - p.bottom) / ((double) p.top - p.bottom);
        // The feather is 0.005 plus up to 0.005 of peak above average. Multiplying by scale here
        // cancels the later division, so in view proportions it stays 0.005 to 0.01 either side of
        // the line.
        const auto feather = (0.005 + std::clamp ((double) peak - average, 0.0, 0.005)) * p.scale;
        return { (line - feather - p.offset) / p.scale, (line + feather - p.offset) / p.scale };
    }

    SpectrumChanges::RowSpan toRows (ProportionSpan span, int height)
    {
        // A span made from a non-finite level or transform takes the whole height.
        if (! std::isfinite (span.start) || ! std::isfinite (span.end))
            return { 0, height };

        // The pixel rows whose centres ((row + 0.5) / height) lie within the span.
        const auto first = std::ceil (span.start * height - 0.5) - slackRows;
        const auto last = std::floor (span.end * height - 0.5) + slackRows;
        return { (int) std::clamp (first, 0.0, (double) height), (int) std::clamp (last + 1.0, 0.0, (double) height) };
    }

    SpectrumChanges::RowSpan unite (SpectrumChanges::RowSpan a, SpectrumChanges::RowSpan b)
    {
        // An empty span adds nothing to the union.
        if (a.start >= a.end)
            return b;

        if (b.start >= b.end)
            return a;

        return { std::min (a.start, b.start), std::max (a.end, b.end) };
    }

    bool sameColumn (const float* a, const float* b, int floats)
    {
        // Not-a-number never compares equal: such a column counts as changed.
        for (int i = 0; i < floats; ++i)
            if (! (a[i] == b[i]))
                return false;

        return true;
    }
}

void SpectrumChanges::findChangedRows (Shape shape, const std::vector<float>& before, const std::vector<float>& now,
                                       const Placement& placement, std::vector<RowSpan>& rows)
{
    // The column count comes from now; before is only compared when it holds as many floats.
    const auto columns = now.size() / 4;
    rows.assign (columns, {});
    const auto height = placement.height;
    const auto placeable = placement.scale > 0.0 && std::isfinite (placement.scale) && std::isfinite (placement.offset)
                           && placement.top != placement.bottom;

    for (size_t c = 0; c < columns; ++c)
    {
        const auto* was = before.size() == now.size() ? before.data() + 4 * c : nullptr;
        const auto* is = now.data() + 4 * c;
        // Only the floats a shape shows are compared: four for the strip, two for the line and one
        // for the filled spectrum.
        const auto floatsShown = shape == Shape::strip ? 4 : shape == Shape::line ? 2 : 1;

        if (was != nullptr && sameColumn (was, is, floatsShown))
            continue;

        if (was == nullptr || shape == Shape::strip || ! placeable)
        {
            rows[c] = { 0, height };
            continue;
        }

        if (shape == Shape::filled)
        {
            // Below the lower level both show the fill, above the higher one's soft edge neither.
            const auto low = filledSpan (std::min (was[0], is[0]), placement);
            const auto high = filledSpan (std::max (was[0], is[0]), placement);
            // std::min and std::max with NaN may return either operand, so a NaN level takes the
            // whole height.
            rows[c] = std::isnan (was[0]) || std::isnan (is[0]) ? RowSpan { 0, height }
                                                                  : toRows ({ low.start, high.end }, height);
        }
        else
        {
            rows[c] = unite (toRows (lineSpan (was[0], was[1], placement), height),
                             toRows (lineSpan (is[0], is[1], placement), height));
        }
    }
}

void SpectrumChanges::collectAreas (const std::vector<RowSpan>& rows, juce::RectangleList<int>& area)
{
    std::vector<juce::Rectangle<int>> pieces;
    const auto columns = (int) rows.size();

    // Columns go in strips of stripWidth, and the last strip may be narrower.
    for (int x = 0; x < columns; x += stripWidth)
    {
        RowSpan strip;

        for (int c = x; c < std::min (columns, x + stripWidth); ++c)
            strip = unite (strip, rows[(size_t) c]);

        if (strip.start >= strip.end)
            continue;

        const auto piece = juce::Rectangle<int>::leftTopRightBottom (x, strip.start, std::min (columns, x + stripWidth), strip.end);

        // A neighbour joins the piece before it while the two together cost little more.
        if (! pieces.empty() && pieces.back().getRight() == x)
        {
            const auto joined = pieces.back().getUnion (piece);
            const auto apart = (double) pieces.back().getWidth() * pieces.back().getHeight() + (double) piece.getWidth() * piece.getHeight();

            // For example, 8×10 and 8×15 pieces cost 200 apart. If their union is 16×20 = 320,
            // that is more than 300, so they stay apart.
            if ((double) joined.getWidth() * joined.getHeight() <= 1.5 * apart)
            {
                pieces.back() = joined;
                continue;
            }
        }

        pieces.push_back (piece);
    }

    // Too many rounds of drawing cost more than the pixels they save: the pair whose union
    // adds least is joined until few are left.
    while ((int) pieces.size() > maximumAreas)
    {
        size_t best = 0;
        auto leastAdded = std::numeric_limits<double>::max();

        for (size_t i = 0; i + 1 < pieces.size(); ++i)
        {
            const auto joined = pieces[i].getUnion (pieces[i + 1]);
            const auto added = (double) joined.getWidth() * joined.getHeight()
                               - (double) pieces[i].getWidth() * pieces[i].getHeight()
                               - (double) pieces[i + 1].getWidth() * pieces[i + 1].getHeight();

            if (added < leastAdded)
            {
                leastAdded = added;
                best = i;
            }
        }

        pieces[best] = pieces[best].getUnion (pieces[best + 1]);
        pieces.erase (pieces.begin() + (std::ptrdiff_t) best + 1);
    }

    // Added without merging so that the list keeps exactly these pieces.
    for (const auto& piece : pieces)
        area.addWithoutMerging (piece);
}

} // namespace Velmaren
