#pragma once

#include "Ruler.h"
#include "WheelSteps.h"
#include "../gl/CurveModel.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

namespace Velmaren
{

/** The round handle of one filter band on an equaliser display, placed by its frequency
    on a horizontal ruler and its gain on a vertical one. Dragging moves frequency and
    gain; shift or the right button, or the wheel, change Q; a bubble shows the values.
    The band type decides which of gain and Q the user may change. The handle's enabled
    state is the band's on/off state, and it repaints when that changes.

    A drag changes only what the pointer moved along: a purely vertical drag leaves the
    frequency exactly as it was pressed, a purely horizontal one the gain, however the
    axes' float mapping would bring them back.

    The wheel announces each step before it changes Q (WheelSteps).

    Owners and attachments write the public fields directly and then call updatePosition. */
class BandControl : public juce::Component,
                    public juce::AsyncUpdater,
                    public WheelSteps,
                    private Ruler::Listener
{
public:
    enum ColourIds
    {
        fillColourId    = ColourId::bandControlFill,
        outlineColourId = ColourId::bandControlOutline,
        textColourId    = ColourId::bandControlText
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The band's values or its on/off state changed. */
        virtual void bandChanged (BandControl* band) = 0;
    };

    BandControl();
    ~BandControl() override;

    /** A custom shape of the band, which the curves it was added to draw instead of its
        type's; while set, the type stays as it is. Assigning one tells the listeners at
        once, so a curve draws it from its next frame even when it is set after the band
        was added. */
    class Shape
    {
    public:
        using Function = std::function<void (BandControl&, CurveShapeData)>;

        explicit Shape (BandControl& band) : owner (band) {}

        Shape& operator= (Function newFunction);
        explicit operator bool() const noexcept { return function != nullptr; }
        const Function& get() const noexcept { return function; }

    private:
        BandControl& owner;
        Function function;

        JUCE_DECLARE_NON_COPYABLE (Shape)
    };

    Shape shapeFunction { *this };

    // A fixed value is left alone by drags and left out of the value text.
    bool gainFixed = false;
    bool frequencyFixed = false;
    bool qFixed = false;

    /** A disabled handle still takes clicks, and a click enables it. */
    bool clickToEnable = true;

    /** A handle that only carries a band for its owner never takes clicks, whatever its
        enablement; set before the handle joins its parent. */
    bool ignoresClicks = false;

    bool showValueBubble = true;
    bool showFrequency = true;
    bool showGain = true;
    bool showQ = true;
    bool showNote = false;

    int type = 0;
    float gain = 0.0f;        // dB
    float frequency = 1000.0f; // Hz
    float q = 3.0f;

    /** Whether the user may change gain or Q of a band type (the curve model's numbering). */
    static bool isGainEditable (int bandType) noexcept;
    static bool isQEditable (int bandType) noexcept;

    /** Follows the frequency axis x and the gain axis y; both are needed. */
    void setRulers (Ruler* x, Ruler* y);

    void setFrequency (juce::NotificationType notification, float hertz);
    float getFrequency() const noexcept { return frequency; }

    void setGain (juce::NotificationType notification, float decibels);
    float getGain() const noexcept { return gain; }

    /** Sets the type with the gain and Q editability it allows; ignored while a custom
        shape is set. */
    void setType (int bandType, juce::NotificationType notification);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Places the handle on its rulers, then tells the listeners: not at all, later
        (asynchronously) or now. */
    void updatePosition (juce::NotificationType notification);

    /** The bubble's text: frequency, gain, Q and note, as far as shown and not fixed. */
    juce::AttributedString getValueText() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void handleAsyncUpdate() override;

private:
    void rulerStartChanged (Ruler*) override;
    void rulerEndChanged (Ruler*) override;
    void rulerRangeChanged (Ruler*) override;

    bool hasRulers() const noexcept;
    void applyEnablement();
    void follow (juce::Component::SafePointer<Ruler>& followed, Ruler* ruler, bool& changed);
    void notifyListeners();
    void showBubble();
    void setQFromProportion (float proportion);

    juce::Component::SafePointer<Ruler> xRuler, yRuler;
    DragState gainDrag, frequencyDrag, qDrag;
    float frequencyAtPress = 0.0f, gainAtPress = 0.0f;
    juce::ListenerList<Listener> listeners;
    juce::BubbleMessageComponent valueBubble { 0 };
    const juce::NormalisableRange<float> qScale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandControl)
};

} // namespace Velmaren
