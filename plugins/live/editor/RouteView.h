#pragma once

#include <framework/client/MessageThreadHandover.h>
#include <framework/widgets/Button.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

/** The routing strip: the six movable blocks as tiles in chain order, reordered by drag
    and drop, each reorder written to `routing` inside one host gesture; below the gaps,
    six listen buttons (at most one on) and the "Solo/Listen Clear" button. It follows
    `routing` whenever the host, a preset or a restore changes it. */
class RouteView : public juce::Component,
                  public juce::DragAndDropContainer,
                  public juce::AudioProcessorValueTreeState::Listener,
                  private juce::Timer
{
public:
    static constexpr int numTiles = 6;
    static constexpr int numGaps = numTiles + 1;

    /** A block's tile; `position` is the chain slot its block runs in. */
    class RouteItem : public juce::Component,
                      public juce::DragAndDropTarget
    {
    public:
        RouteItem (const juce::String& blockName, RouteView& owner, juce::MouseListener& hoverListener);

        bool isInterestedInDragSource (const SourceDetails&) override { return true; }
        void itemDropped (const SourceDetails& details) override;
        void paint (juce::Graphics& g) override;

        int position = 0;

    private:
        RouteView& owner;
    };

    /** A place a tile can be dropped on: a slot or a gap, numbered by `index`. */
    class DropArea : public juce::Component,
                     public juce::DragAndDropTarget
    {
    public:
        DropArea (int index, RouteView& owner);

        bool isInterestedInDragSource (const SourceDetails&) override { return true; }
        void itemDropped (const SourceDetails& details) override;

        const int index;

    protected:
        /** Block `dragged`'s tile was dropped here. */
        virtual void tileDropped (int dragged) = 0;

        RouteView& owner;
    };

    /** Slot `index` of the chain; it only sees a drop where no tile covers it. */
    class RouteContainer : public DropArea
    {
    public:
        using DropArea::DropArea;
        void paint (juce::Graphics& g) override;

    private:
        void tileDropped (int dragged) override;
    };

    /** Gap `index`, before slot `index` (gap 6 after the last slot): a drop inserts there. */
    class RouteDivider : public DropArea
    {
    public:
        using DropArea::DropArea;
        void paint (juce::Graphics& g) override;

    private:
        void tileDropped (int dragged) override;
    };

    /** The button listener (the editor) hears of every commit, with no button, and of
        every listen or clear click; the hover listener gets the tiles' mouse events. */
    RouteView (juce::AudioProcessorValueTreeState& state, juce::Button::Listener& buttonListener,
               juce::MouseListener& hoverListener);
    ~RouteView() override;

    /** Whether any solo or listen is on: the clear button turns red. */
    void setSoloActive (bool active);

    /** The last listen button that is on, 0 to 5; -1 when none is. */
    int getActiveListenIndex() const;

    RouteContainer& getContainer (int slot) { return *containers[(size_t) slot]; }
    RouteDivider& getDivider (int gap)      { return *dividers[(size_t) gap]; }

    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** In block order: gate, de-esser, compressor, equaliser, filters, chorus. */
    std::array<RouteItem, numTiles> items;
    std::array<Velmaren::IconButton, numTiles> listenButtons;
    Velmaren::Button clearButton;

private:
    void timerCallback() override;

    /** The tile of block `block`, or -1 when the drag did not come from one of ours. */
    int tileOf (const juce::DragAndDropTarget::SourceDetails& details) const;
    int tileAt (int position) const;

    void dropOnTile (int dragged, int target);
    void dropOnSlot (int dragged, int slot);
    void dropOnGap (int dragged, int gap);
    void commitRouting();

    void followRouting();
    void readPositions();
    juce::Array<int> tilePositions() const;
    juce::Colour themeColour (int uiColourIndex) const;
    bool isVintageTheme() const;
    void onListenClicked (int index);

    bool soloActive = false;
    std::array<std::unique_ptr<RouteContainer>, numTiles> containers;
    std::array<std::unique_ptr<RouteDivider>, numGaps> dividers;
    juce::AudioProcessorValueTreeState& state;
    juce::Button::Listener& buttonListener;

    // Set on the message thread around the view's own write of `routing`; the
    // parameter listener may run on any thread.
    std::atomic<bool> committing { false };

    // From another thread (a host's automation), or from the host's own between its idle
    // calls, `routing` reaches the view through this (MessageThreadHandover).
    Velmaren::MessageThreadHandover routingChanges { [this] { followRouting(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RouteView)
};
