/*
 * Edits the routing parameter by dragging six fixed tiles between slots. Each tile keeps its index
 * and carries a position, the slot it occupies. A drop on a tile swaps two positions, a drop on a
 * slot moves the tile and sends the slot's occupant to the vacated place, and a drop on a divider
 * inserts it and shifts the tiles in between. commitRouting looks the resulting positions up in
 * RoutingTable and sets the parameter inside a gesture, while the committing flag makes the view
 * ignore the echo of its own change. Changes arriving from other threads are handed over to the
 * message thread and then re-read by readPositions. Listen buttons sit under the dividers, at most
 * one is on at a time, and tiles ahead of the active one get a green outline.
 */
#include "RouteView.h"

#include "KROLVProcessor.h"

#include <framework/lookandfeel/LookAndFeel.h>

#include <VelmarenResources.h>

#include <utility>

namespace
{
    using Velmaren::Palette::green;

    // Indexed by tile; a tile's name and index never change, only its position does.
    const char* const tileNames[RouteView::numTiles] = { "GATE", "DE-ESSER", "COMP", "EQ", "FILTERS", "CHORUS" };

    // Layout, top to bottom: title, gap, tile row, gap, listen row (4 px kept below it).
    constexpr int titleHeight = 30, tileRowTop = 42, tileRowHeight = 22, listenRowTop = 68, bottomMargin = 4;
    // Left to right: a 4 px margin, the 60 px INPUT caption, the gaps and slots, OUTPUT, 4 px.
    constexpr int sideMargin = 4, captionWidth = 60, gapWidth = 20;
    // The listen buttons are square; the clear button's width is capped at 50 px.
    constexpr int listenButtonSize = 18, clearButtonWidth = 50;

    constexpr int viewWidth = 200, viewHeight = 100;
    // Refresh rate, in Hz, of the drop indicator while a drag is on.
    constexpr int dropIndicatorHz = 30;

    const juce::Colour tileFace { Velmaren::Palette::lightGrey };
    const juce::Colour clearRed { Velmaren::Palette::softRed };

    juce::Font semiBold (float height) { return Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisSemiBold, height); }
} // namespace

//==============================================================================
RouteView::RouteItem::RouteItem (const juce::String& blockName, RouteView& ownerView, juce::MouseListener& hoverListener)
    : juce::Component (blockName), owner (ownerView)
{
    // The hover listener gets this tile's mouse events, and repainting on mouse activity keeps the
    // hover overlay current.
    addMouseListener (&hoverListener, false);
    setRepaintsOnMouseActivity (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// The tile's index is its offset in owner.items, so a RouteItem must live in that array. Drags
// that do not come from a tile are ignored.
void RouteView::RouteItem::itemDropped (const SourceDetails& details)
{
    const auto dragged = owner.tileOf (details);

    if (dragged >= 0)
        owner.dropOnTile (dragged, (int) (this - owner.items.data()));
}

void RouteView::RouteItem::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    const auto inner = r.reduced (2.0f);
    const auto enabled = isEnabled();

    // A disabled tile uses a dimmed face and a grey label, and the overlay below is drawn after
    // the text and shading.
    g.setColour (enabled ? tileFace : Velmaren::LookAndFeel::disabledColour (tileFace));
    g.fillRoundedRectangle (inner, 10.0f);

    g.setColour (enabled ? Velmaren::Palette::nearBlack : Velmaren::Palette::midGrey);
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 0.5f * (float) getHeight()));
    g.drawText (getName(), r, juce::Justification::centred, true);

    Velmaren::drawRoundedShading (g, true, true, true, true, true, r, 12.0f, 2.0f);

    if (! enabled)
    {
        g.setColour (Velmaren::Palette::disabledOverlay);
        g.fillRoundedRectangle (inner, 10.0f);
    }

    if (isMouseOver (false))
    {
        g.setColour (Velmaren::Palette::hoverOverlay);
        g.fillRoundedRectangle (inner, 10.0f);
    }

    // The blocks still heard at the active listen point.
    if (position < owner.getActiveListenIndex())
    {
        // Example: with listen point 2 active, the tiles at positions 0 and 1 get the outline.
        g.setColour (green);
        g.drawRoundedRectangle (inner, 8.0f, 3.0f);
    }
}

//==============================================================================
RouteView::DropArea::DropArea (int areaIndex, RouteView& ownerView)
    : index (areaIndex), owner (ownerView)
{
}

// Resolves the dragged tile once and passes it to tileDropped, which slots and dividers each turn
// into their own kind of drop.
void RouteView::DropArea::itemDropped (const SourceDetails& details)
{
    if (const auto dragged = owner.tileOf (details); dragged >= 0)
        tileDropped (dragged);
}

//==============================================================================
void RouteView::RouteContainer::tileDropped (int dragged)
{
    owner.dropOnSlot (dragged, index);
}

void RouteView::RouteContainer::paint (juce::Graphics& g)
{
    // The black panel marks an empty place that a tile can cover.
    Velmaren::drawGradientPanel (g, juce::Colours::black, true, true, true, true, getLocalBounds().toFloat(), 12.0f, 2.0f);
}

//==============================================================================
void RouteView::RouteDivider::tileDropped (int dragged)
{
    owner.dropOnGap (dragged, index);
}

void RouteView::RouteDivider::paint (juce::Graphics& g)
{
    // A right-pointing triangle spanning the middle third of the width and from 1/6 to 5/6 of the
    // height. For a 20 × 22 divider its points are about (6.7, 3.7), (13.3, 11) and (6.7, 18.3).
    const auto w = (float) getWidth(), h = (float) getHeight();

    juce::Path arrow;
    arrow.addTriangle (w / 3.0f, h / 6.0f, 2.0f * w / 3.0f, h / 2.0f, w / 3.0f, 5.0f * h / 6.0f);

    // Arrows turn green whenever any listen point is on; otherwise they use a dark olive on the
    // "Vintage" theme or the darkened text colour.
    if (owner.getActiveListenIndex() >= 0)
        g.setColour (green);
    else if (owner.isVintageTheme())
        g.setColour (Velmaren::Palette::olive.withMultipliedBrightness (0.4f));
    else
        g.setColour (owner.themeColour (juce::LookAndFeel_V4::ColourScheme::defaultText).darker (0.6f));

    g.fillPath (arrow);
}

//==============================================================================
RouteView::RouteView (juce::AudioProcessorValueTreeState& parameterState, juce::Button::Listener& listener,
                      juce::MouseListener& hoverListener)
    : items { { { tileNames[0], *this, hoverListener }, { tileNames[1], *this, hoverListener },
                { tileNames[2], *this, hoverListener }, { tileNames[3], *this, hoverListener },
                { tileNames[4], *this, hoverListener }, { tileNames[5], *this, hoverListener } } },
      state (parameterState),
      buttonListener (listener)
{
    // From here on, routing changes reach parameterChanged, possibly on other threads; the
    // destructor removes the listener first.
    state.addParameterListener (KROLVProcessor::ParameterIDs::routing, this);

    for (int slot = 0; slot < numTiles; ++slot)
    {
        containers[(size_t) slot] = std::make_unique<RouteContainer> (slot, *this);
        // Slots and dividers are added before the tiles, so the tiles sit above them in z-order.
        addAndMakeVisible (*containers[(size_t) slot]);
    }

    for (int gap = 0; gap < numGaps; ++gap)
    {
        dividers[(size_t) gap] = std::make_unique<RouteDivider> (gap, *this);
        addAndMakeVisible (*dividers[(size_t) gap]);
    }

    // Tile positions come from the current routing value before the tiles are placed.
    readPositions();

    // Above the slots and gaps; the view sees the presses that start a drag.
    for (auto& item : items)
    {
        // The view hears each tile's presses, so mouseDown can start a drag for it.
        item.addMouseListener (this, false);
        addAndMakeVisible (item);
    }

    for (int j = 0; j < numTiles; ++j)
    {
        auto& button = listenButtons[(size_t) j];
        button.setIcon (VelmarenResources::listen_svg, (size_t) VelmarenResources::listen_svgSize);
        // Latching buttons hold their state; both the shared listener and onClick hear each click.
        button.setClickMode (Velmaren::Button::latching);
        button.setTooltip ("Listen at Routing Position " + juce::String (j + 1));
        button.addListener (&buttonListener);
        button.onClick = [this, j] { onListenClicked (j); };
        addAndMakeVisible (button);
    }

    // The view draws the clear button's symbol over it.
    clearButton.setName ("Solo/Listen Clear");
    clearButton.setTooltip ("Clear all active Solo and Listen settings");
    clearButton.addListener (&buttonListener);
    clearButton.setClickingTogglesState (false);
    addAndMakeVisible (clearButton);

    // The view takes no clicks itself but its children do; tile presses still reach it through the
    // added mouse listeners.
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (true);
    setSize (viewWidth, viewHeight);
    // Sets the button colours for the current theme right away.
    lookAndFeelChanged();
}

RouteView::~RouteView()
{
    // The listener goes first: from then on no other thread can queue an update.
    state.removeParameterListener (KROLVProcessor::ParameterIDs::routing, this);

    // Slots and dividers hold a reference to the view; they are destroyed here, in the destructor
    // body, before the view's own members are.
    for (auto& container : containers)
        container.reset();

    for (auto& divider : dividers)
        divider.reset();
}

//==============================================================================
void RouteView::setSoloActive (bool active)
{
    // Re-running lookAndFeelChanged switches the clear button between red and the widget
    // background.
    soloActive = active;
    lookAndFeelChanged();
}

int RouteView::getActiveListenIndex() const
{
    // Scans from the top index down and returns the highest one that is on, or −1 when none is.
    for (int j = numTiles; --j >= 0;)
        if (listenButtons[(size_t) j].getToggleState())
            return j;

    return -1;
}

void RouteView::onListenClicked (int index)
{
    // One listen point at a time; switching the others off reaches their parameters.
    if (listenButtons[(size_t) index].getToggleState())
        for (int j = 0; j < numTiles; ++j)
            if (j != index)
                listenButtons[(size_t) j].setToggleState (false, juce::sendNotification);

    // Tile outlines, divider colours and the ring all depend on the listen point, so the whole
    // view is redrawn.
    repaint();
}

//==============================================================================
void RouteView::resized()
{
    const auto bounds = getLocalBounds();
    // At the default 200 px width the slot row is 200 − 8 − 120 = 72 px, starting at x = 64.
    auto row = bounds.reduced (sideMargin, 0);
    row.removeFromLeft (captionWidth);
    row.removeFromRight (captionWidth);

    auto column = bounds;
    column.removeFromTop (tileRowTop);
    const auto tileRow = column.removeFromTop (tileRowHeight);
    // This skips 68 − 42 − 22 = 4 px. At 100 px high the listen row then runs from y = 68 with a
    // height of 100 − 68 − 4 = 28 px.
    column.removeFromTop (listenRowTop - tileRowTop - tileRowHeight);
    const auto listenRow = column.withTrimmedBottom (bottomMargin);

    // The gaps are taken out of the row first; when they need more than the row holds, slots
    // shrink to 0 rather than go negative.
    const auto slotWidth = juce::jmax (0, (row.getWidth() - numGaps * gapWidth) / numTiles);
    auto cells = row.withY (tileRow.getY()).withHeight (tileRow.getHeight());

    // Cells are cut left to right, a divider and then a slot, so divider g lies directly before
    // slot g. Only indices below numTiles get a slot.
    for (int gap = 0; gap < numGaps; ++gap)
    {
        dividers[(size_t) gap]->setBounds (cells.removeFromLeft (gapWidth));

        if (gap < numTiles)
            containers[(size_t) gap]->setBounds (cells.removeFromLeft (slotWidth));
    }

    // Each tile covers the slot at its position, clamped to 0 to numTiles − 1.
    for (auto& item : items)
        item.setBounds (containers[(size_t) juce::jlimit (0, numTiles - 1, item.position)]->getBounds());

    for (int j = 0; j < numTiles; ++j)
    {
        const auto gap = dividers[(size_t) j]->getBounds();
        // Listen button j is centred under divider j: x = gap.x + (20 − 18) / 2 = gap.x + 1, and y
        // = 68 + (28 − 18) / 2 = 73 at the default size.
        listenButtons[(size_t) j].setBounds (gap.getX() + (gap.getWidth() - listenButtonSize) / 2,
                                             listenRow.getY() + (listenRow.getHeight() - listenButtonSize) / 2,
                                             listenButtonSize, listenButtonSize);
    }

    // At 200 px the clear button is 50 px wide at x = 200 − 4 − 50 = 146; on very narrow views it
    // shrinks to fit within the side margins.
    const auto clearWidth = juce::jlimit (0, clearButtonWidth, getWidth() - 2 * sideMargin);
    clearButton.setBounds (getWidth() - sideMargin - clearWidth, listenRow.getY(), clearWidth, listenRow.getHeight());
}

//==============================================================================
void RouteView::mouseDown (const juce::MouseEvent& e)
{
    // Only presses that began on a tile start a drag. The tile is the drag source, with an empty
    // description and no dragging into other windows.
    for (auto& item : items)
        if (e.originalComponent == &item)
            startDragging (juce::String(), &item, juce::ScaledImage(), false);
}

// The drop indicator moves only while a drag is on, so only then is it refreshed.
void RouteView::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&)
{
    startTimerHz (dropIndicatorHz);
}

void RouteView::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    // Stopping the timer ends the indicator refresh, and the final repaint removes the last
    // highlight.
    stopTimer();
    repaint();
}

int RouteView::tileOf (const juce::DragAndDropTarget::SourceDetails& details) const
{
    // Returns −1 when the drag did not come from one of this view's tiles.
    for (int i = 0; i < numTiles; ++i)
        if (details.sourceComponent.get() == &items[(size_t) i])
            return i;

    return -1;
}

int RouteView::tileAt (int position) const
{
    // Returns −1 when no tile holds the position.
    for (int i = 0; i < numTiles; ++i)
        if (items[(size_t) i].position == position)
            return i;

    return -1;
}

void RouteView::dropOnTile (int dragged, int target)
{
    // Example: tile 0 at position 2 and tile 3 at position 5 end up at 5 and 2.
    std::swap (items[(size_t) dragged].position, items[(size_t) target].position);
    commitRouting();
}

void RouteView::dropOnSlot (int dragged, int slot)
{
    // Whatever tile holds the slot takes the dragged tile's place, so every slot keeps one.
    if (const auto occupant = tileAt (slot); occupant >= 0)
        items[(size_t) occupant].position = items[(size_t) dragged].position;

    items[(size_t) dragged].position = slot;
    commitRouting();
}

void RouteView::dropOnGap (int dragged, int gap)
{
    auto& draggedItem = items[(size_t) dragged];
    const auto from = draggedItem.position;

    // Divider `from` lies directly before the tile's own slot, so dropping there is no move.
    if (gap == from)
        return;

    for (auto& item : items)
    {
        if (&item == &draggedItem)
            continue;

        // Moving right, the tiles from `from` up to gap − 1 shift one place left; moving left,
        // those from gap up to `from` shift one place right. Example: from 1 to divider 4, the
        // tiles at 2 and 3 move to 1 and 2, and the dragged tile lands on 3.
        if (from < gap && item.position >= from && item.position < gap)
            --item.position;
        else if (gap < from && item.position >= gap && item.position <= from)
            ++item.position;
    }

    // A rightward drop lands before the divider's slot, because the tiles in between have closed
    // up. Divider from + 1 therefore leaves every position as it was, though the commit still
    // runs.
    draggedItem.position = from < gap ? gap - 1 : gap;
    commitRouting();
}

juce::Array<int> RouteView::tilePositions() const
{
    // Listed in tile-index order, the form RoutingTable::indexOf expects.
    juce::Array<int> positions;

    for (const auto& item : items)
        positions.add (item.position);

    return positions;
}

void RouteView::commitRouting()
{
    // A negative index means no table entry matches these positions.
    const auto index = RoutingTable::get().indexOf (tilePositions());

    // Tiles that stand for no order of the table are put back as `routing` has them.
    if (index < 0.0f)
    {
        readPositions();
        resized();
        repaint();
        return;
    }

    // exchange keeps the previous flag, so a nested commit does not clear it early.
    const auto wasCommitting = committing.exchange (true);
    auto* parameter = state.getParameter (KROLVProcessor::ParameterIDs::routing);

    // The host hears a gesture only when the routing value actually changes. The table index is
    // converted to 0..1 and clamped before it is set.
    if (index != state.getRawParameterValue (KROLVProcessor::ParameterIDs::routing)->load())
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (index)));
        parameter->endChangeGesture();
    }

    // The shared listener is told of the routing change with no button.
    buttonListener.buttonClicked (nullptr);
    // Tiles move to their new slots even when the parameter did not change.
    resized();
    committing = wasCommitting;
}

//==============================================================================
void RouteView::parameterChanged (const juce::String&, float)
{
    // Any other thread's change is queued, even one that comes during a commit: the
    // update then reads whatever `routing` holds by the time it runs.
    if (! Velmaren::MessageThreadHandover::isMessageThread())
    {
        // Queues the update rather than touching components off the message thread.
        routingChanges.handOver();
        return;
    }

    // While this view commits, its own change is already shown, so the echo is ignored.
    if (committing)
        return;

    // Any update still queued is dropped, because the positions are re-read right here.
    routingChanges.cancel();
    followRouting();
}

void RouteView::followRouting()
{
    // Re-reads the positions, places the tiles and redraws the view.
    readPositions();
    resized();
    repaint();
}

void RouteView::readPositions()
{
    // The raw (unnormalised) routing value is looked up in the table.
    const float routing = state.getRawParameterValue (KROLVProcessor::ParameterIDs::routing)->load();
    const auto positions = RoutingTable::get().getPositions (&routing);

    for (int i = 0; i < numTiles; ++i)
        items[(size_t) i].position = positions[i]; // 0 where the table has no entry
}

void RouteView::timerCallback()
{
    // A timer tick that arrives after the drag has ended does nothing.
    if (! isDragAndDropActive())
        return;

    for (auto& divider : dividers)
    {
        const auto gap = divider->getBounds();
        // Each repaint covers the divider plus half its height above and below, enough for the
        // 1.75× highlight in paint. A 22 px divider at y = 42 repaints from y = 31 to y = 75.
        repaint (gap.getX(), gap.getY() - gap.getHeight() / 2, gap.getWidth(), 2 * gap.getHeight());
    }
}

//==============================================================================
juce::Colour RouteView::themeColour (int uiColourIndex) const
{
    // Falls back to grey when the look and feel has no V4 colour scheme.
    if (auto* looks = dynamic_cast<juce::LookAndFeel_V4*> (&getLookAndFeel()))
        return looks->getCurrentColourScheme().getUIColour ((juce::LookAndFeel_V4::ColourScheme::UIColour) uiColourIndex);

    return juce::Colours::grey;
}

bool RouteView::isVintageTheme() const
{
    auto* looks = dynamic_cast<Velmaren::LookAndFeel*> (&getLookAndFeel());
    // Only the framework's own look and feel can report the "Vintage" theme.
    return looks != nullptr && looks->getTheme() == "Vintage";
}

void RouteView::lookAndFeelChanged()
{
    using ColourScheme = juce::LookAndFeel_V4::ColourScheme;
    const auto iconColour = themeColour (ColourScheme::defaultText).darker (0.6f);
    // Offsets added to the icon colour id: a plain state, held down, and switched on, with on
    // combinable with the other two.
    constexpr int normal = 0, down = 2, on = 4;

    for (auto& button : listenButtons)
    {
        // An off button shows the dimmed icon and turns green while pressed. An on button shows
        // green and dims while pressed.
        button.setColour (Velmaren::IconButton::iconColourId + normal, iconColour);
        button.setColour (Velmaren::IconButton::iconColourId + normal + on, green);
        button.setColour (Velmaren::IconButton::iconColourId + down, green);
        button.setColour (Velmaren::IconButton::iconColourId + down + on, iconColour);
    }

    clearButton.setColour (Velmaren::Button::backgroundOffColourId,
                           soloActive ? clearRed : themeColour (ColourScheme::widgetBackground));
    repaint();
}

void RouteView::paint (juce::Graphics& g)
{
    if (auto* looks = dynamic_cast<Velmaren::LookAndFeel*> (&getLookAndFeel()))
        looks->drawBackground (g, getLocalBounds(), false);

    const auto text = themeColour (juce::LookAndFeel_V4::ColourScheme::defaultText);
    const auto width = getWidth();
    g.setColour (text);
    g.setFont (semiBold (12.0f));
    // The title is centred in the top 30 px strip, clipped on views shorter than that.
    g.drawText ("ROUTING", 0, 0, width, juce::jmin (getHeight(), titleHeight), juce::Justification::centred, true);

    const auto firstGap = dividers.front()->getBounds(), lastGap = dividers.back()->getBounds();
    // INPUT fills the space from x = 8 to the first divider, and OUTPUT fills the space from the
    // last divider to 8 px before the right edge. Both are clamped to 0 width.
    g.drawText ("INPUT", 8, firstGap.getY(), juce::jmax (0, firstGap.getX() - 8), firstGap.getHeight(),
                juce::Justification::centred, true);
    g.drawText ("OUTPUT", lastGap.getRight(), lastGap.getY(), juce::jmax (0, width - 8 - lastGap.getRight()),
                lastGap.getHeight(), juce::Justification::centred, true);

    // The two sends, drawn where they are taken: over the input (pre) or the output (post).
    struct Column
    {
        juce::Rectangle<int> top, middle, bottom;
    };

    const auto columnOver = [] (juce::Rectangle<int> gap)
    {
        // The column reaches 20 px to either side of the divider and runs from y = 8 to 2 px below
        // the divider's top. Above a divider at y = 42 it gives top 8–22, middle 22–36 and bottom
        // 36–44.
        auto column = juce::Rectangle<int>::leftTopRightBottom (gap.getX() - 20, 8, gap.getRight() + 20,
                                                                juce::jmax (8, gap.getY() + 2));
        Column c;
        c.top = column.removeFromTop (14);
        c.middle = column.removeFromTop (14);
        c.bottom = column;
        return c;
    };

    const auto pre = columnOver (firstGap), post = columnOver (lastGap);
    const auto isOn = [this] (const char* id) { return state.getParameter (id)->getValue() > 0.5f; };
    const auto delayPre = isOn (KROLVProcessor::ParameterIDs::delayPre);
    const auto reverbPre = isOn (KROLVProcessor::ParameterIDs::reverbPre);

    // Reverb always takes the middle box of its column. Delay sits in the top box when it shares
    // the column with reverb, and in the middle box otherwise.
    const auto delayBox = delayPre ? (reverbPre ? pre.top : pre.middle) : (reverbPre ? post.middle : post.top);
    const auto reverbBox = reverbPre ? pre.middle : post.middle;

    g.setFont (semiBold (10.0f));

    for (const auto& [label, box] : { std::pair { "DELAY", delayBox }, std::pair { "REVERB", reverbBox } })
    {
        g.drawText (label, box, juce::Justification::centred, true);
        g.drawRect (box, 1);
    }

    // A connector runs from the middle box down to the divider only in a column that holds at
    // least one send.
    for (const auto& [column, used] : { std::pair { pre, delayPre || reverbPre }, std::pair { post, ! delayPre || ! reverbPre } })
        if (used)
            g.drawVerticalLine (column.middle.getX() + column.middle.getWidth() / 2, (float) column.middle.getBottom(),
                                (float) column.bottom.getBottom());

    if (isDragAndDropActive())
    {
        // The divider under the mouse gets a rounded highlight 1.75 times its own height, kept
        // centred.
        const auto mouse = getMouseXYRelative();
        g.setColour (Velmaren::Palette::hoverOverlay.withMultipliedAlpha (1.75f));

        for (auto& divider : dividers)
        {
            const auto gap = divider->getBounds();

            if (gap.contains (mouse))
                g.fillRoundedRectangle (gap.toFloat().withSizeKeepingCentre ((float) gap.getWidth(), 1.75f * (float) gap.getHeight()),
                                        12.0f);
        }
    }
}

void RouteView::paintOverChildren (juce::Graphics& g)
{
    // The clear button shows a crossed-out ear.
    const auto symbolArea = clearButton.getBounds().reduced (6).toFloat();
    // The ear is the first listen button's icon path, scaled to fit inside the clear button inset
    // by 6 px; an empty path is left unscaled.
    auto ear = listenButtons.front().getIconPath();

    if (! ear.isEmpty())
        ear.applyTransform (ear.getTransformToScaleToFit (symbolArea, true));

    juce::Path slash;
    // The slash runs from 4 px inside the top-left corner to 4 px inside the bottom-right corner
    // of the symbol area.
    slash.startNewSubPath (symbolArea.getX() + 4.0f, symbolArea.getY());
    slash.lineTo (symbolArea.getX() + 4.0f + juce::jmax (0.0f, symbolArea.getWidth() - 8.0f), symbolArea.getBottom());

    g.setColour (tileFace.withAlpha (0.5f));
    g.fillPath (ear);
    g.strokePath (slash, juce::PathStrokeType (1.5f));

    if (const auto listen = getActiveListenIndex(); listen >= 0)
    {
        const auto b = listenButtons[(size_t) listen].getBounds();
        g.setColour (green);
        // A circle 4 px wider than the active listen button, centred on it. For an 18 × 18 button
        // at y = 73 it starts 2 px left of the button at y = 71 and is 22 px across.
        g.drawEllipse ((float) (b.getX() - 2), (float) (b.getY() + (b.getHeight() - b.getWidth()) / 2 - 2),
                       (float) (b.getWidth() + 4), (float) (b.getWidth() + 4), 1.0f);
    }
}
