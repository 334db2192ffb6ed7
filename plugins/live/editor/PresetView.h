#pragma once

#include <framework/widgets/Button.h>

#include <array>
#include <memory>

class KROLVProcessor;

/** The preset column: "Default", the 14 factory presets compiled into the plug-in and six
    user slots stored as files, each with its "Store" button. A preset is copied into the
    parameter tree by ID, so the host hears of every change and every control follows;
    the button of the preset applied last stays lit. */
class PresetView : public juce::Component
{
public:
    static constexpr int numFactoryPresets = 14;
    static constexpr int numUserSlots = 6;

    explicit PresetView (KROLVProcessor& processor);
    ~PresetView() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Copies the values of the element's children (`id`, `value`) into the parameter
        tree; unknown IDs and values that are not finite numbers are skipped, a missing
        value counts as 0. Does nothing without an element. */
    void applyPreset (const juce::XmlElement* preset);

    /** A `Preset` element named `name` with a copy of every PARAM child of the tree. */
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& name) const;

    /** Writes slot 0 to 5; only when that succeeded does the slot's button take the name. */
    void storeUserPreset (int slot, const juce::String& name);
    void loadUserPreset (int slot);
    juce::String getUserPresetName (int slot) const;

    void onDefaultClicked();
    void onFactoryPresetClicked (int index);
    void onUserPresetClicked (int slot);

    const Velmaren::Button& getDefaultButton() const noexcept           { return defaultButton; }
    const Velmaren::Button& getFactoryButton (int index) const          { return factoryButtons[(size_t) index]; }
    const Velmaren::Button& getUserPresetButton (int slot) const        { return userButtons[(size_t) slot]; }

    /** Their click actions are the editor's: it asks for the name first. */
    std::array<Velmaren::Button, numUserSlots> storeButtons;

private:
    /** A group that draws no frame; the panel draws its caption. */
    class PresetGroup : public juce::GroupComponent
    {
    public:
        PresetGroup() : juce::GroupComponent ({}, {}) {}
        void paint (juce::Graphics&) override {}
    };

    void clearMarks();
    void paintCaption (juce::Graphics& g, const juce::Component& group, const juce::String& caption) const;

    const int groupTitleHeight = 30;
    std::unique_ptr<juce::XmlElement> factoryPresets;
    Velmaren::Button defaultButton;
    std::array<Velmaren::Button, numFactoryPresets> factoryButtons;
    std::array<Velmaren::Button, numUserSlots> userButtons;
    PresetGroup factoryGroup, userGroup;
    KROLVProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetView)
};
