#include "DeesserBands.h"

#include "AudioProcessorEditor.h"

namespace Velmaren
{

namespace
{

// A handle's frequency round-trips through its skewed parameter and may come back a
// rounding step away: gaps this close to the minimum count as the minimum.
constexpr float gapTolerance = 1.0e-4f;

} // namespace

DeesserBands::DeesserBands (RenderView& display, Ruler& frequencyRuler, Ruler& depthRuler, BandControl& essHandle,
                            BandControl& hiHandle, bool showValueBubble)
    : view (display), frequencies (frequencyRuler), ess (essHandle), hi (hiHandle)
{
    for (auto [handle, name] : { std::pair { &ess, "S" }, std::pair { &hi, "H" } })
    {
        handle->setName (name);
        handle->setSize (20, 20);
        handle->qFixed = true;
        handle->showValueBubble = showValueBubble;
        handle->setRulers (&frequencyRuler, &depthRuler);
        handle->addListener (this);
        handle->addMouseListener (this, false);
    }

    view.addMouseListener (this, false);
}

DeesserBands::~DeesserBands()
{
    view.removeMouseListener (this);

    for (auto* handle : { &ess, &hi })
    {
        handle->removeMouseListener (this);
        handle->removeListener (this);
    }
}

float DeesserBands::proportionOf (const BandControl& handle) const
{
    return frequencies.getNormalisableRange().convertTo0to1 (handle.getFrequency());
}

float DeesserBands::frequencyAt (float proportion) const
{
    return frequencies.getNormalisableRange().convertFrom0to1 (proportion);
}

void DeesserBands::bandChanged (BandControl* handle)
{
    if (onBandsChanged)
        onBandsChanged();

    if (pushing || ! isUsersMove())
        return;

    const juce::ScopedValueSetter<bool> push (pushing, true);
    const auto pS = proportionOf (ess), pH = proportionOf (hi);

    if (pH - pS >= minimumGap - gapTolerance)
        return;

    // The moved handle pushes the other one ahead of it.
    if (handle == &ess)
        hi.setFrequency (juce::sendNotificationSync, frequencyAt (juce::jmin (pS + minimumGap, 1.0f)));
    else
        ess.setFrequency (juce::sendNotificationSync, frequencyAt (juce::jmax (pH - minimumGap, 0.0f)));
}

void DeesserBands::moveEssBand (float dS, float dH)
{
    const auto pS = proportionOf (ess), pH = proportionOf (hi);

    if (dS < 0.0f && dH > 0.0f && pH - pS <= minimumGap + gapTolerance)
        return;

    // The step and those that follow it are one host gesture, as a wheel series is on
    // any control: the period opens before the step moves anything.
    if (auto* editor = view.findParentComponentOfClass<AudioProcessorEditor>())
        editor->startGestureTimer();

    const juce::ScopedValueSetter<bool> move (moving, true);

    ess.setFrequency (juce::sendNotificationSync, frequencyAt (juce::jlimit (0.0f, 1.0f, pS - dS)));
    hi.setFrequency (juce::sendNotificationSync, frequencyAt (juce::jlimit (0.0f, 1.0f, pH - dH)));
}

void DeesserBands::wheelMove (const juce::MouseWheelDetails& wheel)
{
    const auto step = (wheel.isReversed ? -wheel.deltaY : wheel.deltaY) / 5.0f;
    moveEssBand (step, -step);
}

bool DeesserBands::isUsersMove() const
{
    if (buttonDown || moving)
        return true;

    auto* editor = view.findParentComponentOfClass<AudioProcessorEditor>();
    return editor != nullptr && editor->isGestureOpen();
}

void DeesserBands::mouseDown (const juce::MouseEvent& e)
{
    buttonDown = true;

    if (e.eventComponent != &view)
        return;

    // Both handles take the press as their drag start: a drag then moves the pair.
    draggingBackground = true;

    for (auto* handle : { &ess, &hi })
        handle->mouseDown (e.getEventRelativeTo (handle));
}

void DeesserBands::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == &view && draggingBackground)
        for (auto* handle : { &ess, &hi })
            handle->mouseDrag (e.getEventRelativeTo (handle));
}

void DeesserBands::mouseUp (const juce::MouseEvent&)
{
    buttonDown = false;
    draggingBackground = false;
}

} // namespace Velmaren
