/*
 * Turns mouse input on a ruler into the spectrum display's trim, and paints the ruler's colour
 * scale shifted by that trim. The trim lives in the spectrum, and get reads it back. The ruler's
 * events reach these handlers through the listener added in the constructor, and drag keeps the
 * press point from mouseDown for mouseDrag.
 */
#include "SpectrumTrim.h"

#include "../lookandfeel/Drawing.h"

namespace Velmaren
{

namespace
{
constexpr auto leftButton = juce::ModifierKeys::leftButtonModifier;

bool isPlainLeft (const juce::ModifierKeys& mods) noexcept
{
    // The raw flags must match exactly: another button or any modifier key held makes the press
    // neither plain nor alt.
    return mods.getRawFlags() == leftButton;
}

bool isAltLeft (const juce::ModifierKeys& mods) noexcept
{
    return mods.getRawFlags() == (leftButton | juce::ModifierKeys::altModifier);
}
} // namespace

SpectrumTrim::SpectrumTrim (DFTMeterDisplay& spectrumToTrim, Ruler& levelRuler, Range trimRange)
    : spectrum (spectrumToTrim), ruler (levelRuler), range (trimRange)
{
    spectrum.setTrim (range.defaultTrim);
    ruler.onPaint = [this] (juce::Graphics& g) { paintScale (g); };
    // Nested children are included, so presses on anything inside the ruler count.
    ruler.addMouseListener (this, true);
}

SpectrumTrim::~SpectrumTrim()
{
    ruler.removeMouseListener (this);
}

void SpectrumTrim::setTakesInput (bool takes)
{
    taking = takes;
    drag.armed = false;
}

void SpectrumTrim::setShowsScale (bool shows)
{
    showing = shows;
    ruler.setMouseCursor (shows ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    ruler.repaint();
}

void SpectrumTrim::set (float decibels)
{
    // Out-of-range values are clamped: with limit 100, a request of 130 gives 100. The ruler
    // repaints either way.
    if (std::isfinite (decibels))
        spectrum.setTrim (juce::jlimit (-range.limit, range.limit, decibels));

    ruler.repaint();
}

bool SpectrumTrim::isActive() const
{
    return taking && ruler.isEnabled();
}

void SpectrumTrim::mouseDown (const juce::MouseEvent& e)
{
    drag.armed = false;

    if (! isActive())
        return;

    if (isPlainLeft (e.mods) && ruler.getHeight() > 0)
        drag = { true, get(), e.getEventRelativeTo (&ruler).position.y, (float) ruler.getHeight() };
    else if (isAltLeft (e.mods))
        reset();
}

void SpectrumTrim::mouseDrag (const juce::MouseEvent& e)
{
    if (! isActive() || ! e.mouseWasDraggedSinceMouseDown())
        return;

    if (isPlainLeft (e.mods) && drag.armed)
        set (drag.startTrim - decibelsPerHeight * (e.getEventRelativeTo (&ruler).position.y - drag.pressY) / drag.height);
    else if (isAltLeft (e.mods))
        reset();
    else
        ruler.repaint();
}

void SpectrumTrim::mouseUp (const juce::MouseEvent&)
{
    drag.armed = false;
}

void SpectrumTrim::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isActive())
        reset();
}

void SpectrumTrim::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event carries the buttons held anywhere when it came.
    if (! isActive() || e.mods.isAnyMouseButtonDown())
        return;

    set (get() + decibelsPerHeight * (wheel.isReversed ? -wheel.deltaY : wheel.deltaY));
}

void SpectrumTrim::paintScale (juce::Graphics& g)
{
    // The offset is given in ruler heights: the trim divided by decibelsPerHeight.
    if (showing)
        drawLevelColourScale (g, spectrum.getColourGradient(), (float) ruler.getWidth(), (float) ruler.getHeight(),
                              get() / decibelsPerHeight, ruler.isEnabled());
}

} // namespace Velmaren
