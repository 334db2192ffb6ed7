#include "UserPresetFiles.h"

#include <framework/processor/SavedState.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>

juce::File UserPresetFiles::getFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Velmaren/KRO-LV/User Presets");
}

juce::File UserPresetFiles::getFile (int slot)
{
    jassert (slot >= 0 && slot < numSlots);
    return getFolder().getChildFile ("user_preset_" + juce::String (slot + 1));
}

std::unique_ptr<juce::XmlElement> UserPresetFiles::read (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > largestFile)
        return {};

    // Read no further than the limit: the file may grow meanwhile, or never end (a device).
    juce::FileInputStream stream (file);
    juce::MemoryBlock data;

    if (! stream.openedOk() || (juce::int64) stream.readIntoMemoryBlock (data, largestFile + 1) > largestFile)
        return {};

    return Velmaren::SavedState::readChunk (data.getData(), (int) data.getSize());
}

bool UserPresetFiles::write (const juce::File& file, const juce::XmlElement& preset)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (preset, data);

    // Deleted with whatever it holds unless it has been moved over the target.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        // Unbuffered, so that a short write (a full disk) shows in write's result; flush
        // syncs the file to the disk and reports what failed on the way.
        juce::FileOutputStream stream (temporary.getFile(), 0);

        if (! stream.openedOk() || ! stream.write (data.getData(), data.getSize()))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    // One rename, which replaces the target whole or not at all (JUCE's move would fall
    // back to copying over it).
    return std::rename (temporary.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
}
