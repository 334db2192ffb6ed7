/*
 * Builds the channel strip's main window: eight titled block panels, each holding one block's view
 * and Reset, Solo and In icon buttons in its title bar, with master, routing and preset views
 * beside them. The constructor binds every control to its parameter through attachments and has
 * the Solo, In and PRE switches call back into buttonClicked. buttonClicked recomputes which
 * blocks are audible and reachable, then enables views and buttons to match. blockFacts ties each
 * block number to its title, its button name and the parameters its Reset restores. resized lays
 * the panels out in three columns, and an open user preset editor covers the whole window.
 */
#include "KROLVEditor.h"

#include "KROLVProcessor.h"
#include "UserPresetEditor.h"

#include <VelmarenResources.h>
#include <framework/lookandfeel/Fonts.h>
#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/parameters/BandControlAttachment.h>
#include <framework/parameters/ButtonAttachment.h>
#include <framework/parameters/SliderAttachment.h>

#include <vector>

namespace
{
    constexpr int margin = 8;
    constexpr int titleBarHeight = 30;
    // The title bar is one icon cell high, and each icon button is its 30-pixel cell less 6 on
    // each side, so it is 18 pixels square.
    constexpr int iconCell = 30;
    constexpr int iconInset = 6;
    constexpr int preCellWidth = 60;

    constexpr int presetColumnWidth = 160;
    constexpr int routingStripHeight = 100;
    constexpr int firstColumnWidth = 320;
    constexpr int gatePanelHeight = 222;
    constexpr int deesserPanelHeight = 242;
    constexpr int secondColumnWidth = 220;
    constexpr int equalizerPanelHeight = 500;
    constexpr int masterPanelHeight = 250;

    // One pair of colours per theme: one for the In and Solo icons while on, one for Reset while
    // pressed. lookAndFeelChanged picks the pair by theme.
    constexpr juce::uint32 modernSwitchColour = 0xff78a518, modernResetColour = 0xffba0707;
    constexpr juce::uint32 vintageSwitchColour = 0xff00ff00, vintageResetColour = 0xffe04141;

    // Icon colours by state, in the icon button's colour ids.
    constexpr int iconNormal = Velmaren::IconButton::iconColourId;
    constexpr int iconDown = Velmaren::IconButton::iconColourId + 2;
    constexpr int iconOn = Velmaren::IconButton::iconColourId + 4;

    // One entry per block, looked up by the processor's block numbers. makePanel,
    // setUpBlockButtons and resetBlock all index this list by block, so its order must follow
    // those numbers.
    struct BlockFacts
    {
        const char* title;
        const char* name;  // what its buttons are called
        std::vector<const char*> settings;  // what its Reset returns to the defaults, in order
    };

    const std::vector<BlockFacts>& blockFacts()
    {
        // The list is built on first use and kept for the rest of the program; each settings list
        // holds IDs from that block's own parameter namespace.
        static const std::vector<BlockFacts> facts {
            { "NOISE GATE", "Expander/Gate",
              { Gate::ParameterIDs::threshold, Gate::ParameterIDs::hold, Gate::ParameterIDs::hysteresis,
                Gate::ParameterIDs::expanderMode, Gate::ParameterIDs::ratio, Gate::ParameterIDs::knee,
                Gate::ParameterIDs::depth, Gate::ParameterIDs::attack, Gate::ParameterIDs::release } },
            { "DE-ESSER", "De-Esser",
              { Deesser::ParameterIDs::threshold, Deesser::ParameterIDs::attack, Deesser::ParameterIDs::essDepth,
                Deesser::ParameterIDs::essFrequency, Deesser::ParameterIDs::essSolo, Deesser::ParameterIDs::hiDepth,
                Deesser::ParameterIDs::hiFrequency, Deesser::ParameterIDs::hiSolo } },
            { "COMPRESSOR", "Compressor",
              { Compressor::ParameterIDs::threshold, Compressor::ParameterIDs::ratio, Compressor::ParameterIDs::attack,
                Compressor::ParameterIDs::release, Compressor::ParameterIDs::makeup } },
            { "K7T EQUALIZER", "Equalizer",
              { Equalizer::ParameterIDs::bandFrequency[0], Equalizer::ParameterIDs::bandGain[0],
                Equalizer::ParameterIDs::bandFrequency[1], Equalizer::ParameterIDs::bandGain[1],
                Equalizer::ParameterIDs::bandFrequency[2], Equalizer::ParameterIDs::bandGain[2],
                Equalizer::ParameterIDs::bandFrequency[3], Equalizer::ParameterIDs::bandGain[3],
                Equalizer::ParameterIDs::hiBell, Equalizer::ParameterIDs::loBell } },
            { "K7T FILTERS", "Filters",
              { Filters::ParameterIDs::highPassFrequency, Filters::ParameterIDs::highPassBump,
                Filters::ParameterIDs::lowPassFrequency } },
            { "CHORUS", "Chorus",
              { Chorus::ParameterIDs::detune, Chorus::ParameterIDs::delay, Chorus::ParameterIDs::mix } },
            { "DELAY", "Delay",
              { Delay::ParameterIDs::time, Delay::ParameterIDs::lowPassFrequency, Delay::ParameterIDs::highPassFrequency,
                Delay::ParameterIDs::feedback, Delay::ParameterIDs::level } },
            { "REVERB", "Reverb",
              { Reverb::ParameterIDs::roomSize, Reverb::ParameterIDs::lowPassFrequency, Reverb::ParameterIDs::highPassFrequency,
                Reverb::ParameterIDs::damping, Reverb::ParameterIDs::level } },
        };

        return facts;
    }

    KROLVEditor::Container makePanel (int block)
    {
        // The panel's component name is its title, which paint draws in the title bar.
        return KROLVEditor::Container (blockFacts()[(size_t) block].title);
    }

    bool isModernTheme (const KROLVProcessor& processor)
    {
        // The theme is compared by name; any theme other than Modern gets the vintage colours in
        // this file.
        return processor.lookAndFeel->getTheme() == "Modern";
    }
} // namespace

//==============================================================================
KROLVEditor::Container::Container (const juce::String& title)
    : juce::Component (title)
{
}

void KROLVEditor::Container::paintOverChildren (juce::Graphics& g)
{
    // The hover highlight is a white wash at alpha 12 of 255, painted over the panel's children.
    if (highlighted)
        g.fillAll (juce::Colours::white.withAlpha ((juce::uint8) 12));
}

//==============================================================================
KROLVEditor::KROLVEditor (KROLVProcessor& processorToShow)
    : Velmaren::AudioProcessorEditor (processorToShow),
      stripProcessor (processorToShow),
      panels { { makePanel (0), makePanel (1), makePanel (2), makePanel (3),
                 makePanel (4), makePanel (5), makePanel (6), makePanel (7) } },
      gateView (processorToShow),
      deesserView (processorToShow),
      compressorView (processorToShow),
      equalizerView (processorToShow),
      filtersView (processorToShow),
      chorusView (processorToShow),
      delayView (processorToShow),
      reverbView (processorToShow),
      masterView (processorToShow),
      routeView (processorToShow.parameters, *this, *this),
      presetView (processorToShow)
{
    using IDs = KROLVProcessor::ParameterIDs;

    // For each block, in order: the title-bar buttons and their two switch parameters, PRE for
    // delay and reverb, the block's own controls, then the view inside its panel.
    for (int block = 0; block < numBlocks; ++block)
    {
        auto& panel = panels[(size_t) block];
        setUpBlockButtons (block);
        attachButton (IDs::blockSolo (block), soloButtons[(size_t) block]);
        attachButton (IDs::blockIn (block), inButtons[(size_t) block]);

        // Only delay and reverb have a PRE switch. Like Solo and In, it calls back into
        // buttonClicked, so toggling it recomputes audibility.
        if (block == KROLVProcessor::delay || block == KROLVProcessor::reverb)
        {
            auto& pre = block == KROLVProcessor::delay ? delayPreButton : reverbPreButton;
            pre.setButtonText ("PRE");
            pre.addListener (this);
            panel.addAndMakeVisible (pre);
            attachButton (block == KROLVProcessor::delay ? IDs::delayPre : IDs::reverbPre, pre);
        }

        // Binding comes before the view is shown, and for the gate it ends with onExpandClicked,
        // so the panel opens on the pair of knobs for the restored mode.
        bindBlockControls (block);
        panel.addAndMakeVisible (blockViews[(size_t) block]);
        addAndMakeVisible (panel);
    }

    attachButton (IDs::polarity, masterView.polarityButton);
    attachSlider (IDs::inputTrim, masterView.inputTrimKnob);
    attachSlider (IDs::outputTrim, masterView.outputTrimKnob);
    addAndMakeVisible (masterView);

    // The routing listen parameters are numbered from 1, and the listen buttons are indexed from
    // 0.
    for (int number = 1; number <= RouteView::numTiles; ++number)
        attachButton (IDs::routingListen (number), routeView.listenButtons[(size_t) number - 1]);

    addAndMakeVisible (routeView);

    // Each store button opens the preset editor for its own slot, which the lambda captures by
    // value.
    for (int slot = 0; slot < PresetView::numUserSlots; ++slot)
        presetView.storeButtons[(size_t) slot].onClick = [this, slot] { openUserPresetEditor (slot); };

    addAndMakeVisible (presetView);

    // A null button matches neither the clear button nor a preset editor, since none is open yet,
    // so it falls through to updateAudibility. Enablement then matches the restored switches
    // before the window shows.
    buttonClicked (nullptr);

    // The icons' colours before the first look-and-feel change reaches the window.
    lookAndFeelChanged();

    // The de-esser's render view is the only one added to the base editor's renderViews.
    renderViews.add (&deesserView.renderView);

    setSize (width, height);
}

KROLVEditor::~KROLVEditor()
{
    // The preset editor, which was given a pointer to this editor, is released first in the
    // destructor.
    userPresetEditor.reset();
}

void KROLVEditor::setUpBlockButtons (int block)
{
    const juce::String name (blockFacts()[(size_t) block].name);
    auto& panel = panels[(size_t) block];

    auto& reset = resetButtons[(size_t) block];
    // Reset is momentary: it keeps no toggle state, and each click runs resetBlock for its block.
    reset.setClickMode (Velmaren::Button::normal);
    reset.setClickingTogglesState (false);
    reset.setIcon (VelmarenResources::reset_svg, VelmarenResources::reset_svgSize);
    reset.setName (name + " Reset");
    reset.setTooltip ("Reset " + name);
    reset.onClick = [this, block] { resetBlock (block); };

    auto& solo = soloButtons[(size_t) block];
    solo.setIcon (VelmarenResources::listen_svg, VelmarenResources::listen_svgSize);
    solo.setName (name + " Solo");

    auto& in = inButtons[(size_t) block];
    in.setIcon (VelmarenResources::bypass_svg, VelmarenResources::bypass_svgSize);
    in.setName (name + " In");

    // Solo and In latch and use their names as tooltips; both call back into buttonClicked.
    for (auto* button : { &solo, &in })
    {
        button->setClickMode (Velmaren::Button::latching);
        button->setTooltip (button->getName());
        button->addListener (this);
    }

    // None of the three title-bar buttons takes keyboard focus, so clicking one leaves focus where
    // it was.
    for (auto* button : std::initializer_list<Velmaren::IconButton*> { &reset, &solo, &in })
    {
        button->setWantsKeyboardFocus (false);
        panel.addAndMakeVisible (*button);
    }
}

void KROLVEditor::bindBlockControls (int block)
{
    switch (block)
    {
        case KROLVProcessor::gate:
        {
            using IDs = Gate::ParameterIDs;
            attachButton (IDs::expanderMode, gateView.modeButton);
            attachSlider (IDs::threshold, gateView.thresholdThumb);
            attachSlider (IDs::hold, gateView.holdKnob);
            attachSlider (IDs::hysteresis, gateView.hysteresisKnob);
            attachSlider (IDs::ratio, gateView.ratioKnob);
            attachSlider (IDs::knee, gateView.kneeKnob);
            attachSlider (IDs::depth, gateView.depthKnob);
            attachSlider (IDs::attack, gateView.attackKnob);
            attachSlider (IDs::release, gateView.releaseKnob);

            // The view shows the controls of the mode the restored switch is in.
            gateView.onExpandClicked();
            break;
        }

        case KROLVProcessor::deesser:
        {
            using IDs = Deesser::ParameterIDs;
            attachSlider (IDs::threshold, deesserView.thresholdThumb);
            attachSlider (IDs::attack, deesserView.attackKnob);
            // The attachment takes five parameter slots; each de-esser handle fills only the third
            // and fourth, with its frequency and depth.
            attachments.add (new Velmaren::BandControlAttachment (*this, { {}, {}, IDs::essFrequency, IDs::essDepth, {} },
                                                                  deesserView.essHandle));
            attachments.add (new Velmaren::BandControlAttachment (*this, { {}, {}, IDs::hiFrequency, IDs::hiDepth, {} },
                                                                  deesserView.hiHandle));
            break;
        }

        case KROLVProcessor::compressor:
        {
            using IDs = Compressor::ParameterIDs;
            attachSlider (IDs::threshold, compressorView.thresholdThumb);
            attachSlider (IDs::ratio, compressorView.ratioKnob);
            attachSlider (IDs::attack, compressorView.attackKnob);
            attachSlider (IDs::release, compressorView.releaseKnob);
            attachSlider (IDs::makeup, compressorView.makeupKnob);
            break;
        }

        case KROLVProcessor::equalizer:
        {
            using IDs = Equalizer::ParameterIDs;
            attachButton (IDs::hiBell, equalizerView.hiBellButton);
            attachButton (IDs::loBell, equalizerView.lowBellButton);

            // Parameter bands and knob rows share one index, so band 0's parameters drive the top
            // row of the equaliser view.
            for (size_t band = 0; band < (size_t) Equalizer::numBands; ++band)
            {
                attachSlider (IDs::bandFrequency[band], equalizerView.frequencyKnobs[band]);
                attachSlider (IDs::bandGain[band], equalizerView.gainKnobs[band]);
            }

            break;
        }

        case KROLVProcessor::filters:
        {
            using IDs = Filters::ParameterIDs;
            attachButton (IDs::highPassBump, filtersView.bumpButton);
            attachSlider (IDs::highPassFrequency, filtersView.highPassKnob);
            attachSlider (IDs::lowPassFrequency, filtersView.lowPassKnob);
            break;
        }

        case KROLVProcessor::chorus:
        {
            using IDs = Chorus::ParameterIDs;
            attachSlider (IDs::detune, chorusView.detuneKnob);
            attachSlider (IDs::delay, chorusView.delayKnob);
            attachSlider (IDs::mix, chorusView.mixKnob);
            break;
        }

        case KROLVProcessor::delay:
        {
            using IDs = Delay::ParameterIDs;
            attachSlider (IDs::time, delayView.timeKnob);
            attachSlider (IDs::lowPassFrequency, delayView.lowPassSlider);
            attachSlider (IDs::highPassFrequency, delayView.highPassSlider);
            attachSlider (IDs::feedback, delayView.feedbackKnob);
            attachSlider (IDs::level, delayView.levelFader);
            break;
        }

        case KROLVProcessor::reverb:
        {
            using IDs = Reverb::ParameterIDs;
            attachSlider (IDs::roomSize, reverbView.roomSizeKnob);
            attachSlider (IDs::lowPassFrequency, reverbView.lowPassSlider);
            attachSlider (IDs::highPassFrequency, reverbView.highPassSlider);
            attachSlider (IDs::damping, reverbView.dampingKnob);
            attachSlider (IDs::level, reverbView.levelFader);
            break;
        }

        // Any other block number binds nothing.
        default:
            break;
    }
}

//==============================================================================
void KROLVEditor::attachSlider (const juce::String& parameterID, Velmaren::Slider& slider)
{
    attachments.add (new Velmaren::SliderAttachment (*this, parameterID, slider));
}

void KROLVEditor::attachButton (const juce::String& parameterID, juce::Button& button)
{
    attachments.add (new Velmaren::ButtonAttachment (*this, parameterID, button));
}

void KROLVEditor::resetParameters (const juce::StringArray& parameterIDs)
{
    // IDs the parameter tree does not know are dropped; the parameters that were found are passed
    // to resetToDefaults together.
    juce::Array<juce::AudioProcessorParameter*> found;

    for (const auto& id : parameterIDs)
        if (auto* parameter = stripProcessor.parameters.getParameter (id))
            found.add (parameter);

    resetToDefaults (*this, found);
}

// Reset restores exactly the block's list in blockFacts. The block's own Solo and In are not in
// any list, so they stay as they are.
void KROLVEditor::resetBlock (int block)
{
    juce::StringArray settings;

    for (const auto* parameterID : blockFacts()[(size_t) block].settings)
        settings.add (parameterID);

    resetParameters (settings);
}

RoutingTable::Positions KROLVEditor::getRoutingPositions() const
{
    RoutingTable::Positions positions {};
    // The routing parameter's raw value is passed by address to RoutingTable, which returns the
    // block positions for that value.
    const auto* routing = stripProcessor.parameters.getRawParameterValue (KROLVProcessor::ParameterIDs::routing);
    const float value = routing->load();
    const auto entry = RoutingTable::get().getPositions (&value);

    // Positions past the entry's length stay zero from the value-initialised array, and entries
    // beyond numBlocks are ignored.
    for (int block = 0; block < juce::jmin (entry.size(), RoutingTable::numBlocks); ++block)
        positions[(size_t) block] = entry[block];

    return positions;
}

//==============================================================================
void KROLVEditor::buttonClicked (juce::Button* button)
{
    // The tests run in order: the clear button, then the preset editor's accept and cancel
    // buttons, checked only while it is open. Every other button, including the null one from the
    // constructor, recomputes audibility.
    if (button == &routeView.clearButton)
    {
        // The switches it turns off come back here through their attachments.
        clearSolosAndListens();
    }
    else if (userPresetEditor != nullptr && userPresetEditor->isAccept (button))
    {
        // The slot and name are read from the preset editor before closeUserPresetEditor destroys
        // it.
        presetView.storeUserPreset (userPresetEditor->getSlot(), userPresetEditor->getName());
        closeUserPresetEditor();
    }
    else if (userPresetEditor != nullptr && userPresetEditor->isCancel (button))
    {
        closeUserPresetEditor();
    }
    else
    {
        updateAudibility();
    }
}

void KROLVEditor::clearSolosAndListens()
{
    // Every block solo and every routing listen goes back to its default in one reset.
    juce::StringArray solosAndListens;

    for (int block = 0; block < numBlocks; ++block)
        solosAndListens.add (KROLVProcessor::ParameterIDs::blockSolo (block));

    for (int number = 1; number <= RouteView::numTiles; ++number)
        solosAndListens.add (KROLVProcessor::ParameterIDs::routingListen (number));

    resetParameters (solosAndListens);
}

void KROLVEditor::openUserPresetEditor (int slot)
{
    // Opening again replaces any open preset editor; the old one is deleted, and as a
    // juce::Component that also takes it out of the window.
    userPresetEditor = std::make_unique<UserPresetEditor> (slot, presetView.getUserPresetName (slot), this);
    addAndMakeVisible (*userPresetEditor);
    userPresetEditor->toFront (true);
    // resized gives the new preset editor the full window bounds.
    resized();
}

void KROLVEditor::closeUserPresetEditor()
{
    // The preset editor is taken out of the window before it is destroyed, and the layout is then
    // redone without it.
    removeChildComponent (userPresetEditor.get());
    userPresetEditor.reset();
    resized();
}

void KROLVEditor::updateAudibility()
{
    // Gathers every In, Solo and listen switch, the routing positions and both PRE states into one
    // snapshot, which Audibility evaluates.
    Audibility::Switches switches;

    for (size_t block = 0; block < (size_t) numBlocks; ++block)
    {
        switches.in[block] = inButtons[block].getToggleState();
        switches.solo[block] = soloButtons[block].getToggleState();
    }

    for (size_t index = 0; index < (size_t) RouteView::numTiles; ++index)
        switches.listen[index] = routeView.listenButtons[index].getToggleState();

    switches.positions = getRoutingPositions();
    switches.delayPre = delayPreButton.getToggleState();
    switches.reverbPre = reverbPreButton.getToggleState();

    const Audibility audibility (switches);

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto b = (size_t) block;

        // A block's view is enabled only while the block is audible, and its In and Solo only
        // while it is reachable. Only the first numMovable blocks have a routing tile to enable.
        blockViews[b]->setEnabled (audibility.isAudible (block));
        inButtons[b].setEnabled (audibility.isReachable (block));
        soloButtons[b].setEnabled (audibility.isReachable (block));

        if (block < Audibility::numMovable)
            routeView.items[b].setEnabled (audibility.isAudible (block));
    }

    // The routing view is told whether any solo or listen is on.
    routeView.setSoloActive (audibility.isSoloOrListenActive());
    repaint();
}

//==============================================================================
void KROLVEditor::mouseEnter (const juce::MouseEvent& e)
{
    // Tiles stand for their blocks wherever they sit in the chain.
    for (size_t tile = 0; tile < (size_t) RouteView::numTiles; ++tile)
    {
        // The tile index is used as the panel index, so tile n highlights panels[n].
        if (e.eventComponent == &routeView.items[tile])
        {
            hoveredPanel = &panels[tile];
            hoveredPanel->highlighted = true;
            hoveredPanel->repaint();
            return;
        }
    }

    hoveredPanel = nullptr;
}

void KROLVEditor::mouseExit (const juce::MouseEvent&)
{
    // Leaving a component clears whichever panel is highlighted.
    if (hoveredPanel != nullptr)
    {
        hoveredPanel->highlighted = false;
        hoveredPanel->repaint();
        hoveredPanel = nullptr;
    }
}

void KROLVEditor::lookAndFeelChanged()
{
    // In and Solo use the theme's switch colour while on, and Reset uses the reset colour while
    // pressed. Otherwise all three use the look and feel's UI colour 4, the same colour paint uses
    // for the titles.
    const bool modern = isModernTheme (stripProcessor);
    const juce::Colour switchColour (modern ? modernSwitchColour : vintageSwitchColour);
    const juce::Colour resetColour (modern ? modernResetColour : vintageResetColour);
    const auto baseColour = stripProcessor.lookAndFeel->getUIColour (4);

    for (size_t block = 0; block < (size_t) numBlocks; ++block)
    {
        for (auto* button : std::initializer_list<Velmaren::IconButton*> { &inButtons[block], &soloButtons[block] })
        {
            button->setColour (iconNormal, baseColour);
            button->setColour (iconOn, switchColour);
        }

        resetButtons[block].setColour (iconNormal, baseColour);
        resetButtons[block].setColour (iconDown, resetColour);
    }

    repaint();
}

void KROLVEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    auto& looks = *stripProcessor.lookAndFeel;
    const bool modern = isModernTheme (stripProcessor);
    // Title bars use UI colour 0 in the Modern theme and UI colour 1 otherwise.
    const auto barColour = looks.getUIColour (modern ? 0 : 1);
    const auto textColour = looks.getUIColour (4);

    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisSemiBold, 12.0f));

    for (auto& panel : panels)
    {
        const auto bounds = panel.getBounds();
        // The bar is the top 30 pixels of the panel, or the whole panel if it is shorter.
        const auto bar = bounds.withHeight (juce::jmin (bounds.getHeight(), titleBarHeight));

        g.setColour (barColour);
        g.fillRect (bar);

        if (modern)
        {
            g.setColour (juce::Colour (0x75000000));
            g.fillRect (bar.getX(), bar.getY() + 28, bar.getWidth(), 1);
            g.setColour (juce::Colour (0x25ffffff).withMultipliedAlpha (0.6f));
            g.fillRect (bar.getX(), bar.getY() + 29, bar.getWidth(), juce::jmax (bar.getHeight() - 29, 0));
        }

        g.setColour (textColour);
        g.drawText (panel.getName(), bar, juce::Justification::centred, true);
    }
}

void KROLVEditor::resized()
{
    // Margins are kept on the left, right and bottom; the panels start at the window's top edge.
    auto area = getLocalBounds().withTrimmedLeft (margin).withTrimmedRight (margin).withTrimmedBottom (margin);

    // Each removal takes at most what is left, so a smaller window loses the last items first.
    const auto take = [] (juce::Rectangle<int>& from, auto side, int amount)
    {
        // Negative amounts become 0, and the member pointer picks the edge to cut from.
        return (from.*side) (juce::jmax (0, amount));
    };
    using Area = juce::Rectangle<int>;

    // The preset column takes the left 160 pixels, and the routing strip the bottom 100 of what
    // remains.
    presetView.setBounds (take (area, &Area::removeFromLeft, presetColumnWidth));
    take (area, &Area::removeFromLeft, margin);
    routeView.setBounds (take (area, &Area::removeFromBottom, routingStripHeight));
    take (area, &Area::removeFromBottom, margin);

    // First column: the gate panel gets 222 pixels, the de-esser 242, and the compressor whatever
    // height is left.
    auto column = take (area, &Area::removeFromLeft, firstColumnWidth);
    panels[KROLVProcessor::gate].setBounds (take (column, &Area::removeFromTop, gatePanelHeight));
    take (column, &Area::removeFromTop, margin);
    panels[KROLVProcessor::deesser].setBounds (take (column, &Area::removeFromTop, deesserPanelHeight));
    take (column, &Area::removeFromTop, margin);
    panels[KROLVProcessor::compressor].setBounds (column);

    take (area, &Area::removeFromLeft, margin);
    column = take (area, &Area::removeFromLeft, secondColumnWidth);
    panels[KROLVProcessor::equalizer].setBounds (take (column, &Area::removeFromTop, equalizerPanelHeight));
    take (column, &Area::removeFromTop, margin);
    panels[KROLVProcessor::filters].setBounds (column);

    take (area, &Area::removeFromLeft, margin);
    // Third column: the master view takes 250 pixels at the top, then chorus, delay and reverb
    // each follow an 8-pixel gap and share the rest equally. E.g. 400 pixels left gives (400 - 24)
    // / 3 = 125 each.
    masterView.setBounds (take (area, &Area::removeFromTop, masterPanelHeight));
    const auto sendHeight = (area.getHeight() - 3 * margin) / 3;

    for (auto block : { KROLVProcessor::chorus, KROLVProcessor::delay, KROLVProcessor::reverb })
    {
        take (area, &Area::removeFromTop, margin);
        panels[(size_t) block].setBounds (take (area, &Area::removeFromTop, sendHeight));
    }

    // Each panel's contents are laid out once all the panels have their bounds.
    for (int block = 0; block < numBlocks; ++block)
        layOutPanel (panels[(size_t) block], block);

    // The preset editor covers the whole window, margins included.
    if (userPresetEditor != nullptr)
        userPresetEditor->setBounds (getLocalBounds());
}

void KROLVEditor::layOutPanel (Container& panel, int block)
{
    auto content = panel.getLocalBounds();
    auto bar = content.removeFromTop (titleBarHeight);

    // Reset takes the leftmost 30-pixel cell, In the rightmost, and Solo the cell to the left of
    // In.
    resetButtons[(size_t) block].setBounds (bar.removeFromLeft (iconCell).reduced (iconInset));
    inButtons[(size_t) block].setBounds (bar.removeFromRight (iconCell).reduced (iconInset));
    soloButtons[(size_t) block].setBounds (bar.removeFromRight (iconCell).reduced (iconInset));

    // For delay and reverb, PRE takes the next 60 pixels to the right of Reset, inset 6 across and
    // 4 down; the block's view gets everything below the bar.
    if (block == KROLVProcessor::delay)
        delayPreButton.setBounds (bar.removeFromLeft (preCellWidth).reduced (iconInset, 4));
    else if (block == KROLVProcessor::reverb)
        reverbPreButton.setBounds (bar.removeFromLeft (preCellWidth).reduced (iconInset, 4));

    blockViews[(size_t) block]->setBounds (content);
}

//==============================================================================
void KROLVEditor::showLevels()
{
    // Only the gate, de-esser, compressor and master views show levels; the send blocks and the
    // other blocks have none to update.
    gateView.showLevels();
    deesserView.showLevels();
    compressorView.showLevels();
    masterView.showLevels();
}

void KROLVEditor::restMeters()
{
    gateView.restMeters();
    deesserView.restMeters();
    compressorView.restMeters();
    masterView.restMeters();
}
