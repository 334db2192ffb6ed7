/*
 * Builds the editor the host sees: it owns the plug-in's content, places it under the header,
 * sizes it through the scaling helper and hands drawing to the OpenGL frame loop. The constructor
 * wires the header buttons, numbers focus order, starts the frames and restores the saved scale.
 * resized applies that scale as a transform shared with the look-and-feel. The settings button
 * toggles an asynchronous menu whose result handleSettingsResult carries out, and host queries
 * about controls and MIDI controllers pass straight to the content.
 */
#include "TopLevelEditor.h"

#include "BuildInfo.h"
#include "../processor/SavedState.h"

namespace Velmaren
{

// Members initialise in declaration order, so content exists before scaling reads its size; the
// base size is the content plus the header, e.g. a 600 by 400 content gives 600 by 400 +
// EditorHeader::height.
TopLevelEditor::TopLevelEditor (Velmaren::AudioProcessorEditor* contentToOwn, bool wideLogo)
    : juce::AudioProcessorEditor (contentToOwn->processor),
      content (contentToOwn),
      scaling (*this, content->processor, { (float) content->getWidth(), (float) (content->getHeight() + EditorHeader::height) }),
      header (wideLogo),
      momentaryBypass (header.bypassButton, *content),
      frames (*this, *content)
{
    setName ("Top Level Editor");
    setOpaque (true);
    // Numbers the content's descendants; the content itself is not numbered here.
    assignFocusOrder (content.get());
    addAndMakeVisible (*content);
    setLookAndFeel (content->processor.lookAndFeel.get());
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (true);

    header.settingsButton.onClick = [this] { displaySettings(); };
    header.addButtonsTo (*this);

    // These two header buttons are hidden with the content while no one can see the window.
    for (auto* button : { &header.bypassButton, &header.settingsButton })
        frames.hideWhileUnseen (*button);

    // Started only once the content is a child of this window, since start follows the render
    // views' parents up to the window.
    frames.start();
    // Last, so that any resize it brings reaches a resized whose header and frames already exist.
    scaling.restore();
}

TopLevelEditor::~TopLevelEditor()
{
    // Closes a settings menu still showing before its look-and-feel goes with the content.
    juce::PopupMenu::dismissAllActiveMenus();
    // Stops the render thread before the content, which owns the OpenGL context, is destroyed.
    frames.stop();
    // Drops the pointer to the content's look-and-feel, which dies with the content.
    setLookAndFeel (nullptr);
}

void TopLevelEditor::setScaleFactor (float)
{
}

void TopLevelEditor::assignFocusOrder (juce::Component* parent)
{
    for (int i = 0; i < parent->getNumChildComponents(); ++i)
    {
        auto* child = parent->getChildComponent (i);
        // Order restarts at 1 within each parent: the first child of any component gets 1, the
        // second 2.
        child->setExplicitFocusOrder (i + 1);
        assignFocusOrder (child);
    }
}

//==============================================================================
void TopLevelEditor::resized()
{
    const auto s = scaling.currentScale();
    const auto transform = juce::AffineTransform::scale (s);

    content->setTransform (transform);
    // The position is set before the transform, so the content's top lands at height times scale:
    // a header of 30 at scale 1.5 puts it at 45.
    content->setTopLeftPosition (0, EditorHeader::height);
    content->processor.lookAndFeel->scaleTransform = transform;

    header.layOut (getWidth(), s);
    frames.windowResized();
}

void TopLevelEditor::paint (juce::Graphics& g)
{
    // Kept for the render thread, which clears the window to it each frame.
    frames.setBackground (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    // The transformed top is the header's drawn height, so the header grows with the content.
    const auto contentTop = juce::Point<float> (0.0f, (float) content->getY()).transformedBy (content->getTransform());
    header.paint (g, getWidth(), (int) contentTop.y, content->processor.getName());
}

//==============================================================================
void TopLevelEditor::setControlHighlight (ParameterControlHighlightInfo info)
{
    content->setControlHighlight (info);
}

int TopLevelEditor::getControlParameterIndex (juce::Component& component)
{
    return content->getControlParameterIndex (component);
}

bool TopLevelEditor::supportsHostMIDIControllerPresence (bool hostMIDIControllerIsAvailable)
{
    return content->supportsHostMIDIControllerPresence (hostMIDIControllerIsAvailable);
}

void TopLevelEditor::hostMIDIControllerIsAvailable (bool controllerIsAvailable)
{
    content->hostMIDIControllerIsAvailable (controllerIsAvailable);
}

//==============================================================================
//==============================================================================
juce::String TopLevelEditor::documentationAddress() const
{
    // Stand-in until the documentation site exists: one page per plug-in.
    return "https://velmaren.example/docs/" + content->processor.getName().removeCharacters (" ").toLowerCase();
}

juce::PopupMenu TopLevelEditor::createSettingsMenu() const
{
    auto& looks = *content->processor.lookAndFeel;
    const auto& build = BuildInfo::get();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&looks);

    const auto themes = looks.getThemeNames();

    if (! themes.isEmpty())
    {
        juce::PopupMenu themeMenu;

        for (int i = 0; i < themes.size(); ++i)
            themeMenu.addItem (firstThemeId + i, themes[i], true, themes[i] == looks.getTheme());

        menu.addSubMenu ("Theme", themeMenu);
    }

    juce::PopupMenu sizeMenu;
    // Size entries are disabled when the scaling helper cannot take that step.
    sizeMenu.addItem (smallerId, "Smaller", scaling.canShrink());
    sizeMenu.addItem (largerId, "Larger", scaling.canGrow());
    sizeMenu.addSeparator();
    sizeMenu.addItem (fitToScreenId, "Fit To Screen", scaling.canGrow());
    sizeMenu.addItem (resetId, "Reset", scaling.isScaled());
    menu.addSubMenu ("Size", sizeMenu);

    menu.addSeparator();
    menu.addItem (documentationId, "Documentation");
    menu.addSeparator();
    menu.addItem (versionId, "Version " + build.getVersionText(), false);
    menu.addItem (builtId, "Built " + build.getBuildTimeText(), false);
    menu.addItem (copyId, "Copy To Clipboard");
    return menu;
}

void TopLevelEditor::displaySettings()
{
    const auto wasOpen = settingsMenuOpen;
    // A click while the menu shows closes it instead of opening another.
    settingsMenuOpen = ! settingsMenuOpen;

    if (wasOpen)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        return;
    }

    // The result can come after this editor has closed (the closing dismisses the menu).
    createSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withParentComponent (this),
                                        [safeThis = juce::Component::SafePointer<TopLevelEditor> (this)] (int result)
                                        {
                                            // The editor may be gone when the result arrives; then
                                            // the result is dropped.
                                            if (safeThis != nullptr)
                                                safeThis->handleSettingsResult (result);
                                        });
}

void TopLevelEditor::handleSettingsResult (int result)
{
    auto& looks = *content->processor.lookAndFeel;
    const auto& build = BuildInfo::get();

    switch (result)
    {
        case smallerId:      scaleBy (0.75f); break;
        case largerId:       scaleBy (1.25f); break;
        case fitToScreenId:  scaleBy (-1.0f); break;
        case resetId:        scaleBy (0.0f); break;
        case documentationId: juce::URL (documentationAddress()).launchInDefaultBrowser(); break;
        case copyId:
            juce::SystemClipboard::copyTextToClipboard ("Version " + build.getVersionText() + " - " + build.getBuildTimeText());
            break;
        default:
            // A dismissed menu (0) and the disabled version and build entries fall through here
            // and do nothing.
            if (result >= firstThemeId)
            {
                // With firstThemeId 9, a result of 11 selects the third theme.
                const auto theme = looks.getThemeNames()[result - firstThemeId];

                if (theme != looks.getTheme())
                    looks.setTheme (theme);

                // Saved and shown even when unchanged, so the state and window match the menu
                // choice at once.
                content->processor.setStateProperty (SavedState::pluginTheme, looks.getTheme());
                frames.showTheme();
            }
            break;
    }

    // Also reached on dismissal, so the next click opens the menu again.
    settingsMenuOpen = false;
    header.settingsButton.repaint();
}

} // namespace Velmaren
