#pragma once

#include "Audibility.h"
#include "ChorusView.h"
#include "CompressorView.h"
#include "DeesserView.h"
#include "EqualizerView.h"
#include "FiltersView.h"
#include "GateView.h"
#include "MasterView.h"
#include "PresetView.h"
#include "RouteView.h"
#include "RoutingTable.h"
#include "SendViews.h"

#include <framework/editor/AudioProcessorEditor.h>
#include <framework/editor/MeterTimer.h>
#include <framework/widgets/Button.h>

#include <array>
#include <memory>

class KROLVProcessor;

/** The channel strip's own editor, shown under the framework's header: the preset column,
    eight titled block panels, the master panel and the routing strip. Blocks that cannot
    be heard are dimmed together with their routing tiles; hovering a tile lights up its
    block's panel. */
class KROLVEditor : public Velmaren::AudioProcessorEditor,
                    public juce::Button::Listener
{
public:
    static constexpr int width = 980;
    static constexpr int height = 780;
    static constexpr int numBlocks = Audibility::numBlocks;

    /** A block's panel: the editor paints its title bar and lays out its buttons and
        view; the panel only lights up while its routing tile is hovered. */
    class Container : public juce::Component
    {
    public:
        explicit Container (const juce::String& title);

        void paintOverChildren (juce::Graphics& g) override;

        bool highlighted = false;
    };

    /** A button whose press, from mouse-down to mouse-up, is one host gesture, however
        many times the press switches it. */
    template <class ButtonType>
    class GestureButton : public ButtonType
    {
    public:
        void mouseDown (const juce::MouseEvent& e) override
        {
            if (auto* editor = gestureEditor(); editor != nullptr && ! Velmaren::isReservedClick (e.mods))
                editor->stopGestureTimer();

            ButtonType::mouseDown (e);
        }

        void mouseUp (const juce::MouseEvent& e) override
        {
            ButtonType::mouseUp (e);

            if (auto* editor = gestureEditor(); editor != nullptr && ! this->reservedPress.isReserved())
                editor->endAllGestures();
        }

    private:
        Velmaren::AudioProcessorEditor* gestureEditor()
        {
            return this->template findParentComponentOfClass<Velmaren::AudioProcessorEditor>();
        }
    };

    using SwitchButton = GestureButton<Velmaren::IconButton>;

    class UserPresetEditor;

    explicit KROLVEditor (KROLVProcessor& processor);
    ~KROLVEditor() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;

    void attachSlider (const juce::String& parameterID, Velmaren::Slider& slider);
    void attachButton (const juce::String& parameterID, juce::Button& button);

    /** Back to their defaults in one go, as the user's change (resetToDefaults). */
    void resetParameters (const juce::StringArray& parameterIDs);

    /** The block's Reset action: its settings back to their defaults, switches left alone. */
    void resetBlock (int block);

    /** Chain slot of each movable block; six zeros for a routing outside the table. */
    RoutingTable::Positions getRoutingPositions() const;

    /** A Store button's action: asks for the slot's name over the whole editor. */
    void openUserPresetEditor (int slot);

    Container& getPanel (int block)                 { return panels[(size_t) block]; }
    SwitchButton& getInButton (int block)           { return inButtons[(size_t) block]; }
    SwitchButton& getSoloButton (int block)         { return soloButtons[(size_t) block]; }
    Velmaren::IconButton& getResetButton (int block) { return resetButtons[(size_t) block]; }
    Velmaren::Button& getPreButton (int block)      { return block == Audibility::delayBlock ? delayPreButton : reverbPreButton; }
    Container* getHoveredPanel() const noexcept     { return hoveredPanel; }

private:
    static constexpr int meterIntervalMs = 25;

    void showLevels();
    void restMeters();

    void setUpBlockButtons (int block);
    void bindBlockControls (int block);
    void updateAudibility();
    void layOutPanel (Container& panel, int block);
    void closeUserPresetEditor();
    void clearSolosAndListens();

    KROLVProcessor& stripProcessor;
    Container* hoveredPanel = nullptr;
    std::unique_ptr<UserPresetEditor> userPresetEditor;

    std::array<Container, numBlocks> panels;

public:
    GateView gateView;
    DeesserView deesserView;
    CompressorView compressorView;
    EqualizerView equalizerView;
    FiltersView filtersView;
    ChorusView chorusView;
    DelayView delayView;
    ReverbView reverbView;
    MasterView masterView;
    RouteView routeView;
    PresetView presetView;

private:
    const std::array<juce::Component*, numBlocks> blockViews { &gateView, &deesserView, &compressorView, &equalizerView,
                                                               &filtersView, &chorusView, &delayView, &reverbView };

    std::array<SwitchButton, numBlocks> inButtons, soloButtons;
    std::array<Velmaren::IconButton, numBlocks> resetButtons;
    GestureButton<Velmaren::Button> delayPreButton, reverbPreButton;

    Velmaren::MeterTimer meterTimer { *this, Velmaren::AudioProcessorEditor::processor, meterIntervalMs,
                                      { [this] { showLevels(); }, [this] { restMeters(); }, [this] { deesserView.followReduction(); } } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KROLVEditor)
};
