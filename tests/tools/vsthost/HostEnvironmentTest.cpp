/*
 * Tests that HostEnvironment answers the host-callback opcodes a VST2 plug-in sends, each test
 * building a host from a sample rate and block size and calling answer with opcode, index, value,
 * pointer and float. The tests cover fixed facts about the host, the three-way canDo reply, vendor
 * strings kept within their limit, counting of IO changes, a process level that depends on
 * AudioThreadScope, and time info that follows the transport. Results come back as VstIntPtr, so
 * numbers and pointers share one return type.
 */
#include "kro/vsthost/HostEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace kro::vsthost
{
namespace
{

struct HostAnswer
{
    VstInt32 opcode;
    VstIntPtr expected;
};

TEST (HostEnvironment, AnswersWhatAPlugInAsksAboutTheHost)
{
    HostEnvironment host (48000.0, 256);

    // The expected 48000 is the construction rate truncated to an integer, and
    // audioMasterSizeWindow answers 0 here.
    const HostAnswer answers[] = {
        { audioMasterVersion, 2400 },
        { audioMasterGetSampleRate, 48000 },
        { audioMasterGetBlockSize, 256 },
        { audioMasterGetCurrentProcessLevel, kVstProcessLevelUser },
        { audioMasterGetVendorVersion, HostEnvironment::vendorVersion },
        { audioMasterGetLanguage, kVstLangEnglish },
        { audioMasterSizeWindow, 0 },
    };

    for (const auto& [opcode, expected] : answers)
        EXPECT_EQ (host.answer (opcode, 0, 0, nullptr, 0.0f), expected) << "opcode " << opcode;
}

TEST (HostEnvironment, AnswersCanDoWithYesNoOrDontKnow)
{
    HostEnvironment host (44100.0, 512);

    // canDo replies 1 for a supported feature, -1 for one the host declines and 0 for a name it
    // does not know.
    const std::pair<std::string, VstIntPtr> answers[] = {
        { "sendVstTimeInfo", 1 },
        { "acceptIOChanges", 1 },
        { "sizeWindow", 1 },
        { "receiveVstMidiEvent", -1 },
        { "somethingNoHostSupports", 0 },
    };

    for (const auto& [feature, expected] : answers)
        EXPECT_EQ (host.answer (audioMasterCanDo, 0, 0, const_cast<char*> (feature.c_str()), 0.0f), expected) << feature;
}

TEST (HostEnvironment, NamesItselfWithinTheVendorStringLimit)
{
    HostEnvironment host (44100.0, 512);

    for (const auto& [opcode, expected] : { std::pair { audioMasterGetVendorString, HostEnvironment::vendorName },
                                            std::pair { audioMasterGetProductString, HostEnvironment::productName } })
    {
        // One byte past the limit is filled with '#', so if that byte is still '#' afterwards, the
        // host wrote no further than kVstMaxVendorStrLen.
        char text[kVstMaxVendorStrLen + 1];
        std::fill (std::begin (text), std::end (text), '#');

        EXPECT_EQ (host.answer (opcode, 0, 0, text, 0.0f), 1);
        EXPECT_STREQ (text, expected);
        EXPECT_EQ (text[kVstMaxVendorStrLen], '#') << "wrote past the limit";
    }
}

TEST (HostEnvironment, CountsIOChanges)
{
    HostEnvironment host (44100.0, 512);

    // Each audioMasterIOChanged returns 1 and is counted. audioMasterUpdateDisplay also returns 1
    // but is not counted, so the count ends at 2.
    EXPECT_EQ (host.answer (audioMasterIOChanged, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ (host.answer (audioMasterIOChanged, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ (host.answer (audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ (host.ioChangeCount(), 2);
}

TEST (HostEnvironment, ReportsRealtimeOnlyInsideAnAudioThreadScope)
{
    HostEnvironment host (44100.0, 512);

    {
        // The scope marks realtime level only while it lives; once it is destroyed, the same call
        // falls back to user level.
        const HostEnvironment::AudioThreadScope audioThread;
        EXPECT_EQ (host.answer (audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f), kVstProcessLevelRealtime);
    }

    EXPECT_EQ (host.answer (audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f), kVstProcessLevelUser);
}

TEST (HostEnvironment, TimeInfoFollowsTheSampleRateAndProcessedAudio)
{
    HostEnvironment host (44100.0, 512);
    host.setSampleRate (48000.0);
    // The rate is changed before advancing. 100800 samples at 48000 Hz is 2.1 s, and at 2 quarters
    // per second that gives 4.2 quarters, whose bar in 4/4 starts at quarter 4.0.
    host.transport().advance (2 * 48000 + 4800);  // 2.1 s at 120 bpm: 4.2 quarters

    // The pointer to the time info arrives packed in the integer return value.
    const auto* time = reinterpret_cast<const VstTimeInfo*> (host.answer (audioMasterGetTime, 0, 0, nullptr, 0.0f));

    ASSERT_NE (time, nullptr);
    EXPECT_EQ (host.answer (audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 48000);
    EXPECT_DOUBLE_EQ (time->sampleRate, 48000.0);
    EXPECT_DOUBLE_EQ (time->samplePos, 100800.0);
    EXPECT_DOUBLE_EQ (time->tempo, 120.0);
    EXPECT_NEAR (time->ppqPos, 4.2, 1e-9);
    EXPECT_DOUBLE_EQ (time->barStartPos, 4.0);
    EXPECT_EQ (time->timeSigNumerator, 4);
    EXPECT_EQ (time->timeSigDenominator, 4);

    // Only these flags are required; others may be set too.
    const VstInt32 required = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    EXPECT_EQ (time->flags & required, required);
}

} // namespace
} // namespace kro::vsthost
