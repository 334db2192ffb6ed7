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
    hi band. A moved "S" pushes "H" up ahead of it (later, from the message loop) and a
    moved "H" pushes "S" down at once. A gap that misses the minimum by a parameter's
    rounding step counts as kept, so the handles never push back. A relative move that
    would narrow a band already at the minimum does nothing.

    The owner adds the handles to the render view (above anything else in it), binds them
    to parameters and places this piece after the handles, the rulers and the view, so
    that it goes first. Message thread only. */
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

    float proportionOf (const BandControl& handle) const;
    float frequencyAt (float proportion) const;

    RenderView& view;
    Ruler& frequencies;
    BandControl &ess, &hi;
    bool draggingBackground = false, pushing = false;

    JUCE_DECLARE_NON_COPYABLE (DeesserBands)
};

} // namespace Velmaren
