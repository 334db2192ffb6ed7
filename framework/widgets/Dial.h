#pragma once

#include "ReservedPress.h"

#include <functional>

namespace Velmaren
{

/** An endless relative knob: its position only shows movement, and what it reports is
    the amount by which it was turned (one revolution = 1). It repaints when it is enabled
    or disabled, since its look follows that state. */
class Dial : public juce::Component,
             public juce::SettableTooltipClient
{
public:
    Dial();
    ~Dial() override;

    /** Called after every turn with the signed delta. */
    std::function<void (Dial&, float delta)> onTurn;

    /** The visible position, in [0, 1). */
    double getPosition() const noexcept { return position; }
    void setPosition (double position);

    juce::Slider& getKnob() noexcept { return knob; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    void resized() override;
    void colourChanged() override;

    static constexpr float keyStep = 0.025f;
    static constexpr float maxWheelTurn = 0.1f;

private:
    void turn (float positionChange, float delta);

    juce::Slider knob;
    double position = 0.0;
    double positionAtMouseDown = 0.0;
    juce::Point<float> lastMousePosition;
    ReservedPress reservedPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dial)
};

} // namespace Velmaren
