// The routing strip, the preset column and the name prompt in both themes, idle and busy,
// written to gallery/ in the build folder for a reviewer to look at.

#include "LiveEditorTestSupport.h"

#include <gtest/gtest.h>

using namespace livetest;

namespace
{
void writePicture (juce::Component& component, const juce::String& name)
{
    const juce::File folder (KRO_GALLERY_DIR);
    ASSERT_TRUE (folder.createDirectory());

    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (component.createComponentSnapshot (component.getLocalBounds()), stream));
}
} // namespace

TEST (LiveEditorGallery, RoutingAndPresetsInBothThemes)
{
    for (const juce::String theme : { "Modern", "Vintage" })
    {
        ScopedTemporaryHome home;
        KROLVProcessor processor;
        processor.lookAndFeel->setTheme (theme);
        EditorUnderTest window (processor);
        writePicture (window.editor, "live-editor-" + theme);

        // Busy: a factory preset and a stored slot marked, listen point 4, two tiles dimmed,
        // a solo on, the delay taken before the chain.
        window.presets().storeUserPreset (0, "My Vocal");
        window.presets().onFactoryPresetClicked (3);
        setPlain (processor, KROLVProcessor::ParameterIDs::routingListen (4), 1.0f);
        setPlain (processor, KROLVProcessor::ParameterIDs::delayPre, 1.0f);
        pumpMessages();

        auto& route = window.route();
        route.items[1].setEnabled (false);
        route.items[5].setEnabled (false);
        route.setSoloActive (true);
        writePicture (window.editor, "live-editor-busy-" + theme);

        clickButton (window.presets().storeButtons[1]);
        writePicture (window.editor, "live-editor-prompt-" + theme);
    }
}
