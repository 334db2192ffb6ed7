#pragma once

#include "DragState.h"
#include "ReservedPress.h"
#include "../lookandfeel/Palette.h"

#include <functional>

namespace Velmaren
{

/** The axis beside a display: it owns the axis's value range, shows its labels, and lets
    the user zoom and pan it. Everything drawn on the display is placed through it.

    A value becomes a proportion p of the range; zoom z and offset e turn that into the
    view proportion z·p + e, zooming about the anchor marker's proportion p0 when there
    is one (p0 + z·(p − p0) + e); a reversed ruler measures from its far end. The zoom and
    the offset are the ruler's "start" and "end" values, held in juce::Values so that
    owners can share or watch them.

    Every label is drawn whole: one whose mark lies in the view but too near an end of
    the ruler for the label to be centred on it is moved in until it lies inside. Only a
    mark that zoom or pan has put just outside the view leaves its label cut by the edge,
    as a sign that the scale goes on. */
class Ruler : public juce::Component,
              public juce::SettableTooltipClient,
              public juce::MarkerList::MarkerListHolder,
              public juce::Value::Listener,
              public juce::MarkerList::Listener
{
public:
    enum ColourIds
    {
        backgroundColourId = ColourId::rulerBackground,
        textColourId       = ColourId::rulerText
    };

    enum Orientation { horizontal = 0, vertical = 1 };

    /** Edges that touch a neighbour are drawn square. */
    enum ConnectedEdges { connectedLeft = 1, connectedRight = 2, connectedTop = 4, connectedBottom = 8, allConnected = 15 };

    using DragState = Velmaren::DragState;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void rulerStartChanged (Ruler* ruler) = 0;   // the zoom changed
        virtual void rulerEndChanged (Ruler* ruler) = 0;     // the offset changed
        virtual void rulerRangeChanged (Ruler* ruler) = 0;   // the range was replaced
    };

    Ruler();
    ~Ruler() override;

    /** A right-button zoom also moves the offset so that the point under the mouse stays. */
    bool zoomAtMouse = true;

    /** Whether the user may change the zoom and the offset. */
    juce::Value zoomEnabled { true };
    juce::Value panEnabled { true };

    /** Whether clicks reach the ruler while it is enabled (a disabled one takes none):
        off where it only labels its display, or while its display takes no input. */
    void setTakesClicks (bool shouldTakeClicks);

    /** Called when the zoom or the offset changed, before the listeners. */
    std::function<void()> onZoomChanged, onOffsetChanged;

    /** Paints over the background and under the labels. */
    std::function<void (juce::Graphics&)> onPaint;

    /** The zoom factor z and the offset e (view proportions). */
    juce::Value zoom { 1.0 };
    juce::Value offset { 0.0 };

    /** What double-click and alt-click go back to. */
    float defaultZoom = 1.0f;
    float defaultOffset = 0.0f;

    void setOrientation (int newOrientation, bool shouldBeReversed);
    int getOrientation() const noexcept { return orientation; }
    bool isReversed() const noexcept { return reversed; }

    void setConnectedEdges (int edges);

    /** A plain linear range over the given values. Neither range setter touches the
        zoom or the offset. */
    void setRange (juce::Range<float> newRange);
    void setNormalisableRange (const juce::NormalisableRange<float>& newRange);
    juce::NormalisableRange<float> getNormalisableRange() const { return range; }

    /** Sets the zoom; unless forced, only while zoomEnabled. Clamped to the zoom limits
        when they are set; a zoom that is not above 0 is refused. */
    void setStart (bool force, float newZoom);

    /** Sets the offset; unless forced, only while panEnabled. Clamped to the offset
        limits when they are set; non-finite offsets are refused. */
    void setEnd (bool force, float newOffset);

    /** The view proportion of a value; outside 0..1 when the value is outside the view. */
    float valueToProportion (float value) const;

    /** The value at a view proportion; proportions outside the view give the range's ends. */
    float proportionToValue (float proportion) const;

    /** The zoom and offset as a transform of normalised coordinates; reversal is left
        to the user. */
    juce::AffineTransform getViewTransform() const;

    /** The labels: name = text, position = value on the scale. */
    juce::MarkerList* getMarkers (bool xAxis) override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Advances a drag; see DragState::step. */
    static float dragStep (DragState& state, const juce::MouseEvent& e, bool resistance, float scale);

    /** Zoom limits; when they are not a single point the zoom is clamped into them now. */
    void setLimits (juce::Range<float> zoomRange);

    /** Offset limits; when they are not a single point the offset is clamped into them now. */
    void setVisibleRangeVariant (juce::Range<float> offsetRange);

    /** proportionToValue, or the position itself on an empty range. */
    float mapWithLimits (float position) const;

    /** valueToProportion, or the value itself on an empty range. */
    float clampToLimits (float value) const;

    /** The value range as (start, max (start, end)). */
    juce::Range<float> getLimits() const;

    /** The current zoom. */
    float getValue() const;

    /** Sets the default zoom; when it changed and apply is set, the zoom too (not forced). */
    void setValueNotifying (bool apply, float newDefaultZoom);

    /** The marker that zooming keeps in place: one of this ruler's own markers, or none. */
    void setSource (const juce::MarkerList::Marker* marker);
    const juce::MarkerList::Marker* getSource() const noexcept { return anchorMarker; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify (const juce::MouseEvent& e, float scaleFactor) override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void valueChanged (juce::Value& value) override;
    void markersChanged (juce::MarkerList* list) override;

private:
    float getZoom() const;
    float getOffset() const;
    float rangeProportion (float value) const;
    float anchorProportion() const;
    bool rangeIncreases() const;
    bool canZoomOrPan() const;
    void applyEnablement();
    void updateDragStates();
    void rangeChanged();
    juce::Path outline() const;

    int orientation = horizontal;
    bool reversed = false;
    juce::NormalisableRange<float> range;
    juce::MarkerList markers;
    juce::Range<float> zoomLimits, offsetLimits;
    const juce::MarkerList::Marker* anchorMarker = nullptr;
    DragState zoomDrag, offsetDrag;
    juce::ListenerList<Listener> listeners;
    int connectedEdges = allConnected;
    bool dragAllowed = true;
    bool takesClicks = true;
    ReservedPress reservedPress;
    float mouseDownProportion = 0.0f, offsetAtMouseDown = 0.0f, zoomAtMouseDown = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Ruler)
};

} // namespace Velmaren
