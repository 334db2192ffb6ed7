/*
 * Tests the processor's saved-state chunk through FixtureProcessor. Small helpers save with
 * getStateInformation, restore with setStateInformation, and build or read chunks in JUCE's binary
 * XML wrapper. The tests cover the chunk layout, exact round trips, malformed or oversized chunks
 * that must not reach the import hook, the version check that picks direct replace or import, and
 * per-attribute rules for values, bypass, theme, size and bound settings. Several tests restore on
 * a separate std::thread while the main thread pumps the message loop, and they check that tree
 * writes, listener calls and theme swaps happen only on the message thread.
 */
#include "FixtureProcessor.h"

#include <framework/processor/SavedState.h>

#include <gtest/gtest.h>

#include "DispatchUntil.h"

#include <atomic>
#include <thread>

namespace
{
    juce::MemoryBlock save (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }

    void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& chunk)
    {
        // The chunk's byte size is passed as int, as the AudioProcessor interface takes it.
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& chunk)
    {
        // Returns null when the block is not in JUCE's binary XML format, so tests check the
        // result before using it.
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    juce::MemoryBlock chunkOf (const juce::String& xmlText)
    {
        juce::MemoryBlock chunk;
        // Callers pass well-formed XML only, because the parse result is dereferenced directly.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), chunk);
        return chunk;
    }

    float plainValue (FixtureProcessor& processor, const juce::String& id)
    {
        // The raw parameter value is the plain, denormalised number, for example -7.5 dB rather
        // than its 0 to 1 position.
        return processor.parameters.getRawParameterValue (id)->load();
    }

    void setPlain (FixtureProcessor& processor, const juce::String& id, float plain)
    {
        auto* parameter = processor.parameters.getParameter (id);
        // The plain value is converted to the normalised range first, so the change arrives just
        // as a host's automation would.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    /** Records what reaches the state hooks. */
    struct ConvertingProcessor : FixtureProcessor
    {
        // Conversion is off by default, so a state with the fixture's own root tag replaces
        // directly unless a test turns this on.
        bool needsStateConversion (const juce::ValueTree&) override { return wantsConversion; }
        // A deep copy is stored so that later changes to the live tree cannot alter what was
        // recorded.
        void convertState (const juce::ValueTree& state) override { converted.push_back (state.createCopy()); }

        bool wantsConversion = false;
        std::vector<juce::ValueTree> converted;
    };

    juce::String fixtureState (const juce::String& rootAttributes, const juce::String& children)
    {
        // KROFixture is the root tag the fixture itself writes, so these documents count as the
        // processor's own rather than foreign.
        return "<KROFixture " + rootAttributes + ">" + children + "</KROFixture>";
    }
} // namespace

TEST (SavedState, NewInstanceWritesTheDocument)
{
    FixtureProcessor processor;
    const auto chunk = save (processor);

    const auto* bytes = static_cast<const uint8_t*> (chunk.getData());
    // Nine bytes are overhead: a 4-byte magic, a 4-byte length and a trailing zero. So the length
    // field must equal size - 9, for example 509 for a 518-byte chunk.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto xml = xmlOf (chunk);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "KROFixture");
    EXPECT_EQ (xml->getDoubleAttribute ("plugin_size"), 1.0);
    EXPECT_EQ (xml->getStringAttribute ("plugin_theme"), "Modern");
    // The document records its layout version as the integer string 65536; the version tests treat
    // any value from 65536 up as current.
    EXPECT_EQ (xml->getStringAttribute ("version"), "65536");

    juce::StringArray ids;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        ids.add (param->getStringAttribute ("id"));

    // Parameters come out in this order, with bypass after the fixture's own, and no momentary
    // bypass entry.
    EXPECT_EQ (ids, juce::StringArray ({ "fixture_frequency", "fixture_gain", "fixture_invert", "fixture_meter", "fixture_shape",
                                         "bypass" }));
    EXPECT_EQ (xml->getChildByName (FixtureProcessor::settingKey)->getStringAttribute ("value"), "initial");
}

TEST (SavedState, RoundTripReproducesEverything)
{
    FixtureProcessor original;
    setPlain (original, FixtureProcessor::gainID, -7.5f);
    setPlain (original, FixtureProcessor::frequencyID, 2500.0f);
    original.parameters.state.setProperty ("plugin_size", 1.5, nullptr);
    original.parameters.state.setProperty ("plugin_theme", "Vintage", nullptr);
    original.setting = "remembered";

    const auto first = save (original);

    FixtureProcessor copy;
    restore (copy, first);

    EXPECT_FLOAT_EQ (plainValue (copy, FixtureProcessor::gainID), -7.5f);
    // Frequency gets a tolerance because it passes through the normalised range and back, while
    // gain must come back exactly.
    EXPECT_NEAR (plainValue (copy, FixtureProcessor::frequencyID), 2500.0f, 0.5f);
    EXPECT_EQ (copy.lookAndFeel->getTheme(), "Vintage");
    EXPECT_EQ ((double) copy.parameters.state["plugin_size"], 1.5);
    EXPECT_EQ (copy.setting.toString(), "remembered");
    // A second save must match the first byte for byte, so nothing is lost or reordered on the way
    // through a restore.
    EXPECT_EQ (save (copy), first);
}

TEST (SavedState, RestoringTheValuesAParameterHoldsTellsTheHostNothing)
{
    struct ChangeCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    };

    // Values the host set as normalised ones, which need not survive a trip through the
    // plain value bit for bit.
    FixtureProcessor processor;

    // Normalised values such as 0.37 may map to a plain value whose reverse conversion is not
    // exactly 0.37. The restore must see that the value is unchanged and stay silent.
    for (const auto& [id, normalised] : { std::pair { FixtureProcessor::frequencyID, 0.37f }, std::pair { FixtureProcessor::gainID, 0.61f } })
        processor.parameters.getParameter (id)->setValueNotifyingHost (normalised);

    const auto chunk = save (processor);
    ChangeCounter host;
    processor.addListener (&host);
    restore (processor, chunk);
    processor.removeListener (&host);

    EXPECT_EQ (host.changes, 0);
    // An identical chunk shows that the parameters kept their host-set normalised values rather
    // than a rounded copy.
    EXPECT_EQ (save (processor), chunk);
}

TEST (SavedState, UnreadableChunksChangeNothing)
{
    FixtureProcessor processor;
    setPlain (processor, FixtureProcessor::gainID, 3.0f);
    const auto before = save (processor);

    auto zeroLength = before;
    // Element 1 of the 32-bit view is bytes 4 to 7, the length field, which is set to zero here.
    static_cast<uint32_t*> (zeroLength.getData())[1] = 0;

    juce::MemoryOutputStream notXml;
    // A well-formed header carries five bytes of text that is not XML, followed by the trailing
    // zero.
    notXml.writeInt (0x21324356);
    notXml.writeInt (5);
    notXml.write ("hello", 5);
    notXml.writeByte (0);

    auto wrongMagic = before;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // A fixed seed makes the noise the same on every run, so a failure can be repeated.
    juce::Random random (7);
    juce::MemoryBlock noise (300);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    const std::pair<const char*, juce::MemoryBlock> chunks[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (before.getData(), 8) },
        { "zero length", zeroLength },
        { "wrong magic", wrongMagic },
        { "truncated", juce::MemoryBlock (before.getData(), before.getSize() / 2) },
        { "random", noise },
        { "not xml", notXml.getMemoryBlock() },
    };

    // Every chunk goes into the same processor, so each one must leave the state exactly as the
    // gain-3 save recorded it.
    for (const auto& [what, chunk] : chunks)
    {
        restore (processor, chunk);
        EXPECT_EQ (save (processor), before) << what;
    }

    // A null pointer with zero size is the last and most degenerate input, and it must also change
    // nothing.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (save (processor), before);
}

TEST (SavedState, ChunksThatAreNotOursNeverReachTheParser)
{
    // Builds the binary wrapper by hand so the tests can feed text that copyXmlToBinary would
    // never produce.
    auto rawChunk = [] (const std::string& xml) {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) xml.size());
        out.write (xml.data(), xml.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    };

    auto nested = [] (int depth) {
        std::string xml;
        for (int i = 0; i < depth; ++i)
            xml += "<Other>";
        for (int i = 0; i < depth; ++i)
            xml += "</Other>";
        return xml;
    };

    // A parsed state with another root tag reaches the import hook: these must not.
    const std::pair<const char*, std::string> refused[] = {
        { "invalid UTF-8", "<Other a=\"\xCB\x8E\xAC\xBB\xA6\"/>" },
        { "overlong UTF-8", "<Other a=\"\xC0\xAF\"/>" },
        { "UTF-16 surrogate", "<Other a=\"\xED\xA0\x80\"/>" },
        { "nine levels", nested (9) },
        { "20,000 levels", nested (20000) },
        { "comment", "<!-- x --><Other/>" },
        { "CDATA", "<Other><![CDATA[<a>]]></Other>" },
        { "processing instruction", "<Other><?x?></Other>" },
        { "tag left open", "<Other a=\"1\"" },
        { "more than a megabyte", "<Other a=\"" + std::string (1 << 20, 'x') + "\"/>" },
    };

    for (const auto& [what, xml] : refused)
    {
        ConvertingProcessor processor;
        restore (processor, rawChunk (xml));
        EXPECT_TRUE (processor.converted.empty()) << what;
    }

    // The older layouts' three levels, text beyond ASCII and quoted markup still pass.
    const std::pair<const char*, std::string> accepted[] = {
        { "older layout", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Other><PARAMS><PARAM id=\"a\" value=\"1\"/></PARAMS></Other>" },
        { "eight levels", nested (8) },
        { "text beyond ASCII", "<Other name=\"Gr\xC3\xBC\xC3\x9F \xF0\x9F\x8E\xB5\"/>" },
        { "markup in quotes", "<Other a=\"/>\" b='<x>'/>" },
    };

    for (const auto& [what, xml] : accepted)
    {
        ConvertingProcessor processor;
        restore (processor, rawChunk (xml));
        // Each accepted chunk reaches the import hook exactly once.
        EXPECT_EQ (processor.converted.size(), 1u) << what;
    }
}

TEST (SavedState, LengthFieldBeyondTheDataReadsWhatIsThere)
{
    FixtureProcessor original;
    setPlain (original, FixtureProcessor::gainID, -12.0f);
    auto chunk = save (original);
    // The length claims 1000 more bytes than the block holds; the restore must still read the
    // document that is there.
    static_cast<uint32_t*> (chunk.getData())[1] += 1000;

    FixtureProcessor copy;
    restore (copy, chunk);
    EXPECT_FLOAT_EQ (plainValue (copy, FixtureProcessor::gainID), -12.0f);
}

TEST (SavedState, ForeignStatesGoToTheImportHook)
{
    ConvertingProcessor processor;
    const auto before = save (processor);

    // The tag comparison is case-sensitive: lower-case krofixture is foreign, just like another
    // product's tag.
    for (const auto* tag : { "krofixture", "KROLive" })
        restore (processor, chunkOf ("<" + juce::String (tag) + " version=\"65536\"><PARAM id=\"fixture_gain\" value=\"5\"/></" + tag + ">"));

    ASSERT_EQ (processor.converted.size(), 2u);
    EXPECT_EQ (processor.converted[0].getType().toString(), "krofixture");
    // The recording override only copies the tree, so the processor's own state stays as it was
    // before.
    EXPECT_EQ (save (processor), before) << "the default import does nothing";
}

TEST (SavedState, VersionDecidesBetweenReplaceAndImport)
{
    // A version is current only when it is all decimal digits with a value of at least 65536.
    // Leading zeros count, and a number too long for any integer still counts as current rather
    // than wrapping. A sign, a decimal point, an empty value and a missing attribute all count as
    // older.
    const std::pair<const char*, bool> versions[] = {
        { "version=\"65536\"", true },
        { "version=\"70000\"", true },
        { "version=\"000065536\"", true },
        { "version=\"99999999999999999999999999\"", true },
        { "version=\"65535\"", false },
        { "version=\"1\"", false },
        { "version=\"abc\"", false },
        { "version=\"+65536\"", false },
        { "version=\"65536.0\"", false },
        { "version=\"\"", false },
        { "", false },
    };

    for (bool wantsConversion : { false, true })
    {
        for (const auto& [attribute, current] : versions)
        {
            ConvertingProcessor processor;
            processor.wantsConversion = wantsConversion;
            restore (processor, chunkOf (fixtureState (attribute, "<PARAM id=\"fixture_gain\" value=\"5\"/>")));

            // Only an older version with conversion requested goes to the hook. There gain keeps
            // its default of 0, while a direct replace takes the stored 5.
            const bool imported = wantsConversion && ! current;
            EXPECT_EQ (processor.converted.size(), imported ? 1u : 0u) << attribute;
            EXPECT_FLOAT_EQ (plainValue (processor, FixtureProcessor::gainID), imported ? 0.0f : 5.0f) << attribute;
        }
    }
}

TEST (SavedState, DirectReplaceRules)
{
    FixtureProcessor processor;
    setPlain (processor, FixtureProcessor::frequencyID, 440.0f);
    setPlain (processor, FixtureProcessor::gainID, 9.0f);
    // Bypass is switched on first so the test can show that a state without a bypass child turns
    // it off.
    processor.getBypassParameter()->setValueNotifyingHost (1.0f);

    restore (processor, chunkOf (fixtureState ("version=\"1\" plugin_theme=\"Gothic\"",
                                               "<PARAM id=\"fixture_gain\"/>"
                                               "<PARAM id=\"fixture_shape\" value=\"2\"/>"
                                               "<PARAM id=\"retired_knob\" value=\"0.3\"/>")));

    EXPECT_FLOAT_EQ (plainValue (processor, FixtureProcessor::gainID), 0.0f) << "no value: the default";
    EXPECT_FLOAT_EQ (plainValue (processor, FixtureProcessor::shapeID), 2.0f);
    EXPECT_NEAR (plainValue (processor, FixtureProcessor::frequencyID), 440.0f, 0.1f) << "not named: unchanged";
    EXPECT_FALSE (processor.isBypassed()) << "a state without bypass restores it off";
    EXPECT_EQ (processor.lookAndFeel->getTheme(), "Modern") << "unknown theme refused";

    const auto xml = xmlOf (save (processor));
    EXPECT_NE (xml->getChildByAttribute ("id", "fixture_frequency"), nullptr) << "missing child added";
    EXPECT_NE (xml->getChildByAttribute ("id", "retired_knob"), nullptr) << "unknown child kept";
    // plugin_size is absent because the restored root had none; the root attributes are written as
    // stored, except version, which is always rewritten.
    EXPECT_FALSE (xml->hasAttribute ("plugin_size")) << "root properties are the stored ones";
    EXPECT_EQ (xml->getStringAttribute ("version"), "65536");
}

// Whatever a restored state holds, a save right after it reads back as the instance runs.
TEST (SavedState, ASaveAfterARestoreHoldsWhatTheInstanceRunsWith)
{
    FixtureProcessor processor;
    restore (processor, chunkOf (fixtureState ("plugin_theme=\"Vintage\"", "")));
    ASSERT_EQ (processor.lookAndFeel->getTheme(), "Vintage");

    // A scale no window takes opens at 1; a theme the look-and-feel lacks leaves the one in force.
    const struct { juce::String size, theme, savedSize, savedTheme; } roots[] {
        { "nan", "Gothic", "1.0", "Vintage" },
        { "1e6", "", "1.0", "Vintage" },
        { "0", juce::String::repeatedString ("x", 500000), "1.0", "Vintage" },
        { "-1.5", "modern", "1.0", "Vintage" },
        { "1.250", "Modern", "1.250", "Modern" },
    };

    for (const auto& c : roots)
    {
        restore (processor, chunkOf (fixtureState ("plugin_size=\"" + c.size + "\" plugin_theme=\"" + c.theme + "\"", "")));
        const auto xml = xmlOf (save (processor));
        EXPECT_EQ (xml->getStringAttribute ("plugin_size"), c.savedSize) << c.size;
        EXPECT_EQ (xml->getStringAttribute ("plugin_theme"), c.savedTheme) << c.theme.substring (0, 20);
        EXPECT_EQ (processor.lookAndFeel->getTheme(), c.savedTheme);
    }

    // An attribute written twice counts with the value the instance takes: the first.
    restore (processor, chunkOf (fixtureState ("", "<PARAM id=\"fixture_gain\" value=\"-12.0\" value=\"-5.0\"/>"
                                                    "<FIXTURE_SETTING value=\"first\" value=\"second\"/>")));
    EXPECT_FLOAT_EQ (plainValue (processor, FixtureProcessor::gainID), -12.0f);
    EXPECT_EQ (processor.setting.toString(), "first");

    FixtureProcessor reloaded;
    restore (reloaded, save (processor));
    EXPECT_FLOAT_EQ (plainValue (reloaded, FixtureProcessor::gainID), -12.0f);
    EXPECT_EQ (reloaded.setting.toString(), "first");
}

TEST (SavedState, BypassIsSavedButMomentaryBypassIsNot)
{
    FixtureProcessor original;
    original.getBypassParameter()->setValueNotifyingHost (1.0f);
    const auto bypassedChunk = save (original);

    // Momentary bypass is found by its display name, since the test has no ID constant for it.
    for (auto* parameter : original.getParameters())
        if (parameter->getName (0) == "Momentary Bypass")
            parameter->setValueNotifyingHost (1.0f);

    EXPECT_EQ (save (original), bypassedChunk) << "momentary bypass is released on reload";
    EXPECT_EQ (xmlOf (bypassedChunk)->getChildByAttribute ("id", "momentary_bypass"), nullptr);

    FixtureProcessor restored;
    restore (restored, bypassedChunk);
    EXPECT_TRUE (restored.isBypassed());
    // The restored save matches the original, so the bypass child is consumed into the parameter
    // and not also kept as an unknown child.
    EXPECT_EQ (save (restored), bypassedChunk) << "the bypass child is read, not kept twice";

    restore (restored, chunkOf (fixtureState ("", "<PARAM id=\"fixture_gain\" value=\"1\"/>")));
    EXPECT_FALSE (restored.isBypassed());

    // Only a finite number above one half turns it on.
    const struct { const char* text; bool bypassed; } stored[] {
        { "1", true }, { " 0.75 ", true }, { "0.5", false }, { "0", false }, { "-1", false },
        { "1e309", false }, { "inf", false }, { "nan", false }, { "1abc", false }, { "", false },
    };

    for (const auto& c : stored)
    {
        // The bypass is set to the opposite of the expected result first, so each case has to
        // change it for the check to pass.
        restored.getBypassParameter()->setValueNotifyingHost (c.bypassed ? 0.0f : 1.0f);
        restore (restored, chunkOf (fixtureState ("", juce::String ("<PARAM id=\"bypass\" value=\"") + c.text + "\"/>")));
        EXPECT_EQ (restored.isBypassed(), c.bypassed) << "'" << c.text << "'";
    }
}

TEST (SavedState, NonFiniteValuesKeepTheParameter)
{
    FixtureProcessor processor;
    setPlain (processor, FixtureProcessor::gainID, -3.0f);
    setPlain (processor, FixtureProcessor::frequencyID, 800.0f);

    restore (processor, chunkOf (fixtureState ("", "<PARAM id=\"fixture_gain\" value=\"nan\"/>"
                                                    "<PARAM id=\"fixture_frequency\" value=\"1e999\"/>")));

    // NaN, and 1e999, which overflows, are skipped, so each parameter keeps the value it had.
    EXPECT_FLOAT_EQ (plainValue (processor, FixtureProcessor::gainID), -3.0f);
    EXPECT_NEAR (plainValue (processor, FixtureProcessor::frequencyID), 800.0f, 0.1f);
}

TEST (SavedState, BoundSettingsStayBoundAfterRestore)
{
    FixtureProcessor processor;
    juce::Value editorSetting ("editor");
    processor.bindStateValue (editorSetting, "EDITOR_SETTING");

    restore (processor, chunkOf (fixtureState ("", "<FIXTURE_SETTING value=\"restored\"/>")));

    EXPECT_EQ (processor.setting.toString(), "restored");
    // A bound setting with no child in the state is left alone rather than reset.
    EXPECT_EQ (editorSetting.toString(), "editor") << "a setting the state lacks keeps its value";

    processor.setting = "after restore";
    editorSetting = "changed too";
    const auto xml = xmlOf (save (processor));
    // Both bindings still write into the tree after the restore replaced it, so later edits appear
    // in the save.
    EXPECT_EQ (xml->getChildByName (FixtureProcessor::settingKey)->getStringAttribute ("value"), "after restore");
    EXPECT_EQ (xml->getChildByName ("EDITOR_SETTING")->getStringAttribute ("value"), "changed too");
}

TEST (SavedState, SettingsChangedWhileTheHostSavesAndRestores)
{
    // The editor writes its settings on the message thread while the host's thread
    // restores and copies the tree: each whole, never a half-replaced tree.
    FixtureProcessor processor;
    juce::Value editorSetting (juce::var (0));
    processor.bindStateValue (editorSetting, "EDITOR_SETTING");
    const auto chunk = chunkOf (fixtureState ("", "<FIXTURE_SETTING value=\"restored\"/><EDITOR_SETTING value=\"-1\"/>"));

    std::atomic<bool> running { true };
    std::atomic<int> saves { 0 };
    std::thread host ([&]
                      {
                          while (running.load())
                          {
                              restore (processor, chunk);
                              if (xmlOf (save (processor)) != nullptr)
                                  ++saves;
                          }
                      });

    // The loop stops after 50 successful saves on the host thread, or after a million edits if
    // that thread is slow.
    for (int i = 0; saves.load() < 50 && i < 1000000; ++i)
    {
        editorSetting = i;
        processor.setting = juce::String (i);
        // The value is either an int from this loop or the -1 restored from the chunk, never a
        // torn or missing value.
        ASSERT_TRUE (editorSetting.getValue().isInt() || (int) editorSetting.getValue() == -1);
    }

    running = false;
    host.join();
    // Runs the work that the host thread's restores queued for the message thread while the
    // processor still exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_GE (saves.load(), 50);
}

TEST (SavedState, ARestoreOnAnotherThreadTellsBoundSettingsOnTheMessageThreadOnly)
{
    // Editors open and close (their settings bind, listen and stop listening) on the
    // message thread while the host restores on its own: a setting's listeners belong to
    // the message thread, and an open editor shows a restored setting at once.
    FixtureProcessor processor;
    auto stateWith = [] (int value)
    {
        return chunkOf (fixtureState ("", "<EDITOR_SETTING value=\"" + juce::String (value) + "\"/>"));
    };
    const juce::MemoryBlock states[] { stateWith (1), stateWith (2) };

    struct Listener : juce::Value::Listener
    {
        void valueChanged (juce::Value&) override
        {
            ++calls;
            offMessageThread = offMessageThread || ! juce::MessageManager::existsAndIsCurrentThread();
        }

        std::atomic<int> calls { 0 };
        std::atomic<bool> offMessageThread { false };
    } listener;

    std::atomic<bool> running { true };
    std::atomic<int> restores { 0 };
    std::thread host ([&]
                      {
                          // Alternating between two states makes every restore change the bound
                          // value, so every restore has something to report.
                          for (int i = 0; running; ++i, ++restores)
                              restore (processor, states[i % 2]);
                      });

    for (int i = 0; restores < 300 && i < 100000; ++i)
    {
        juce::Value setting;
        processor.bindStateValue (setting, "EDITOR_SETTING");
        setting.addListener (&listener);
        // Binding, listening, pumping for about a millisecond and unbinding stands in for an
        // editor opening and closing during the restores.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        setting.removeListener (&listener);
    }

    running = false;
    host.join();
    EXPECT_GE (restores.load(), 300);

    juce::Value open;
    processor.bindStateValue (open, "EDITOR_SETTING");
    open.addListener (&listener);
    const auto callsBefore = listener.calls.load();
    // The last restore runs on its own thread, and the listener must still hear about it on the
    // message thread.
    std::thread last ([&] { restore (processor, stateWith (3)); });
    last.join();

    // dispatchUntil pumps messages until the value reads 3 and the listener has fired at least
    // once more.
    EXPECT_TRUE (dispatchUntil ([&] { return (int) open.getValue() == 3 && listener.calls > callsBefore; }));
    EXPECT_FALSE (listener.offMessageThread.load());
    open.removeListener (&listener);
}

TEST (SavedState, ThemeFromAnotherThreadIsAppliedOnTheMessageThread)
{
    FixtureProcessor original;
    original.parameters.state.setProperty ("plugin_theme", "Vintage", nullptr);
    const auto chunk = save (original);

    FixtureProcessor processor;
    std::thread host ([&] { restore (processor, chunk); });
    host.join();

    EXPECT_EQ (processor.parameters.state["plugin_theme"].toString(), "Vintage") << "stored at once";
    // The tree is written at once, but the look-and-feel swap waits for the message loop.
    EXPECT_EQ (processor.lookAndFeel->getTheme(), "Modern") << "not swapped off the message thread";

    EXPECT_TRUE (dispatchUntil ([&] { return processor.lookAndFeel->getTheme() == "Vintage"; }));

    // A theme chosen between a restore and the message loop's turn is the one that stays.
    std::thread again ([&] { restore (processor, chunk); });
    again.join();
    // The theme is set after the restore but before the queued swap runs, and the check shows that
    // the pending swap does not override it.
    processor.parameters.state.setProperty ("plugin_theme", "Modern", nullptr);
    processor.lookAndFeel->setTheme ("Modern");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (processor.lookAndFeel->getTheme(), "Modern");
}

TEST (SavedState, LegacyImportTakesFiniteNumbersAndLeavesTheTreeToTheMessageThread)
{
    struct ImportingProcessor : FixtureProcessor
    {
        void convertState (const juce::ValueTree& state) override
        {
            Velmaren::SavedState::importLegacyParameters (state, parameters);
        }
    };

    struct TreeWatcher : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            if (! juce::MessageManager::existsAndIsCurrentThread())
                offMessageThread = true;
        }

        std::atomic<bool> offMessageThread { false };
    };

    // The older layout nests its parameters under PARAMS. Gain has spaces around its number, and
    // retired_knob has no parameter to go to.
    const auto legacyState = [] (const juce::String& frequencyText) {
        return chunkOf ("<OlderFixture><PARAMS>"
                        "<PARAM id=\"fixture_gain\" value=\" 6.5 \"/>"
                        "<PARAM id=\"fixture_invert\" value=\"1\"/>"
                        "<PARAM id=\"fixture_frequency\" value=\"" + frequencyText + "\"/>"
                        "<PARAM id=\"retired_knob\" value=\"0.3\"/>"
                        "</PARAMS></OlderFixture>");
    };

    ImportingProcessor processor;
    setPlain (processor, FixtureProcessor::frequencyID, 800.0f);
    setPlain (processor, FixtureProcessor::shapeID, 2.0f);
    TreeWatcher watcher;
    processor.parameters.state.addListener (&watcher);

    // The import runs on a host thread: parameter values change at once, and the tree follows
    // later on the message thread.
    std::thread host ([&] { restore (processor, legacyState ("440")); });
    host.join();

    EXPECT_FALSE (watcher.offMessageThread) << "the host's thread never writes the tree";
    EXPECT_EQ (plainValue (processor, FixtureProcessor::gainID), 6.5f);
    EXPECT_EQ (plainValue (processor, FixtureProcessor::invertID), 1.0f);
    EXPECT_EQ (plainValue (processor, FixtureProcessor::frequencyID), 440.0f);
    // Shape has no child in the older state, so it keeps the 2 set before the import.
    EXPECT_EQ (plainValue (processor, FixtureProcessor::shapeID), 2.0f) << "not in the old state";

    const auto gainChild = processor.parameters.state.getChildWithProperty ("id", FixtureProcessor::gainID);
    // The tree child is only updated once the message loop runs, so the test pumps until it reads
    // 6.5.
    EXPECT_TRUE (dispatchUntil ([&] { return (float) gainChild["value"] == 6.5f; })) << "the tree follows on the message thread";
    processor.parameters.state.removeListener (&watcher);

    // Each text is empty, not a number, infinite, overflowing, or followed by junk, including hex
    // notation. None of them may move the frequency from 440.
    for (const auto* text : { "", " ", "nan", "inf", "-inf", "1e999", "abc", "12abc", "0x10" })
    {
        restore (processor, legacyState (text));
        EXPECT_EQ (plainValue (processor, FixtureProcessor::frequencyID), 440.0f) << "'" << text << "'";
    }
}
