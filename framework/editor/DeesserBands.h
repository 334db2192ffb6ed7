#pragma once

#include "../gl/RenderView.h"
#include "../widgets/BandControl.h"
#include "../widgets/Ruler.h"

#include <functional>

namespace Velmaren
{

/** The two band handles of a de-esser's display and what moves them: "S" (the ess band)
    and "H" (the hi band) on a frequency ruler along x and a depth ruler along y, dragged
    one at a time, or both together by a drag on the display's background; the wheel and
    the dials move the ess band's edges relative to each other.

    The gap rule: the ess band stays at least minimumGap of the frequency axis below the
    hi band. A moved "S" pushes "H" up ahead of it and a moved "H" pushes "S" down, at
    once, so that the push lands inside the gesture of the move that caused it. A gap that
    misses the minimum by a parameter's rounding step counts as kept, so the handles never
    push back. A relative move that would narrow a band already at the minimum does
    nothing; any other opens the editor's gesture period before it moves the bands, so a
    series of wheel steps or dial turns is one host gesture, closed by the gesture timer
    (a dial's drag has opened the period at its press already).

    The rule is the user's: it applies only to the user's own moves, that is while a
    mouse button is down on a handle or the display, while the wheel or a dial moves the
    bands through this piece, and while the editor's gesture period is on (which a knob
    bound to a frequency opens while it is turned). Values that come from the host (automation, a restored
    state) stand as they come, even when they break the gap: rewriting them would send
    the host values it never asked for, and they would differ with the editor open or
    closed.

    The owner adds the handles to the render view (above anything else in it), binds them
    to parameters and declares this piece after the handles, the rulers and the view, so
    that it is gone first. Message thread only. */
class DeesserBands : private BandControl::Listener,
                     private juce::MouseListener
{
public:
    static constexpr float minimumGap = 0.05f;

    /** Sets up both handles on the rulers; the frequency ruler's normalisable range maps
        frequencies to the axis when a band moves. */
    DeesserBands (RenderView& display, Ruler& frequencyRuler, Ruler& depthRuler, BandControl& essHandle, BandControl& hiHandle,
                  bool showValueBubble);
    ~DeesserBands() override;

    /** Moves the ess band's lower edge down by dS and its upper edge down by dH, in
        proportions of the axis. */
    void moveEssBand (float dS, float dH);

    /** A dial turned up: the band moves up (centre) or widens (width) by the delta. */
    void turnCenter (float delta) { moveEssBand (-delta, -delta); }
    void turnWidth (float delta)  { moveEssBand (delta, -delta); }

    /** A wheel step on the display: forward widens the band, backward narrows it, by a
        fifth of the wheel's travel on each side. */
    void wheelMove (const juce::MouseWheelDetails& wheel);

    /** A band moved, by anyone; called before the gap rule. */
    std::function<void()> onBandsChanged;

private:
    void bandChanged (BandControl* handle) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isUsersMove() const;
    float proportionOf (const BandControl& handle) const;
    float frequencyAt (float proportion) const;

    RenderView& view;
    Ruler& frequencies;
    BandControl &ess, &hi;
    bool buttonDown = false, draggingBackground = false, moving = false, pushing = false;

    JUCE_DECLARE_NON_COPYABLE (DeesserBands)
};

} // namespace Velmaren
