// The name prompt a Store button opens over the editor: its layout, Accept and Cancel,
// and what the field's own keys and closing the window do not do.

#include "LiveEditorTestSupport.h"
#include "UserPresetEditor.h"

#include <gtest/gtest.h>

using namespace livetest;

namespace
{
class UserPresetPromptTest : public testing::Test
{
protected:
    KROLVEditor::UserPresetEditor* prompt() { return findChild<KROLVEditor::UserPresetEditor> (window->editor); }

    void clickStore (int slot) { clickButton (window->presets().storeButtons[(size_t) slot]); }

    void clickInPrompt (const juce::String& text)
    {
        auto* button = findButton (*prompt(), text);
        ASSERT_NE (button, nullptr) << text;
        clickButton (*button);
    }

    juce::File slotFile (int slot) const
    {
        return juce::File (home.path().string()).getChildFile (".config/Velmaren/KRO-LV/User Presets/user_preset_" + juce::String (slot + 1));
    }

    ScopedTemporaryHome home;
    KROLVProcessor processor;
    std::unique_ptr<EditorUnderTest> window = std::make_unique<EditorUnderTest> (processor);
};
} // namespace

TEST_F (UserPresetPromptTest, OpensOverTheWholeEditorWithTheSlotsNameSelected)
{
    clickStore (2);
    ASSERT_NE (prompt(), nullptr);

    EXPECT_EQ (prompt()->getBounds(), window->editor.getLocalBounds());
    EXPECT_EQ (prompt()->getSlot(), 2);
    EXPECT_EQ (prompt()->nameField.getText(), "User Preset 3");
    EXPECT_EQ (prompt()->nameField.getHighlightedRegion(), juce::Range<int> (0, 13));

    const auto inPrompt = [this] (juce::Component& c) { return prompt()->getLocalArea (&c, c.getLocalBounds()); };
    EXPECT_EQ (inPrompt (prompt()->nameField), juce::Rectangle<int> (348, 368, 284, 26));
    EXPECT_EQ (inPrompt (*findButton (*prompt(), "Cancel")), juce::Rectangle<int> (348, 404, 138, 28));
    EXPECT_EQ (inPrompt (*findButton (*prompt(), "Accept")), juce::Rectangle<int> (494, 404, 138, 28));

    // A second Store replaces the open prompt.
    clickStore (4);
    int prompts = 0;

    for (auto* child : window->editor.getChildren())
        prompts += dynamic_cast<KROLVEditor::UserPresetEditor*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (prompts, 1);
    EXPECT_EQ (prompt()->getSlot(), 4);
}

TEST_F (UserPresetPromptTest, AcceptStoresUnderTheTypedNameAndCancelStoresNothing)
{
    setPlain (processor, "compressor_ratio", 6.0f);

    // Return and Escape belong to the field: they neither store nor close.
    clickStore (0);
    prompt()->nameField.setText ("Drums", false);

    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
        prompt()->nameField.keyPressed (juce::KeyPress (key));

    ASSERT_NE (prompt(), nullptr);
    EXPECT_FALSE (slotFile (0).exists());

    clickInPrompt ("Accept");
    EXPECT_EQ (prompt(), nullptr);
    EXPECT_EQ (window->presets().getUserPresetName (0), "Drums");
    ASSERT_TRUE (slotFile (0).existsAsFile());
    const auto stored = slotFile (0).getLastModificationTime();

    clickStore (0);
    EXPECT_EQ (prompt()->nameField.getText(), "Drums");
    prompt()->nameField.setText ("Other", false);
    clickInPrompt ("Cancel");
    EXPECT_EQ (prompt(), nullptr);
    EXPECT_EQ (window->presets().getUserPresetName (0), "Drums");
    EXPECT_EQ (slotFile (0).getLastModificationTime(), stored);

    // An empty name is a name too.
    clickStore (1);
    prompt()->nameField.clear();
    clickInPrompt ("Accept");
    EXPECT_EQ (window->presets().getUserPresetName (1), "");
    EXPECT_TRUE (slotFile (1).existsAsFile());

    // Closing the window with the prompt open stores nothing; the next one opens without it.
    clickStore (2);
    window.reset();
    EXPECT_FALSE (slotFile (2).exists());

    window = std::make_unique<EditorUnderTest> (processor);
    EXPECT_EQ (prompt(), nullptr);
    EXPECT_EQ (window->presets().getUserPresetName (0), "Drums");
}
