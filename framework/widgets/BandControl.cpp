/*
 * Places one band's round handle on its parent by a horizontal and a vertical Ruler, turns mouse
 * drags and wheel moves into frequency, gain and Q, and tells its listeners. Each change goes
 * through updatePosition, which moves the handle and then notifies now, later through the
 * AsyncUpdater, or not at all. Drags keep one DragState per axis, set up in mouseDown and read in
 * mouseDrag. The rulers are followed through SafePointers, and their changes only move the handle.
 * The bubble is parented to the editor on the first mouse enter.
 */
#include "BandControl.h"

#include "../editor/AudioProcessorEditor.h"
#include "../lookandfeel/LookAndFeel.h"
#include "../parameters/QScale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Velmaren
{
namespace
{

constexpr int gainEditableTypes = 0x17fe001;
constexpr int qEditableTypes = 0x1802000;
constexpr int lastBandType = 24;

constexpr int numNotes = 108;

/** Semitones from C0 to C9: note k spans noteFrequencies[k] to noteFrequencies[k + 1]. */
const std::array<float, numNotes + 1>& noteFrequencies()
{
    static const auto table = []
    {
        // Index i is i semitones above C0, and index 57 is 440 Hz. So index 0 is about 16.35 Hz,
        // and index 108 is C9, about 8372 Hz.
        std::array<float, numNotes + 1> frequencies {};

        for (size_t i = 0; i < frequencies.size(); ++i)
            frequencies[i] = (float) (440.0 * std::pow (2.0, ((double) i - 57.0) / 12.0));

        return frequencies;
    }();

    return table;
}

// Built in the same order as the frequency table: name k is letters[k % 12] with octave k / 12.
// For example, 57 gives "A4".
const juce::StringArray noteNames = []
{
    const char* letters[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::StringArray names;

    for (int octave = 0; octave <= 8; ++octave)
        for (const auto* letter : letters)
            names.add (letter + juce::String (octave));

    return names;
}();

/** The note whose semitone holds the frequency (a frequency on a semitone is named after
    it); empty outside C0 to C9. */
juce::String noteName (float hertz)
{
    const auto& frequencies = noteFrequencies();

    // Written as a negated range test so that NaN also gives an empty name.
    if (! (hertz >= frequencies.front() && hertz <= frequencies.back()))
        return {};

    // upper_bound finds the first edge above hertz, and the note is the one before it. 450 Hz
    // finds index 58 and names note 57, "A4". Exactly 440 Hz also finds 58, so a frequency on an
    // edge takes that edge's note.
    const auto above = std::upper_bound (frequencies.begin(), frequencies.end(), hertz);
    // Exactly C9 finds end(), which is index 109. The clamp names it note 107 (B8) instead of
    // reading past the names.
    const auto index = juce::jmin ((int) std::distance (frequencies.begin(), above) - 1, numNotes - 1);
    return noteNames[index];
}

// Tests bit bandType of the mask, so bandType 3 reads (mask >> 3) & 1. A type outside 0 to
// lastBandType is never editable, so the shift stays within an int.
bool hasTypeBit (int mask, int bandType) noexcept
{
    return bandType >= 0 && bandType <= lastBandType && ((mask >> bandType) & 1) != 0;
}

} // namespace

BandControl::BandControl()
    : qScale (generateQScale())
{
    setRepaintsOnMouseActivity (true);
    setBroughtToFrontOnMouseClick (true);
    // Sets the cursor and click interception before the handle has a parent.
    applyEnablement();

    gainDrag.orientation = DragState::vertical;
    frequencyDrag.orientation = DragState::horizontal;
    qDrag.orientation = DragState::vertical;
    qDrag.reversed = true;
    qDrag.velocityModifiers = 0;

    valueBubble.setAlwaysOnTop (true);
}

BandControl::~BandControl()
{
    // A SafePointer reads null once its ruler is deleted, so only rulers that still exist are
    // detached.
    for (auto* ruler : { xRuler.getComponent(), yRuler.getComponent() })
        if (ruler != nullptr)
            ruler->removeListener (this);

    // Drops the look and feel that lookAndFeelChanged gave the bubble.
    valueBubble.setLookAndFeel (nullptr);
}

bool BandControl::isGainEditable (int bandType) noexcept
{
    return hasTypeBit (gainEditableTypes, bandType);
}

bool BandControl::isQEditable (int bandType) noexcept
{
    return hasTypeBit (qEditableTypes, bandType);
}

bool BandControl::hasRulers() const noexcept
{
    return xRuler != nullptr && yRuler != nullptr;
}

void BandControl::follow (juce::Component::SafePointer<Ruler>& followed, Ruler* ruler, bool& changed)
{
    // Following the same ruler again leaves the listener and the changed flag untouched.
    if (followed.getComponent() == ruler)
        return;

    if (auto* old = followed.getComponent())
        old->removeListener (this);

    followed = ruler;

    if (ruler != nullptr)
        ruler->addListener (this);

    // Shared by both calls in setRulers, so a change to either axis gives one reposition.
    changed = true;
}

void BandControl::setRulers (Ruler* x, Ruler* y)
{
    auto changed = false;
    follow (xRuler, x, changed);
    follow (yRuler, y, changed);

    if (changed)
        updatePosition (juce::dontSendNotification);
}

void BandControl::setFrequency (juce::NotificationType notification, float hertz)
{
    // An equal value neither moves the handle nor notifies.
    if (hertz == frequency)
        return;

    frequency = hertz;
    updatePosition (notification);
}

void BandControl::setGain (juce::NotificationType notification, float decibels)
{
    if (decibels == gain)
        return;

    gain = decibels;
    updatePosition (notification);
}

void BandControl::setType (int bandType, juce::NotificationType notification)
{
    // While a custom shape is set, the type and its fixed flags are frozen.
    if (bandType == type || shapeFunction)
        return;

    type = bandType;
    // Overwrites any gainFixed or qFixed the owner set, deriving both from the type's masks.
    gainFixed = ! isGainEditable (bandType);
    qFixed = ! isQEditable (bandType);
    updatePosition (notification);
}

void BandControl::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void BandControl::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void BandControl::updatePosition (juce::NotificationType notification)
{
    if (hasRulers() && getParentComponent() != nullptr)
    {
        // A band without gain sits on the 0 dB line whatever its gain holds.
        const auto px = xRuler->clampToLimits (frequency);
        const auto py = yRuler->clampToLimits (isGainEditable (type) ? gain : 0.0f);

        // Leaves the handle where it was when a ruler gives no finite proportion.
        if (std::isfinite (px) && std::isfinite (py))
            setCentreRelative (px, py);
    }

    if (notification == juce::dontSendNotification)
        return;

    // The async route lets several changes in one message loop pass end in one bandChanged call.
    if (notification == juce::sendNotificationAsync)
        triggerAsyncUpdate();
    else
        notifyListeners();
}

void BandControl::handleAsyncUpdate()
{
    notifyListeners();
}

void BandControl::notifyListeners()
{
    listeners.call (&Listener::bandChanged, this);
}

BandControl::Shape& BandControl::Shape::operator= (Function newFunction)
{
    function = std::move (newFunction);
    // Notifies synchronously and without updatePosition, so the curves see the new shape even
    // though nothing moved.
    owner.notifyListeners();
    return *this;
}

juce::AttributedString BandControl::getValueText() const
{
    juce::StringArray parts;

    if (showFrequency && ! frequencyFixed)
        parts.add (frequency >= 1000.0f ? juce::String::formatted ("%.2f kHz", (double) frequency / 1000.0)
                                        : juce::String::formatted ("%d Hz", (int) frequency));

    if (showGain && ! gainFixed)
        parts.add (juce::String::formatted ("%.1f dB", (double) gain));

    if (showQ && ! qFixed)
        parts.add (juce::String::formatted ("%.2f", (double) q));

    if (showNote)
        if (const auto note = noteName (frequency); note.isNotEmpty())
            parts.add (note);

    juce::AttributedString text;
    // The parts are joined with commas, for example "1.50 kHz, 3.0 dB, 0.71". Every part can be
    // off, which gives empty text.
    text.append (parts.joinIntoString (", "));
    return text;
}

void BandControl::showBubble()
{
    valueBubble.showAt (this, getValueText(), 0, false, false);
}

void BandControl::mouseEnter (const juce::MouseEvent&)
{
    // The bubble lives on the editor, above every display and panel.
    if (valueBubble.getParentComponent() == nullptr)
        if (auto* editor = findParentComponentOfClass<AudioProcessorEditor>())
            editor->addChildComponent (valueBubble);

    if (showValueBubble && isEnabled())
        showBubble();

    repaint();
}

void BandControl::mouseExit (const juce::MouseEvent&)
{
    if (valueBubble.isVisible())
        valueBubble.setVisible (false);

    repaint();
}

void BandControl::mouseDown (const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();

    // Alt-clicks belong to the band's attachment.
    if (parent == nullptr || ! hasRulers() || e.mods.isAltDown())
        return;

    // A click on a disabled handle enables it before the drag begins.
    if (clickToEnable)
        setEnabled (true);

    const auto position = e.getEventRelativeTo (parent).position;
    const auto width = (float) parent->getWidth(), height = (float) parent->getHeight();

    // Each axis starts from its value as a proportion. Frequency spans the parent's width and gain
    // its height. Q spans half the height, so it moves twice as fast per pixel.
    const std::tuple<DragState&, float, float> starts[]
    {
        { qDrag, height / 2.0f, qScale.convertTo0to1 (q) },
        { frequencyDrag, width, xRuler->clampToLimits (frequency) },
        { gainDrag, height, yRuler->clampToLimits (gain) }
    };

    for (const auto& [state, length, value] : starts)
    {
        state.minimum = 0.0f;
        state.maximum = 1.0f;
        state.length = length;
        state.begin (value, position);
    }

    // Kept so that a drag back onto the press's line restores these exact values.
    frequencyAtPress = frequency;
    gainAtPress = gain;
}

void BandControl::setQFromProportion (float proportion)
{
    // The proportion is clamped first, so a wheel or drag past either end stops at the scale's
    // limits.
    const auto newQ = qScale.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, proportion));

    if (newQ == q)
        return;

    q = newQ;
    updatePosition (juce::sendNotification);
}

void BandControl::mouseDrag (const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();

    if (parent == nullptr || ! e.mouseWasDraggedSinceMouseDown() || ! hasRulers() || e.mods.isAltDown())
        return;

    // Shows where the previous event left the values.
    if (showValueBubble && isEnabled() && e.mods.isAnyMouseButtonDown())
        showBubble();

    const auto inParent = e.getEventRelativeTo (parent);

    // Shift or the right button changes only Q, leaving frequency and gain where they are. With
    // qFixed set, such a drag changes nothing.
    if (e.mods.isShiftDown() || e.mods.isRightButtonDown())
    {
        if (! qFixed)
            setQFromProportion (Ruler::dragStep (qDrag, inParent, false, 1.0f));

        return;
    }

    // Where the pointer is back on the press's line, the value is the pressed one.
    const auto valueOf = [] (DragState& drag, const juce::MouseEvent& event, const Ruler& ruler, float atPress)
    {
        const auto proportion = Ruler::dragStep (drag, event, false, 1.0f);
        // An exact return to the start proportion gives the pressed value, not mapWithLimits of
        // it, which could differ by float rounding.
        return proportion == drag.startValue ? atPress : ruler.mapWithLimits (proportion);
    };

    if (! frequencyFixed)
    {
        const auto newFrequency = valueOf (frequencyDrag, inParent, *xRuler, frequencyAtPress);

        if (newFrequency != frequency)
        {
            frequency = newFrequency;
            // Frequency and gain notify separately, so a diagonal drag calls bandChanged twice per
            // event.
            updatePosition (juce::sendNotification);
        }
    }

    // Checked again because the listeners called synchronously by the frequency update could have
    // left the handle without rulers.
    if (! gainFixed && hasRulers())
    {
        const auto newGain = valueOf (gainDrag, inParent, *yRuler, gainAtPress);

        if (newGain != gain)
        {
            gain = newGain;
            updatePosition (juce::sendNotification);
        }
    }
}

void BandControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (qFixed)
        return;

    // The step is announced before Q changes, as WheelSteps expects.
    announceWheelStep();
    const auto delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    // The wheel delta is added to Q's proportion on its scale. Q at 0.5 with deltaY 0.1 becomes
    // 0.6.
    setQFromProportion (qScale.convertTo0to1 (q) + delta);
}

void BandControl::parentHierarchyChanged()
{
    if (hasRulers())
        updatePosition (juce::dontSendNotification);

    applyEnablement();
}

void BandControl::lookAndFeelChanged()
{
    valueBubble.setLookAndFeel (&getLookAndFeel());
}

void BandControl::applyEnablement()
{
    // With clickToEnable set, a disabled handle still shows the pointing cursor and takes clicks.
    const auto interactive = isEnabled() || clickToEnable;
    setMouseCursor (interactive ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // ignoresClicks overrides enablement. The false keeps clicks away from children.
    setInterceptsMouseClicks (interactive && ! ignoresClicks, false);
}

void BandControl::enablementChanged()
{
    applyEnablement();
    repaint();

    // Listeners learn the band's new on/off state.
    updatePosition (juce::sendNotificationAsync);
}

void BandControl::paint (juce::Graphics& g)
{
    auto fill = findColour (fillColourId);
    auto outline = findColour (outlineColourId);
    auto text = findColour (textColourId);

    if (! isEnabled())
    {
        fill = LookAndFeel::disabledColour (fill);
        outline = LookAndFeel::disabledColour (outline);
        text = LookAndFeel::disabledColour (text);
    }
    else if (isMouseOver (false) && ! isMouseButtonDown (false))
    {
        // Hover is shown only when the button is not held, so a drag shows the plain fill.
        fill = fill.overlaidWith (Palette::hoverOverlay);
    }

    const auto inner = insetNotBelowZero (getLocalBounds().toFloat(), 2.0f);
    g.setColour (fill);
    g.fillEllipse (inner);
    g.setColour (outline);
    g.drawEllipse (inner, 2.0f);

    // The name is drawn only when the inset ellipse leaves room above 2 pixels.
    const auto textHeight = inner.getHeight() - 2.0f;

    if (textHeight > 0.0f)
    {
        g.setColour (text);
        g.setFont (Fonts::getFont (Fonts::metropolisRegular, textHeight));
        g.drawText (getName(), inner.translated (0.0f, 0.5f), juce::Justification::centred, true);
    }
}

void BandControl::rulerStartChanged (Ruler*)
{
    // Ruler changes move the handle without notifying, because the band's values did not change.
    updatePosition (juce::dontSendNotification);
}

void BandControl::rulerEndChanged (Ruler*)
{
    updatePosition (juce::dontSendNotification);
}

void BandControl::rulerRangeChanged (Ruler*)
{
    updatePosition (juce::dontSendNotification);
}

} // namespace Velmaren
