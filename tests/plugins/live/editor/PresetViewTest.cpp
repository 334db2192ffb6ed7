// The preset column: its layout, "Default", the factory presets, and the user slots as
// files below a temporary home: storing, loading, and the files it must refuse.

#include "LiveEditorTestSupport.h"
#include "UserPresetFiles.h"

#include <VelmarenResources.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace livetest;

namespace
{
// Short names for three parameter IDs that several tests set and read back.
const juce::String ratio ("compressor_ratio"), makeup ("compressor_makeup"), hiBell ("equalizer_hi_bell");

// Each test gets its own temporary home, processor, panel and host log, so slot files and
// parameter values never carry over between tests. Members are built in declaration order: the
// home exists before the processor, and the log is made after the processor it takes.
class PresetViewTest : public testing::Test
{
protected:
    PresetViewTest() { openPanel(); }
    // The view's look-and-feel is detached before any member is destroyed.
    ~PresetViewTest() override { view->setLookAndFeel (nullptr); }

    /** A new panel reads the slots afresh, as the next editor opened would. */
    void openPanel()
    {
        // The old panel's look-and-feel is cleared before the unique_ptr deletes it, as the
        // destructor does.
        if (view != nullptr)
            view->setLookAndFeel (nullptr);

        view = std::make_unique<PresetView> (processor);
        view->setLookAndFeel (processor.lookAndFeel.get());
        // 160 x 772 is the size at which the layout test checks the button rectangles.
        view->setSize (160, 772);
    }

    juce::File folder() const
    {
        // The user slot files live here, below the temporary home, so the tests can read and plant
        // them directly.
        return juce::File (home.path().string()).getChildFile (".config/Velmaren/KRO-LV/User Presets");
    }

    // The whole tree as XML text, compared as a string to prove that a load restores everything or
    // changes nothing.
    juce::String state() { return processor.parameters.copyState().toXmlString(); }

    // Wraps hand-written XML in the layout JUCE's binary XML uses: the "VC2!" marker, a length,
    // the UTF-8 text and a terminating zero. This lets the refused-file cases plant any XML as if
    // the panel had stored it.
    static juce::MemoryBlock container (const juce::String& xmlText)
    {
        juce::MemoryBlock data;
        juce::MemoryOutputStream out (data, false);
        out.writeInt (juce::ByteOrder::littleEndianInt ("VC2!"));
        // The length counts the zero byte written after the text.
        out.writeInt ((int) xmlText.getNumBytesAsUTF8() + 1);
        out << xmlText;
        out.writeByte (0);
        return data;
    }

    ScopedTemporaryHome home;
    KROLVProcessor processor;
    std::unique_ptr<PresetView> view;
    HostLog log { processor };
};

std::unique_ptr<juce::XmlElement> factoryDocument()
{
    // Each child element of this document is one factory preset holding PARAM children.
    return juce::parseXML (juce::String::fromUTF8 (VelmarenResources::factory_presets_xml, VelmarenResources::factory_presets_xmlSize));
}
} // namespace

TEST_F (PresetViewTest, LaysOutTheColumnAtTheEditorsSize)
{
    // Maps a button's bounds into the panel's coordinates, so buttons nested in sub-components
    // compare against panel positions.
    const auto inPanel = [this] (const juce::Component& button) { return view->getLocalArea (&button, button.getLocalBounds()); };

    EXPECT_EQ (inPanel (view->getDefaultButton()), juce::Rectangle<int> (82, 34, 66, 22));

    // Factory rows are 31 px apart and 27 tall, for example i = 2 sits at y 122.
    for (int i = 0; i < PresetView::numFactoryPresets; ++i)
        EXPECT_EQ (inPanel (view->getFactoryButton (i)), juce::Rectangle<int> (12, 60 + 31 * i, 136, 27)) << i;

    for (int slot = 0; slot < PresetView::numUserSlots; ++slot)
    {
        // Each user row splits into a 92 px name button at x 12 and a 40 px store button at x 108,
        // leaving a 4 px gap.
        EXPECT_EQ (inPanel (view->getUserPresetButton (slot)), juce::Rectangle<int> (12, 559 + 31 * slot, 92, 27)) << slot;
        EXPECT_EQ (inPanel (view->storeButtons[(size_t) slot]), juce::Rectangle<int> (108, 559 + 31 * slot, 40, 27)) << slot;
    }
}

TEST_F (PresetViewTest, FactoryPresetsApplyTheirValuesMarkTheirButtonAndLeaveEditorSettingsBound)
{
    // A setting of the editor's, kept in the state beside the parameters.
    juce::Value analyserInput;
    // DS_RTA_IN is no parameter; binding it checks that the binding survives when a preset
    // replaces the tree.
    processor.bindStateValue (analyserInput, "DS_RTA_IN");
    analyserInput = true;

    const auto document = factoryDocument();
    ASSERT_EQ (document->getNumChildElements(), PresetView::numFactoryPresets);

    for (int i = 0; i < PresetView::numFactoryPresets; ++i)
    {
        const auto& preset = *document->getChildElement (i);
        view->onFactoryPresetClicked (i);

        for (const auto* param : preset.getChildIterator())
        {
            const auto id = param->getStringAttribute ("id");
            // The expected value is the file's value snapped into the parameter's range, because
            // that is what the processor holds after applying it.
            const auto legal = parameterOf (processor, id).getNormalisableRange().snapToLegalValue ((float) param->getDoubleAttribute ("value"));
            EXPECT_EQ (plain (processor, id), legal) << preset.getStringAttribute ("name") << ' ' << id;
        }

        // Only the button last clicked is toggled.
        for (int other = 0; other < PresetView::numFactoryPresets; ++other)
            EXPECT_EQ (view->getFactoryButton (other).getToggleState(), other == i) << i << ' ' << other;
    }

    // Still bound after the presets replaced the tree: a change is what the state saves.
    EXPECT_TRUE ((bool) analyserInput.getValue());
    analyserInput = false;
    EXPECT_FALSE ((bool) processor.parameters.copyState().getChildWithName ("DS_RTA_IN")["value"]);

    // Storing leaves the mark where it is.
    view->storeUserPreset (0, "Mine");
    // After the loop the last factory button is the one that was clicked.
    EXPECT_TRUE (view->getFactoryButton (PresetView::numFactoryPresets - 1).getToggleState());
}

TEST_F (PresetViewTest, DefaultResetsOnlyWhatDiffersAndClearsTheMarks)
{
    // Preset 10 plus a listen point leave many parameters away from their defaults.
    view->onFactoryPresetClicked (10);
    setPlain (processor, KROLVProcessor::ParameterIDs::routingListen (4), 1.0f);

    int differing = 0;

    // Only parameters registered in the tree under their own ID are counted, so each parameter is
    // counted once, to match one change event each.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && processor.parameters.getParameter (ranged->paramID) == ranged)
            differing += ranged->getValue() != ranged->getDefaultValue() ? 1 : 0;

    ASSERT_GT (differing, 10);
    log.clear();
    view->onDefaultClicked();

    // Default writes only the parameters that differ, each exactly once.
    EXPECT_EQ (log.count (HostLog::change), differing);
    EXPECT_TRUE (editortest::everyChangeInAGesture (log.events())) << "a reset is a gesture of each parameter it moves";
    // 152 is the default routing index.
    EXPECT_EQ (plain (processor, KROLVProcessor::ParameterIDs::routing), 152.0f);
    EXPECT_EQ (plain (processor, KROLVProcessor::ParameterIDs::routingListen (4)), 0.0f);
    EXPECT_FALSE (view->getFactoryButton (10).getToggleState());

    log.clear();
    // A second reset finds nothing to move, so the host hears no change.
    view->onDefaultClicked();
    EXPECT_EQ (log.count (HostLog::change), 0);
}

TEST_F (PresetViewTest, AStoredSlotLoadsBackAndIsListedByTheNextPanel)
{
    for (int slot = 0; slot < PresetView::numUserSlots; ++slot)
    {
        // An empty slot shows a 1-based placeholder name and a disabled button.
        EXPECT_EQ (view->getUserPresetName (slot), "User Preset " + juce::String (slot + 1));
        EXPECT_FALSE (view->getUserPresetButton (slot).isEnabled()) << "no file yet";
    }

    juce::Value analyserInput;
    processor.bindStateValue (analyserInput, "DS_RTA_IN");
    analyserInput = true;

    // Three changes make the stored state differ from the defaults.
    setPlain (processor, ratio, 7.5f);
    setPlain (processor, KROLVProcessor::ParameterIDs::routing, 300.0f);
    setPlain (processor, hiBell, 1.0f);
    const auto stored = state();
    // Quotes, an ampersand and angle brackets must survive escaping in the file's name attribute.
    const juce::String name ("Lead \"Vox\" & <Co>");
    view->storeUserPreset (1, name);

    EXPECT_EQ (view->getUserPresetName (1), name);
    EXPECT_TRUE (view->getUserPresetButton (1).isEnabled());

    // The file: JUCE's binary XML container of the PARAM children alone, under the name.
    const auto file = folder().getChildFile ("user_preset_2");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.getData(), 4), "VC2!");
    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Preset");
    EXPECT_EQ (xml->getStringAttribute ("name"), name);
    int params = 0;

    for (const auto* param : xml->getChildIterator())
        params += param->hasTagName ("PARAM") && param->hasAttribute ("id") && param->hasAttribute ("value") ? 1 : 0;

    EXPECT_EQ (params, 83);
    // The bound DS_RTA_IN value does not appear among the 83 children.
    EXPECT_EQ (xml->getNumChildElements(), 83) << "the editor's settings are no part of a preset";
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // A dot-named leftover would show up only in this second count, since the first ignores hidden
    // files.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0) << "a temporary file was left";

    // Marking a factory preset and flipping the analyser first means the user load must undo the
    // one and leave the other.
    view->onFactoryPresetClicked (3);
    analyserInput = false;
    view->onUserPresetClicked (1);

    // The analyser setting stays false through the load; swapping it back in the text must give
    // exactly the stored state.
    EXPECT_EQ (state().replace ("<DS_RTA_IN value=\"0\"/>", "<DS_RTA_IN value=\"1\"/>"), stored);
    EXPECT_TRUE (view->getUserPresetButton (1).getToggleState());
    EXPECT_FALSE (view->getFactoryButton (3).getToggleState());

    // A fresh panel rereads the folder: slot 1 is listed and slot 0 is still empty.
    openPanel();
    EXPECT_EQ (view->getUserPresetName (1), name);
    EXPECT_TRUE (view->getUserPresetButton (1).isEnabled());
    EXPECT_FALSE (view->getUserPresetButton (0).isEnabled());
}

TEST_F (PresetViewTest, ATypedNameNeverReachesAPath)
{
    // An absolute path beside this test's own home: nothing outside the run is touched.
    const juce::String outside (home.path().string() + "-escape");

    // Relative escapes, an absolute path, mixed separators, another slot's file name and an empty
    // name may each end up only as the name attribute inside user_preset_1.
    for (const auto& name : juce::StringArray ("../../../escape", outside, "a/b\\c", "user_preset_6", ""))
    {
        view->storeUserPreset (0, name);
        EXPECT_EQ (view->getUserPresetName (0), name);
        EXPECT_EQ (UserPresetFiles::read (folder().getChildFile ("user_preset_1"))->getStringAttribute ("name"), name);
    }

    EXPECT_EQ (folder().findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 1);
    // Anything written elsewhere under the home would raise this count above the four folders and
    // the one file.
    EXPECT_EQ (juce::File (home.path().string()).findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 5)
        << ".config, Velmaren, KRO-LV, User Presets and the one file";
    EXPECT_FALSE (juce::File (outside).exists());
}

TEST_F (PresetViewTest, RefusedSlotFilesChangeNothing)
{
    // Builds a Preset document, with optional text before the root element such as a DOCTYPE.
    const auto preset = [] (const juce::String& params, const juce::String& before = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + before + "<Preset name=\"Bad\">" + params + "</Preset>";
    };

    const juce::String loud ("<PARAM id=\"compressor_ratio\" value=\"9\"/><PARAM id=\"equalizer_hi_bell\" value=\"1\"/>");
    // 1 << 20 zeros of padding alone reach 1048576 characters, so the file exceeds a mebibyte.
    const juce::String huge = preset (loud + "<PARAM id=\"padding\" value=\"" + juce::String::repeatedString ("0", 1 << 20) + "\"/>");

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* listedAs;   // a readable preset keeps its name, whatever its values
    };

    // Every case must leave the state untouched. The first five are unreadable and keep the
    // placeholder name; the last parses, so it is listed as "Bad" but has no value fit to apply.
    const Case files[] {
        { "not a container", juce::MemoryBlock ("no preset here", 15), "User Preset 4" },
        { "a header alone", juce::MemoryBlock ("VC2!\x10\0\0\0", 8), "User Preset 4" },
        { "a document type", container (preset (loud, "<!DOCTYPE Preset>")), "User Preset 4" },
        { "an entity", container (preset ("<PARAM id=\"compressor_ratio\" value=\"&big;\"/>", "<!DOCTYPE Preset [<!ENTITY big \"9\">]>")),
          "User Preset 4" },
        { "over a mebibyte", container (huge), "User Preset 4" },
        { "values that are no finite numbers",
          container (preset ("<PARAM id=\"compressor_ratio\" value=\"nan\"/><PARAM id=\"compressor_makeup\" value=\"inf\"/>"
                             "<PARAM id=\"routing\" value=\"-inf\"/><PARAM id=\"gate_threshold\" value=\"1e999\"/>"
                             "<PARAM id=\"equalizer_hi_bell\" value=\"one\"/><PARAM id=\"input_trim\" value=\"\"/>"
                             "<PARAM id=\"output_trim\" value=\"0x10\"/>")),
          "Bad" },
    };

    // The baseline that each refused load is compared against.
    const auto before = state();

    for (const auto& [what, bytes, listedAs] : files)
    {
        // Slot index 3 is the file user_preset_4; each case overwrites the previous one.
        const auto file = folder().getChildFile ("user_preset_4");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << what;

        // A new panel reads the planted file, just as an editor opened later would.
        openPanel();
        EXPECT_EQ (view->getUserPresetName (3), listedAs) << what;
        EXPECT_TRUE (view->getUserPresetButton (3).isEnabled()) << what;

        log.clear();
        view->onUserPresetClicked (3);
        EXPECT_EQ (state(), before) << what;
        EXPECT_EQ (log.count (HostLog::change), 0) << what;
    }
}

TEST_F (PresetViewTest, PresetElementsAreReadByIdAndValueAlone)
{
    // None of these elements has both a usable id and a value except the last one, whose tag is
    // not PARAM and whose value is padded with spaces.
    const auto element = juce::parseXML ("<Anything>"
                                         "<PARAM id=\"compressor_ratio\"/>"
                                         "<PARAM value=\"20\"/>"
                                         "<PARAM id=\"no_such_parameter\" value=\"20\"/>"
                                         "<Other id=\"compressor_makeup\" value=\" 6 \"/>"
                                         "</Anything>");
    setPlain (processor, ratio, 5.0f);
    view->applyPreset (element.get());
    // A null element must be ignored.
    view->applyPreset (nullptr);

    // A missing value is 0, clamped into the range; any tag counts.
    EXPECT_EQ (plain (processor, ratio), parameterOf (processor, ratio).getNormalisableRange().start);
    // The padded " 6 " is read as 6.
    EXPECT_EQ (plain (processor, makeup), 6.0f);
}

TEST_F (PresetViewTest, AFailedStoreKeepsTheFileAndTheName)
{
    view->storeUserPreset (0, "Good");
    const auto file = folder().getChildFile ("user_preset_1");
    juce::MemoryBlock good;
    ASSERT_TRUE (file.loadFileAsData (good));

    // A full disk, as the kernel reports it to a process over its file size limit.
    {
        // Capping the file size at 1024 bytes makes a larger write fail. Ignoring SIGXFSZ turns
        // what would kill the process into a failed write.
        struct rlimit previous {};
        ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
        const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        struct rlimit small = previous;
        small.rlim_cur = 1024;
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

        setPlain (processor, ratio, 9.0f);
        view->storeUserPreset (0, "Bad");

        // The old limit and handler come back before anything else writes files.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    // The failed store keeps both the old bytes and the old name.
    EXPECT_EQ (after, good);
    EXPECT_EQ (view->getUserPresetName (0), "Good");

    // A slot whose place is taken by a folder cannot be written either.
    const auto blocked = folder().getChildFile ("user_preset_2");
    // Creating a file inside makes user_preset_2 a folder, so the slot cannot be written as a
    // file.
    ASSERT_TRUE (blocked.getChildFile ("inside").create());
    view->storeUserPreset (1, "Blocked");
    // The store must not remove the folder or its contents.
    EXPECT_TRUE (blocked.getChildFile ("inside").existsAsFile());
    EXPECT_EQ (view->getUserPresetName (1), "User Preset 2");
    EXPECT_FALSE (view->getUserPresetButton (1).isEnabled());

    // Neither failure leaves a dot-named temporary file behind.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0) << "a temporary file was left";
}
