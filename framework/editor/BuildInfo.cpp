/*
 * Holds one BuildInfo for the whole process, made on first use as a function-local static; set
 * fills it from the version and the compiler's date and time, and get hands it out read-only.
 */
#include "BuildInfo.h"

namespace Velmaren
{

namespace
{
    BuildInfo& storedBuildInfo()
    {
        static BuildInfo info;
        return info;
    }
}

const BuildInfo& BuildInfo::get()
{
    return storedBuildInfo();
}

void BuildInfo::set (const juce::String& version, const char* compilerDate, const char* compilerTime)
{
    // __DATE__ is "Mmm dd yyyy" (a day below 10 padded with a blank), __TIME__ "hh:mm:ss".
    auto date = juce::StringArray::fromTokens (compilerDate, " ", {});
    // A day below 10 leaves two blanks in a row, which split into an empty token; dropping it
    // brings a valid date to three tokens.
    date.removeEmptyStrings();
    const auto time = juce::StringArray::fromTokens (compilerTime, ":", {});
    const juce::StringArray months { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

    auto& info = storedBuildInfo();
    info.version = version;

    // Any other shape leaves buildTime as it was. An unknown month gives indexOf -1, clamped to
    // January (juce::Time counts months from 0), and the time is read as local.
    if (date.size() == 3 && time.size() == 3)
        info.buildTime = juce::Time (date[2].getIntValue(), juce::jmax (0, months.indexOf (date[0])), date[1].getIntValue(),
                                     time[0].getIntValue(), time[1].getIntValue(), time[2].getIntValue(), 0, true);
}

juce::String BuildInfo::getVersionText() const
{
    return "v" + version;
}

juce::String BuildInfo::getBuildTimeText() const
{
    return buildTime.toString (true, true, false, true);
}

} // namespace Velmaren
