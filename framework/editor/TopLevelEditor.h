#pragma once

#include "AudioProcessorEditor.h"
#include "EditorHeader.h"
#include "MomentaryBypass.h"
#include "WindowFrames.h"
#include "WindowScaling.h"

#include <memory>

namespace Velmaren
{

/** What the host gets as the editor: the plug-in's own editor (the content) under the
    header (EditorHeader), scaled at a fixed aspect ratio (WindowScaling), its frames drawn
    by OpenGL (WindowFrames). This class puts them together and owns what the header's
    buttons do: the settings menu (themes, size steps, documentation, version) and the
    momentary bypass (MomentaryBypass). */
class TopLevelEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int headerHeight = EditorHeader::height;

    /** Takes ownership of the content. wideLogo chooses the wide logo artwork. */
    TopLevelEditor (Velmaren::AudioProcessorEditor* content, bool wideLogo);
    ~TopLevelEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void setControlHighlight (ParameterControlHighlightInfo info) override;
    int getControlParameterIndex (juce::Component& component) override;
    bool supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable) override;
    void hostMIDIControllerIsAvailable (bool controllerIsAvailable) override;

    /** The host's display scale. JUCE's client would apply it as a transform on top of
        plugin_size, and the two would multiply into a window larger than the screen
        limits allow for; the display scale reaches the window through JUCE's own
        per-display scaling, so only plugin_size scales the editor. */
    void setScaleFactor (float hostScale) override;

    /** Refreshes the size limits from the display that holds the window. */
    void updateConstraints()  { scaling.updateConstraints(); }

    /** Numbers the keyboard-focus order of every descendant of parent, depth first. */
    static void assignFocusOrder (juce::Component* parent);

    /** Shows the settings menu, or closes it when it is showing. */
    void displaySettings();

    /** The menu's entries as they are offered now. */
    juce::PopupMenu createSettingsMenu() const;

    /** Carries out a menu result: 0 for a dismissed menu. */
    void handleSettingsResult (int result);

    /** WindowScaling::scaleBy. */
    void scaleBy (float factor)  { scaling.scaleBy (factor); }

    bool canGrowLarger() const noexcept     { return scaling.canGrow(); }
    bool canShrinkSmaller() const noexcept  { return scaling.canShrink(); }
    bool isScaledFromBase() const noexcept  { return scaling.isScaled(); }

    enum SettingsMenuIds
    {
        smallerId = 1, largerId, fitToScreenId, resetId, documentationId, versionId, builtId, copyId,
        firstThemeId
    };

private:
    juce::String documentationAddress() const;

    std::unique_ptr<Velmaren::AudioProcessorEditor> content;
    WindowScaling scaling;
    EditorHeader header;
    MomentaryBypass momentaryBypass;   // watches the content and the header, so it goes first
    bool settingsMenuOpen = false;
    WindowFrames frames;             // goes first of all, and the render thread with it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopLevelEditor)
};

} // namespace Velmaren
