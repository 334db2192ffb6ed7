/*
 * Implements the drag step. begin records the start value and position. Each step then updates
 * value in normalised units by one of three modes and maps it into [minimum, maximum]. The
 * absolute mode recomputes from the mouse-down position, while the resistance and velocity modes
 * add increments measured from the previous event, which is why lastPosition is updated on every
 * call.
 */
#include "DragState.h"

#include <cmath>

namespace Velmaren
{

void DragState::begin (float normalisedValue, juce::Point<float> position) noexcept
{
    startValue = value = normalisedValue;
    downPosition = lastPosition = position;
}

float DragState::movementSince (juce::Point<float> from, juce::Point<float> to) const noexcept
{
    switch (orientation)
    {
        case horizontal: return to.x - from.x;
        case vertical:   return to.y - from.y;
        // both: moving 10 right and 4 down gives 10 - 4 = 6.
        default:         return (to.x - from.x) + (from.y - to.y);
    }
}

bool DragState::velocityWanted (const juce::ModifierKeys& mods) const noexcept
{
    if (alwaysVelocity)
        return true;

    if (velocityModifiers == -1)
        return mods.isShiftDown() || mods.isCtrlDown();

    return velocityModifiers != 0 && (mods.getRawFlags() & velocityModifiers) != 0;
}

float DragState::step (const juce::MouseEvent& e, bool resistance, float scale)
{
    auto source = e.source;

    if (resistance)
    {
        const auto d = movementSince (lastPosition, e.position);
        // Each increment is scaled by 1 − 0.87/(1 + 0.5·e^k). At a value of 0.18, k is 0 and the
        // factor is 0.42. Near 0 the factor approaches 1, and at 0.5 or above it is about 0.13.
        // Outside [0, 1], k is fixed, and the value is clamped before the increment.
        const auto k = value < 0.0f ? 9.0f : value > 1.0f ? -41.0f : -50.0f * (value - 0.18f);
        value = juce::jlimit (0.0f, 1.0f, value);
        value += d / length * (1.0f - 0.87f / (1.0f + 0.5f * std::exp (k)));

        if (source.isUnboundedMouseMovementEnabled())
            source.enableUnboundedMouseMovement (false);
    }
    else if (velocityWanted (e.mods))
    {
        const auto d = movementSince (lastPosition, e.position);
        const auto reach = juce::jmax (200.0f, length);
        const auto speed = juce::jmin (std::abs (d), reach);

        if (speed > 0.0f)
        {
            // The step rises along a sine from 0 at a 1-pixel move to 0.2 once speed − 1 reaches
            // half of reach. With reach 200, a 101-pixel move steps 0.2 and a 51-pixel move about
            // 0.059.
            const auto size = 0.2f * (1.0f + std::sin (juce::MathConstants<float>::pi
                                                      * (1.5f + juce::jmin (0.5f, juce::jmax (0.0f, speed - 1.0f) / reach))));
            const auto signedStep = d < 0.0f ? -size : size;
            value += reversed ? -signedStep : signedStep;
        }

        // Unbounded movement lets a fast drag go on past the screen edge; the other modes switch
        // it back off.
        source.enableUnboundedMouseMovement (true, false);
    }
    else
    {
        const auto d = movementSince (downPosition, e.position);
        // A reversed drag ignores scale.
        value = reversed ? startValue - d / length : startValue + d * scale / length;

        if (source.isUnboundedMouseMovementEnabled())
            source.enableUnboundedMouseMovement (false);
    }

    lastPosition = e.position;

    // Equal limits return the normalised value unmapped.
    return minimum != maximum ? value * (maximum - minimum) + minimum : value;
}

} // namespace Velmaren
