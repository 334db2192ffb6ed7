/*
 * Builds the preset panel and turns its clicks into parameter changes. The constructor parses the
 * embedded factory list and reads each user slot's file for its label, then places the Default,
 * factory and user buttons in two frameless groups. Each load edits a copy of the processor's
 * state and hands the whole copy back through applyParameterState in one call. Storing turns the
 * tree's current PARAM children into a Preset element and writes it to the slot's file. Buttons
 * never toggle on click: the factory and user handlers clear every mark and then light the clicked
 * button, while Default only clears them.
 */
#include "PresetView.h"

#include "KROLVProcessor.h"
#include "UserPresetFiles.h"

#include <framework/editor/AudioProcessorEditor.h>
#include <framework/lookandfeel/LookAndFeel.h>
#include <framework/processor/SavedState.h>

#include <VelmarenResources.h>

namespace
{
    // One set of names serves both sides: tree children of type PARAM keyed by their id property,
    // and preset XML elements carrying id and value attributes.
    const juce::Identifier parameterType ("PARAM"), idProperty ("id"), valueProperty ("value");

    // The panel opens at 160 by 200 px.
    constexpr int panelWidth = 160, panelHeight = 200;
    constexpr int margin = 8, rowHeight = 27, rowGap = 4, rowInset = 4;
    constexpr int defaultButtonWidth = 66, storeButtonWidth = 40;
    // Share of the space below the title that goes to the factory group. At 200 px high the area
    // is 200 − 30 − 8 = 162 px, so the factory group gets (int) (162 × 0.67) = 108 px, an 8 px
    // margin follows and the user group takes the remaining 46 px.
    constexpr float factoryShare = 0.67f;

    // With click toggling off, a button's lit state changes only through setToggleState in the
    // click handlers and clearMarks.
    void makePushButton (Velmaren::Button& button, const juce::String& text, std::function<void()> action)
    {
        button.setButtonText (text);
        button.setClickingTogglesState (false);
        button.onClick = std::move (action);
    }

    // Falls back to white when the look and feel has no V4 colour scheme.
    juce::Colour captionColour (juce::Component& component)
    {
        if (auto* looks = dynamic_cast<juce::LookAndFeel_V4*> (&component.getLookAndFeel()))
            return looks->getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText);

        return juce::Colours::white;
    }
} // namespace

PresetView::PresetView (KROLVProcessor& processorToUse)
    : processor (&processorToUse)
{
    // The XML is decoded from the embedded UTF-8 bytes; if parsing fails, factoryPresets stays
    // null and each later use checks for that. The count is asserted only in debug builds.
    factoryPresets = juce::parseXML (juce::String::fromUTF8 (VelmarenResources::factory_presets_xml,
                                                             VelmarenResources::factory_presets_xmlSize));
    jassert (factoryPresets != nullptr && factoryPresets->getNumChildElements() == numFactoryPresets);

    // A failure shows later, as slots that cannot be stored.
    UserPresetFiles::getFolder().createDirectory();

    makePushButton (defaultButton, "Default", [this] { onDefaultClicked(); });
    factoryGroup.addAndMakeVisible (defaultButton);

    for (int i = 0; i < numFactoryPresets; ++i)
    {
        // A missing list or a missing child leaves the button with empty text. Clicking it passes
        // null to applyPreset, which then changes nothing.
        const auto* preset = factoryPresets != nullptr ? factoryPresets->getChildElement (i) : nullptr;
        makePushButton (factoryButtons[(size_t) i], preset != nullptr ? preset->getStringAttribute ("name") : juce::String(),
                        [this, i] { onFactoryPresetClicked (i); });
        factoryGroup.addAndMakeVisible (factoryButtons[(size_t) i]);
    }

    addAndMakeVisible (factoryGroup);

    for (int slot = 0; slot < numUserSlots; ++slot)
    {
        const auto file = UserPresetFiles::getFile (slot);
        auto label = "User Preset " + juce::String (slot + 1);

        // A readable file with a name attribute supplies the label; otherwise the slot keeps its
        // numbered label, e.g. slot 0 shows "User Preset 1".
        if (const auto stored = UserPresetFiles::read (file); stored != nullptr && stored->hasAttribute ("name"))
            label = stored->getStringAttribute ("name");

        auto& button = userButtons[(size_t) slot];
        makePushButton (button, label, [this, slot] { onUserPresetClicked (slot); });
        // A slot with no file cannot be clicked until storeUserPreset writes one.
        button.setEnabled (file.existsAsFile());
        userGroup.addAndMakeVisible (button);

        // The Store buttons get no action here.
        makePushButton (storeButtons[(size_t) slot], "Store", {});
        userGroup.addAndMakeVisible (storeButtons[(size_t) slot]);
    }

    addAndMakeVisible (userGroup);

    setWantsKeyboardFocus (true);
    setSize (panelWidth, panelHeight);
}

PresetView::~PresetView() = default;

//==============================================================================
void PresetView::applyPreset (const juce::XmlElement* preset)
{
    // Null means nothing to apply, e.g. a factory child that does not exist.
    if (preset == nullptr)
        return;

    // Changes are collected on a copy so the processor receives them all at once.
    auto state = processor->copyState();

    for (const auto* element : preset->getChildIterator())
    {
        const auto id = element->getStringAttribute (idProperty);
        auto parameter = state.getChildWithProperty (idProperty, id);

        // getChildWithProperty returns the first child with that id. The entry is skipped when the
        // id is empty, when no child has it (the invalid result has no type) or when the match is
        // not a PARAM.
        if (id.isEmpty() || ! parameter.hasType (parameterType))
            continue;

        auto value = 0.0f;

        if (element->hasAttribute (valueProperty))
        {
            // A value that is not a finite number skips the entry, so that parameter keeps its
            // current value.
            const auto number = Velmaren::SavedState::finiteNumber (element->getStringAttribute (valueProperty));

            if (! number)
                continue;

            value = *number;
        }

        parameter.setProperty (valueProperty, value, nullptr);
    }

    // Keeps the editor's settings bound in the state (the de-esser's analyser).
    processor->applyParameterState (state);
}

// If the state cannot be turned into XML, the preset holds only its name.
std::unique_ptr<juce::XmlElement> PresetView::createPresetXml (const juce::String& name) const
{
    auto preset = std::make_unique<juce::XmlElement> ("Preset");
    preset->setAttribute ("name", name);

    if (const auto state = processor->copyState().createXml())
        for (const auto* child : state->getChildWithTagNameIterator (parameterType))
            preset->addChildElement (new juce::XmlElement (*child));

    return preset;
}

void PresetView::storeUserPreset (int slot, const juce::String& name)
{
    // Out-of-range slots are ignored, so getFile is only asked for slots 0 to 5.
    if (slot < 0 || slot >= numUserSlots)
        return;

    // The name goes into the file, never into its path.
    if (! UserPresetFiles::write (UserPresetFiles::getFile (slot), *createPresetXml (name)))
        return;

    // Reached only after a successful write, so the label and the enabled state always match a
    // file on disk.
    auto& button = userButtons[(size_t) slot];
    button.setButtonText (name);
    button.setEnabled (true);
}

void PresetView::loadUserPreset (int slot)
{
    if (slot < 0 || slot >= numUserSlots)
        return;

    // If the read fails, the state is left untouched.
    if (const auto preset = UserPresetFiles::read (UserPresetFiles::getFile (slot)))
        applyPreset (preset.get());
}

// Returns the label the button shows, which is the stored name or the numbered default.
juce::String PresetView::getUserPresetName (int slot) const
{
    return userButtons[(size_t) slot].getButtonText();
}

//==============================================================================
void PresetView::onDefaultClicked()
{
    // Only parameters that have a PARAM child in the tree and that the parameter state knows are
    // reset.
    juce::Array<juce::AudioProcessorParameter*> saved;

    // A copy: the host may restore a state on its own thread meanwhile.
    for (const auto& child : processor->copyState())
        if (child.hasType (parameterType))
            if (auto* parameter = processor->parameters.getParameter (child[idProperty].toString()))
                saved.add (parameter);

    Velmaren::AudioProcessorEditor::resetToDefaults (*this, saved);

    // After Default, no preset button stays lit.
    clearMarks();
}

void PresetView::onFactoryPresetClicked (int index)
{
    applyPreset (factoryPresets != nullptr ? factoryPresets->getChildElement (index) : nullptr);
    clearMarks();
    // Clearing first leaves at most one lit button, and that button is set even when applyPreset
    // returned early.
    factoryButtons[(size_t) index].setToggleState (true, juce::dontSendNotification);
}

void PresetView::onUserPresetClicked (int slot)
{
    loadUserPreset (slot);
    clearMarks();
    // The slot is marked whether or not its file could be read.
    userButtons[(size_t) slot].setToggleState (true, juce::dontSendNotification);
}

void PresetView::clearMarks()
{
    for (auto& button : factoryButtons)
        button.setToggleState (false, juce::dontSendNotification);

    for (auto& button : userButtons)
        button.setToggleState (false, juce::dontSendNotification);
}

//==============================================================================
void PresetView::paint (juce::Graphics& g)
{
    // The background is drawn only with the framework's own look and feel; otherwise just the
    // title is painted.
    if (auto* looks = dynamic_cast<Velmaren::LookAndFeel*> (&getLookAndFeel()))
        looks->drawBackground (g, getLocalBounds(), false);

    g.setColour (captionColour (*this));
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisSemiBold, 12.0f));
    // The title fills the top groupTitleHeight (30 px) strip, clipped to the panel's height when
    // the panel is shorter.
    g.drawText ("PRESETS", 0, 0, getWidth(), juce::jmin (getHeight(), groupTitleHeight), juce::Justification::centred, true);
}

// Left-aligned in the group's caption strip, inset by margin on both sides. The width is clamped
// at 0 for groups narrower than 16 px.
void PresetView::paintCaption (juce::Graphics& g, const juce::Component& group, const juce::String& caption) const
{
    g.drawText (caption, group.getX() + margin, group.getY(), juce::jmax (group.getWidth() - 2 * margin, 0),
                juce::jmin (group.getHeight(), groupTitleHeight), juce::Justification::centredLeft, true);
}

// Captions are painted after the children because the groups themselves paint nothing.
void PresetView::paintOverChildren (juce::Graphics& g)
{
    g.setColour (captionColour (*this));
    g.setFont (Velmaren::Fonts::getFont (Velmaren::Fonts::metropolisRegular, 12.0f));
    paintCaption (g, factoryGroup, "FACTORY");
    paintCaption (g, userGroup, "USER");
}

void PresetView::resized()
{
    // At 160 px wide, the area starts at x = 8 and is 144 px wide.
    auto area = juce::Rectangle<int> (margin, groupTitleHeight, getWidth() - 2 * margin,
                                      juce::jmax (0, getHeight() - groupTitleHeight - margin));
    factoryGroup.setBounds (area.removeFromTop ((int) ((float) area.getHeight() * factoryShare)));
    area.removeFromTop (margin);
    userGroup.setBounds (area);

    // Inside a group: the caption strip, then rows from the top, inset at the sides.
    const auto rowsOf = [this] (const juce::Component& group)
    {
        // For a 144 px group this gives a 136 px wide column that starts 30 px down, at x = 4.
        return group.getLocalBounds().withTrimmedTop (groupTitleHeight).reduced (rowInset, 0);
    };

    // Each call takes a 27 px row and a 4 px gap, so row k starts 30 + 31k px into the group.
    const auto nextRow = [] (juce::Rectangle<int>& rows)
    {
        const auto row = rows.removeFromTop (rowHeight);
        rows.removeFromTop (rowGap);
        return row;
    };

    // The strip is 144 × 30, reduced by 4 px on each side to 136 × 22 at (4, 4). Its right 66 px
    // put the Default button at x = 74 in the caption strip.
    defaultButton.setBounds (factoryGroup.getLocalBounds().removeFromTop (groupTitleHeight).reduced (rowInset)
                                 .removeFromRight (defaultButtonWidth));

    auto factoryRows = rowsOf (factoryGroup);

    for (auto& button : factoryButtons)
        button.setBounds (nextRow (factoryRows));

    auto userRows = rowsOf (userGroup);

    for (int slot = 0; slot < numUserSlots; ++slot)
    {
        // In a 136 px row, Store takes the right 40 px, a 4 px gap follows and the user button
        // gets the remaining 92 px.
        auto row = nextRow (userRows);
        storeButtons[(size_t) slot].setBounds (row.removeFromRight (storeButtonWidth));
        row.removeFromRight (rowGap);
        userButtons[(size_t) slot].setBounds (row);
    }
}
