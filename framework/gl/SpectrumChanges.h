#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace Velmaren
{

/** Where a column-wise spectrum's picture differs between two frames, worked out from what
    each column shows (SpectrumColumns' four floats a column), so that the window puts
    together again only those pixels and keeps the rest of its last frame. A pixel of the
    level strip depends on its column's colour alone; one of the filled spectrum on its
    column's level below it, or within the soft edge above it; one of the averaged line on
    the line's place and feather. Rows count up from the view's bottom, as OpenGL counts.
    Plain data, for the thread that owns it. */
class SpectrumChanges
{
public:
    enum class Shape { strip, filled, line };

    /** How levels land on the view's height: the level axis's proportion of a pixel row's
        centre at view proportion y is scale × y + offset (the rulers' y transform), and a
        column's value v lies at ((v + trim) − bottom) / (top − bottom) of it (the averaged
        line's without the trim). */
    struct Placement
    {
        double scale = 1.0, offset = 0.0;
        float trim = 0.0f, bottom = 0.0f, top = 1.0f;
        int height = 0;
    };

    /** Rows [start, end) of one column; empty when start ≥ end. */
    struct RowSpan
    {
        int start = 0, end = 0;
    };

    /** The filled spectrum's soft edge, as a proportion of the view's height. */
    static constexpr double softEdge = 0.0045;

    /** For each column: the rows whose pixels may differ between before and now (a column
        that showed the same shows none). Both hold four floats a column, as many. */
    static void findChangedRows (Shape shape, const std::vector<float>& before, const std::vector<float>& now,
                                 const Placement& placement, std::vector<RowSpan>& rows);

    /** Lays the changed columns' rows into a few rectangles that hold them all, merging
        neighbours while that adds little: each rectangle is one more round of drawing. */
    static void collectAreas (const std::vector<RowSpan>& rows, juce::RectangleList<int>& area);

    static constexpr int stripWidth = 8, maximumAreas = 12;
};

} // namespace Velmaren
