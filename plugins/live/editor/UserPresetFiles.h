#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The channel strip's six user preset files: "user_preset_1" to "user_preset_6" in
    "Velmaren/KRO-LV/User Presets" below the user's application-data folder, each a
    `Preset` element in JUCE's binary XML container. The files are outside input: anyone
    may have put anything there. */
struct UserPresetFiles
{
    static constexpr int numSlots = 6;

    /** Larger files are refused unread; a real preset is a few kilobytes. */
    static constexpr juce::int64 largestFile = 1 << 20;

    static juce::File getFolder();

    /** The file of slot 0 to 5. */
    static juce::File getFile (int slot);

    /** The file's element, or nothing when the file is missing, larger than largestFile,
        or no plausible preset (no container, broken or deep XML, a DOCTYPE or other
        markup of no preset of ours). */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    /** Replaces the file's content with the element's container through a temporary file
        in the same folder, moved over the target only once every byte is written and
        flushed; only the folder is created beforehand. False when anything failed, and
        the target is then as it was. */
    static bool write (const juce::File& file, const juce::XmlElement& preset);
};
